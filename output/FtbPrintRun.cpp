#include "output/FtbPrintRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Pbusy.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormMeter.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStoppedFile = 9386, kStoppedPrinter = 9387;
// How long a print paints pages before the event loop has its turn, in milliseconds.
constexpr qint64 kEventsEvery = 30;

} // namespace

bool PrintUnderMeter(const std::string& caption, const std::string& choice, int pageCount,
                     const std::vector<std::vector<int>>& chosen,
                     const MeteredJobFunction& printJob) {
    int total = 0;
    for (const std::vector<int>& job : PrintJobs(NextPrintSettings(), chosen))
        total += int(job.size());
    // A choice that keeps no page is told, with no meter.
    if (total == 0) return PrintChosenPages(caption, choice, pageCount, chosen, {});
    // Page by page under the meter, which offers the stop; the windows paint between pages.
    int printed = 0;
    bool stopped = false, writeFailed = false;
    TfrmMeter::OfferStop(true);
    ShowMeter(caption);
    StepMeter(-total);
    // The event loop is given its turn every few pages, as often as the meter repaints.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto meteredJob = [&](QPrinter& printer, const std::vector<int>& pages) {
        // The jobs after a stop or a file not written print nothing, and are not failures.
        if (stopped || writeFailed) return true;
        const int before = printed;
        std::string writeError;
        const PrintEnd end = printJob(
            printer, pages,
            [&](int done) {
                printed = before + done;
                StepMeter(1);
                if (sinceEvents.elapsed() >= kEventsEvery) {
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
                return !TfrmMeter::StopAsked();
            },
            &writeError);
        stopped = end == PrintEnd::Stopped;
        if (end != PrintEnd::Failed) return true;
        // The failure is told with the meter closed: a printer that did not start by the
        // caller, a file not written here, with the reason.
        TfrmMeter::OfferStop(false);
        ShowMeter("");
        if (writeError.empty()) return false;
        ShowWriteFailure(caption, ToLocalPath(printer.outputFileName()), writeError);
        writeFailed = true;
        return true;
    };
    bool printedAll = false;
    RunHereWhileUiPaints(
        [&] { printedAll = PrintChosenPages(caption, choice, pageCount, chosen, meteredJob); });
    TfrmMeter::OfferStop(false);
    ShowMeter("");
    if (writeFailed) statusText.clear();
    if (!stopped) return printedAll && !writeFailed;
    statusText = FillText(LoadStr(PrintsWriteAFile() ? kStoppedFile : kStoppedPrinter),
                          {std::to_string(printed), std::to_string(total), ProgramPrinterName()});
    return false;
}
