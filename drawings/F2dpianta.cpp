#include "drawings/F2dpianta.h"

#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Ungmtry.h"
#include "platform/Pqt.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

TfrmDisPia::TfrmDisPia() : Tfrm2d(&frmDisPia) {
    drawing = std::make_unique<cDisPia>(dkPlan, height(), width());
    UpdateCaption();
    selectSuspended = false;
    snapMarkShown = false;
    Start(fcLevelNav);
    PostFormRequest(this, rqRefresh);
}

TfrmDisPia::~TfrmDisPia() = default;

cDisPia* TfrmDisPia::Plan() const { return static_cast<cDisPia*>(drawing.get()); }

void TfrmDisPia::UpdateCaption() { setWindowTitle(FromCp1252(PlanCaption())); }

// Inserting, moving and deleting elements with the mouse come with the plan editor.
void TfrmDisPia::EditAt(int, int phase) {
    if (phase == 2) dragging = false;
}

void TfrmDisPia::PickAt(int) {}

void TfrmDisPia::SelectAt(IntPoint w) {
    const int level = std::clamp(currentLiv, 0, 11);
    int k = 0;
    if (PickNod(w.x, w.y, k)) SelectCurrent(ikNod, k);
    if (PickPan(w.x, w.y, k)) {
        SelectCurrent(ikPan, k);
        if (const PanRec* p = panTables[static_cast<size_t>(level)].at(k - 1)) {
            const int typeKind = p->kind == pkWall ? ikMur : p->kind == pkFoundation ? ikFnd : ikTrv;
            SelectCurrent(typeKind, p->type + 1);
            SelectCurrent(ikCor, p->corType + 1);
            int apr = 0, a = 0;
            if (PickAprInPanPlan(k, w.x, w.y, apr, a)) {
                SelectCurrent(ikPanApr, apr);
                SelectCurrent(ikApr, p->aprs[static_cast<size_t>(std::clamp(apr - 1, 0, 7))].aprType + 1);
            }
        }
    }
    if (PickSol(w.x, w.y, k)) {
        SelectCurrent(ikSol, k);
        if (const SolRec* s = solTables[static_cast<size_t>(level)].at(k - 1))
            SelectCurrent(ikImp, s->impType + 1);
    }
    if (PickTir(w.x, w.y, k)) SelectCurrent(ikTir, k);
}

void TfrmDisPia::OnRequest(int request) {
    if (request == rqRefresh || request == 14 || request == 15) Redraw();
    else Tfrm2d::OnRequest(request);
}

void TfrmDisPia::OnClose() { Tfrm2d::OnClose(); }

void ShowPlanWindow() {
    if (frmDisPia) {
        BringToFront(frmDisPia);
        return;
    }
    auto* w = new TfrmDisPia;
    w->ShowForm();
    commandsDirty = true;
}

void RegisterPlanWindow() { SetWindowOpener(WindowId::frmDisPia, [](int) { ShowPlanWindow(); }); }
