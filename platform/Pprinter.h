#pragma once
// The program's printer, shared by the report, the drawing sheets and the previews, and the
// platform's printer-setup dialog over it. Tests answer the dialog through a responder.
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    int copies = 1;                              // the copies the program prints itself
    bool collate = true;                         // copies one after another, not page by page
    bool oneJob = false;                         // a file, written anew by every job: one job

    bool Keeps(int page) const;
};
PageSettings PageSettingsOf(const QPrinter& printer);
// The print jobs of the pages chosen (jobs of page numbers, 1-based, as they go on paper) under
// the settings: the pages they keep, the last first when asked, in one job into a file, each
// job's pages or the whole run repeated for the copies. None when no page is kept.
std::vector<std::vector<int>> PrintJobs(const PageSettings& settings,
                                        const std::vector<std::vector<int>>& chosen);
// A list of pages as a print server takes it ("1-3,5"); empty when it is not one.
std::vector<std::pair<int, int>> ParsePageList(const std::string& text);

// Prints the pages a window chose (its choice named, in Windows-1252, for the messages; the
// document's page count) on the program's printer as its settings say, one job at a time by
// printJob, false when the printer does not start. A choice that keeps no page is told, with
// the word that nothing was printed or no file written; so is a printer that does not start.
// A print that leaves out pages chosen says so in the status bar. True when every job printed.
using PrintJobFunction = std::function<bool(QPrinter&, const std::vector<int>&)>;
bool PrintChosenPages(const std::string& caption, const std::string& choice, int pageCount,
                      const std::vector<std::vector<int>>& chosen,
                      const PrintJobFunction& printJob);

using PPrinterSetupResponder = std::function<bool(QPrinter&)>;
// Replaces the dialog by a responder; an empty one puts it back.
void SetPrinterSetupResponder(PPrinterSetupResponder responder);
