// The program: everything happens in the main window's start-up and message loop. The heap is
// the C library's as it comes: the analysis maps its large arrays itself (model/Umapped.h).
#include "shell/FormMain.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
