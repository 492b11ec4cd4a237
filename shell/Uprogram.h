#pragma once
// Where the program file lives: the help file and the hazard grid file are next to it. How the
// program starts: with the C library's heap set for the analysis.

#include <string>

// The folder of the program file, with a trailing separator; set at start-up (and by tests).
extern std::string programFolder;

// Whether the environment (null-terminated "NAME=value" strings) sets the C library's heap of
// its own: a GLIBC_TUNABLES with a glibc.malloc setting, or one of the library's MALLOC_
// variables. The program then leaves the heap as the user set it.
bool HeapSetByEnvironment(const char* const* environment);

// The C library's heap set for the analysis, in this process: one heap for every thread, kept
// whole once grown (no trimming, blocks up to 32 MB from the heap and not from maps of their
// own), grown 64 MB ahead and that room advised for transparent huge pages. A first analysis
// writes some 30 MB the process has never touched (results, the workers' copies of the model);
// page by page, on a virtual machine that maps each page on first touch, that cost half as much
// again as the analysis itself. First thing in main, before any thread; nothing when the
// environment sets the heap (HeapSetByEnvironment) or the library is not glibc.
void SetHeapForAnalysis();
