#pragma once
// Where the program file lives: the help file and the hazard grid file are next to it. How the
// program starts: with the C library's heap set for the analysis.
#include <optional>
#include <string>

// The folder of the program file, with a trailing separator; set at start-up (and by tests).
extern std::string programFolder;

// The C library's heap settings the program runs with: memory in transparent huge pages where
// the system gives them on request, and one heap for every thread. A first analysis writes some
// 30 MB the process has never touched (results, the workers' copies of the model); page by page,
// on a virtual machine that maps each page on first touch, that cost half as much again as the
// analysis itself.
extern const char* const kHeapTunables;

// The value GLIBC_TUNABLES takes for the restart, from the one the program was given (null when
// none): that value with the heap settings after it; nullopt when it sets the heap itself, which
// then stands as the user set it.
std::optional<std::string> HeapTunablesFor(const char* given);

// The library reads its settings only when a process starts, so the program starts itself again,
// once, with them (first thing in main, before any thread or window). In the process restarted
// this puts the environment back as the program was given it, for what the program starts in
// turn, and returns; it returns as well when the restart is not needed or fails.
void RestartWithHeapSettings(char** argv);
