#pragma once
// The program's printer, shared by the report, the drawing sheets and the previews, and the
// platform's printer-setup dialog over it. Tests answer the dialog through a responder.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

QPrinter& ProgramPrinter();
// Runs the printer-setup dialog; false when it is cancelled.
bool RunPrinterSetup();

// Starts painting on a printer. When the printer does not start (none configured, a file that
// cannot be made) Qt leaves it marked active for good, refusing every later change and run: the
// program's printer is then made again with the same settings, so that the next print (to PDF,
// on another printer) works. A reference to the program's printer taken before is then stale.
bool BeginPrinting(QPainter& painter, QPrinter& printer);
// The name of the program's printer, or of its output file, in Windows-1252.
std::string ProgramPrinterName();

// What the settings of Stampa > Stampante make of the pages a window asks to print: which of
// them, in which order, how many times and in how many jobs. Qt leaves these to the program
// (the range, the order, and the copies of a printer that makes none itself, as a PDF file),
// except the page set and the list of pages of a print server, which its dialog hands to the
// server to apply to each job as sent: those are taken over by the program too (RunPrinterSetup),
// so that a page is chosen by its number in the document whatever the order and the jobs.
struct PageSettings {
    int from = 0, to = 0;                        // pages from..to (1-based); 0: every page
    int pageSet = 0;                             // 1 the odd pages only, 2 the even ones, 0 both
    std::vector<std::pair<int, int>> pageList{}; // ranges of pages (1-based); empty: every page
    bool lastFirst = false;                      // the last page first
    int copies = 1;                              // the copies asked
    bool collate = true;                         // copies one after another, not page by page
    bool oneJob = false;                         // a file, written anew by every job: one job
    bool printerCopies = false;                  // the printer makes the copies of a job itself
    // A list of pages the print server was handed that does not read as one: nothing prints.
    std::optional<std::string> unreadableList{};

    bool Keeps(int page) const;
};
// The user's choices on the printer: the range, the order, the copies and the server's pages;
// what kind of printer it is the sink of the jobs tells (PrintJobSink).
PageSettings PageSettingsOf(const QPrinter& printer);
// The print jobs of the pages chosen (jobs of page numbers, 1-based, as they go on paper) under
// the settings: the pages they keep, the last first when asked, in one job into a file. Copies
// come out whole and in order on every printer: the printer makes them of a single job, or page
// by page; copies of several jobs one after another the program makes, repeating the jobs, and
// the printer prints each once. printerCopies, when given, is set to the copies the printer is
// to make of each job. None when no page is kept.
std::vector<std::vector<int>> PrintJobs(const PageSettings& settings,
                                        const std::vector<std::vector<int>>& chosen,
                                        int* printerCopies = nullptr);
// A list of pages as a print server takes it: ranges "3-5", single pages "7", open ranges "-4"
// (from the first) and "9-" (to the last), parted by commas, blanks anywhere between; none when
// it is no such list (empty, a page 0, a range that runs backwards, a word).
std::optional<std::vector<std::pair<int, int>>> ParsePageList(const std::string& text);
// Takes the page set and the list of pages out of the options a print dialog leaves for the
// print server (names and values in turn, "page-set", "odd", ...) into the program's selection
// of the next prints; the other options are returned, for the server.
std::vector<std::string> TakeServerOptions(const std::vector<std::string>& options);

// Paints one job of pages (1-based, in the order given) on a printer; false when it does not
// start.
using PrintJobFunction = std::function<bool(QPrinter&, const std::vector<int>&)>;

// Where the jobs of a print go: the program's printer, or in the tests a stand-in at the level
// of the jobs that records them.
class PrintJobSink {
public:
    virtual ~PrintJobSink() = default;
    // Whether the printer makes the copies of a job itself (Qt: supportsMultipleCopies).
    virtual bool MakesCopies() const = 0;
    // Whether each job writes the output file anew, so that a print must be one job.
    virtual bool WritesAFile() const = 0;
    // Prints one job of the pages, painted by printJob, of which the printer makes copies,
    // collated or page by page; false when the printer does not start.
    virtual bool Print(const std::vector<int>& pages, int copies, bool collate,
                       const PrintJobFunction& printJob) = 0;
};
// Sends the jobs of the next prints to the sink; null sends them to the program's printer.
void SetPrintJobSink(PrintJobSink* sink);
// Whether the next prints write a file (anew by every job) rather than go to a printer.
bool PrintsWriteAFile();
// The settings the next print takes: the user's choices on the program's printer, and what the
// sink the jobs go to does (makes copies, writes a file). The jobs a window counts beforehand
// are those PrintChosenPages then sends.
PageSettings NextPrintSettings();

// Prints the pages a window chose (its choice named, in Windows-1252, for the messages; the
// document's page count) on the program's printer as its settings say, one job at a time by
// printJob, false when the printer does not start. A choice that keeps no page is told, with
// the word that nothing was printed or no file written; so is a printer that does not start,
// and a list of pages for the print server that cannot be read, which prints nothing. A print
// that leaves out pages chosen says so in the status bar. True when every job printed.
bool PrintChosenPages(const std::string& caption, const std::string& choice, int pageCount,
                      const std::vector<std::vector<int>>& chosen,
                      const PrintJobFunction& printJob);

// How a print ended: every page printed, stopped by the user, or the printer not started or the
// file not written.
enum class PrintEnd { Printed, Stopped, Failed };
// Paints page (1-based, of the document) on the full sheet of a device begun by the painter, of
// the resolution dpi.
using PaintPageFunction =
    std::function<void(QPainter& painter, QPagedPaintDevice& device, int dpi, int page)>;
// Told after each page with the pages printed so far; false stops the print there.
using PageDone = std::function<bool(int printed)>;
// Prints the pages (1-based, in the order given) in one job on the printer, each painted by
// paintPage. A file is written as the program saves one: the pages go to a new file beside it
// that takes its name once whole, and that goes on a stop, a failure or a kill, the file of the
// name left as it was (writeError then says why, when it was the writing). On a printer a stop
// ends the job at the page printed; a printer that does not start is made anew (BeginPrinting).
PrintEnd PrintPagesOn(QPrinter& printer, const std::vector<int>& pages,
                      const PaintPageFunction& paintPage, const PageDone& pageDone,
                      std::string* writeError = nullptr);

using PPrinterSetupResponder = std::function<bool(QPrinter&)>;
// Replaces the dialog by a responder; an empty one puts it back.
void SetPrinterSetupResponder(PPrinterSetupResponder responder);
