#pragma once
// Ties between wall panels: the tie tables of the levels, their refit, validity, resisting force
// and hit test. The record is TirRec (model/Uesol.h). Positions k are 1-based, indices i 0-based.
#include <cstdint>
#include <string>

#include "model/Uesol.h"

void InitTirTemplate(TirRec& rec);
bool AllocTirTables();
bool GrowTirTable(int level);
void FreeTirTables();
bool InsertTir(int level, int k, const TirRec& rec);
// Deletes tie k; out, when given, receives its name, abscissas, bar, anchorage and steel grade.
bool DeleteTir(int level, int k, TirRec* out);
// The end points, length and direction of tie k from its panels and abscissas; a tie whose
// panels are missing stands at (0, 0)-(100, 0).
void RefitTir(int level, int k);
// What keeps an end of a tie from the analysis: no panel of the level, a panel that lies on no
// line of the plan (its nodes not given), the panel of the other end, or an abscissa past the
// end of its panel's wall.
// A tie shorter than the analysis takes is told at its final end, once its ends are sound.
enum class TirEndFault { None, NoPanel, PanelOffLine, SamePanel, PastWallEnd, TooShort };
struct TirEndCheck {
    TirEndFault fault = TirEndFault::None;
    int pan = -1;       // the end's panel, 0-based, as the record names it
    int32_t past = 0;   // mm past the wall's end, for PastWallEnd
    int32_t length = 0; // the tie's length, mm, for TooShort
};
// The shortest tie the analysis takes, mm.
constexpr int32_t kTirMinLength = 300;
// A tie of this length (mm) is too short for the analysis.
bool TirTooShort(int32_t length);
// Why a tie of this length is refused, as the model check says it.
std::string TirTooShortText(int32_t length);
// " Operazione effettuata [Tirante n: why]" after an edit that leaves tie i refused for its
// length; empty when it is not.
std::string TirLengthNote(int level, int i);
// The one rule for the end (0 or 1) of tie i; the tables, the drawings, the edits' questions
// and the model check read it.
TirEndCheck CheckTirEnd(int level, int i, int end);
// The same for the end anchored on panel pan (0-based) at abscissa (mm) in place of its own, as
// an edit would put it; the record stays as it is.
TirEndCheck CheckTirEndAt(int level, int i, int end, int16_t pan, int32_t abscissa);
// Tie i is fit for the analysis: both ends sound (CheckTirEnd), a known steel grade and
// anchorage.
bool TirIsValid(int level, int i);
// The end (0 or 1) of tie i is anchored on a panel of the level whose length no longer holds its
// abscissa: the anchorage lies past an end of the wall.
bool TirEndOffPan(int level, int i, int end);
// The plan point of the end (0 or 1) of tie i when its panel lies on a line of the plan, at its
// abscissa even past the wall's end; false for an end on no panel.
bool TirKnownEnd(int level, int i, int end, IntPoint* at);
// "iniziale" or "finale", as the tables name the ends of a tie.
std::string TirEndName(int end);
// Why the end is refused, as the tables and the model check say it; empty for a sound end.
std::string TirEndFaultText(int end, const TirEndCheck& check);
// Design yield strength of a steel grade, kgf/cm2.
double TirSteelStrength(int steelType);
// Resisting force of tie i in kgf: steel, nominal pull and punching at both anchorages.
double TirCapacity(int i, int level);
// The plan point lies on the tie, within 50 mm across it.
bool TirHit(const TirRec& tie, int32_t x, int32_t y);
