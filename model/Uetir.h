#pragma once
// Ties between wall panels: the tie tables of the levels, their refit, validity, resisting force
// and hit test. The record is TirRec (model/Uesol.h). Positions k are 1-based, indices i 0-based.
#include <cstdint>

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
// Tie i is fit for the analysis: two different panels of the level, each end anchored within
// its panel's length (TirEndOffPan), a known steel grade and anchorage.
bool TirIsValid(int level, int i);
// The end (0 or 1) of tie i is anchored on a panel of the level whose length no longer holds its
// abscissa: the anchorage lies past an end of the wall.
bool TirEndOffPan(int level, int i, int end);
// Design yield strength of a steel grade, kgf/cm2.
double TirSteelStrength(int steelType);
// Resisting force of tie i in kgf: steel, nominal pull and punching at both anchorages.
double TirCapacity(int i, int level);
// The plan point lies on the tie, within 50 mm across it.
bool TirHit(const TirRec& tie, int32_t x, int32_t y);
