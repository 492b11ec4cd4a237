#include "drawings/F2dpianta.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>

#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uoptions.h"
#include "platform/Pqt.h"
#include "shell/Udxfback.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

TfrmDisPia::TfrmDisPia() : Tfrm2d(&frmDisPia) {
    drawing = std::make_unique<cDisPia>(dkPlan, height(), width());
    planDrawing = Plan();
    UpdateCaption();
    selectSuspended = false;
    snapMarkShown = false;
    QObject::connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    PostFormRequest(this, rqRefresh);
    // Setting the capabilities drops the request: the base has drawn the plan already.
    Start(fcLevelNav);
}

TfrmDisPia::~TfrmDisPia() = default;

cDisPia* TfrmDisPia::Plan() const {
    return static_cast<cDisPia*>(drawing.get());
}

void TfrmDisPia::UpdateCaption() {
    setWindowTitle(FromCp1252(PlanCaption()));
}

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
            const int typeKind = p->kind == pkWall         ? ikMur
                                 : p->kind == pkFoundation ? ikFnd
                                                           : ikTrv;
            SelectCurrent(typeKind, p->type + 1);
            SelectCurrent(ikCor, p->corType + 1);
            int apr = 0, a = 0;
            if (PickAprInPanPlan(k, w.x, w.y, apr, a)) {
                SelectCurrent(ikPanApr, apr);
                SelectCurrent(ikApr,
                              p->aprs[static_cast<size_t>(std::clamp(apr - 1, 0, 7))].aprType + 1);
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
    if (request == rqRefresh || request == 14 || request == 15)
        Redraw();
    else
        Tfrm2d::OnRequest(request);
}

void TfrmDisPia::OnClose() {
    Timer->stop();
    // The background window places its lines on this plan only.
    ::CloseForm(tbDxfRead);
    planDrawing = nullptr;
    Tfrm2d::OnClose();
}

namespace {

int Level() {
    return std::clamp(currentLiv, 0, 11);
}

} // namespace

bool TfrmDisPia::IsActiveForm() const {
    if (QMdiArea* frame = MdiFrame()) {
        QMdiSubWindow* active = frame->activeSubWindow();
        return active && active->widget() == this;
    }
    return isActiveWindow();
}

bool TfrmDisPia::Flashing() const {
    return Timer->isActive();
}

void TfrmDisPia::StartFlash(int tag, bool evenWhenActive) {
    if (!evenWhenActive && IsActiveForm()) return;
    // The repaint removes the marks of a flash still running.
    RecentreBitmap();
    m_flashTag = tag;
    blinkTicks = 0;
    Timer->start();
}

void TfrmDisPia::FlashCurrentNod() {
    StartFlash(0);
}

void TfrmDisPia::FlashCurrentPan() {
    const PanRec* p = panTables[static_cast<size_t>(Level())].at(currentPan - 1);
    if (p && p->align >= 0) StartFlash(1);
}

void TfrmDisPia::FlashCurrentApn() {
    StartFlash(2);
}

void TfrmDisPia::FlashCurrentSol() {
    const SolRec* s = solTables[static_cast<size_t>(Level())].at(currentSol - 1);
    if (s && s->poly >= 0) StartFlash(3);
}

void TfrmDisPia::FlashCurrentTir() {
    StartFlash(4);
}
void TfrmDisPia::FlashCurrentPar() {
    StartFlash(5);
}
void TfrmDisPia::FlashCurrentSolNodes() {
    StartFlash(6, true);
}

void TfrmDisPia::FlashCross(IntPoint node) {
    const int h = TruncToInt32(Plan()->nodeSize * Plan()->scaleX);
    IntPoint c = drawing->WorldToClient(node);
    cCanvas& canvas = ClientCanvas();
    canvas.Line({c.x - h, c.y}, {c.x + h, c.y});
    canvas.Line({c.x, c.y - h}, {c.x, c.y + h});
}

void TfrmDisPia::TimerTimer() {
    if (!drawing) return;
    const size_t l = static_cast<size_t>(Level());
    cCanvas& c = ClientCanvas();
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clBlack);
    c.SetBrush(BrushStyle::Solid, clBlack);
    auto polygon = [&](const IntPoint* pts, int n) {
        std::vector<IntPoint> dev;
        for (int i = 0; i < n; ++i)
            dev.push_back(drawing->WorldToClient(pts[i]));
        c.Polygon(dev.data(), n);
    };
    const PanRec* pan = panTables[l].at(currentPan - 1);
    const SolRec* sol = solTables[l].at(currentSol - 1);
    switch (m_flashTag) {
    case 0:
        if (const NodRec* n = nodTable.at(currentNod - 1)) FlashCross({n->x, n->y});
        break;
    case 1:
        if (pan) polygon(pan->corners.data(), 4);
        break;
    case 2:
        if (pan && currentPanApr >= 1 &&
            currentPanApr <= std::clamp<int>(pan->openingCount, 0, 8)) {
            IntPoint pts[12];
            AprPlanOutline(currentPan - 1, currentPanApr - 1, Level(), pts);
            polygon(pts, 12);
        }
        break;
    case 3:
        if (sol && sol->poly >= 0)
            polygon(sol->outline.data(), std::clamp<int>(sol->outlineCount, 0, 32));
        break;
    case 4:
        if (const TirRec* t = tirTables[l].at(currentTir - 1))
            c.Line(drawing->WorldToClient(t->ends[0]), drawing->WorldToClient(t->ends[1]));
        break;
    case 5:
        if (currentPar >= 1 && static_cast<size_t>(currentPar) <= parTables[l].size()) {
            const ParRec& par = parTables[l][static_cast<size_t>(currentPar - 1)];
            const int n = std::min<int>(par.entryCount, static_cast<int>(par.entries.size()));
            for (int i = 0; i < n; ++i)
                if (const PanRec* p = panTables[l].at(par.entries[static_cast<size_t>(i)].pan))
                    polygon(p->corners.data(), 4);
        }
        break;
    case 6:
        if (sol && sol->poly >= 0)
            if (const SolPolyRec* poly = solPolyTable.at(sol->poly))
                for (int i = 0; i < std::clamp<int>(poly->count, 0, 16); ++i) {
                    const int node = poly->nodes[static_cast<size_t>(i)];
                    if (std::find(raiseNods, raiseNods + 3, node) == raiseNods + 3) continue;
                    if (const NodRec* n = nodTable.at(node)) FlashCross({n->x, n->y});
                }
        break;
    default:
        break;
    }
    ShowMarks();
    if (++blinkTicks > 16) {
        Timer->stop();
        RecentreBitmap();
    }
}

cCanvas& TfrmDisPia::XorCanvas(CanvasColour colour, int width) {
    cCanvas& c = ClientCanvas();
    c.SetPen(PenMode::NotXor, PenStyle::Solid, width, colour);
    c.SetBrush(BrushStyle::Clear, colour);
    return c;
}

void TfrmDisPia::XorMarker(CanvasColour colour, int x, int y) {
    const int d = TruncToInt32(drawOptTable[dkPlan].snapStep * drawing->scaleX);
    cCanvas& c = XorCanvas(colour, 1);
    if (colour == clRed) {
        c.Line({x - d, y}, {x + d, y});
        c.Line({x, y - d}, {x, y + d});
    } else {
        c.Line({x - d, y - d}, {x + d, y + d});
        c.Line({x - d, y + d}, {x + d, y - d});
    }
    ShowMarks();
}

void TfrmDisPia::XorNodMarker(int, int x, int y) {
    XorMarker(clRed, x, y);
}

double TfrmDisPia::XorPanBand(const PanRec& pan, IntPoint p, IntPoint q) {
    IntPoint band[5];
    const double length = PanBandCorners(pan, p, q, drawing->scaleX, band);
    if (p.x == q.x && p.y == q.y) return 0;
    band[4] = band[0];
    XorCanvas(clMaroon, 1).Polyline(band, 5);
    ShowMarks();
    return length;
}

void TfrmDisPia::XorAprSymbol(int a, int panel, int opening, IntPoint s) {
    const PanRec* pan = panTables[static_cast<size_t>(Level())].at(panel);
    if (!pan || opening < 0 || opening >= 8) return;
    IntPoint pts[12];
    AprSymbolPoints(a, *pan, pan->aprs[static_cast<size_t>(opening)], s, drawing->scaleX, pts);
    cCanvas& c = XorCanvas(clBlack, 1);
    c.Polyline(pts, 12);
    c.Line(pts[2], pts[9]);
    c.Line(pts[3], pts[8]);
    ShowMarks();
}

void TfrmDisPia::XorTirLine(IntPoint p, IntPoint q) {
    const int r = TruncToInt32((drawOptTable[dkPlan].snapStep / 2) * drawing->scaleX);
    cCanvas& c = XorCanvas(clBlue, 2);
    c.Line(p, q);
    for (IntPoint e : {p, q})
        c.EllipseOutline({e.x - r, e.y - r}, {e.x + r, e.y + r});
    ShowMarks();
}

void TfrmDisPia::XorDxfLine(IntPoint p, IntPoint q) {
    XorCanvas(clBlue, 1).Line(q, p);
    ShowMarks();
    if (std::abs(p.x - q.x) > 2 && std::abs(p.y - q.y) > 2) XorMarker(clBlue, p.x, p.y);
}

void ShowPlanWindow() {
    if (frmDisPia) {
        BringToFront(frmDisPia);
        return;
    }
    auto* w = new TfrmDisPia;
    w->ShowForm();
    commandsDirty = true;
}

void RegisterPlanWindow() {
    SetWindowOpener(WindowId::frmDisPia, [](int) { ShowPlanWindow(); });
}
