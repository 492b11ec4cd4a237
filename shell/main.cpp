// The program: everything happens in the main window's start-up and message loop, in a process
// whose heap is set for the analysis.
#include "shell/FormMain.h"
#include "shell/Uprogram.h"

int main(int argc, char** argv) {
    SetHeapForAnalysis();
    return RunProgram(argc, argv);
}
