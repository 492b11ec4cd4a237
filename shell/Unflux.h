#pragma once
// The state hub: the current item of every kind, the spreading of every change to the open
// windows through their requests, the project status flags and the pushover-case navigation.
#include <array>
#include <cstdint>
#include <string>

#include "shell/Uform.h"

// Kinds of current item.
enum ItemKind : int {
    ikLiv = 3, ikMur = 4, ikFnd = 5, ikImp = 6, ikApr = 7, ikCor = 8, ikTrv = 9, ikTir = 10,
    ikRip = 11, ikArm = 12, ikNod = 13, ikPan = 14, ikPanApr = 15, ikPar = 16, ikSol = 17,
    ikMcp = 18, ikTrt = 19, ikElemCheck = 20, ikRib = 21, ikCheck = 22, ikLod = 26,
    ikPshCase = 27, ikMode = 28, ikIstoPage = 29
};

// Codes of NotifyDataChanged: ItemKind + 29 for the model items.
enum ChangeCode : int {
    ccNone = 0, ccLiv = 32, ccMur = 33, ccFnd = 34, ccImp = 35, ccApr = 36, ccCor = 37,
    ccTrv = 38, ccTir = 39, ccRip = 40, ccArm = 41, ccNod = 42, ccPan = 43, ccPanApr = 44,
    ccPar = 45, ccSol = 46, ccMcp = 47, ccTrt = 48, ccElemCheck = 49, ccRib = 50,
    ccAnalysisSettings = 51, ccPshCase = 52, ccLoads = 56, ccGeneralData = 57
};

// How far a change reaches.
enum ChangeDepth : int { cdEdit = 1, cdModel = 2, cdTopology = 3 };

// Requests held in the low 5 bits of a window's tag.
enum FormRequest : int {
    rqNone = 0, rqRefresh = 1, rqNext = 3, rqPrevious = 4, rqInsertRow = 5, rqDeleteRow = 6,
    rqReloadRow = 7, rqAppendRow = 8, rqNextLevel = 14, rqPrevLevel = 15, rqClose = 16
};

// Capability bits of a window's tag above the request.
enum FormCapability : int { fcRowEdit = 32, fcLevelNav = 64, fcItemNav = 128 };

// Current items (currentLiv 0-based, most others 1-based).
extern int32_t currentLiv, currentNod, currentPan, currentPanApr, currentSol, currentPar,
    currentTrt, currentMur, currentImp, currentApr, currentCor, currentTrv, currentTir,
    currentRip, currentArm, currentFnd, currentRib, currentMcp, currentElemCheck, currentLod,
    currentPshCase, currentMode, currentCheck, currentIstoPage;

extern int32_t previousLiv;
extern int32_t mirroredView;
extern bool showEnvelope;
extern int32_t pendingChangeCode;
extern bool batchEditActive;
// Set while the model check repairs the model: its edits notify nothing until it is done.
extern bool changeNotificationHeld;

// Holds every change notice of the model operations back for its lifetime: for edits made by
// the program itself (the check's repairs, the clean-up after a load) that must neither
// regenerate the model nor drop results. Nested holds keep the outer one.
class ChangeNotificationHold {
public:
    ChangeNotificationHold() : m_saved(changeNotificationHeld) { changeNotificationHeld = true; }
    ~ChangeNotificationHold() { changeNotificationHeld = m_saved; }
    ChangeNotificationHold(const ChangeNotificationHold&) = delete;
    ChangeNotificationHold& operator=(const ChangeNotificationHold&) = delete;

private:
    bool m_saved;
};
extern bool commandsDirty;
// A check the user did not ask for was held back: the model holds records the check would
// remove, which the user's own check or analysis removes and tells. Cleared by every check.
extern bool checkHeld;
extern std::string statusText;
// Notes on values typed in a property panel that were refused or brought to their limits, by
// the plan target kind of the panel (1..5) and the box. A note waits for the change that applies
// the panel's template, which sets a status of its own: the drawing windows show the notes of
// that kind before it, once. A box's new note replaces its old one.
void SetTypedValueNote(int kind, int box, const std::string& note);
// The notes of a kind dropped: its template was replaced by another element's values.
void ClearTypedValueNotes(int kind);
// The status text with the notes of the kind that wait, if any, before it; they are then taken.
std::string WithTypedValueNote(int kind, const std::string& text);

// What a settings window did with a typed value (the limit it was brought to, the reason it was
// refused; empty for a value stored as typed) goes into the status text. The values a window
// commits together, an edit left or every edit of a window that is left, make one round: its
// first commit starts the text afresh and the notes of the others follow, so that every bad box
// is told. Outside a round each commit starts the text afresh.
void TellTypedValue(const std::string& note);
// A value the user set that the program replaced (a recomputation, a switch of the code), told
// as a typed value is, by its field: which value replaced which, as the field shows them.
struct TypedField;
void TellReplacedValue(const TypedField& field, double old, double now);
// A value the user set for a code that a switch back to that code put back, told so.
void TellPutBackValue(const TypedField& field, double old, double now);
// A value a recomputation rewrote is told when it was not what its former inputs gave (one the
// user typed, or one a file brought) and the new one differs; the values that were what their
// inputs gave follow in silence.
template <class Value> bool ReplacesSetValue(const Value& old, const Value& former, const Value& now) {
    return old != former && now != old;
}
class TypedValueRound {
public:
    TypedValueRound();
    ~TypedValueRound();
    TypedValueRound(const TypedValueRound&) = delete;
    TypedValueRound& operator=(const TypedValueRound&) = delete;
};

// A command that commits what is being typed before it acts (a command of the main window, a key
// or a request of a table's window) tells, when it ends, what that commit said of a typed value:
// the limit it was brought to, the reason it was refused. The word goes ahead of the command's
// own status, whatever the command wrote or cleared in between. Nested, the outermost tells;
// the scope of a window's request (form given) takes the word a command handed on to it.
class CommandNotes {
public:
    explicit CommandNotes(const FormHandle* form = nullptr);
    ~CommandNotes();
    CommandNotes(const CommandNotes&) = delete;
    CommandNotes& operator=(const CommandNotes&) = delete;
};
// What the one path of a kind of typed value said of it; kept only while a command runs.
void NoteTypedValue(const std::string& note);
// The running command goes on in a request posted to the window: its word is told when that
// request ends.
void HandNotesTo(const FormHandle* form);

// [0] data saved, [1] check warnings, [2] check errors, [3] wall model built, [4] model check
// passed, [5] analysis model generated, [6] analysis done, [7] and [8] reserved.
extern std::array<uint8_t, 9> modelState;

// Tool windows of the shell held here while open.
extern FormHandle *tbSismici, *tbStatici, *tbQph, *tbQst, *frmCheck;
// The copy-floors and option windows, which close with the child windows of the frame.
extern FormHandle *tbCopia, *tbOpDati, *tbOpDis;

bool SelectCurrent(int kind, int index);
bool NotifyDataChanged(int code, int depth);
// Drops what a change of that depth invalidates; true when it generated the analysis model
// again (depth 2 and 3, when a check the user did not ask for may run).
bool InvalidateModel(int depth);
void DispatchCurrentChange();
bool ValidateOpenGrids();
// Whether a model check the user did not ask for (after an edit, an open, for a view) may run:
// the open tables hold no row in error, and the model no record the check would remove. Those
// records are listed in the check messages instead: they stay as the user left them until
// completed, deleted, or removed by a check the user runs, which tells it.
bool UnaskedCheckMayRun();
// The model check the plan, the panel elevations and the 3D view need, when it has not passed
// and may run; with walls, also the wall model the plan draws.
void CheckModelForViews(bool walls);
// The overturning sections a rebuild of the walls removed, because no wall passes where they
// stood, shown by name in a box at the edit or command that removed them; the check window,
// open or opened later, lists them until the next analysis.
void TellRemovedSections();
void PostFormRequest(FormHandle* form, int code);
int FormRequestCode(int tag);
void RefreshGridWindows();
void RescaleOpenGrids();
void RefreshDrawingWindows();
// The report preview lays the report out again: the model or its results changed.
void RefreshReportPreview();

int PushoverCaseAngle();
int PushoverCaseLimitState();
int PushoverCaseDistribution();
bool IsLimitStateSelected(int ls);
void NextPushoverCase();
void PrevPushoverCase();
void NextLimitState();
void PrevLimitState();
void RevalidatePushoverCase();
void ResetIstoPageIfStatic();

void SetNormativeCode(short code);
void ResetCurrentItems();

// Keeps the current items that the report and the print sheets set item by item (level, panel,
// floor, wall, pushover case, check and the envelope view of the demand plan) and puts them back as
// they were when it goes: printing, previewing and exporting change nothing on the screen.
class CurrentItemsKeeper {
public:
    CurrentItemsKeeper();
    ~CurrentItemsKeeper();
    CurrentItemsKeeper(const CurrentItemsKeeper&) = delete;
    CurrentItemsKeeper& operator=(const CurrentItemsKeeper&) = delete;

private:
    int32_t m_liv, m_pan, m_sol, m_par, m_pshCase, m_check;
    bool m_envelope;
};

// Closes a window through the window system when it is open.
void CloseForm(FormHandle* form);
