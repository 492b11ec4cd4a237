/*
 * Wraps QMessageBox and QFileDialog for the program's Windows-1252 texts and local paths, with a
 * responder that can stand in for the user in each. ShowMessageBox builds the box and maps its
 * result to a PAnswer, and the Message helpers are shortcuts to it. RunFileDialog takes the choice
 * from the responder or from ChooseInDialog. For a save it then completes the name with the chosen
 * filter's extension and passes every file the command writes to ConfirmWritingOver. That function
 * asks a single question about all the files WrittenOverUnasked reports, and ConfirmSavingUnder
 * relies on the same check.
 */
#include "platform/Pdialogs.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QStringList>

#include "model/Usafefile.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace {

// String ids for LoadStr; FillText puts the path, and for many files the count first, into the
// loaded text.
constexpr int sWritesOverOne = 63010;
constexpr int sWritesOverMany = 63011;
constexpr int sSavesUnderNewName = 65300;

// Both responders start empty, so the real boxes and dialogs run until a Set...Responder call
// installs one.
PMessageResponder messageResponder;
PFileDialogResponder fileDialogResponder;

QMessageBox::Icon BoxIcon(Host::Icon icon) {
    switch (icon) {
    case Host::Icon::Warning: return QMessageBox::Warning;
    case Host::Icon::Error: return QMessageBox::Critical;
    case Host::Icon::Question: return QMessageBox::Question;
    case Host::Icon::Information: break;
    }
    return QMessageBox::Information;
}

} // namespace

QString FileFilterText(const PFileFilter& f) {
    const QString label = FromCp1252(f.label);
    const QString pattern = " (" + QString::fromStdString(f.pattern) + ")";
    // For example, label "Vak binario" with pattern "*.vak" gives "Vak binario (*.vak)", while a
    // label already ending in " (*.vak)" is kept as it is.
    return label.endsWith(pattern) ? label : label + pattern;
}

QWidget* DialogParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // With no active window and no frame the result is null, and the box opens without a parent.
    return MdiFrame() ? MdiFrame()->window() : nullptr;
}

PAnswer ShowMessageBox(const PMessage& message) {
    // A responder answers alone; no box is built or shown.
    if (messageResponder) return messageResponder(message);
    QMessageBox box(BoxIcon(message.icon), FromCp1252(message.caption),
                    FromCp1252(message.text), QMessageBox::NoButton, DialogParent());
    switch (message.buttons) {
    case PButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case PButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return PAnswer::Yes;
    case QMessageBox::No: return PAnswer::No;
    case QMessageBox::Ok: return PAnswer::Ok;
    default: break;
    }
    // Any other result, such as Escape or the close box, counts as No for a Yes/No box and as
    // Cancel for the others.
    return message.buttons == PButtons::YesNo ? PAnswer::No : PAnswer::Cancel;
}

void MessageOk(const std::string& caption, const std::string& text, Host::Icon icon) {
    ShowMessageBox({caption, text, PButtons::Ok, icon});
}

bool MessageYesNo(const std::string& caption, const std::string& text) {
    return ShowMessageBox({caption, text, PButtons::YesNo, Host::Icon::Question}) == PAnswer::Yes;
}

PAnswer MessageYesNoCancel(const std::string& caption, const std::string& text) {
    return ShowMessageBox({caption, text, PButtons::YesNoCancel, Host::Icon::Question});
}

namespace {

// The user's choice in Qt's dialog. A save dialog neither asks about a file that exists nor adds
// an extension: both are done after it, once, by RunFileDialog, which alone knows what the
// command writes (the desktop's own dialog would add it after its own question, asked about
// the name as typed).
bool ChooseInDialog(PFileDialog& dialog) {
    QFileDialog fd(DialogParent(), FromCp1252(dialog.title), FromLocalPath(dialog.initialDir));
    fd.setAcceptMode(dialog.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fd.setFileMode(dialog.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const PFileFilter& f : dialog.filters) filters << FileFilterText(f);
    fd.setNameFilters(filters);
    // filterIndex is 1-based; a value out of range leaves Qt's own initial filter selected.
    int index = dialog.filterIndex - 1;
    if (index >= 0 && index < filters.size()) fd.selectNameFilter(filters[index]);
    // Only an open dialog gets the default suffix; a save's extension is added afterwards by
    // CompletedName.
    if (dialog.save)
        fd.setOption(QFileDialog::DontConfirmOverwrite);
    else
        fd.setDefaultSuffix(QString::fromStdString(dialog.defaultExt));
    if (!dialog.fileName.empty()) fd.selectFile(FromLocalPath(dialog.fileName));
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return false;
    dialog.fileName = ToLocalPath(fd.selectedFiles().first());
    // indexOf gives -1 for a filter not in the list, which becomes 0 and is then raised to 1.
    dialog.filterIndex = static_cast<int>(filters.indexOf(fd.selectedNameFilter())) + 1;
    if (dialog.filterIndex < 1) dialog.filterIndex = 1;
    return true;
}

// The extension of the filter chosen ("*.vak"); none for one of any name ("*.*"), the default
// one without a filter or a pattern.
std::string ChosenExtension(const PFileDialog& dialog) {
    // A filterIndex of 0 or less is treated as 1.
    const size_t index = static_cast<size_t>(std::max(dialog.filterIndex, 1) - 1);
    // An index past the filters gives defaultExt when there are no filters at all, else no
    // extension.
    if (index >= dialog.filters.size()) return dialog.filters.empty() ? dialog.defaultExt : "";
    const std::string& pattern = dialog.filters[index].pattern;
    if (pattern.empty()) return dialog.defaultExt;
    const bool single =
        pattern.rfind("*.", 0) == 0 && pattern.find_first_of("*?[; ", 2) == std::string::npos;
    return single ? pattern.substr(2) : std::string();
}

} // namespace

bool RunFileDialog(PFileDialog& dialog) {
    const bool chosen = fileDialogResponder ? fileDialogResponder(dialog) : ChooseInDialog(dialog);
    // Open dialogs and cancelled saves return here with nothing asked.
    if (!chosen || !dialog.save) return chosen;
    // The name is completed before the written files are listed, so both the writes callback and
    // the question see the final name.
    dialog.fileName = CompletedName(dialog.fileName, ChosenExtension(dialog));
    const std::vector<std::string> written =
        dialog.writes ? dialog.writes(dialog.fileName, dialog.filterIndex)
                      : std::vector<std::string>{dialog.fileName};
    // The file read is passed as agreed, so writing it again asks nothing.
    return ConfirmWritingOver(dialog.title, written, {dialog.fileRead});
}

bool ConfirmWritingOver(const std::string& caption, const std::vector<std::string>& paths,
                        const std::vector<std::string>& agreed) {
    const std::vector<std::string> over = WrittenOverUnasked(paths, agreed);
    if (over.empty()) return true;
    const std::string text = over.size() == 1
                                 ? FillText(LoadStr(sWritesOverOne), {Utf8ToCp1252(over[0])})
                                 : FillText(LoadStr(sWritesOverMany),
                                            {std::to_string(over.size()), Utf8ToCp1252(over[0])});
    // No returns false, which RunFileDialog's callers treat as a cancel.
    return MessageYesNo(caption, text);
}

bool ConfirmSavingUnder(const std::string& caption, const std::string& read,
                        const std::string& name) {
    if (SameFileNamed(read, name)) return true;
    // When another file already exists under the new name, the overwrite question takes the place
    // of the new-name question.
    if (!WrittenOverUnasked({name}, {read}).empty())
        return ConfirmWritingOver(caption, {name}, {read});
    return MessageYesNo(caption, FillText(LoadStr(sSavesUnderNewName),
                                          {Utf8ToCp1252(read), Utf8ToCp1252(name)}));
}

void SetMessageResponder(PMessageResponder responder) {
    // An empty responder puts the real boxes back.
    messageResponder = std::move(responder);
}

void SetFileDialogResponder(PFileDialogResponder responder) {
    fileDialogResponder = std::move(responder);
}
