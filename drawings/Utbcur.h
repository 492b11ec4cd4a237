#pragma once
// What the current-element property panels do to the model: the apply operations that copy the
// ticked fields of a template into a clicked element, and the panel template's rules for its
// strengthening thicknesses and thickness arrows. Plain model code; the windows only read their
// boxes into these.
#include <cstdint>

struct PanRec;

struct NodApplyBoxes {
    bool lockX = false, lockY = false, changeMur = false;
};
struct PanApplyBoxes {
    bool ti = false, sp = false, ff = false, df = false, co = false, ffc = false, cp = false,
         po = false, pv = false, mu = false, trip = false, sps = false, spd = false, tiz = false;
};
struct SolApplyBoxes {
    bool ti = false, alfa = false, cp = false, ca = false;
};
struct AprApplyBoxes {
    bool ti = false, ff = false, x = false, y = false;
};
struct TirApplyBoxes {
    bool xi = false, xj = false, fe = false, df = false, an = false, b = false, h = false;
};

// Indices are 1-based, levels 0-based. Each returns the change depth it notified (0: nothing
// changed).
int ApplyNodTemplate(int k, const NodApplyBoxes& boxes);
int ApplyPanTemplate(int k, int level, const PanApplyBoxes& boxes);
int ApplySolTemplate(int k, int level, const SolApplyBoxes& boxes);
int ApplyAprTemplate(int k, int j, const AprApplyBoxes& boxes);
int ApplyTirTemplate(int k, int level, const TirApplyBoxes& boxes);

// The fixed line whose offset is typed by hand.
constexpr int16_t kFixedLineAssigned = 6;

// The strengthening thicknesses the chosen strengthening type gives the template when its box is
// ticked: an added leaf 300 mm, reinforced plaster 30 mm, other kinds none. Returns whether the
// thickness boxes are to be ticked.
bool SetRipThicknesses(PanRec& t, bool tripTicked);

// The panel template's kind on the level shown. Level 0 holds foundation strips only; above it a
// foundation template becomes again the wall or beam level 0 made of it (a wall of its web
// masonry when that is not known), unless the user chose the foundation kind on such a level or
// copied a foundation strip of it.
void FitPanTemplateToLevel(int level);
// The user chose the template's kind in the panel's list on the level.
void PanTemplateKindChosen(int level);

// The opening template's centre abscissa as the panel window shows it (from the first node of
// the panel) and back; without a panel the value is shown as stored.
int32_t AprAbscissaShown(int panel, int level, int32_t stored);
int32_t AprAbscissaStored(int panel, int level, int32_t shown);
