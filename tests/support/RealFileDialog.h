#pragma once
// Qt's own file dialog as the user meets it: the program's next dialog is left to Qt (no
// responder), and once it is on the screen a name is typed in its name box and its button
// pressed. The program's own boxes go to the message responder as ever; a box the dialog shows
// itself (a question of Qt's) is recorded and answered No, and a dialog that stays open on the
// name (a folder, which it enters) is recorded and cancelled.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/Pdialogs.h"
#include "tests/support/NextDialog.h"

namespace realdialog {

struct Seen {
    bool shown = false;               // a file dialog of Qt's came up
    std::vector<std::string> qtBoxes; // the texts of the boxes the dialog showed itself
    bool leftOpen = false;            // the dialog did not close on the name typed
    // The watch for the dialog armed with this record, which goes with it.
    std::unique_ptr<NextDialog<QFileDialog>> watch;
};

namespace detail {

inline void AnswerQtBoxes(const QPointer<QFileDialog>& dialog, Seen& seen) {
    if (!dialog) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->parentWidget() != dialog) continue;
        seen.qtBoxes.push_back(box->text().toStdString());
        box->reject();
    }
}

inline void TypeWhenShown(const std::string& typed, Seen& seen, QFileDialog* dialog) {
    seen.shown = true;
    const QPointer<QFileDialog> held(dialog);
    // A box the dialog shows on its button runs a loop of its own, where this is answered.
    QTimer::singleShot(0, [held, &seen] { AnswerQtBoxes(held, seen); });
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(typed));
    static_cast<QDialog*>(dialog)->accept(); // the dialog's own, as its Save or Open button
    if (held && held->isVisible()) {
        seen.leftOpen = true;
        held->reject();
    }
}

} // namespace detail

// Arms the next file dialog: it is Qt's own, and takes `typed` as the user types it. The
// responder of the scripted dialogs is put back by their owner's end.
inline void TypeInNextDialog(const std::string& typed, Seen& seen) {
    SetFileDialogResponder({});
    seen = Seen{};
    seen.watch = std::make_unique<NextDialog<QFileDialog>>(
        [&seen, typed](QFileDialog* dialog) { detail::TypeWhenShown(typed, seen, dialog); });
}

} // namespace realdialog
