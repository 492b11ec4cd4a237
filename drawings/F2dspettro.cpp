/*
 * Charts response spectra in a window. The constructor builds a cDisSpettro sized to the window
 * and aliases it in the shared spectraDrawing, which the caption reads and OnClose clears. The
 * pointer position goes to the status bar in chart units, and refresh and level requests are each
 * answered by a redraw.
 */
#include "drawings/F2dspettro.h"

#include "drawings/U2dspettro.h"
#include "drawings/Udrawings.h"
#include "platform/Pqt.h"
#include "shell/Uopeners.h"

TfrmDisSpettro::TfrmDisSpettro() : TfrmChart(&frmDisSpettro) {
    drawing = std::make_unique<cDisSpettro>(height(), width());
    spectraDrawing = static_cast<cDisSpettro*>(drawing.get());
    UpdateCaption();
    Start(0);
}

void TfrmDisSpettro::UpdateCaption() {
    setWindowTitle(FromCp1252(SpectraTitle(spectraDrawing)));
}

void TfrmDisSpettro::ShowPosition(IntPoint w, bool inside) {
    const cDisSpettro* d = spectraDrawing;
    // Blank when a scale is zero, which would divide by zero, or when the drawing has been
    // cleared.
    if (!inside || !d || d->xScale == 0 || d->yScale == 0) {
        SetStatusPanel(0, "");
        return;
    }
    SetStatusPanel(0, ChartNumber(w.x / d->xScale) + " , " + ChartNumber(w.y / d->yScale));
}

void TfrmDisSpettro::OnRequest(int request) {
    // A level change needs nothing from this window but a redraw.
    if (request == rqRefresh || request == rqNextLevel || request == rqPrevLevel)
        Redraw();
    else if (request == rqClose)
        Tfrm2d::OnRequest(request);
}

void TfrmDisSpettro::OnClose() {
    spectraDrawing = nullptr;
    Tfrm2d::OnClose();
}

void ShowSpectraWindow() {
    ShowDrawingWindow<TfrmDisSpettro>(frmDisSpettro);
}

void RegisterSpectraWindow() {
    SetWindowOpener(WindowId::frmDisSpettro, [](int) { ShowSpectraWindow(); });
}
