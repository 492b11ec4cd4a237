#pragma once
// Edits that reshape panels (a storey height, a floor's raises, a level inserted under raised
// floors, a node moved in plan) remove the openings and tie anchorages that no longer fit only
// after one question naming how many, and tell how many went: the edit is made, what no longer
// fits counted, and No puts every record the edit could change back as it was before it. Levels
// are 0-based, panels and floors 1-based.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uliv.h"

// A count of records of one kind, with the string of the kind's name in the singular, the plural
// following it.
struct Counted {
    int count;
    int word;
};
// "1 pannello, 2 aperture e 1 solaio": each kind there is, counted, the last joined by "e".
std::string CountedList(std::initializer_list<Counted> kinds);

struct LevelPan {
    int level;
    int k;
};

// What a wall moved in plan leaves without room on the panels it changed: the openings, and the
// tie ends whose abscissa the panel's length no longer holds (TirEndOffPan).
struct Misfits {
    int openings = 0, anchors = 0;
};

// The openings (by panel and record) and tie ends (level, 0-based tie, end) of some panels that
// do not fit as the model stands: what did not fit before an edit is not the edit's to ask about
// or to remove, and the model check names it.
struct Unfit {
    struct Opening {
        LevelPan pan;
        AprEntry entry;
    };
    std::vector<Opening> openings;
    std::vector<std::array<int, 3>> anchors;
    bool Holds(const LevelPan& pan, const AprEntry& e) const;
    bool Holds(int level, int tie, int end) const;
};
Unfit UnfitOn(const std::vector<LevelPan>& pans);

// A tie end that an edit carries with its panel to another place of the plan, still within the
// wall: the tie (0-based), the end, and the tie's length before and after, mm. The level is
// named (0-based) for an edit that reaches other levels than the panel's own, -1 else.
struct TirEndMove {
    int tie, end;
    int32_t from, to;
    int level;
};

// A node that an edit carries to another place of the plan: its position in the table (0-based)
// and where it stood and stands.
struct NodMove {
    int node;
    IntPoint from, to;
};

// What an edit tells in its question ahead of what it removes: the nodes it moves, the floors it
// cannot keep (level, 1-based floor as the edit began) and the tie ends it carries.
struct EditMoves {
    std::vector<NodMove> nodes;
    std::vector<LevelPan> floorsLost;
    std::vector<TirEndMove> ends;
    bool Empty() const { return nodes.empty() && floorsLost.empty() && ends.empty(); }
};

// The project's state beside its records that an edit on trial may stir before its question is
// answered: the flags of modelState, the check's messages and whether a check was held back, and
// the wall lines with their counts, which the project file stores. Restore puts back what was
// kept, so that No leaves the project as it stood, even as the file would write it.
class KeptProjectState {
public:
    KeptProjectState();
    void Restore() const;

private:
    std::array<uint8_t, 9> m_state;
    bool m_checkHeld;
    std::optional<std::vector<std::string>> m_messages;
    int16_t m_lineCount, m_lineCapacity;
    std::vector<ParLineRec> m_lines;
    bool m_linesAllocated;
    std::unordered_map<uint32_t, int16_t> m_lineIndex;
    int m_lineIndexCount;
};

// The records an edit that adds or deletes none can change, kept as they stand before it: the
// storeys, and the nodes, alignments, panels, floors and ties the edit names, a level's whole
// table of them or one by one, so that No to its question puts back every record without a copy
// of the whole model. Positions i are 0-based.
class ShapeTrial {
public:
    void KeepLevels();
    void KeepNod(int i);
    // The raises of node i's floors at the level; of every node's for KeepLevelNodRaises.
    void KeepNodRaises(int i, int level);
    void KeepLevelNodRaises(int level);
    void KeepAlign(int i);
    void KeepPan(int level, int i);
    void KeepLevelPans(int level);
    void KeepSol(int level, int i);
    void KeepLevelSols(int level);
    void KeepTir(int level, int i);
    // Panel i as it was before a change already made to it (was).
    void KeepPanAs(int level, int i, const PanRec& was);
    // The nodes lying on every panel, which a rebuild of the wall lines finds again.
    void KeepAllNodsOn();
    void Restore() const;
    // The same records as they stand now, to put back after a look at those kept.
    ShapeTrial Now() const;
    // The kept panels whose record the edit has changed since, by level and number.
    std::vector<LevelPan> ChangedPans() const;
    // The ends of the kept ties that the edit has carried to another place, still within their
    // walls, with their level.
    std::vector<TirEndMove> MovedTirEnds() const;

private:
    template <class Rec> struct Kept {
        int level, index;
        Rec* at;
        Rec was;
    };
    template <class Rec> using KeptList = std::vector<Kept<Rec>>;
    std::optional<std::array<LivRec, kMaxLiv>> m_livs;
    KeptList<NodRec> m_nods;
    KeptList<std::array<int32_t, kMaxNodSols>> m_raises;
    KeptList<AlignRec> m_aligns;
    KeptList<PanRec> m_pans;
    KeptList<SolRec> m_sols;
    KeptList<TirRec> m_tirs;
    struct NodsOn {
        int16_t count;
        std::array<int16_t, kMaxNodsOnPan> nodes;
    };
    std::array<std::vector<NodsOn>, kMaxLiv> m_nodsOn;
    KeptProjectState m_project;
};

// Every record of the model with the count of every table, for an edit that adds or deletes some
// (a panel put between other nodes, a copy of a level): whole copies, as the tables may move in
// memory meanwhile. Restore puts every record back in its slot and makes the wall lines again.
class RecordsTrial {
public:
    RecordsTrial();
    void Restore() const;
    // The model as it stands now, to put back after a look at the records kept.
    RecordsTrial Now() const { return {}; }
    // The panels of the levels from..to whose record the edit has changed since, or added.
    std::vector<LevelPan> ChangedPans(int from, int to) const;
    // The nodes kept that the edit has carried to another place, in table order: an edit that
    // deletes nodes tells none.
    std::vector<NodMove> MovedNods() const;
    // The ends of the ties of every level that the edit has carried to another place on their
    // walls, each with its level: an end moved by more than a rounding, or whose tie's length
    // changed. Ends past their wall's end, and ties that lost an anchor, are told otherwise.
    std::vector<TirEndMove> MovedTirEnds() const;
    // The node count and a level's floor count as the edit began.
    int NodCount() const { return m_counts.nodCount; }

private:
    KeptProjectState m_project;
    ModelCounts m_counts;
    std::array<LivRec, kMaxLiv> m_livs;
    std::vector<NodRec> m_nods;
    std::vector<AlignRec> m_aligns;
    std::vector<SolPolyRec> m_polys;
    std::array<std::vector<PanRec>, kMaxLiv> m_pans;
    std::array<std::vector<SolRec>, kMaxLiv> m_sols;
    std::array<std::vector<TirRec>, kMaxLiv> m_tirs;
};

// The panels RebuildPansAtNod rebuilds at the node and level, in its order.
std::vector<LevelPan> PansRebuiltAtNod(const NodRec* node, int level);

std::vector<LevelPan> LevelPans(int level);
// The panels under the edges of floor k, each once.
std::vector<LevelPan> PansUnderSol(int level, int k);
// The openings of the panels that no longer fit, counted as DropMisfitAprs removes them; none is
// removed.
int MisfitAprCount(const std::vector<LevelPan>& pans, const Unfit& before = {});
// True at once for none, else the user's answer to the question naming how many.
bool ConfirmMisfitAprDrop(int count);
// Removes them, returning how many went.
int DropMisfitAprs(const std::vector<LevelPan>& pans, const Unfit& before = {});
// Removes from panel k the openings that no longer fit, scanning again from the first after each
// removal.
void DropMisfitAprOnPan(int k, int level, const Unfit& before = {});
// "Operazione effettuata [Aperture non più contenute eliminate: count]".
std::string MisfitAprsDroppedText(int count);

// Counted, and removed, as DropMisfitAprs does, sparing those unfit before.
Misfits PlanMisfitCount(const std::vector<LevelPan>& pans, const Unfit& before = {});
// True at once for none and no end moved, else the user's answer to the question naming them,
// each end moved told first with the tie's new length.
bool ConfirmPlanMisfitDrop(const Misfits& found, const std::vector<TirEndMove>& moved = {});
bool ConfirmPlanMisfitDrop(const Misfits& found, const EditMoves& told);
// Removes them, the openings as DropMisfitAprs does and the tie ends' anchorages, returning what
// went.
Misfits DropPlanMisfits(const std::vector<LevelPan>& pans, const Unfit& before = {});

// One rule for every edit that can leave an opening or a tie end without room: the edit is made
// whole on a trial (every rebuild it starts included), then what it leaves not fitting on the
// panels it changed, that fitted before, is counted and asked about; No puts every kept record
// back, Yes removes what was named. Height: an edit of heights or floor planes, asked as such;
// Plan: one in plan (a node, a wall's nodes or thickness).
enum class Reshape { Height, Plan };

// What the edit made on trial leaves not fitting on pans that fitted before it: the records as
// they were are put in place for a look only when something does not fit now.
struct FoundMisfits {
    Misfits count;
    Unfit before;
};
template <class Trial>
FoundMisfits FindMisfits(const Trial& trial, const std::vector<LevelPan>& pans) {
    FoundMisfits found{PlanMisfitCount(pans), {}};
    if (found.count.openings + found.count.anchors == 0) return found;
    const Trial now = trial.Now();
    trial.Restore();
    found.before = UnfitOn(pans);
    now.Restore();
    found.count = PlanMisfitCount(pans, found.before);
    return found;
}
// The question of the kind of edit, naming the count with what goes with the edit itself (with),
// and the tie ends it carries to another place (moved), told first.
bool ConfirmMisfits(Reshape kind, const Misfits& found, const Misfits& with = {},
                    const std::vector<TirEndMove>& moved = {});
// The same with every move the edit makes told first: its nodes, the floors it cannot keep, its
// tie ends. One question for the whole edit; none when there is nothing to tell or remove.
bool ConfirmEdit(Reshape kind, const Misfits& found, const Misfits& with, const EditMoves& told);
// The whole close: nothing when No was answered, every kept record put back; else what went.
template <class Trial>
std::optional<Misfits> SettleMisfits(const Trial& trial, const std::vector<LevelPan>& pans,
                                     Reshape kind, const std::vector<TirEndMove>& moved = {}) {
    const FoundMisfits found = FindMisfits(trial, pans);
    if (!ConfirmMisfits(kind, found.count, {}, moved)) {
        trial.Restore();
        return std::nullopt;
    }
    return DropPlanMisfits(pans, found.before);
}
// The status after their removal, as MisfitAprsDroppedText for openings alone.
std::string PlanMisfitsDroppedText(const Misfits& dropped);
// The same in brackets, to follow the status of an edit of its own; empty when none went.
std::string PlanMisfitsDroppedNote(const Misfits& dropped);
// Puts node i (0-based) at (x, y) with the whole of what follows: what hangs on it refitted, the
// wall lines and the nodes lying on panels found again, the elevations at the node rebuilt. What
// the move then leaves without room goes only after the question naming it, and dropped receives
// what went. No gives false with every record as it was and the status saying that the node
// stayed.
bool RefitMovedNod(int i, int32_t x, int32_t y, Misfits& dropped);

// Sets floor k to the plane of its reference nodes and raises, as SetSolRaises does, and removes
// the openings of the panels it reshapes that no longer fit, under the rule above. No gives
// false with the floor as it was before the edit (before).
bool RaiseSolAsked(int level, int k, const SolRec& before);

// A storey of height h at level holds the floors of the level below under its own.
bool StoreyHoldsFloors(int level, int64_t h);
// A floor of another level copied onto level keeps its raises there: the storey holds it over
// the floors of the level below, and the storey above holds it under the floors of its level.
bool FloorRaisesFitLevel(const SolRec& floor, int level);
bool FloorHasRaises(const SolRec& floor);
