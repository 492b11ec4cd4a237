#pragma once
// The catalogues' insert rows as a program just started has them, for the window tests that run
// one after another in one process: a catalogue's insert row holds the last type deleted there
// for the program's life.
#include "grids/Udtarm.h"
#include "grids/Udtmur.h"
#include "grids/Udttypes.h"

inline void ResetCatalogInsertRows() {
    CatalogDeletedRow<MurRec>().reset();
    CatalogDeletedRow<FndRec>().reset();
    CatalogDeletedRow<ImpRec>().reset();
    CatalogDeletedRow<AprRec>().reset();
    CatalogDeletedRow<CorRec>().reset();
    CatalogDeletedRow<TrvRec>().reset();
    CatalogDeletedRow<RipRec>().reset();
    CatalogDeletedRow<ArmRec>().reset();
}
