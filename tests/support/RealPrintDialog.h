#pragma once
// Qt's own print dialog as the user meets it at Stampa > Stampante: the program's next print
// dialog is left to Qt (no responder), and once it is on the screen "Print to File (PDF)" is
// chosen with a file, the pages, copies and order are set in its options, and its print button
// pressed. A box the dialog shows itself (a file that exists) is recorded and answered Yes. The
// widgets are found by the names Qt gives them, whatever the language of its texts.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/Pprinter.h"
#include "tests/support/NextDialog.h"

namespace realprintdialog {

struct Settings {
    std::string file;     // printed into this PDF file
    int from = 0, to = 0; // "Pages from .. to"; 0: every page
    int copies = 1;
    bool collate = true;
    bool reverse = false;
};

struct Seen {
    bool shown = false;               // a print dialog of Qt's came up
    std::vector<std::string> qtBoxes; // the texts of the boxes the dialog showed itself
    bool leftOpen = false;            // the dialog did not close on its print button
    // The watch for the dialog armed with this record, which goes with it.
    std::unique_ptr<NextDialog<QPrintDialog>> watch;
};

namespace detail {

inline void AnswerQtBoxes(const QPointer<QPrintDialog>& dialog, Seen& seen) {
    if (!dialog) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->parentWidget() != dialog) continue;
        seen.qtBoxes.push_back(box->text().toStdString());
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->reject();
    }
}

template <class W> W* Child(QPrintDialog* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    if (!w) qFatal("the print dialog has no %s", name);
    return w;
}

inline void SetWhenShown(const Settings& s, Seen& seen, QPrintDialog* dialog) {
    seen.shown = true;
    const QPointer<QPrintDialog> held(dialog);
    auto* printers = Child<QComboBox>(dialog, "printers");
    printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)", the last
    Child<QLineEdit>(dialog, "filename")->setText(QString::fromStdString(s.file));
    if (s.from > 0) {
        Child<QRadioButton>(dialog, "printRange")->click();
        Child<QSpinBox>(dialog, "from")->setValue(s.from);
        Child<QSpinBox>(dialog, "to")->setValue(s.to);
    } else {
        Child<QRadioButton>(dialog, "printAll")->click();
    }
    Child<QSpinBox>(dialog, "copies")->setValue(s.copies);
    Child<QCheckBox>(dialog, "collate")->setChecked(s.collate);
    Child<QCheckBox>(dialog, "reverse")->setChecked(s.reverse);
    // A box the dialog shows on its button runs a loop of its own, where this is answered.
    QTimer::singleShot(0, [held, &seen] { AnswerQtBoxes(held, seen); });
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    if (held && held->isVisible()) {
        seen.leftOpen = true;
        held->reject();
    }
}

} // namespace detail

// The program's printer as it was, put back when the test's dialogs have set it otherwise.
class KeptPrinter {
public:
    KeptPrinter()
        : m_format(ProgramPrinter().outputFormat()), m_file(ProgramPrinter().outputFileName()),
          m_layout(ProgramPrinter().pageLayout()), m_range(ProgramPrinter().printRange()),
          m_from(ProgramPrinter().fromPage()), m_to(ProgramPrinter().toPage()),
          m_copies(ProgramPrinter().copyCount()), m_collate(ProgramPrinter().collateCopies()),
          m_order(ProgramPrinter().pageOrder()) {}
    ~KeptPrinter() {
        QPrinter& p = ProgramPrinter();
        p.setOutputFormat(m_format);
        p.setOutputFileName(m_file);
        p.setPageLayout(m_layout);
        p.setPrintRange(m_range);
        p.setFromTo(m_from, m_to);
        p.setCopyCount(m_copies);
        p.setCollateCopies(m_collate);
        p.setPageOrder(m_order);
    }
    KeptPrinter(const KeptPrinter&) = delete;
    KeptPrinter& operator=(const KeptPrinter&) = delete;

private:
    QPrinter::OutputFormat m_format;
    QString m_file;
    QPageLayout m_layout;
    QPrinter::PrintRange m_range;
    int m_from, m_to, m_copies;
    bool m_collate;
    QPrinter::PageOrder m_order;
};

// Arms the next print dialog: it is Qt's own, and takes the settings as the user sets them.
inline void SetInNextDialog(const Settings& settings, Seen& seen) {
    SetPrinterSetupResponder({});
    seen = Seen{};
    seen.watch = std::make_unique<NextDialog<QPrintDialog>>(
        [&seen, settings](QPrintDialog* dialog) { detail::SetWhenShown(settings, seen, dialog); });
}

// A paper of the properties' list, or one typed in millimetres as "Custom".
struct Paper {
    Paper(QPageSize::PageSizeId listed) : id(listed) {}
    explicit Paper(QSizeF typedMm) : id(QPageSize::Custom), mm(typedMm) {}
    QPageSize::PageSizeId id;
    QSizeF mm;
};

namespace detail {

// A custom paper as the user types it: in portrait, "Custom" in the list, millimetres, the width
// and the height; the orientation is chosen after, which Qt turns the paper with.
inline void TypeCustomPaper(QWidget* box, const Paper& paper) {
    if (auto* portrait = box->findChild<QRadioButton*>("portrait")) portrait->click();
    auto* sizes = box->findChild<QComboBox*>("pageSizeCombo");
    for (int i = 0; sizes && i < sizes->count(); ++i)
        if (!sizes->itemData(i).isValid()) sizes->setCurrentIndex(i);
    if (auto* units = box->findChild<QComboBox*>("unitCombo")) {
        const int mm = units->findData(QVariant::fromValue(QPageLayout::Millimeter));
        if (mm >= 0 && units->currentIndex() != mm) {
            units->setCurrentIndex(mm);
            emit units->activated(mm);
        }
    }
    auto* width = box->findChild<QDoubleSpinBox*>("pageWidth");
    auto* height = box->findChild<QDoubleSpinBox*>("pageHeight");
    if (!width || !height) qFatal("the page setup has no pageWidth or pageHeight");
    width->setValue(paper.mm.width());
    height->setValue(paper.mm.height());
}

} // namespace detail

// Arms the next print dialog, Qt's own, as the user sets it: the PDF file chosen first, then the
// paper and orientation in its printer's properties, then the file settings and the print button
// as realprintdialog sets them.
inline void SetSheetInNextDialog(const Paper& paper, QPageLayout::Orientation orientation,
                                 const Settings& settings, Seen& seen, bool& sheetSet) {
    SetPrinterSetupResponder({});
    seen = Seen{};
    sheetSet = false;
    seen.watch = std::make_unique<NextDialog<QPrintDialog>>([=, &seen,
                                                            &sheetSet](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)", the last
        dialog->findChild<QLineEdit*>("filename")->setText(QString::fromStdString(settings.file));
        // The properties box is modal: it is set from its own loop.
        QTimer::singleShot(0, [=, &sheetSet] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == dialog) return;
            if (paper.id == QPageSize::Custom) {
                detail::TypeCustomPaper(box, paper);
            } else if (auto* sizes = box->findChild<QComboBox*>("pageSizeCombo")) {
                for (int i = 0; i < sizes->count(); ++i)
                    if (sizes->itemData(i).value<QPageSize>().id() == paper.id ||
                        sizes->itemText(i) == QPageSize(paper.id).name())
                        sizes->setCurrentIndex(i);
            }
            auto* turn = box->findChild<QRadioButton*>(
                orientation == QPageLayout::Landscape ? "landscape" : "portrait");
            if (turn) turn->click();
            sheetSet = turn != nullptr;
            qobject_cast<QDialog*>(box)->accept();
        });
        dialog->findChild<QPushButton*>("properties")->click();
        const QPointer<QPrintDialog> held(dialog);
        QTimer::singleShot(0, [held, settings, &seen] {
            if (held) detail::SetWhenShown(settings, seen, held);
        });
    });
}

} // namespace realprintdialog
