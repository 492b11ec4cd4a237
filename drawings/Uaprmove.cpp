/*
 * Carries one opening's mouse move from press to release. Grab copies the opening's entry. Step
 * moves only that copy, and only where AprFitsInPan accepts the new place. Finish looks the entry
 * up again, writes the last accepted place into the panel table and notifies the change. Drop
 * clears all state at the start of each Grab and at each release, so one object serves move after
 * move.
 */
#include "drawings/Uaprmove.h"

#include <algorithm>

#include "drawings/Umouseedit.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrDone = 30433;
constexpr int kStrStoppedShort = 65401;

// Only centre and sill decide the place; the other fields of the entries are not compared.
bool SamePlace(const AprEntry& a, const AprEntry& b) {
    return a.centre == b.centre && a.sill == b.sill;
}

// Null for a level outside 0..kMaxLiv-1, a missing panel, or j outside 1..openingCount. The count
// is clamped to 0..kMaxPanAprs before the comparison.
AprEntry* EntryOf(int k, int j, int level) {
    if (level < 0 || level >= kMaxLiv) return nullptr;
    PanRec* p = panTables[static_cast<size_t>(level)].at(k - 1);
    if (!p || j < 1 || j > std::clamp<int>(p->openingCount, 0, kMaxPanAprs)) return nullptr;
    return &p->aprs[static_cast<size_t>(j - 1)];
}

} // namespace

bool AprMove::Grab(int k, int j, int level) {
    // An earlier move is dropped first, so a grab that finds no opening leaves the object
    // inactive.
    Drop();
    const AprEntry* e = EntryOf(k, j, level);
    if (!e) return false;
    m_pan = k;
    m_apr = j;
    m_level = level;
    m_from = m_at = *e;
    return true;
}

bool AprMove::Step(const AprEntry& e) {
    if (!Active() || SamePlace(e, m_at)) return false;
    AprEntry moved = m_at;
    moved.centre = e.centre;
    moved.sill = e.sill;
    // Only centre and sill change, so the fit check sees the rest of the grabbed entry as it was.
    if (!AprFitsInPan(&moved, m_pan, m_apr, m_level)) {
        // The reason is taken from statusText as it stands after the check, and held until Finish
        // shows it.
        m_refusal = statusText;
        return false;
    }
    m_at = moved;
    return true;
}

bool AprMove::Finish(const AprEntry& asked, int changeCode) {
    AprEntry* e = Active() ? EntryOf(m_pan, m_apr, m_level) : nullptr;
    // Copies are taken because Drop clears the members they come from.
    const AprEntry at = m_at, from = m_from;
    const std::string refusal = m_refusal;
    Drop();
    // The opening taken at the press is no longer there: nothing to move.
    if (!e || !SamePlace(*e, from) || e->aprType != from.aprType) return false;
    // Example: the first step was refused, so at equals from. If asked also equals from, it was a
    // click and the unchanged message shows; otherwise the kept refusal shows.
    if (SamePlace(at, from)) {
        // A click without a move is no change; a move refused from its first step is told.
        if (!EndedUnchanged(SamePlace(asked, from))) statusText = refusal;
        return false;
    }
    e->centre = at.centre;
    e->sill = at.sill;
    NotifyDataChanged(changeCode, cdTopology);
    // The done message when the last fitting place is where the pointer was released, else the
    // stopped-short one.
    statusText = LoadStr(SamePlace(at, asked) ? kStrDone : kStrStoppedShort);
    return true;
}

void AprMove::Drop() {
    m_pan = m_apr = m_level = 0;
    m_from = m_at = AprEntry{};
    m_refusal.clear();
}
