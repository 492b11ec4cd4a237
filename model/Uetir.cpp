/*
 * Keeps the ties of each level, each anchored to two panels of the level at an abscissa measured
 * along each panel. InsertTir places a copy of the record and RefitTir derives its end points,
 * length and direction. CheckEndOf judges one end in a fixed order: the panel exists, its
 * alignment exists, the end lies within the wall, the two ends are on different panels, and the
 * tie is long enough. The public checks and message texts are built on CheckEndOf. TirCapacity
 * takes the smaller of the bar's steel strength, the tie's maximum pull and each anchorage's
 * punching strength.
 */
#include "model/Uetir.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrStartEnd = 40164, kStrFinalEnd = 40165, kStrNoPanel = 40166,
              kStrPanelOffLine = 40167, kStrSamePanel = 40168, kStrPastWallEnd = 40169,
              kStrTooShort = 40170, kStrLengthNote = 65763;

// Null for a level out of range or a table not allocated.
ModelTable<TirRec>* TirTable(int level) {
    if (level < 0 || level >= kMaxLiv) return nullptr;
    ModelTable<TirRec>& t = tirTables[static_cast<size_t>(level)];
    return t.allocated() ? &t : nullptr;
}

// The panel of the level a tie is anchored to, or null when the reference or its alignment
// names nothing.
const PanRec* AnchorPan(int level, int p) {
    const PanRec* pan = panTables[static_cast<size_t>(level)].at(p);
    return pan && alignTable.at(pan->align) ? pan : nullptr;
}

// Ties are not referred to by position elsewhere in this file, so the renumber callback moves
// nothing.
void NoTirRefs(int, int) {}

} // namespace

void InitTirTemplate(TirRec& rec) {
    rec = TirRec{};
    binio::SetText(rec.name, LoadStr(30522));
    // Both panels start at -1, so a fresh tie fails its end checks until it is anchored.
    rec.pans = {-1, -1};
    rec.anchorType = 0;
    rec.steelType = 1;
    rec.abscissas = {0, 0};
    rec.diameter = 16;
    rec.anchorWidth = 300;
    rec.anchorHeight = 300;
    rec.maxPull = 5000;
    rec.extinction = 5000;
    rec.ends = {IntPoint{0, 0}, IntPoint{0, 0}};
}

bool AllocTirTables() {
    for (auto& t : tirTables)
        if (!t.Alloc()) return false;
    return true;
}

bool GrowTirTable(int level) {
    if (level < 0 || level >= kMaxLiv) return false;
    return tirTables[static_cast<size_t>(level)].Grow();
}

void FreeTirTables() {
    for (auto& t : tirTables)
        t.Free();
}

bool InsertTir(int level, int k, const TirRec& rec) {
    ModelTable<TirRec>* t = TirTable(level);
    // The range of k is left to TableInsertSlot; RefitTir then derives the new tie's ends.
    if (!t || !TableInsertSlot(*t, k, rec, NoTirRefs)) return false;
    RefitTir(level, k);
    SelectCurrent(ikTir, k);
    NotifyDataChanged(ccTir, cdModel);
    return true;
}

bool DeleteTir(int level, int k, TirRec* out) {
    ModelTable<TirRec>* t = TirTable(level);
    if (!t || t->count() == 0 || k < 1 || k > t->count()) return false;
    const TirRec gone = (*t)[k - 1];
    if (out) {
        // The template keeps its own pull and extinction distance.
        out->name = gone.name;
        out->abscissas = gone.abscissas;
        out->diameter = gone.diameter;
        out->anchorWidth = gone.anchorWidth;
        out->anchorHeight = gone.anchorHeight;
        out->anchorType = gone.anchorType;
        out->steelType = gone.steelType;
    }
    // The out record has already been filled, so nothing is copied by the removal itself.
    TableRemoveSlot(*t, k, static_cast<TirRec*>(nullptr), NoTirRefs);
    SelectCurrent(ikTir, k - 1);
    NotifyDataChanged(ccTir, cdModel);
    return true;
}

void RefitTir(int level, int k) {
    ModelTable<TirRec>* t = TirTable(level);
    if (!t || k < 1 || k > t->count()) return;
    TirRec& tie = (*t)[k - 1];
    const PanRec* first = AnchorPan(level, tie.pans[0]);
    const PanRec* second = AnchorPan(level, tie.pans[1]);
    if (!first || !second) {
        // Placeholder ends 100 apart give an unanchored tie a length of 100 and direction (1, 0).
        tie.ends = {IntPoint{0, 0}, IntPoint{100, 0}};
    } else {
        PanPointAtAbscissa(first, tie.abscissas[0], &tie.ends[0]);
        PanPointAtAbscissa(second, tie.abscissas[1], &tie.ends[1]);
    }
    double dx = static_cast<double>(tie.ends[1].x) - tie.ends[0].x;
    double dy = static_cast<double>(tie.ends[1].y) - tie.ends[0].y;
    tie.length = TruncToInt32(std::hypot(dx, dy));
    // With zero length the previous direction is kept, so there is no division by zero.
    if (tie.length > 0) tie.dir = {dx / tie.length, dy / tie.length};
}

namespace {

// The check of an end of tie record tie of the level, which need not be the table's.
TirEndCheck CheckEndOf(int level, const TirRec& tie, int end) {
    TirEndCheck check;
    check.pan = tie.pans[static_cast<size_t>(end)];
    // A missing panel and a panel whose alignment is missing are reported apart.
    if (!panTables[static_cast<size_t>(level)].at(check.pan)) {
        check.fault = TirEndFault::NoPanel;
        return check;
    }
    const PanRec* pan = AnchorPan(level, check.pan);
    if (!pan) {
        check.fault = TirEndFault::PanelOffLine;
        return check;
    }
    // From the panel's middle, as the plan places an anchorage: within half the length, the
    // half rounded up as there.
    const double along = std::fabs(ToPanAbscissa(pan, tie.abscissas[static_cast<size_t>(end)]));
    const double half = alignTable[pan->align].length / 2.0;
    // For example, with an alignment length of 3000 (half 1500), an end at 1500.4 passes; at
    // 1500.6 it is past by ceil(0.6) = 1.
    if (along > half + 0.5) {
        check.fault = TirEndFault::PastWallEnd;
        check.past = TruncToInt32(std::ceil(along - half));
    } else if (end == 1 && tie.pans[0] == tie.pans[1]) {
        check.fault = TirEndFault::SamePanel;
    } else if (const PanRec* first = end == 1 ? AnchorPan(level, tie.pans[0]) : nullptr) {
        // Measured as RefitTir measures it, from the ends as the record would place them.
        IntPoint a, b;
        PanPointAtAbscissa(first, tie.abscissas[0], &a);
        PanPointAtAbscissa(pan, tie.abscissas[1], &b);
        const int32_t length = TruncToInt32(
            std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y));
        if (TirTooShort(length)) {
            check.fault = TirEndFault::TooShort;
            check.length = length;
        }
    }
    return check;
}

} // namespace

TirEndCheck CheckTirEnd(int level, int i, int end) {
    ModelTable<TirRec>* t = TirTable(level);
    // Invalid arguments come back as a NoPanel fault.
    if (!t || i < 0 || i >= t->count() || end < 0 || end > 1) return {TirEndFault::NoPanel};
    return CheckEndOf(level, (*t)[i], end);
}

TirEndCheck CheckTirEndAt(int level, int i, int end, int16_t pan, int32_t abscissa) {
    ModelTable<TirRec>* t = TirTable(level);
    if (!t || i < 0 || i >= t->count() || end < 0 || end > 1) return {TirEndFault::NoPanel};
    // The proposed panel and abscissa are tried on a copy, so the table is untouched.
    TirRec tie = (*t)[i];
    tie.pans[static_cast<size_t>(end)] = pan;
    tie.abscissas[static_cast<size_t>(end)] = abscissa;
    return CheckEndOf(level, tie, end);
}

bool TirIsValid(int level, int i) {
    ModelTable<TirRec>* t = TirTable(level);
    if (!t || i < 0 || i >= t->count()) return false;
    const TirRec& tie = (*t)[i];
    // The steel and anchor types must be in range, and both ends must pass every check.
    return tie.steelType >= 0 && tie.steelType <= 5 && tie.anchorType >= 0 && tie.anchorType <= 1 &&
           CheckTirEnd(level, i, 0).fault == TirEndFault::None &&
           CheckTirEnd(level, i, 1).fault == TirEndFault::None;
}

bool TirEndOffPan(int level, int i, int end) {
    return CheckTirEnd(level, i, end).fault == TirEndFault::PastWallEnd;
}

bool TirKnownEnd(int level, int i, int end, IntPoint* at) {
    ModelTable<TirRec>* t = TirTable(level);
    // On false, at is left unchanged.
    if (!t || !at || i < 0 || i >= t->count() || end < 0 || end > 1) return false;
    const TirRec& tie = (*t)[i];
    const PanRec* pan = AnchorPan(level, tie.pans[static_cast<size_t>(end)]);
    if (!pan) return false;
    PanPointAtAbscissa(pan, tie.abscissas[static_cast<size_t>(end)], at);
    return true;
}

bool TirTooShort(int32_t length) {
    // Strictly less: a tie exactly kTirMinLength long passes.
    return length < kTirMinLength;
}

std::string TirTooShortText(int32_t length) {
    return FillText(LoadStr(kStrTooShort), {std::to_string(length), std::to_string(kTirMinLength)});
}

std::string TirLengthNote(int level, int i) {
    const TirEndCheck check = CheckTirEnd(level, i, 1);
    // Only the second end can report TooShort, so no other check needs to be made; the note
    // numbers the tie 1-based.
    if (check.fault != TirEndFault::TooShort) return {};
    return FillText(LoadStr(kStrLengthNote), {std::to_string(i + 1), TirEndFaultText(1, check)});
}

std::string TirEndName(int end) {
    return LoadStr(end == 0 ? kStrStartEnd : kStrFinalEnd);
}

std::string TirEndFaultText(int end, const TirEndCheck& check) {
    // The panel is shown 1-based.
    const std::string name = TirEndName(end), pan = std::to_string(check.pan + 1);
    switch (check.fault) {
    case TirEndFault::NoPanel:
        return FillText(LoadStr(kStrNoPanel), {name});
    case TirEndFault::PanelOffLine:
        return FillText(LoadStr(kStrPanelOffLine), {name, pan});
    case TirEndFault::SamePanel:
        return FillText(LoadStr(kStrSamePanel), {name, pan});
    case TirEndFault::PastWallEnd:
        // Whole centimetres, up: an end 1 mm past is told, not "0 cm".
        return FillText(LoadStr(kStrPastWallEnd),
                        {name, pan, std::to_string((check.past + 9) / 10)});
    case TirEndFault::TooShort:
        return TirTooShortText(check.length);
    case TirEndFault::None:
        break;
    }
    return {};
}

double TirSteelStrength(int steelType) {
    static constexpr double kCharacteristic[] = {3200, 3800, 4400, 4500, 4500};
    // Types 1 to 5 index the table; any other type, 0 included, takes 2200. The value is then
    // divided by 1.15, so type 1 gives about 2782.6.
    double fyk = steelType >= 1 && steelType <= 5 ? kCharacteristic[steelType - 1] : 2200;
    return fyk / 1.15;
}

double TirCapacity(int i, int level) {
    ModelTable<TirRec>* t = TirTable(level);
    if (!t || i < 0 || i >= t->count()) return 0;
    const TirRec& tie = (*t)[i];
    const PanRec* ends[2] = {AnchorPan(level, tie.pans[0]), AnchorPan(level, tie.pans[1])};
    // A tie that is not anchored to two panels resists nothing.
    if (!ends[0] || !ends[1]) return 0;
    const double d = tie.diameter;
    // pi*d*d*0.0025 is pi*d^2/4 scaled by 0.01. A 16 bar of type 1 gives about 2.0106 * 2782.6 =
    // 5595, which the template's maxPull of 5000 then caps.
    const double steel = std::numbers::pi * d * d * 0.0025 * TirSteelStrength(tie.steelType);
    const double r = std::min(steel, static_cast<double>(tie.maxPull));
    // When either anchoring panel has kind 2, only the steel and pull limit apply.
    if (ends[0]->kind == 2 || ends[1]->kind == 2) return r;
    double result = r;
    for (const PanRec* pan : ends) {
        const AlignRec& line = alignTable[pan->align];
        // The magnitude of the cross product of the tie's direction with the alignment's (dirCos,
        // dirSin).
        double s = std::fabs(tie.dir[1] * line.dirCos - tie.dir[0] * line.dirSin);
        double thick = pan->totalThick;
        double area = (static_cast<double>(tie.anchorWidth) + tie.anchorHeight + 2 * thick) * 2 *
                      thick * 0.01;
        // Without a masonry type the anchorage has no known punching strength.
        const MurRec* mur = murTable.at(PanMurIndex(pan));
        double shear = mur ? MurDesignShear(*mur) : 0;
        // A tie parallel to the wall (s = 0) leaves the limit at r instead of dividing by zero.
        result = std::min(result, s > 0 ? shear * area / s : r);
    }
    return result;
}

bool TirHit(const TirRec& tie, int32_t x, int32_t y) {
    const double s = tie.dir[1], c = tie.dir[0];
    // Rotating by the tie's direction lays the tie along x, so the hit test is a box check.
    IntPoint a = RotateIntPoint(tie.ends[0], s, c);
    IntPoint b = RotateIntPoint(tie.ends[1], s, c);
    IntPoint p = RotateIntPoint(IntPoint{x, y}, s, c);
    // A hit lies within the tie's x-extent and within 50 of its y-extent; the 64-bit bounds keep
    // the ±50 from overflowing.
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           static_cast<int64_t>(p.y) >= int64_t{std::min(a.y, b.y)} - 50 &&
           static_cast<int64_t>(p.y) <= int64_t{std::max(a.y, b.y)} + 50;
}
