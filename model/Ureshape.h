#pragma once
// Edits that reshape panels (a storey height, a floor's raises, a level inserted under raised
// floors) remove the openings that no longer fit only after one question naming how many, and
// tell how many went: the edit is made, the openings counted, and No puts every record back as
// it was before the edit. Levels are 0-based, panels and floors 1-based.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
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

// The records of the nodes, levels, panels, floors and ties as they stand, for an edit that adds
// or deletes none of them.
class ShapeTrial {
public:
    ShapeTrial();
    void Restore() const;
    // The panels of the levels from..to whose record the edit has changed since.
    std::vector<LevelPan> ChangedPans(int from, int to) const;

private:
    std::vector<NodRec> m_nods;
    std::array<LivRec, kMaxLiv> m_livs;
    std::array<std::vector<PanRec>, kMaxLiv> m_pans;
    std::array<std::vector<SolRec>, kMaxLiv> m_sols;
    std::array<std::vector<TirRec>, kMaxLiv> m_tirs;
};

// The records of ShapeTrial, of the alignments and of the floor outlines, with the count of every
// table, for an edit that adds or deletes some of them (a panel put between other nodes, a copy
// of a level). Restore puts every record back in its slot and makes the wall lines again.
class RecordsTrial {
public:
    RecordsTrial();
    void Restore() const;
    const ShapeTrial& Shape() const { return m_shape; }

private:
    ModelCounts m_counts;
    ShapeTrial m_shape;
    std::vector<AlignRec> m_aligns;
    std::vector<SolPolyRec> m_polys;
};

std::vector<LevelPan> LevelPans(int level);
// The panels under the edges of floor k, each once.
std::vector<LevelPan> PansUnderSol(int level, int k);
// The openings of the panels that no longer fit, counted as DropMisfitAprs removes them; none is
// removed.
int MisfitAprCount(const std::vector<LevelPan>& pans);
// True at once for none, else the user's answer to the question naming how many.
bool ConfirmMisfitAprDrop(int count);
// Removes them, returning how many went.
int DropMisfitAprs(const std::vector<LevelPan>& pans);
// Removes from panel k the openings that no longer fit, scanning again from the first after each
// removal.
void DropMisfitAprOnPan(int k, int level);
// "Operazione effettuata [Aperture non più contenute eliminate: count]".
std::string MisfitAprsDroppedText(int count);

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
