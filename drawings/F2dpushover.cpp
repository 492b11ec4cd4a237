/*
 * Charts a pushover drawing in a window. The constructor builds a cDisPushover sized to the window
 * and keeps a typed alias of it in the shared pushoverDrawing, which the caption and status
 * reading use and which OnClose clears before the base close. The pointer's world position is
 * turned into chart values through the drawing's scales, and next and previous requests move the
 * current pushover case before a redraw.
 */
#include "drawings/F2dpushover.h"

#include "drawings/U2dpushover.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "platform/Pqt.h"
#include "shell/Uopeners.h"

TfrmDisPushover::TfrmDisPushover() : TfrmChart(&frmDisPushover) {
    // The base's drawing owns the chart; pushoverDrawing only aliases it, which is why OnClose
    // clears it.
    drawing = std::make_unique<cDisPushover>(height(), width());
    pushoverDrawing = static_cast<cDisPushover*>(drawing.get());
    UpdateCaption();
    Start(fcItemNav);
}

void TfrmDisPushover::UpdateCaption() {
    setWindowTitle(FromCp1252(PushoverCurveTitle()));
}

void TfrmDisPushover::ShowPosition(IntPoint w, bool inside) {
    const cDisPushover* d = pushoverDrawing;
    // A zero scale would divide by zero, and a cleared drawing has nothing to read, so the status
    // panel is blanked instead.
    if (!inside || !d || d->xScale == 0 || d->yScale == 0) {
        SetStatusPanel(0, "");
        return;
    }
    SetStatusPanel(0, ChartNumber(w.x / d->xScale) + " , " + ChartNumber(w.y / d->yScale * 0.001));
}

void TfrmDisPushover::OnRequest(int request) {
    // Next and previous keep the limit state: one whole group of four cases under NTC 2008.
    const int step = Ntc2008InForce() ? 4 : 1;
    if (request == rqRefresh)
        Redraw();
    else if (request == rqNext || request == rqPrevious) {
        // The stepped index is passed on as it is: from case 5, next asks for case 9 under NTC
        // 2008 and for case 6 otherwise.
        SelectCurrent(ikPshCase, currentPshCase + (request == rqNext ? step : -step));
        Redraw();
    } else if (request == rqClose)
        Tfrm2d::OnRequest(request);
}

void TfrmDisPushover::OnClose() {
    pushoverDrawing = nullptr;
    Tfrm2d::OnClose();
}

void ShowPushoverWindow() {
    ShowDrawingWindow<TfrmDisPushover>(frmDisPushover);
}

void RegisterPushoverWindow() {
    SetWindowOpener(WindowId::frmDisPushover, [](int) { ShowPushoverWindow(); });
}
