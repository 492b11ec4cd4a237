// The program: everything happens in the main window's start-up and message loop, in a process
// that runs with the heap settings of the analysis.
#include "shell/FormMain.h"
#include "shell/Uprogram.h"

int main(int argc, char** argv) {
    RestartWithHeapSettings(argv);
    return RunProgram(argc, argv);
}
