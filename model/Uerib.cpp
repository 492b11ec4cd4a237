#include "model/Uerib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unrib.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrRibLabel = 10483;
constexpr int kStrRibDone = 10484;
constexpr int kStrRibNotCheckable = 10485;
constexpr int kStrRibNoMemory = 10486;
constexpr int kStrRibTaken = 9301;
constexpr int kStrRibWallGone = 65100;
constexpr int kStrRibNoWallThere = 65104;
constexpr int kStrRibOffWall = 65404;
constexpr int kStrRibNothingHeld = 65406;
constexpr int kStrRibNoPlace = 66308;

// How far across its wall's line, and how far off its direction, a section's place may lie
// and still be on that wall: the tolerance of a node on an alignment.
constexpr double kAcrossWall = 100.0;  // mm
constexpr double kOffDirection = 0.01; // sine of the angle

// Nothing refers to a section by its place in the table: the elements derive theirs.
void NoRibReferences(int, int) {}

const SegmentRec* WallSegments(int level, int w, int& count) {
    count = 0;
    const auto& walls = parModelTable[static_cast<size_t>(level)];
    if (w < 0 || static_cast<size_t>(w) >= walls.size()) return nullptr;
    const ParModelRec& r = walls[static_cast<size_t>(w)];
    count = std::clamp<int>(r.segmentCount, 0, static_cast<int>(r.segments.size()));
    return r.segments.data();
}

void MoveRibSlot(int from, int to) {
    if (from == to) return;
    RibRec* first = &ribTable[0];
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

// The place in plan of a section at its wall and abscissa, on the walls as built.
void SetPlace(RibRec& rec) {
    WallLine line;
    rec.place = {};
    if (!WallLineOf(rec.wall, line)) return;
    const double a = rec.x * 10.0;
    rec.place = {line.x0 + a * line.cos, line.y0 + a * line.sin, line.cos, line.sin, true};
}

// The wall that passes where the section stands, and the section's abscissa on it (cm); the
// nearest across when several do. False when none does.
bool WallAtPlace(const RibRec::Place& place, int& wall, int32_t& x) {
    double best = kAcrossWall;
    wall = -1;
    for (int w = 0; w < modelCounts.parCount; ++w) {
        WallLine line;
        if (!WallLineOf(w, line)) continue;
        if (std::fabs(line.cos * place.sin - line.sin * place.cos) > kOffDirection) continue;
        const double dx = place.x - line.x0, dy = place.y - line.y0;
        const double across = std::fabs(line.cos * dy - line.sin * dx);
        const double along = line.cos * dx + line.sin * dy;
        if (across > best || along < -1.0 || along > line.length + 1.0) continue;
        best = across;
        wall = w;
        x = static_cast<int32_t>(
            std::clamp(std::lround(along / 10.0), 0L, static_cast<long>(line.length / 10.0)));
    }
    return wall >= 0;
}

// The sections removed because no wall passed them any longer: those since the last analysis,
// which the checks list, and those not yet shown to the user, whichever command removed them.
std::vector<std::string> removedLines;
std::vector<std::string> untoldLines;

// Whether a name is the label the set-up gives some place, or none: a section so named takes
// the label of every place it is put; a name the user typed stays wherever it goes.
bool NamedByLabel(const RibRec& rec) {
    const std::string name = binio::GetText(rec.name);
    if (name.empty()) return true;
    int wall = 0, x = 0;
    char more = 0;
    const std::string format = LoadStr(kStrRibLabel) + "%c";
    return std::sscanf(name.c_str(), format.c_str(), &wall, &x, &more) == 2 &&
           name == RibLabel(wall - 1, x);
}

// A record that comes back into the table keeps what the user gave it (name, place, owner) and
// nothing of the analysis it was computed on.
void ClearRibResults(RibRec& rec) {
    rec.state = 0;
    rec.firstLevel = static_cast<int16_t>(std::clamp<int>(modelCounts.livCount, 0, kMaxLiv) + 1);
    rec.lastLevel = -1;
    rec.segs.fill(-1);
    rec.side = 0;
    rec.worstStatic = rec.worstSeismic = 0;
    for (auto* values : {&rec.msta, &rec.mrib, &rec.fs})
        for (auto& combination : *values)
            combination.fill(0.0);
}

// The 0-based index of the section of wall w at abscissa x other than except; -1 when none.
int RibAt(int w, int32_t x, int except = -1) {
    for (int i = 0; i < ribTable.count(); ++i)
        if (i != except && ribTable[i].wall == w && ribTable[i].x == x) return i;
    return -1;
}

} // namespace

std::string RibLabel(int w, int32_t x) {
    return FillText(LoadStr(kStrRibLabel), {std::to_string(w + 1), std::to_string(x)});
}

void PutRibAt(RibRec& rec, int w, int32_t x) {
    const bool labelled = NamedByLabel(rec);
    rec.wall = static_cast<int16_t>(w);
    rec.x = x;
    if (labelled) binio::SetText(rec.name, RibLabel(w, x));
}

bool IsUsersSection(const RibRec& rec) {
    return rec.users;
}

bool RibTableIsUsers() {
    return std::any_of(ribTable.begin(), ribTable.end(), IsUsersSection);
}

void TakeRibTable() {
    for (RibRec& rec : ribTable) {
        rec.users = true;
        rec.typed = 1;
        rec.made = 0;
    }
}

void ReadRibOwners() {
    for (RibRec& rec : ribTable)
        rec.users = rec.typed != 0 || rec.made == 0;
}

void RememberRibPlaces() {
    for (RibRec& rec : ribTable)
        SetPlace(rec);
}

void PlaceRibSectionsOnWalls() {
    std::vector<RibRec> kept;
    // A table the analysis made goes whole, as with the analysis model.
    const bool users = RibTableIsUsers();
    for (int i = 0; users && i < ribTable.count(); ++i) {
        RibRec rec = ribTable[i];
        int wall = rec.wall;
        int32_t x = rec.x;
        const bool found = rec.place.known ? WallAtPlace(rec.place, wall, x)
                                           : wall >= 0 && wall < modelCounts.parCount;
        if (!found) {
            removedLines.push_back(FillText(LoadStr(kStrRibWallGone),
                                            {std::to_string(i + 1), binio::GetText(rec.name)}));
            untoldLines.push_back(removedLines.back());
            continue;
        }
        PutRibAt(rec, wall, x);
        rec.state = 0;
        SetPlace(rec);
        kept.push_back(rec);
    }
    SetRibSections(std::move(kept));
    // The check that built these walls listed its own messages afresh: the sections removed
    // since the last analysis stay among them, each once.
    for (const std::string& line : removedLines)
        if (!checkMessages ||
            std::find(checkMessages->begin(), checkMessages->end(), line) == checkMessages->end())
            ReportCheckLine(line);
}

std::vector<std::string> TakeUntoldRibRemovals() {
    return std::exchange(untoldLines, {});
}

void EndRibRemovalList() {
    removedLines.clear();
}

void ForgetRibRemovals() {
    removedLines.clear();
    untoldLines.clear();
}

bool SetRibSections(std::vector<RibRec> recs) {
    if (recs.empty()) {
        // An empty table goes, as a file saved without sections records it.
        FreeRibTable();
        return true;
    }
    std::stable_sort(recs.begin(), recs.end(), [](const RibRec& a, const RibRec& b) {
        return a.wall != b.wall ? a.wall < b.wall : a.x < b.x;
    });
    modelCounts.ribCount = static_cast<int16_t>(recs.size());
    if (!GrowRibTable()) {
        FreeRibTable();
        return false;
    }
    for (size_t i = 0; i < recs.size(); ++i)
        ribTable[static_cast<int>(i)] = recs[i];
    // A slot beyond the count would pass its old values on to the next insertion.
    if (ribTable.capacity() > ribTable.count()) ribTable[ribTable.count()] = RibRec{};
    return true;
}

bool AllocRibTable() {
    if (!ribTable.Alloc()) return false;
    ribTable[0] = ribTemplate;
    return true;
}

bool GrowRibTable() {
    return ribTable.Grow();
}

void FreeRibTable() {
    ribTable.Free();
    modelCounts.ribCount = 0;
    modelCounts.ribCapacity = 0;
}

void UnsetRibSections() {
    std::vector<RibRec> kept;
    if (RibTableIsUsers()) kept.assign(ribTable.begin(), ribTable.end());
    for (RibRec& rec : kept)
        rec.state = 0;
    SetRibSections(std::move(kept));
}

bool InitRibSection(RibRec* rec, int w, double x) {
    // A negative wall would be stored and later used as an index.
    if (!rec || w < 0 || w >= modelCounts.parCount) return false;
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    rec->wall = static_cast<int16_t>(w);
    rec->state = 0;
    rec->x = TruncToInt32(x);
    SetPlace(*rec);
    rec->firstLevel = static_cast<int16_t>(levels + 1);
    rec->lastLevel = -1;
    rec->side = 0;
    if (!modelState[5]) return true;
    const double at = rec->x;
    int side = 0, sumL = 0, sumR = 0;
    for (int l = 0; l < levels; ++l) {
        rec->segs[static_cast<size_t>(l)] = -1;
        int n = 0;
        const SegmentRec* segs = WallSegments(l, w, n);
        if (n == 0 || at < segs[0].mid - segs[0].length / 2) continue;
        for (int i = 0; i < n; ++i) {
            const SegmentRec& s = segs[i];
            const double right = std::trunc(s.mid + s.length / 2);
            if (at >= right) continue;
            // Before this segment's left end: the abscissa falls in an opening.
            if (at < right - s.length) return false;
            const PanRec* pan = panTables[static_cast<size_t>(l)].at(s.pan);
            const int fl = pan ? pan->floorsLeft : 0, fr = pan ? pan->floorsRight : 0;
            if (fl < 1 || fr < 1) {
                rec->segs[static_cast<size_t>(l)] = s.number;
                side += fl - fr;
                rec->firstLevel = static_cast<int16_t>(std::min<int>(rec->firstLevel, l));
                rec->lastLevel = static_cast<int16_t>(std::max<int>(rec->lastLevel, l));
            } else {
                // Floors on both faces hold the wall: the range starts again above.
                rec->firstLevel = static_cast<int16_t>(l);
                side = 0;
            }
            sumL += fl;
            sumR += fr;
            break;
        }
    }
    if (rec->firstLevel > levels) return false;
    if (side == 0 && sumL > 0 && sumR > 0) return false;
    rec->side = static_cast<int16_t>((side > 0) - (side < 0));
    rec->state = 1;
    binio::SetText(rec->name, RibLabel(w, rec->x));
    return true;
}

bool SetUpRib(RibRec& rec) {
    const bool labelled = NamedByLabel(rec);
    const auto name = rec.name;
    const bool ok = InitRibSection(&rec, rec.wall, rec.x);
    if (!labelled) rec.name = name;
    return ok;
}

bool InsertRib(int k, const RibRec* rec) {
    if (!rec || k < 1 || k > modelCounts.ribCount + 1) return false;
    // rec may be a record of the table itself, which the growth moves. Only the user inserts.
    RibRec copy = *rec;
    // What it holds of an earlier analysis (its segments, its moments) is not of this one.
    ClearRibResults(copy);
    if ((!ribTable.allocated() && !AllocRibTable()) ||
        !TableInsertSlot(ribTable, k, copy, NoRibReferences)) {
        statusText = LoadStr(kStrRibNoMemory);
        return false;
    }
    TakeRibTable();
    // Set up on the segments as they are, and computed when the analysis is done.
    RibRec& added = ribTable[k - 1];
    if (SetUpRib(added) && analisi && modelState[6]) ComputeRibSection(&added);
    SelectCurrent(ikRib, k);
    NotifyDataChanged(ccRib, cdEdit);
    return true;
}

bool RibInsideWall(int w, int32_t x) {
    // Where no line of the wall is known (walls not built, no such wall) nothing tells where it
    // ends: the set-up alone decides.
    WallLine line;
    if (!WallLineOf(w, line)) return true;
    return x > 0 && x * 10.0 < line.length;
}

bool RibHeld(const RibRec& held) {
    return binio::ToImage(held) != binio::ToImage(RibRec{});
}

bool RibMayStandAt(const RibRec& rec, int w, int32_t x, int except) {
    if (!RibInsideWall(w, x)) {
        statusText = LoadStr(kStrRibOffWall);
        return false;
    }
    if (RibAt(w, x, except) >= 0) {
        statusText = LoadStr(kStrRibTaken);
        return false;
    }
    RibRec probe = rec;
    if (!InitRibSection(&probe, w, x)) {
        statusText = LoadStr(kStrRibNotCheckable);
        return false;
    }
    return true;
}

bool PutBackRib(int k, const RibRec& held) {
    // Nothing deleted: nothing to put back, and the table stays whose it was.
    if (!RibHeld(held)) {
        statusText = LoadStr(kStrRibNothingHeld);
        return false;
    }
    RibRec rec = held;
    // Where it stood in plan, on the walls as they are now: they may be numbered anew since.
    int wall = rec.wall;
    int32_t x = rec.x;
    if (modelState[3] && rec.place.known) {
        if (!WallAtPlace(rec.place, wall, x)) {
            statusText = LoadStr(kStrRibNoWallThere);
            return false;
        }
        PutRibAt(rec, wall, x);
    }
    if (!RibMayStandAt(rec, rec.wall, rec.x)) return false;
    return InsertRib(k, &rec);
}

bool NewRibPlace(int& wall, int32_t& x) {
    std::vector<int> walls;
    if (const RibRec* current = ribTable.at(currentRib - 1)) walls.push_back(current->wall);
    for (int w = 0; w < modelCounts.parCount; ++w)
        walls.push_back(w);
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    for (int w : walls) {
        WallLine line;
        if (!WallLineOf(w, line)) continue;
        std::vector<int32_t> places = {static_cast<int32_t>(std::lround(line.length / 20.0))};
        for (int l = 0; modelState[5] && l < levels; ++l) {
            int n = 0;
            const SegmentRec* segs = WallSegments(l, w, n);
            for (int i = 0; i < n; ++i)
                places.push_back(static_cast<int32_t>(std::lround(segs[i].mid)));
        }
        for (int32_t at : places)
            if (RibMayStandAt(RibRec{}, w, at)) {
                wall = w;
                x = at;
                return true;
            }
    }
    statusText = LoadStr(kStrRibNoPlace);
    return false;
}

bool InsertRibRow(int k, RibRec& held, int* position) {
    if (position) *position = k;
    if (RibHeld(held)) {
        if (!PutBackRib(k, held)) return false;
        held = RibRec{};
        return true;
    }
    int wall = 0;
    int32_t x = 0;
    if (!NewRibPlace(wall, x)) return false;
    // Before the wall's first section past x, else after its last one before x.
    int at = k;
    for (int i = 0, last = -1; i <= ribTable.count(); ++i) {
        if (i == ribTable.count()) {
            if (last >= 0) at = last + 2;
            break;
        }
        if (ribTable[i].wall != wall) continue;
        if (ribTable[i].x > x) {
            at = i + 1;
            break;
        }
        last = i;
    }
    RibRec rec{};
    PutRibAt(rec, wall, x);
    if (!InsertRib(at, &rec)) return false;
    if (position) *position = at;
    return true;
}

bool DeleteRib(int k, RibRec* out) {
    if (!ribTable.allocated() || k < 1 || k > ribTable.count()) return false;
    // No element keeps its section: each asks the table as it stands (SectionOfElement).
    TableRemoveSlot(ribTable, k, out, NoRibReferences);
    // The analysis does not make again what the user deleted.
    TakeRibTable();
    SelectCurrent(ikRib, k - 1);
    NotifyDataChanged(ccRib, cdEdit);
    return true;
}

bool ModifyRib(int k) {
    RibRec* rec = ribTable.at(k - 1);
    if (!rec) return false;
    // Placed or named by the user: the table stays when the analysis model is made anew.
    TakeRibTable();
    if (!SetUpRib(*rec)) {
        statusText = LoadStr(kStrRibNotCheckable);
        return false;
    }
    if (analisi && modelState[6] && rec->state >= 1) ComputeRibSection(rec);
    statusText = LoadStr(kStrRibDone);
    SelectCurrent(ikRib, k);
    NotifyDataChanged(ccRib, cdEdit);
    return true;
}

bool MoveRib(int k, int w, int32_t x, int* position) {
    const RibRec* rec = ribTable.at(k - 1);
    if (!rec || w < 0 || w > INT16_MAX) return false;
    const int from = k - 1;
    if (position) *position = k;
    // Where it stands already: nothing changes, neither the table's owner nor the results.
    if (rec->wall == w && rec->x == x) return true;
    if (!RibMayStandAt(*rec, w, x, from)) return false;
    // The wall's other sections: the first one beyond x and the last one before it.
    int next = -1, prev = -1;
    for (int i = 0; i < ribTable.count(); ++i) {
        const RibRec& r = ribTable[i];
        if (i == from || r.wall != w) continue;
        if (r.x > x) {
            if (next < 0) next = i;
        } else {
            prev = i;
        }
    }
    int to = from;
    if (prev > from || (next >= 0 && next < from)) {
        // Indices after the record's removal: before the next section, else after the previous.
        if (next >= 0)
            to = next > from ? next - 1 : next;
        else
            to = prev > from ? prev : prev + 1;
    }
    MoveRibSlot(from, to);
    PutRibAt(ribTable[to], w, x);
    if (position) *position = to + 1;
    if (ModifyRib(to + 1)) return true;
    // Moved where it cannot be checked: still a change to the saved sections.
    SelectCurrent(ikRib, to + 1);
    NotifyDataChanged(ccRib, cdEdit);
    return false;
}
