#include "platform/Pprinter.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>
#include <charconv>
#include <climits>
#include <set>

#include "model/Usafefile.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

PPrinterSetupResponder printerSetupResponder;
QPrinter* programPrinter = nullptr;

enum : int {
    sNoPageInChoice = 9353,
    sNoPageInSettings,
    sFileNotWritten,
    sNothingSent,
    sFromTo,
    sOddOnly,
    sEvenOnly,
    sPageList = 9368,
    sSomeLeftOut,
    sUnreadablePageList = 9376
};

// The page set and list of pages of a print server, taken from what the dialog left for it.
struct ServerSelection {
    int pageSet = 0;
    std::vector<std::pair<int, int>> pageList;
    std::optional<std::string> unreadableList;
} serverSelection;

// The key under which Qt's print dialog and its print server's engine keep the options the
// dialog hands the server ("page-set", "odd", ...), a flat list of names and values.
constexpr auto kServerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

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
    p->setPrintRange(old.printRange());
    p->setFromTo(old.fromPage(), old.toPage());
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

bool PageSettings::Keeps(int page) const {
    if (from > 0 && (page < from || page > to)) return false;
    if (pageSet != 0 && page % 2 != (pageSet == 1 ? 1 : 0)) return false;
    if (pageList.empty()) return true;
    return std::any_of(pageList.begin(), pageList.end(),
                       [page](const auto& r) { return page >= r.first && page <= r.second; });
}

PageSettings PageSettingsOf(const QPrinter& printer) {
    PageSettings s;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        s.from = printer.fromPage();
        s.to = std::max(printer.fromPage(), printer.toPage());
    }
    if (&printer == programPrinter) {
        s.pageSet = serverSelection.pageSet;
        s.pageList = serverSelection.pageList;
        s.unreadableList = serverSelection.unreadableList;
    }
    s.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    s.copies = std::max(1, printer.copyCount());
    s.collate = printer.collateCopies();
    return s;
}

std::vector<std::vector<int>> PrintJobs(const PageSettings& settings,
                                        const std::vector<std::vector<int>>& chosen,
                                        int* printerCopies) {
    if (printerCopies) *printerCopies = 1;
    std::vector<std::vector<int>> jobs;
    for (const std::vector<int>& pages : chosen) {
        std::vector<int> kept;
        std::copy_if(pages.begin(), pages.end(), std::back_inserter(kept),
                     [&settings](int page) { return settings.Keeps(page); });
        if (!kept.empty()) jobs.push_back(std::move(kept));
    }
    if (settings.lastFirst) {
        std::reverse(jobs.begin(), jobs.end());
        for (std::vector<int>& job : jobs)
            std::reverse(job.begin(), job.end());
    }
    if (settings.oneJob && jobs.size() > 1) {
        std::vector<int> all;
        for (const std::vector<int>& job : jobs)
            all.insert(all.end(), job.begin(), job.end());
        jobs = {all};
    }
    if (settings.copies < 2) return jobs;
    // A printer makes the copies of each job it is sent: whole copies of a print only when it
    // is one job, or when they go page by page anyway.
    if (settings.printerCopies && (jobs.size() == 1 || !settings.collate)) {
        if (printerCopies) *printerCopies = settings.copies;
        return jobs;
    }
    if (!settings.collate) {
        for (std::vector<int>& job : jobs) {
            std::vector<int> repeated;
            for (int page : job)
                repeated.insert(repeated.end(), size_t(settings.copies), page);
            job = std::move(repeated);
        }
        return jobs;
    }
    // Collated copies of one job in it, of several jobs one run of them after another.
    std::vector<std::vector<int>> copies;
    if (jobs.size() == 1) {
        copies = jobs;
        for (int c = 1; c < settings.copies; ++c)
            copies[0].insert(copies[0].end(), jobs[0].begin(), jobs[0].end());
        return copies;
    }
    for (int c = 0; c < settings.copies; ++c)
        copies.insert(copies.end(), jobs.begin(), jobs.end());
    return copies;
}

std::optional<std::vector<std::pair<int, int>>> ParsePageList(const std::string& text) {
    // Blanks are read anywhere between the numbers, the dashes and the commas: "1 - 3, 5".
    auto skipBlanks = [&text](size_t& at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    // A page number at `at`, 1 or more; 0 when there is none or it is 0.
    auto number = [&text](size_t& at) {
        int value = 0;
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc{} || value < 1) return 0;
        at = size_t(end - text.data());
        return value;
    };
    std::vector<std::pair<int, int>> list;
    for (size_t at = 0;;) {
        // As a print server reads them: "n", "n-m", "-m" from the first page, "n-" to the last.
        skipBlanks(at);
        int first = 1, last = 0;
        const bool fromFirst = at < text.size() && text[at] == '-';
        if (!fromFirst && (first = number(at)) == 0) return std::nullopt;
        skipBlanks(at);
        if (at < text.size() && text[at] == '-') {
            skipBlanks(++at);
            last = at == text.size() || text[at] == ',' ? INT_MAX : number(at);
            if (last == 0 || (fromFirst && last == INT_MAX)) return std::nullopt;
            skipBlanks(at);
        } else {
            last = first;
        }
        if (last < first) return std::nullopt;
        list.emplace_back(first, last);
        if (at == text.size()) return list;
        if (text[at] != ',') return std::nullopt;
        ++at;
    }
}

std::vector<std::string> TakeServerOptions(const std::vector<std::string>& options) {
    serverSelection = {};
    std::vector<std::string> others;
    for (size_t i = 0; i + 1 < options.size(); i += 2) {
        const std::string& name = options[i];
        const std::string& value = options[i + 1];
        if (name == "page-set") {
            serverSelection.pageSet = value == "odd" ? 1 : value == "even" ? 2 : 0;
        } else if (name == "page-ranges") {
            // A list that cannot be read is kept to refuse the prints with, not taken for none,
            // which would be every page.
            if (std::optional<std::vector<std::pair<int, int>>> list = ParsePageList(value))
                serverSelection.pageList = std::move(*list);
            else
                serverSelection.unreadableList = value;
        } else {
            others.push_back(name);
            others.push_back(value);
        }
    }
    return others;
}

namespace {

// Moves the page set and the list of pages the dialog left for a print server into the
// program's own selection, so that the server does not apply them again to the pages it gets.
void TakeServerSelection(QPrinter& printer) {
    serverSelection = {};
    QPrintEngine* engine = printer.printEngine();
    if (!engine) return;
    const QStringList options = engine->property(kServerOptions).toStringList();
    std::vector<std::string> given;
    for (const QString& option : options)
        given.push_back(option.toStdString());
    const std::vector<std::string> others = TakeServerOptions(given);
    if (others.size() == given.size()) return;
    QStringList left;
    for (const std::string& option : others)
        left << QString::fromStdString(option);
    engine->setProperty(kServerOptions, left);
    // The dialog turns the set about for a range that starts on an even page, as the server
    // counts the pages it gets from 1: here the pages keep their own numbers.
    if (serverSelection.pageSet != 0 && printer.printRange() == QPrinter::PageRange &&
        printer.fromPage() % 2 == 0)
        serverSelection.pageSet = 3 - serverSelection.pageSet;
}

// The settings that leave pages out, in words: "da 3 a 5, solo le dispari".
std::string SelectionWords(const PageSettings& s) {
    std::vector<std::string> parts;
    if (s.from > 0)
        parts.push_back(FillText(LoadStr(sFromTo), {std::to_string(s.from), std::to_string(s.to)}));
    if (s.pageSet != 0) parts.push_back(LoadStr(s.pageSet == 1 ? sOddOnly : sEvenOnly));
    if (!s.pageList.empty()) {
        std::string list;
        for (const auto& [first, last] : s.pageList) {
            if (!list.empty()) list += ',';
            list += std::to_string(first);
            if (last == INT_MAX)
                list += "-";
            else if (last != first)
                list += "-" + std::to_string(last);
        }
        parts.push_back(FillText(LoadStr(sPageList), {list}));
    }
    std::string words;
    for (const std::string& part : parts)
        words += (words.empty() ? "" : ", ") + part;
    return words;
}

int DistinctPages(const std::vector<std::vector<int>>& jobs) {
    std::set<int> pages;
    for (const std::vector<int>& job : jobs)
        pages.insert(job.begin(), job.end());
    return int(pages.size());
}

} // namespace

namespace {

// The program's printer as the sink of the jobs: it is asked for the copies of each job, and
// left with the copies the user asked for.
class ProgramPrinterSink : public PrintJobSink {
public:
    bool MakesCopies() const override { return ProgramPrinter().supportsMultipleCopies(); }
    bool WritesAFile() const override { return !ProgramPrinter().outputFileName().isEmpty(); }
    bool Print(const std::vector<int>& pages, int copies, bool collate,
               const PrintJobFunction& printJob) override {
        const int asked = ProgramPrinter().copyCount();
        const bool askedCollate = ProgramPrinter().collateCopies();
        ProgramPrinter().setCopyCount(copies);
        ProgramPrinter().setCollateCopies(collate);
        const bool printed = printJob(ProgramPrinter(), pages);
        // A printer that did not start was made anew with the job's copies.
        ProgramPrinter().setCopyCount(asked);
        ProgramPrinter().setCollateCopies(askedCollate);
        return printed;
    }
} programPrinterSink;

PrintJobSink* jobSink = &programPrinterSink;

} // namespace

void SetPrintJobSink(PrintJobSink* sink) {
    jobSink = sink ? sink : &programPrinterSink;
}

bool PrintsWriteAFile() {
    return jobSink->WritesAFile();
}

PageSettings NextPrintSettings() {
    PageSettings settings = PageSettingsOf(ProgramPrinter());
    settings.printerCopies = jobSink->MakesCopies();
    settings.oneJob = PrintsWriteAFile();
    return settings;
}

bool PrintChosenPages(const std::string& caption, const std::string& choice, int pageCount,
                      const std::vector<std::vector<int>>& chosen,
                      const PrintJobFunction& printJob) {
    const PageSettings settings = NextPrintSettings();
    int printerCopies = 1;
    const std::vector<std::vector<int>> jobs = PrintJobs(settings, chosen, &printerCopies);
    const int asked = DistinctPages(chosen);
    if (settings.unreadableList || jobs.empty()) {
        // Nothing is written: a file of the name stays as it was, and is said to be no new print.
        std::string text =
            settings.unreadableList
                ? FillText(LoadStr(sUnreadablePageList), {Utf8ToCp1252(*settings.unreadableList)})
            : asked == 0 ? FillText(LoadStr(sNoPageInChoice), {choice, std::to_string(pageCount)})
                         : FillText(LoadStr(sNoPageInSettings), {choice, SelectionWords(settings)});
        const std::string name = ProgramPrinterName();
        if (settings.oneJob)
            text += "\n" + FillText(LoadStr(sFileNotWritten), {name});
        else if (!name.empty())
            text += "\n" + FillText(LoadStr(sNothingSent), {name});
        host().ShowMessage(caption, text, Host::Icon::Information);
        return false;
    }
    for (const std::vector<int>& job : jobs) {
        // A printer that does not start is made anew: each job takes the program's printer.
        if (jobSink->Print(job, printerCopies, settings.collate, printJob)) continue;
        ShowPrintFailure(caption, ProgramPrinterName());
        return false;
    }
    const int printed = DistinctPages(jobs);
    if (printed < asked)
        statusText =
            FillText(LoadStr(sSomeLeftOut),
                     {std::to_string(printed), std::to_string(asked), SelectionWords(settings)});
    return true;
}

namespace {

PrintEnd PaintPagesOn(QPainter& painter, QPagedPaintDevice& device, int dpi,
                      const std::vector<int>& pages, const PaintPageFunction& paintPage,
                      const PageDone& pageDone) {
    for (size_t k = 0; k < pages.size(); ++k) {
        if (k > 0) device.newPage();
        painter.save();
        paintPage(painter, device, dpi, pages[k]);
        painter.restore();
        if (pageDone && !pageDone(int(k) + 1)) return PrintEnd::Stopped;
    }
    return PrintEnd::Printed;
}

} // namespace

PrintEnd PrintPagesOn(QPrinter& printer, const std::vector<int>& pages,
                      const PaintPageFunction& paintPage, const PageDone& pageDone,
                      std::string* writeError) {
    if (pages.empty()) return PrintEnd::Failed;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Into a file: a print stopped or failed part way leaves no part of a document under the
        // user's name.
        cReplacingFile file;
        // A print lasts: killed part way, it must leave no file of its own beside the user's.
        file.NamelessWhileWriting();
        QFile out;
        if (!file.Open(ToLocalPath(printer.outputFileName())) ||
            !out.open(file.File(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            if (writeError) *writeError = file.Error();
            return PrintEnd::Failed;
        }
        QPdfWriter writer(&out);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setResolution(printer.resolution());
        QPageLayout layout = printer.pageLayout();
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        QPainter painter;
        if (!painter.begin(&writer)) return PrintEnd::Failed;
        const PrintEnd end =
            PaintPagesOn(painter, writer, writer.resolution(), pages, paintPage, pageDone);
        const bool ended = painter.end();
        out.close();
        if (end == PrintEnd::Stopped) return end; // the new file goes with `file`
        if (!ended || !file.Commit()) {
            if (writeError) *writeError = file.Error();
            return PrintEnd::Failed;
        }
        return PrintEnd::Printed;
    }
    // The printer made anew when it does not start takes the setting back.
    const bool programs = &printer == programPrinter;
    const bool fullPage = printer.fullPage();
    printer.setFullPage(true);
    QPainter painter;
    if (!BeginPrinting(painter, printer)) {
        (programs ? ProgramPrinter() : printer).setFullPage(fullPage);
        return PrintEnd::Failed;
    }
    // Stopped, the job goes with the pages printed: Qt's print servers cannot drop it.
    const PrintEnd end =
        PaintPagesOn(painter, printer, printer.resolution(), pages, paintPage, pageDone);
    const bool ended = painter.end();
    printer.setFullPage(fullPage);
    return end == PrintEnd::Stopped ? end : ended ? PrintEnd::Printed : PrintEnd::Failed;
}

bool RunPrinterSetup() {
    if (printerSetupResponder) return printerSetupResponder(ProgramPrinter());
    QPrintDialog dialog(&ProgramPrinter(), QApplication::activeWindow());
    // Choosing the printer and its settings prints nothing. The range, the copies and their
    // order are the program's to honour in every print (PrintJobs).
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted) return false;
    TakeServerSelection(ProgramPrinter());
    return true;
}

void SetPrinterSetupResponder(PPrinterSetupResponder responder) {
    printerSetupResponder = std::move(responder);
}
