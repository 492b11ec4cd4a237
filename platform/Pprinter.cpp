#include "platform/Pprinter.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/Pqt.h"

namespace {

PPrinterSetupResponder printerSetupResponder;
QPrinter* programPrinter = nullptr;

// A printer like the old one: the same device or file, page and settings.
QPrinter* PrinterLike(const QPrinter& old) {
    auto* p = new QPrinter;
    p->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat) p->setPrinterName(old.printerName());
    p->setOutputFileName(old.outputFileName());
    p->setPageLayout(old.pageLayout());
    p->setFullPage(old.fullPage());
    p->setResolution(old.resolution());
    p->setCopyCount(old.copyCount());
    p->setCollateCopies(old.collateCopies());
    p->setColorMode(old.colorMode());
    p->setDuplex(old.duplex());
    p->setPageOrder(old.pageOrder());
    p->setDocName(old.docName());
    p->setCreator(old.creator());
    return p;
}

} // namespace

QPrinter& ProgramPrinter() {
    // Made on first use, after the application object, and kept past it: a printer destroyed
    // after the application object would reach a print system already shut down.
    if (!programPrinter) programPrinter = new QPrinter;
    return *programPrinter;
}

bool BeginPrinting(QPainter& painter, QPrinter& printer) {
    if (painter.begin(&printer)) return true;
    // Left marked active for good, the printer gives way to one like it.
    if (&printer == programPrinter && printer.printerState() == QPrinter::Active) {
        QPrinter* stuck = programPrinter;
        programPrinter = PrinterLike(*stuck);
        delete stuck;
    }
    return false;
}

std::string ProgramPrinterName() {
    const QPrinter& p = ProgramPrinter();
    return ToCp1252(p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : p.printerName());
}

std::vector<std::vector<int>> PrintJobsOn(const QPrinter& printer,
                                          const std::vector<std::vector<int>>& jobs) {
    if (printer.outputFileName().isEmpty() || jobs.size() < 2) return jobs;
    std::vector<int> pages;
    for (const std::vector<int>& job : jobs) pages.insert(pages.end(), job.begin(), job.end());
    return {pages};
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
