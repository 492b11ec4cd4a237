#pragma once
// Small services of the tool windows: the section of the guide that F1 opens, and the call made
// when a window becomes or stops being the active one (the frame's active child, or the active
// top-level window for a window of its own).
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/Uguide.h"

class PFormBase;
class QCheckBox;
class QLineEdit;
class QObject;
class QWidget;

// A text of the string table, for a control.
QString WindowStr(int id);

// A composer's box of a choice the model may not offer now (a report chapter, a drawing family
// that needs the results): it shows the choice where offered and is unticked elsewhere.
void ShowChoice(QCheckBox* box, bool offered, uint8_t chosen);
// The choice the box gives back: what it shows where it was shown offered, or where the user
// ticked it; a choice it was shown without stays as it was, through a change of the data and
// the analysis after it.
uint8_t TakeChoice(const QCheckBox* box, uint8_t chosen);
// The text of an edit in the program's code page.
std::string EditText(const QLineEdit* edit);
// An edit whose exit runs when Enter is pressed in it, or when the focus leaves it after a
// change.
QLineEdit* NewExitEdit(QObject* owner, std::function<void()> exit);

// The section of the guide that explains the window.
void SetGuideTopic(QWidget* window, GuideTopic topic);
// The topic given to a window; None when none was.
GuideTopic GuideTopicOf(const QWidget* window);
// The topic F1 answers with in a widget: that of the program's window it is in; in the main
// window, that of the frame's active child window, or the main window's own with no child; the
// guide's first page in a window that names none (a message, Qt's file and printer dialogs).
GuideTopic GuideTopicAt(const QWidget* widget);
// From now on, for as long as owner lives, F1 pressed in any window of the program calls open
// with the topic of the widget it was pressed in.
void AnswerHelpKey(QObject* owner, std::function<void(GuideTopic)> open);

// Sizes the window, and the frame of an MDI child, to what its layout shows, and keeps it from
// being made smaller.
void FitToContents(PFormBase* form);

// Calls changed(true) when the form becomes active and changed(false) when it stops being so,
// the form's close included: changed(false) commits what the user was typing, before the
// window lets its data go, whichever way it is closed (its close box, Ctrl+F4, Escape, the
// Window menu, the program).
void WatchActivation(PFormBase* form, std::function<void(bool active)> changed);
// Calls changed(false) of the active windows, which stay active: what is being typed in them
// is committed before the project is left.
void CommitActiveWindows();
