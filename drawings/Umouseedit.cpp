#include "drawings/Umouseedit.h"

#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrUnchanged = 65410;

} // namespace

// Sets the unchanged message only when asked, and passes the flag back for the caller's test.
bool EndedUnchanged(bool unchanged) {
    if (unchanged) statusText = LoadStr(kStrUnchanged);
    return unchanged;
}
