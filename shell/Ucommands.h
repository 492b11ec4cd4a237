#pragma once
// The analysis and model-check commands of the main window, the commands of its menus and tool
// bars that open windows or act on the active child window, the pushover-curve export and the
// small rules of its file and language commands, kept apart from the window system so that
// they run in tests without one.
#include <string>

#include "shell/Umenus.h"

class FormHandle;
struct PushoverBlock;

// What the commands ask of the windows.
class CommandWindows {
public:
    virtual ~CommandWindows() = default;
    // Brings the check-message window to the front, or creates it.
    virtual void ShowCheckWindow() = 0;
    // Refreshes the static check summary and brings it to the front, or creates it.
    virtual void ShowStaticSummary() = 0;
    // The same for the seismic check summary.
    virtual void ShowSeismicSummary() = 0;
};

// "Controllo modello": checks the model and generates the analysis model again, dropping the
// analysis results.
void ModelCheckCommand(CommandWindows& windows);

// "Esegui analisi e verifiche": the check and generation when the analysis model is missing, the
// analysis when it is not done, then the summary windows. When no analysis model can be
// generated it stops after the check and shows the check window with the reason.
void AnalysisCommand(CommandWindows& windows);

// Runs a command that needs no window system: the menu commands that open windows (with the
// model check or wall model they need first) and the tool-bar commands on the active child
// window. False for a command the main window runs itself (files, the Window and Help menus,
// the printer, the preview and the export).
bool RunCommand(CommandId id, FormHandle* activeChild);

// The pushover case shown by the curve window: the block of the current distribution and angle,
// null when there are no results for it.
const PushoverBlock* CurrentPushoverBlock();
// The export text of a capacity curve: a header, then one line per point with the control
// displacement in millimetres and the base shear in kgf, tab-separated, the header's labels
// over their columns and the numbers with the user's decimal separator (the host's).
std::string PushoverCurveText(const PushoverBlock& block);
// Writes that text in place of the file, whole or not at all; false, with the system's reason
// in *reason when given, when the file cannot be written.
bool WritePushoverCurve(const std::string& path, const PushoverBlock& block,
                        std::string* reason = nullptr);
