#pragma once
// Message boxes and file dialogs. Texts are Windows-1252, paths the file system's own names.
// Tests answer them through responders instead of a user.
#include <functional>
#include <string>
#include <vector>

#include "shell/Uhost.h"

enum class PButtons { Ok, YesNo, YesNoCancel };
enum class PAnswer { Ok, Yes, No, Cancel };

struct PMessage {
    std::string caption;
    std::string text;
    PButtons buttons = PButtons::Ok;
    Host::Icon icon = Host::Icon::Information;
};

class QWidget;
// The window a box or dialog opens over: the active window, else the main window (the frame's),
// so that a box shown before any window is active still comes over the program.
QWidget* DialogParent();

// A modal message box; closing it without a button answers No (Yes/No) or Cancel.
PAnswer ShowMessageBox(const PMessage& message);
void MessageOk(const std::string& caption, const std::string& text, Host::Icon icon);
bool MessageYesNo(const std::string& caption, const std::string& text);
PAnswer MessageYesNoCancel(const std::string& caption, const std::string& text);

struct PFileFilter {
    std::string label;   // "Vak binario"
    std::string pattern; // "*.vak"
};

struct PFileDialog {
    bool save = false;
    std::string title;
    std::vector<PFileFilter> filters;
    std::string defaultExt; // without the dot, added to a typed name without one
    std::string initialDir;
    // The chosen file and the 1-based index of the chosen filter, when confirmed; a save's
    // name as the command writes it (CompletedName with the filter's extension).
    std::string fileName;
    int filterIndex = 1;
    // A save's: the file the command read, which it writes again without a question (the
    // project open), and, for a command that writes other files than the name chosen (a file a
    // page), those files for the name and the filter; unset, the name alone.
    using Written = std::function<std::vector<std::string>(const std::string& name, int filter)>;
    std::string fileRead;
    Written writes;
};

class QString;
// A filter as the dialog lists it, "label (pattern)"; a label that names its pattern already
// shows it once.
QString FileFilterText(const PFileFilter& filter);

// Runs an open or save dialog; false when it is cancelled. A save's name is completed and, when
// a file the command writes exists, asked about once (ConfirmWritingOver): No is a cancel.
bool RunFileDialog(PFileDialog& dialog);

// Asks the user, once for all, before the files among paths that would replace a file other
// than the ones agreed (WrittenOverUnasked: the file the command read) are written; true when
// there is none or the user answers Yes. Every save command asks here and nowhere else.
bool ConfirmWritingOver(const std::string& caption, const std::vector<std::string>& paths,
                        const std::vector<std::string>& agreed = {});

// Asks before a save writes the project read from `read` under another name (Ctrl+S of
// "progetto.bak" writes "progetto.bak.vak"), once, naming it: over another file of that name as
// ConfirmWritingOver does, else whether to save under the new name. True, asking nothing, when
// name is the file read by any spelling; else when the user answers Yes.
bool ConfirmSavingUnder(const std::string& caption, const std::string& read,
                        const std::string& name);

using PMessageResponder = std::function<PAnswer(const PMessage&)>;
using PFileDialogResponder = std::function<bool(PFileDialog&)>;
// Replaces the modal boxes and dialogs by a responder; an empty one puts them back. A file
// dialog's responder stands for the user's choice in it alone: a save's name is completed and
// asked about after it as after the dialog.
void SetMessageResponder(PMessageResponder responder);
void SetFileDialogResponder(PFileDialogResponder responder);
