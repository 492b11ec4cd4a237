/*
 * Defines the GridFormHandle pointers shared by the grids; as namespace-scope pointers they are
 * zero-initialised, so each reads null until assigned.
 */
#include "grids/Ugrids.h"

GridFormHandle *grxGen, *grxLiv, *grxCar, *grxNod, *grxLod, *grxPan, *grxRinPan, *grxAprPan,
    *grxSol, *grxQuoSol, *grxTir, *grxMur, *grxFnd, *grxImp, *grxApr, *grxCor, *grxTrv, *grxRip,
    *grxArm, *grxPar, *grxTrt, *grxMcp, *grxComb, *grxDin, *grxPshMecc, *grxVptSt, *grxVplSt,
    *grxVptSi81, *grxVptSi08, *grxRib, *grxVerFnd, *grxPshVer96, *grxPshAna08, *grxPshVer08,
    *grxQvu96, *grxQvu08, *grxQms;
