#pragma once
// The program's printer, shared by the report, the drawing sheets and the previews, and the
// platform's printer-setup dialog over it. Tests answer the dialog through a responder.
#include <functional>

class QPrinter;

QPrinter& ProgramPrinter();
// Runs the printer-setup dialog; false when it is cancelled.
bool RunPrinterSetup();

using PPrinterSetupResponder = std::function<bool(QPrinter&)>;
// Replaces the dialog by a responder; an empty one puts it back.
void SetPrinterSetupResponder(PPrinterSetupResponder responder);
