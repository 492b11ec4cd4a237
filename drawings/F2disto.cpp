/*
 * Creates and drives the histogram window. The constructor builds the histogram drawing at the
 * window's size and keeps a typed pointer to it. It sets the caption, then starts the base with
 * item navigation only when SeismicZone() is non-zero. Hovering names the bar slot under the
 * pointer, and next and previous step the current histogram page, refit and redraw.
 */
#include "drawings/F2disto.h"

#include "analysis/Unsismici.h"
#include "drawings/U2disto.h"
#include "drawings/Udrawings.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Uopeners.h"

TfrmDisIsto::TfrmDisIsto() : TfrmChart(&frmDisIsto) {
    drawing = std::make_unique<cDisIsto>(height(), width());
    histogramDrawing = static_cast<cDisIsto*>(drawing.get());
    UpdateCaption();
    Start(SeismicZone() != 0 ? fcItemNav : 0);
}

void TfrmDisIsto::UpdateCaption() {
    setWindowTitle(FromCp1252(HistogramTitle()));
}

void TfrmDisIsto::ShowPosition(IntPoint w, bool inside) {
    SetStatusPanel(0, "");
    if (!inside || !histogramDrawing) return;
    // SlotAt gives a negative slot off the bars, which leaves the panel empty; otherwise the panel
    // shows string 10400 plus the slot.
    const int slot = histogramDrawing->SlotAt(w.x);
    SetStatusPanel(2, slot < 0 ? std::string() : LoadStr(10400 + slot));
}

void TfrmDisIsto::OnRequest(int request) {
    if (request == rqRefresh)
        Redraw();
    else if (request == rqNext || request == rqPrevious) {
        SelectCurrent(ikIstoPage, currentIstoPage + (request == rqNext ? 1 : -1));
        FitDrawing();
        Redraw();
    } else if (request == rqClose)
        Tfrm2d::OnRequest(request);
}

void TfrmDisIsto::OnClose() {
    histogramDrawing = nullptr;
    Tfrm2d::OnClose();
}

void ShowHistogramWindow() {
    ShowDrawingWindow<TfrmDisIsto>(frmDisIsto);
}

void RegisterHistogramWindow() {
    SetWindowOpener(WindowId::frmDisIsto, [](int) { ShowHistogramWindow(); });
}
