// The program: everything happens in the main window's start-up and message loop.
#include "shell/FormMain.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
