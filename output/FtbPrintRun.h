#pragma once
// The print of the report and of the drawings under the progress meter: the pages a window
// chose, as Stampa > Stampante says, painted one by one on the interface thread, the windows
// painting between them and the meter offering its stop.
#include <QPrinter>
#include <functional>
#include <string>
#include <vector>

#include "platform/Pprinter.h"

// Prints one job of pages (1-based, in the order given) on the printer, telling pageDone after
// each page, as PrintPagesOn does; writeError says why a file was not written.
using MeteredJobFunction = std::function<PrintEnd(
    QPrinter&, const std::vector<int>& pages, const PageDone& pageDone, std::string* writeError)>;

// Prints the pages a window chose (its caption and the choice named, in Windows-1252; the
// document's page count) on the program's printer as PrintChosenPages does, by printJob, under
// the meter with its "Interrompi": a file is written as the program saves one, a failure is told
// with its reason, a stop in the status bar with the pages printed. True when every job printed.
bool PrintUnderMeter(const std::string& caption, const std::string& choice, int pageCount,
                     const std::vector<std::vector<int>>& chosen,
                     const MeteredJobFunction& printJob);
