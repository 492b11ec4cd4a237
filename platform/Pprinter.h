#pragma once
// The program's printer, shared by the report, the drawing sheets and the previews, and the
// platform's printer-setup dialog over it. Tests answer the dialog through a responder.
#include <functional>
#include <string>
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

// The print jobs in which a printer prints jobs of pages (numbers of the caller's own). On paper
// they are the jobs asked for. A printer that writes a file (a PDF, or a printer's output to a
// file) writes it anew with every job, which would keep the last job's pages alone: there every
// page of every job goes in one job, in order.
std::vector<std::vector<int>> PrintJobsOn(const QPrinter& printer,
                                          const std::vector<std::vector<int>>& jobs);

using PPrinterSetupResponder = std::function<bool(QPrinter&)>;
// Replaces the dialog by a responder; an empty one puts it back.
void SetPrinterSetupResponder(PPrinterSetupResponder responder);
