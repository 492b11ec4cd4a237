#include "platform/Pprinter.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

PPrinterSetupResponder printerSetupResponder;

} // namespace

QPrinter& ProgramPrinter() {
    // Made on first use, after the application object, and kept past it: a printer destroyed
    // after the application object would reach a print system already shut down.
    static QPrinter* printer = new QPrinter;
    return *printer;
}

bool RunPrinterSetup() {
    if (printerSetupResponder) return printerSetupResponder(ProgramPrinter());
    QPrintDialog dialog(&ProgramPrinter(), QApplication::activeWindow());
    // Choosing the printer and its settings prints nothing.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrinterSetupResponder(PPrinterSetupResponder responder) {
    printerSetupResponder = std::move(responder);
}
