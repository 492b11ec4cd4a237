/*
 * Keeps one opener per window id in a table, each slot empty until registered; ids outside
 * 0..kWindowCount-1 are ignored when set and report no opener, so opening them returns false.
 */
#include "shell/Uopeners.h"

#include <array>

namespace {

// A function-local static: the table is built on first use, so an opener can be registered during
// start-up.
std::array<WindowOpener, kWindowCount>& Openers() {
    static std::array<WindowOpener, kWindowCount> openers;
    return openers;
}

bool Valid(WindowId id) {
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < kWindowCount;
}

} // namespace

void SetWindowOpener(WindowId id, WindowOpener opener) {
    if (Valid(id)) Openers()[static_cast<int>(id)] = std::move(opener);
}

bool HasWindowOpener(WindowId id) {
    // An empty std::function converts to false, so a removed opener counts as none.
    return Valid(id) && static_cast<bool>(Openers()[static_cast<int>(id)]);
}

bool OpenWindow(WindowId id, int arg) {
    if (!HasWindowOpener(id)) return false;
    // A copy: the opener may replace itself while it runs.
    WindowOpener opener = Openers()[static_cast<int>(id)];
    opener(arg);
    return true;
}

void ClearWindowOpeners() {
    for (WindowOpener& o : Openers()) o = nullptr;
}
