#pragma once
// The windows that the main window's commands open, and how each is opened. A window's unit
// registers its opener when the program starts; a command whose window has no opener stays
// disabled, so that no enabled command does nothing.
#include <functional>

enum class WindowId : int {
    grxGen, grxLiv, grxNod, grxLod, grxPan, grxRinPan, grxAprPan, grxSol, grxQuoSol, grxTir,
    grxMur, grxFnd, grxImp, grxApr, grxCor, grxTrv, grxRip, grxArm, grxPar, grxTrt, grxMcp,
    grxComb, grxDin, grxPshMecc, grxCar, grxVptSt, grxVplSt, grxVptSi81, grxVptSi08, grxRib,
    grxVerFnd, grxPshVer96, grxPshAna08, grxPshVer08, grxQvu96, grxQvu08, grxQms,
    frmDisPia, frmDisPan, frmDisPar, frmDisDom, frmDisImpS, frmDisImpV, frmDisPushover,
    frmDisSpettro, frmDisIsto, d3Mdl,
    tbStampaTab, tbStampaDis, tbPagTab, tbPagDis, tbDSprw,
    tbSismici, tbStatici, tbNorma, tbCopia, tbOpDati, tbOpDis, tbOp3d, tbDxfRead,
    Count
};

constexpr int kWindowCount = static_cast<int>(WindowId::Count);

// Brings the window to the front when it is open, else creates and shows it. arg is the
// drawing kind for the drawing options (tbOpDis), unused by the others. The drawing preview
// (tbDSprw) is window-modal: its opener returns while it is still open.
using WindowOpener = std::function<void(int arg)>;

// Registers (or, with an empty opener, removes) the opener of a window.
void SetWindowOpener(WindowId id, WindowOpener opener);
bool HasWindowOpener(WindowId id);
// Opens the window; false when it has no opener.
bool OpenWindow(WindowId id, int arg = 0);
// Removes every opener (tests).
void ClearWindowOpeners();
