/*
 * Shows the plan of the current level, which is clamped to 0..11, and edits its nodes, panels,
 * floors, openings, ties and DXF background with the mouse. EditAt sends each gesture to a press,
 * drag or release handler chosen by element kind. The action comes from editMode or, in mode 1,
 * from the property panel of that kind. Drag feedback is drawn with NOT-XOR pens twice per step:
 * once at the previous point to erase and once at the current one. The model mostly changes only
 * at release, and EndedUnchanged decides how a gesture that moved nothing ends. A timer blinks the
 * current element in NOT-XOR, and Ctrl+click copies an element into its template.
 */
#include "drawings/F2dpianta.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawings/Ftbcur.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "drawings/Umouseedit.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "platform/Pbusy.h"
#include "platform/Pdialogs.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Udxfback.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

TfrmDisPia::TfrmDisPia() : Tfrm2d(&frmDisPia, GuideTopic::Plan) {
    drawing = std::make_unique<cDisPia>(dkPlan, height(), width());
    // The global planDrawing points at this window's drawing until OnClose clears it.
    planDrawing = Plan();
    UpdateCaption();
    selectSuspended = false;
    snapMarkShown = false;
    // Each tick of the timer draws one blink of the element chosen by StartFlash.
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

void TfrmDisPia::SelectAt(IntPoint w) {
    // Every kind of element under the point is picked on its own. A node, a panel, a floor and a
    // tie can all become current from one click.
    const int level = std::clamp(currentLiv, 0, 11);
    int k = 0;
    if (PickNod(w.x, w.y, k)) SelectCurrent(ikNod, k);
    if (PickPan(w.x, w.y, k)) {
        SelectCurrent(ikPan, k);
        if (const PanRec* p = panTables[static_cast<size_t>(level)].at(k - 1)) {
            // The panel's kind chooses which type table its type is made current in: walls,
            // foundations, or the third table for every other kind. Type and construction indices
            // are stored 0-based and selected 1-based.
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
    // Requests 14 and 15 are handled like a refresh. Everything else goes to the base.
    if (request == rqRefresh || request == 14 || request == 15)
        Redraw();
    else
        Tfrm2d::OnRequest(request);
}

void TfrmDisPia::OnClose() {
    // Before the property panels go, whose closing ends the gesture without dropping it.
    DropEdit(false);
    // Stopped before the panels close, so no blink tick draws on a window that is closing.
    Timer->stop();
    CloseCurrentPanels();
    // The background window places its lines on this plan only.
    ::CloseForm(tbDxfRead);
    planDrawing = nullptr;
    Tfrm2d::OnClose();
}

namespace {

int Level() {
    // Twelve levels, 0 to 11, as in every table lookup of this window.
    return std::clamp(currentLiv, 0, 11);
}

} // namespace

bool TfrmDisPia::IsActiveForm() const {
    // Inside the MDI frame, the window is active when its subwindow is the frame's active one.
    // Outside the frame, Qt's own window activity decides.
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
    // A blink is only for a window the user is not working in, unless the caller asks for it
    // anyway.
    if (!evenWhenActive && IsActiveForm()) return;
    // The repaint removes the marks of a flash still running.
    RecentreBitmap();
    m_flashTag = tag;
    // The timer stops once blinkTicks exceeds 16, so a full blink lasts 17 ticks.
    blinkTicks = 0;
    Timer->start();
}

void TfrmDisPia::FlashCurrentNod() {
    StartFlash(0);
}

void TfrmDisPia::FlashCurrentPan() {
    const PanRec* p = panTables[static_cast<size_t>(Level())].at(currentPan - 1);
    // A panel with no alignment has no corners worth drawing and is not blinked.
    if (p && p->align >= 0) StartFlash(1);
}

void TfrmDisPia::FlashCurrentApn() {
    StartFlash(2);
}

void TfrmDisPia::FlashCurrentSol() {
    const SolRec* s = solTables[static_cast<size_t>(Level())].at(currentSol - 1);
    // A floor with no polygon is not blinked.
    if (s && s->poly >= 0) StartFlash(3);
}

void TfrmDisPia::FlashCurrentTir() {
    StartFlash(4);
}
void TfrmDisPia::FlashCurrentPar() {
    StartFlash(5);
}
void TfrmDisPia::FlashCurrentSolNodes() {
    // The raise nodes are chosen in this window, so the blink must show even when it is active.
    StartFlash(6, true);
}

void TfrmDisPia::FlashCross(IntPoint node) {
    // The cross's half-arm is the node size in pixels. It uses whatever pen the caller has set.
    const int h = TruncToInt32(Plan()->nodeSize * Plan()->scaleX);
    IntPoint c = drawing->WorldToClient(node);
    cCanvas& canvas = ClientCanvas();
    canvas.Line({c.x - h, c.y}, {c.x + h, c.y});
    canvas.Line({c.x, c.y - h}, {c.x, c.y + h});
}

void TfrmDisPia::TimerTimer() {
    // The blink reads the model, which a command's work may be changing.
    if (!drawing || UiBusy()) return;
    const size_t l = static_cast<size_t>(Level());
    cCanvas& c = ClientCanvas();
    // NOT-XOR with a solid black brush: each tick turns the element's shape on or off.
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clBlack);
    c.SetBrush(BrushStyle::Solid, clBlack);
    // The points are world coordinates, converted to client pixels before drawing.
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
        // Only an opening within the panel's count, at most 8, has a 12-point outline.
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
        // The wall's panels are all blinked together. Their entry indices are 0-based into the
        // level's panel table.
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
    // After 17 toggles the element would be left drawn, so the repaint clears the last state.
    if (++blinkTicks > 16) {
        Timer->stop();
        RecentreBitmap();
    }
}

cCanvas& TfrmDisPia::XorCanvas(CanvasColour colour, int width) {
    cCanvas& c = ClientCanvas();
    // A clear brush, so shapes drawn here are outlines only.
    c.SetPen(PenMode::NotXor, PenStyle::Solid, width, colour);
    c.SetBrush(BrushStyle::Clear, colour);
    return c;
}

void TfrmDisPia::XorMarker(CanvasColour colour, int x, int y) {
    // The marker's half-size is the plan's snap step in pixels. A red marker is an upright cross;
    // any other colour gives a diagonal cross.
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

// The node number is not used: every node marker looks the same.
void TfrmDisPia::XorNodMarker(int, int x, int y) {
    XorMarker(clRed, x, y);
}

double TfrmDisPia::XorPanBand(const PanRec& pan, IntPoint p, IntPoint q) {
    IntPoint band[5];
    // The corners and the length are computed before the zero-length test, but only a band of some
    // length is drawn. The fifth point closes it.
    const double length = PanBandCorners(pan, p, q, drawing->scaleX, band);
    if (p.x == q.x && p.y == q.y) return 0;
    band[4] = band[0];
    XorCanvas(clMaroon, 1).Polyline(band, 5);
    ShowMarks();
    return length;
}

// a is the opening's centre in pixels along the panel axis from the screen point s. The panel
// index is 0-based, and the opening must be one of the 8 slots.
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
    // The circles at both ends have a radius of half the snap step in pixels.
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
    // The end marker is drawn only when the line is more than 2 pixels long on both axes.
    if (std::abs(p.x - q.x) > 2 && std::abs(p.y - q.y) > 2) XorMarker(clBlue, p.x, p.y);
}

void ShowPlanWindow() {
    ShowDrawingWindow<TfrmDisPia>(frmDisPia);
}

void RegisterPlanWindow() {
    SetWindowOpener(WindowId::frmDisPia, [](int) { ShowPlanWindow(); });
}

// ---- the editor

namespace {

// The node list of each level's panel under a point is computed again after a node appeared
// or went there.
void RefitNodsOnPansAt(IntPoint at) {
    // Up to 12 levels. A level with no panel under the point is skipped.
    const int levels = std::clamp<int>(modelCounts.livCount, 0, 12);
    for (int l = 0; l < levels; ++l) {
        int k = 0;
        if (!PickPanAtLiv(l, at.x, at.y, k)) continue;
        if (PanRec* p = panTables[static_cast<size_t>(l)].at(k - 1)) {
            // The list is rebuilt from scratch and replaces the panel's old one with its new
            // count.
            std::array<int16_t, kMaxNodsOnPan> list{};
            p->nodsOnCount = NodsOnPan(p, l, list);
            p->nodsOn = list;
        }
    }
}

// Adds a node at the point from the node template; its 1-based index, 0 when refused.
int InsertNodAt(IntPoint at) {
    // The point is written into the template, which keeps it after the insert.
    nodTemplate.x = at.x;
    nodTemplate.y = at.y;
    // Always appended, so the new node's number is the count before the insert plus one.
    const int k = nodTable.count() + 1;
    return InsertNod(k, &nodTemplate) ? k : 0;
}

std::string NodText(int n, int id) {
    return LoadStr(10305) + std::to_string(n) + LoadStr(id);
}

PanRec* CurrentPan(int k) {
    return panTables[static_cast<size_t>(Level())].at(k - 1);
}

// One step of a dimension code: none and the four placements in turn. The code is saved and
// read by no analysis.
template <class T> void NextDimensionCode(T& code) {
    // Counts 0 to 4 and wraps: 4 becomes 0. Every step marks the model as edited.
    code = static_cast<T>((code + 1) % 5);
    InvalidateModel(cdEdit);
}

} // namespace

int TfrmDisPia::PanelMode(int kind) const {
    // The panel's own mode applies only in edit mode 1. A missing panel or any kind without one
    // gives -1, so no action.
    if (editMode != 1) return -1;
    const TtbCur* panel = kind == 1   ? static_cast<const TtbCur*>(tbCurNod)
                          : kind == 2 ? static_cast<const TtbCur*>(tbCurPan)
                          : kind == 3 ? static_cast<const TtbCur*>(tbCurSol)
                          : kind == 4 ? static_cast<const TtbCur*>(tbCurApn)
                          : kind == 5 ? static_cast<const TtbCur*>(tbCurTir)
                                      : nullptr;
    return panel ? panel->modo : -1;
}

int TfrmDisPia::Action(int kind) const {
    // The Down handlers read 0 as insert, 1 as apply the panel's values, 2 as delete, 3 as move
    // and 5 as the dimension or raise action. Modes 2, 3 and 5 pass straight through, and any
    // other mode gives -1.
    switch (editMode) {
    case 1:
        return PanelMode(kind);
    case 2:
    case 3:
    case 5:
        return editMode;
    default:
        return -1;
    }
}

void TfrmDisPia::GoBack() {
    // Returns the press to the last accepted point of a chain, so the next rubber line starts
    // there. dragWorld is not reset.
    pickWorld = m_lastWorld;
    pressClient = dragClient = prevDragClient = m_lastClient;
}

void TfrmDisPia::PressAt(IntPoint world) {
    // The press and every drag point snap to one world point, such as a node's exact place. The
    // NOT-XOR feedback then starts there.
    pickWorld = dragWorld = prevDragWorld = world;
    pressClient = dragClient = prevDragClient = drawing->WorldToClient(world);
}

void TfrmDisPia::ClearRaisePick() {
    selectSuspended = false;
    raiseNodCount = 0;
    std::fill(raiseNods, raiseNods + 3, -1);
}

void TfrmDisPia::EditAt(int kind, int phase) {
    if (!drawing) return;
    using Handler = void (TfrmDisPia::*)();
    // Rows are element kinds: 1 nodes, 2 panels, 3 floors, 4 openings, 5 ties, 7 DXF background.
    // Columns are phases: press, drag, release. Rows 0 and 6 do nothing.
    static constexpr Handler kHandlers[8][3] = {
        {nullptr, nullptr, nullptr},
        {&TfrmDisPia::NodDown, &TfrmDisPia::NodDrag, &TfrmDisPia::NodUp},
        {&TfrmDisPia::PanDown, &TfrmDisPia::PanDrag, &TfrmDisPia::PanUp},
        {&TfrmDisPia::SolDown, &TfrmDisPia::SolDrag, &TfrmDisPia::SolUp},
        {&TfrmDisPia::AprDown, &TfrmDisPia::AprDrag, &TfrmDisPia::AprUp},
        {&TfrmDisPia::TirDown, &TfrmDisPia::TirDrag, &TfrmDisPia::TirUp},
        {nullptr, nullptr, nullptr},
        {&TfrmDisPia::DxfDown, &TfrmDisPia::DxfDrag, &TfrmDisPia::DxfUp},
    };
    if (kind < 0 || kind > 7 || phase < 0 || phase > 2) return;
    // A press starts an edit of its own: what the last one said is not said again with it.
    if (phase == 0) statusText.clear();
    if (Handler h = kHandlers[kind][phase]) (this->*h)();
}

bool TfrmDisPia::CancelEdit() {
    // Nothing of a gesture is in the model before its release but the floor's chain of nodes,
    // which goes with it.
    m_aprMove.Drop();
    // Empties the floor chain, forgets the picked node, and hides the length box of a panel being
    // drawn.
    newSolNodeCount = 0;
    pickNod = 0;
    pickNodMade = false;
    EditL->hide();
    // Always reports something cancelled.
    return true;
}

// ---- nodes

void TfrmDisPia::NodDown() {
    int k = 0;
    const IntPoint p = pickWorld;
    switch (Action(1)) {
    case 0: {
        IntPoint at = p;
        // The X and Y boxes lock that coordinate to the template's value.
        if (tbCurNod->ChkBoxX->isChecked()) at.x = nodTemplate.x;
        if (tbCurNod->ChkBoxY->isChecked()) at.y = nodTemplate.y;
        // A node already at the point is not doubled. The press snaps onto it and the user is
        // told.
        if (PickNod(at.x, at.y, k)) {
            const NodRec* n = nodTable.at(k - 1);
            PressAt({n->x, n->y});
            Status(LoadStr(10302));
            return;
        }
        InsertNodAt(at);
        Status(statusText);
        // Panels under the new node get their node lists made again.
        RefitNodsOnPansAt(at);
        NotifyDataChanged(ccNod, cdTopology);
        PostFormRequest(this, rqRefresh);
        if (tbCurNod) tbCurNod->FormActivate();
        return;
    }
    case 1:
        // A missing node in any mode breaks out to message 10303.
        if (!PickNod(p.x, p.y, k)) break;
        tbCurNod->ApplyToNod(k);
        dragging = false;
        Status(statusText);
        return;
    case 2:
        if (!PickNod(p.x, p.y, k)) break;
        if (DeleteNod(k, nullptr)) RefitNodsOnPansAt(p);
        Status(statusText);
        return;
    case 3:
        if (!PickNod(p.x, p.y, k)) break;
        pickNod = k;
        // The move's feedback starts from the node's exact place, not from the pointer.
        if (const NodRec* n = nodTable.at(k - 1)) PressAt({n->x, n->y});
        dragging = true;
        return;
    default:
        return;
    }
    Status(LoadStr(10303));
}

void TfrmDisPia::NodDrag() {
    if (editMode != 3) return;
    // The marker is erased at the previous point and drawn at the current one.
    XorNodMarker(pickNod, prevDragClient.x, prevDragClient.y);
    XorNodMarker(pickNod, dragClient.x, dragClient.y);
    const NodRec* n = nodTable.at(pickNod - 1);
    if (!n) return;
    const size_t l = static_cast<size_t>(Level());
    // For each panel of the node on this level (at most 8), the band from its other alignment node
    // follows the pointer.
    for (int i = 0; i < std::clamp<int>(n->panCount[l], 0, 8); ++i) {
        const PanRec* p = panTables[l].at(n->pans[l][static_cast<size_t>(i)]);
        const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
        if (!al) continue;
        const bool first = al->nodA == pickNod;
        const NodRec* other = nodTable.at((first ? al->nodB : al->nodA) - 1);
        if (!other) continue;
        const IntPoint o = drawing->WorldToClient({other->x, other->y});
        // The band runs from the alignment's second node to its first.
        for (IntPoint d : {prevDragClient, dragClient}) {
            // Each band is drawn twice: first at the previous point, which erases it, then at the
            // current one.
            if (first)
                XorPanBand(*p, o, d);
            else
                XorPanBand(*p, d, o);
        }
    }
}

void TfrmDisPia::NodUp() {
    const NodRec* n = editMode == 3 ? nodTable.at(pickNod - 1) : nullptr;
    // A release near another node merges with it. Only when nothing is near is the node moved to
    // the release point.
    if (n) {
        // The press took the node wherever near it the pointer was: a click without a move, or
        // a move back onto the node's own place, leaves it there.
        if (!EndedUnchanged(ReleasedWherePressed() ||
                            (n->x == dragWorld.x && n->y == dragWorld.y)) &&
            MergeNod(pickNod, dragWorld.x, dragWorld.y) == NodMerge::NothingNear)
            MoveNod(pickNod, dragWorld.x, dragWorld.y);
        Status(statusText);
        PostFormRequest(this, rqRefresh);
    }
    dragging = false;
}

// ---- panels

void TfrmDisPia::PanDown() {
    int k = 0;
    const IntPoint p = pickWorld;
    const size_t l = static_cast<size_t>(Level());
    switch (Action(2)) {
    case 0: {
        // A red pixel marks the press, and the length box starts at zero.
        ClientCanvas().SetPixel(pressClient, clRed);
        EditL->setText(FromCp1252(FormatNumbers(LocaleDecimalSeparator(), " L = %.1f m", 0.0)));
        EditL->show();
        // A start node on empty ground is made at the release, with the panel: a press let go
        // by Escape or the window closing leaves no node behind.
        pickNodMade = !PickNod(p.x, p.y, k);
        // pickNod is 0 when the press is on empty ground, and the node's 1-based number otherwise.
        // An existing node snaps the press onto itself.
        pickNod = pickNodMade ? 0 : k;
        if (!pickNodMade) PressAt({nodTable.at(k - 1)->x, nodTable.at(k - 1)->y});
        // Remembered so that GoBack can return to this point.
        m_lastWorld = pickWorld;
        m_lastClient = pressClient;
        dragging = true;
        if (tbCurPan) tbCurPan->FormActivate();
        return;
    }
    case 1:
        if (!PickPan(p.x, p.y, k)) break;
        tbCurPan->ApplyToPan(k, Level());
        Status(statusText);
        return;
    case 2:
        // Deletion happens only after ConfirmPanDeletion agrees.
        if (!PickPan(p.x, p.y, k)) break;
        // A panel goes with its openings only when the user says so, as from its table.
        if (ConfirmPanDeletion(k, Level())) DeletePan(k, Level(), &panTemplate);
        Status(statusText);
        return;
    case 5:
        // The panel's dimension code steps. The refresh is posted even when no panel was hit.
        if (PanRec* pan = PickPan(p.x, p.y, k) ? panTables[l].at(k - 1) : nullptr)
            NextDimensionCode(pan->reserved50[0]);
        PostFormRequest(this, rqRefresh);
        return;
    default:
        return;
    }
    Status(LoadStr(10304));
}

void TfrmDisPia::PanDrag() {
    if (PanelMode(2) != 0) return;
    // The band from the press is erased at the previous point and drawn at the current one. Its
    // length is shown live.
    XorPanBand(panTemplate, prevDragClient, pressClient);
    const double length = XorPanBand(panTemplate, dragClient, pressClient);
    EditL->setText(FromCp1252(FormatNumbers(LocaleDecimalSeparator(), "  L = %6.1f m", length)));
}

void TfrmDisPia::PanUp() {
    dragging = false;
    if (PanelMode(2) != 0) return;
    const int level = Level();
    const IntPoint p1 = dragWorld, p0 = pickWorld;
    // A release that picks the start node again is a click; a start node on empty ground is
    // made only now, so that a click asks before anything is stored.
    int end = 0;
    // For example, a press on empty ground released at the very same world point is a click. A
    // press on a node released on that same node is a click too.
    const bool click = pickNodMade
                           ? (p1.x == p0.x && p1.y == p0.y) || PickFindsNodAt(p1.x, p1.y, p0)
                           : PickNodOrNew(p1.x, p1.y, p0.x, p0.y, end) && end == pickNod;
    if (click) {
        SplitAtClick(level);
    } else {
        // The start node is made only now, so a refused panel leaves nothing behind from the
        // press.
        if (pickNodMade) pickNod = InsertNodAt(p0);
        if (!PickNodOrNew(p1.x, p1.y, p0.x, p0.y, end)) {
            end = InsertNodAt(p1);
            if (end) RefitNodsOnPansAt(p1);
        }
        // The panel needs an end node in the table and a start node that exists.
        if (end < 1 || end > nodTable.count() || !nodTable.at(pickNod - 1)) {
            // No node at either end (a pick tolerance of nothing): no panel to insert.
            statusText = LoadStr(10303);
        } else {
            // The template's openings are not copied into the new panel.
            panTemplate.openingCount = 0;
            InsertPan(panTables[static_cast<size_t>(level)].count() + 1, level, pickNod, end,
                      panTemplate);
            Redraw();
        }
    }
    EditL->hide();
    Status(statusText);
    update();
}

void TfrmDisPia::SplitAtClick(int level) {
    const IntPoint at = pickWorld;
    const NodRec* n = pickNodMade ? nullptr : nodTable.at(pickNod - 1);
    // pan receives the 1-based panel to split.
    int pan = 0;
    // A node of its own on empty ground, or a node without panels here on a wall passing under.
    const bool onWall = pickNodMade ? PickPanAtLiv(level, at.x, at.y, pan)
                                    : n && n->panCount[static_cast<size_t>(level)] == 0 &&
                                          FindPanThroughNod(pickNod, pan);
    // Off every wall, a click on empty ground only makes a node there. A click on an existing node
    // changes nothing.
    if (!onWall) {
        if (pickNodMade)
            InsertNodAt(at);
        else
            EndedUnchanged(true);
        return;
    }
    auto yes = [](int question) {
        PMessage ask{LoadStr(10301), LoadStr(question), PButtons::YesNo, Host::Icon::Question};
        return ShowMessageBox(ask) == PAnswer::Yes;
    };
    // What the split does beyond the click is asked about by the split, once: a node of the
    // user's it puts on the wall's line, the tie ends that follows, what it leaves without room.
    // The node the click makes is made with it, so that No leaves no node and the results too.
    if (!yes(10300)) {
        statusText = LoadStr(65400);
    } else if (pickNodMade) {
        // Splitting at a point makes the node there. Splitting at a node uses the user's own node.
        SplitPanAtPoint(CurrentPan(pan), at.x, at.y, level);
    } else {
        SplitPanAtNod(CurrentPan(pan), pickNod, level);
    }
    PostFormRequest(this, rqRefresh);
}

// ---- floors

void TfrmDisPia::SolDown() {
    const IntPoint p = pickWorld;
    const size_t l = static_cast<size_t>(Level());
    int k = 0;
    switch (Action(3)) {
    case 0: {
        // Every vertex of a floor must be a node. A miss returns the press to the chain's last
        // node.
        if (!PickNod(p.x, p.y, k)) {
            Status(LoadStr(10303));
            GoBack();
            return;
        }
        // Set before the checks: a press on the chain's first node, though refused as a repeat,
        // leaves pickNod on it. SolUp uses that to close the floor.
        pickNod = k;
        dragging = true;
        const int16_t node = static_cast<int16_t>(k - 1);
        const int count = std::clamp<int>(newSolNodeCount, 0, 16);
        int pan = 0;
        const NodRec* n = nodTable.at(node);
        // A node is refused when it is already in the chain, when it has no panels here but lies
        // on a panel, or when the chain already has 16 nodes.
        if (ContainsShort(newSolNodes, count, node)) {
            Status(NodText(k, 10309));
        } else if (n->panCount[l] == 0 && PickPanAtLiv(Level(), p.x, p.y, pan)) {
            Status(NodText(k, 10306));
        } else if (count >= 16) {
            Status(LoadStr(10308));
        } else {
            // Nodes are kept 0-based. The press snaps to the node and is remembered for GoBack.
            newSolNodes[count] = node;
            newSolNodeCount = static_cast<int16_t>(count + 1);
            Status(NodText(k, 10307));
            PressAt({n->x, n->y});
            m_lastWorld = pickWorld;
            m_lastClient = pressClient;
            return;
        }
        // A refused node leaves the rubber line on the last accepted one.
        GoBack();
        return;
    }
    case 1:
        if (PickSol(p.x, p.y, k)) {
            tbCurSol->ApplyToSol(k, Level());
            Status(statusText);
        } else {
            Status(LoadStr(10310));
        }
        return;
    case 2:
        if (PickSol(p.x, p.y, k))
            DeleteSol(Level(), k, &solTemplate);
        else
            Status(LoadStr(10311));
        return;
    case 5:
        RaiseNodDown();
        return;
    default:
        return;
    }
}

void TfrmDisPia::RaiseNodDown() {
    const IntPoint p = pickWorld;
    const size_t l = static_cast<size_t>(Level());
    int k = 0;
    // The first stage picks the floor: selection is suspended and the floor blinks for only the
    // last five ticks.
    if (!selectSuspended) {
        if (!PickSol(p.x, p.y, k)) {
            Status(LoadStr(10311));
            return;
        }
        selectSuspended = true;
        SelectCurrent(ikSol, k);
        // A short blink of the floor whose raise nodes are chosen.
        RecentreBitmap();
        m_flashTag = 3;
        blinkTicks = 12;
        Timer->start();
        Status(LoadStr(10312));
        return;
    }
    SolRec* sol = solTables[l].at(currentSol - 1);
    const SolPolyRec* poly = sol ? solPolyTable.at(sol->poly) : nullptr;
    // A click on the floor but on none of its nodes restarts the choice. A click on neither is
    // ignored.
    if (!PickNod(p.x, p.y, k)) {
        if (PickSol(p.x, p.y, k)) {
            raiseNodCount = 0;
            std::fill(raiseNods, raiseNods + 3, -1);
        }
        return;
    }
    const int16_t node = static_cast<int16_t>(k - 1);
    // Only nodes of the chosen floor's own polygon may carry it.
    if (!poly || !ContainsShort(poly->nodes.data(), std::clamp<int>(poly->count, 0, 16), node)) {
        Status(NodText(k, 10313));
        return;
    }
    // A node already chosen is ignored without a message.
    if (ContainsShort(raiseNods, std::clamp(raiseNodCount, 0, 3), node)) return;
    // Up to three nodes. Each new one fills the next free slot.
    raiseNods[std::clamp(raiseNodCount, 0, 2)] = node;
    raiseNodCount = std::min(raiseNodCount + 1, 3);
    FlashCurrentSolNodes();
    Status(NodText(k, 10307));
    if (raiseNodCount < 3) return;
    // Three nearly collinear nodes do not fix a plane: the third is dropped and asked for again.
    if (NodsNearlyCollinear(raiseNods)) {
        raiseNodCount = 2;
        raiseNods[2] = -1;
        Status(NodText(k, 10315));
        return;
    }
    selectSuspended = false;
    raiseNodCount = 0;
    // The floor's own three nodes chosen again, in their order, are no change.
    const bool same = std::equal(raiseNods, raiseNods + 3, sol->raiseNodes.begin());
    // Stored even when unchanged. The floor's quota window opens either way.
    std::copy(raiseNods, raiseNods + 3, sol->raiseNodes.begin());
    std::fill(raiseNods, raiseNods + 3, -1);
    if (!EndedUnchanged(same)) {
        NotifyDataChanged(ccSol, cdModel);
        statusText = LoadStr(10314);
    }
    OpenWindow(WindowId::grxQuoSol);
    Status(statusText);
}

void TfrmDisPia::SolDrag() {
    if (PanelMode(3) != 0) return;
    // One polyline both erases and draws: the old segment from the previous point to the press,
    // then the new one from the press to the pointer.
    const IntPoint line[3] = {prevDragClient, pressClient, dragClient};
    XorCanvas(clPurple, 2).Polyline(line, 3);
    ShowMarks();
}

void TfrmDisPia::SolUp() {
    const int count = std::clamp<int>(newSolNodeCount, 0, 16);
    // A floor is closed only in insert mode, with at least 3 nodes, and by a release after
    // pressing the chain's first node. Anything else keeps the chain growing.
    if (PanelMode(3) != 0 || count < 3 || pickNod - 1 != newSolNodes[0]) return;
    const int level = Level();
    const size_t l = static_cast<size_t>(level);
    // Stored polygons are in their canonical order: the chain is compared in that order too.
    int16_t chain[16];
    // The comparison works on a normalized copy, while the chain in press order is what gets
    // inserted.
    std::copy(newSolNodes, newSolNodes + count, chain);
    const int16_t unique = NormalizeNodPolygon(chain, count);
    bool exists = false;
    for (int i = 0; i < solTables[l].count() && !exists; ++i) {
        const SolRec* s = solTables[l].at(i);
        const SolPolyRec* poly = s ? solPolyTable.at(s->poly) : nullptr;
        // The same closed chain of nodes as any floor on this level is no new floor.
        exists = poly && SameShortLists(unique, chain, poly->count, poly->nodes.data());
    }
    if (!EndedUnchanged(exists)) {
        // The new floor starts with no raises, whatever the template held.
        solTemplate.raises.fill(0);
        InsertSol(level, solTables[l].count() + 1, solTemplate, newSolNodes, count);
        dragging = false;
    }
    Status(statusText);
    // Emptied only after a closing release got past the checks above.
    newSolNodeCount = 0;
}

// ---- openings

void TfrmDisPia::AprDown() {
    const IntPoint p = pickWorld;
    const int level = Level();
    int k = 0, apr = 0, a = 0;
    const int mode = Action(4);
    const bool onPan = PickPan(p.x, p.y, k);
    switch (mode) {
    case 0:
        if (!onPan) {
            statusText = LoadStr(10317);
        } else {
            // The pick writes the click's position into the template's centre, whether or not it
            // finds an opening.
            const bool taken = PickAprInPanPlan(k, p.x, p.y, apr, aprEntryTemplate.centre);
            // The click's abscissa is the template's, from this panel's first node.
            TakeAprTemplate(aprEntryTemplate, CurrentPan(k));
            if (taken)
                statusText = LoadStr(10316);
            else if (AddAprToPan(-1, k, &aprEntryTemplate, level))
                Redraw();
        }
        Status(statusText);
        return;
    case 1:
        if (onPan && PickAprInPanPlan(k, p.x, p.y, apr, a)) {
            tbCurApn->ApplyToApr(k, apr);
            Status(statusText);
        } else {
            Status(LoadStr(10318));
        }
        return;
    case 2:
        if (onPan && PickAprInPanPlan(k, p.x, p.y, apr, aprEntryTemplate.centre)) {
            RemoveAprFromPan(k, apr, level);
            Status(statusText);
        } else {
            Status(LoadStr(10317));
        }
        return;
    case 3:
        grabPan = onPan ? k : 0;
        // The move needs an opening that m_aprMove accepts. Only then does the drag begin.
        if (onPan && PickAprInPanPlan(k, p.x, p.y, grabApr, a) &&
            m_aprMove.Grab(k, grabApr, level))
            dragging = true;
        else
            Status(LoadStr(10317));
        return;
    case 5:
        if (onPan && PickAprInPanPlan(k, p.x, p.y, apr, a)) {
            NextDimensionCode(CurrentPan(k)->aprs[static_cast<size_t>(apr - 1)].reserved4);
            PostFormRequest(this, rqRefresh);
        }
        return;
    default:
        return;
    }
}

void TfrmDisPia::AprDrag() {
    const PanRec* pan = CurrentPan(m_aprMove.Pan());
    const AlignRec* al = pan ? alignTable.at(pan->align) : nullptr;
    // Only in move mode, on an aligned panel, with a grabbed opening.
    if (editMode != 3 || !al || !m_aprMove.Active()) return;
    IntPoint start;
    PanAxisEnds(pan, &start);
    const int old = m_aprMove.Shown().centre;
    // A step that changes nothing leaves the symbol as drawn.
    if (!m_aprMove.Step(AprAtPointer(dragWorld))) return;
    const IntPoint s = drawing->WorldToClient(start);
    // The symbol is erased at the old centre and drawn at the new one. Both are in pixels from the
    // panel's axis start.
    XorAprSymbol(TruncToInt32(old * drawing->scaleX), grabPan - 1, grabApr - 1, s);
    XorAprSymbol(TruncToInt32(m_aprMove.Shown().centre * drawing->scaleX), grabPan - 1,
                 grabApr - 1, s);
}

AprEntry TfrmDisPia::AprAtPointer(IntPoint world) const {
    AprEntry e = m_aprMove.Shown();
    const PanRec* pan = panTables[static_cast<size_t>(Level())].at(m_aprMove.Pan() - 1);
    const AlignRec* al = pan ? alignTable.at(pan->align) : nullptr;
    if (!al) return e;
    IntPoint start;
    PanAxisEnds(pan, &start);
    // The pointer is projected onto the panel axis. For example, with the start at (0, 0), cosines
    // (0.6, 0.8) and the pointer at (300, 400), the centre is 180 + 320 = 500.
    e.centre =
        RoundToInt((world.x - start.x) * al->dirCos + (world.y - start.y) * al->dirSin);
    return e;
}

void TfrmDisPia::AprUp() {
    dragging = false;
    if (!m_aprMove.Active()) return;
    // The release point is the last step, the model taking the move only now; a click that
    // did not move leaves the opening where it is.
    const bool clicked =
        ReleasedWherePressed() && m_aprMove.Shown().centre == m_aprMove.Grabbed().centre;
    // Only a left release that moved takes the pointer's place. Otherwise the last shown position
    // stands.
    const AprEntry asked =
        leftDown && !clicked ? AprAtPointer(dragWorld) : m_aprMove.Shown();
    if (editMode == 3) {
        m_aprMove.Step(asked);
        // The model takes the move here and reports it as a panel change. Outside move mode the
        // grab is dropped.
        m_aprMove.Finish(asked, ccPan);
    } else {
        m_aprMove.Drop();
    }
    Status(statusText);
    PostFormRequest(this, rqRefresh);
}

// ---- ties

void TfrmDisPia::TirDown() {
    const IntPoint p = pickWorld;
    const int level = Level();
    const size_t l = static_cast<size_t>(level);
    int k = 0;
    switch (Action(5)) {
    case 0:
        if (PickPan(p.x, p.y, k)) {
            grabPan = k;
            const PanRec* pan = CurrentPan(k);
            // The tie's first end is the point's abscissa along the panel. The press snaps onto
            // the panel's axis there.
            const int a = PanAbscissaOfPoint(pan, p.x, p.y);
            tirTemplate.abscissas[0] = a;
            IntPoint on;
            PanPointAtAbscissa(pan, a, &on);
            PressAt(on);
            const int r = TruncToInt32(Plan()->nodeSize * drawing->scaleX);
            cCanvas& c = ClientCanvas();
            // A copy pen, not NOT-XOR: the grey dot stays until the next redraw.
            c.SetPen(PenMode::Copy, PenStyle::Solid, 1, clGray);
            c.SetBrush(BrushStyle::Solid, clGray);
            c.Ellipse({pressClient.x - r, pressClient.y - r},
                      {pressClient.x + r, pressClient.y + r});
            ShowMarks();
            dragging = true;
        } else {
            statusText = LoadStr(10317);
        }
        Status(statusText);
        return;
    case 1:
        if (PickTir(p.x, p.y, k)) {
            tbCurTir->ApplyToTir(k, level);
            Status(statusText);
        } else {
            Status(LoadStr(10319));
        }
        return;
    case 2:
        if (PickTir(p.x, p.y, k)) {
            DeleteTir(level, k, &tirTemplate);
            Status(statusText);
        } else {
            Status(LoadStr(10319));
        }
        return;
    case 3:
        // A miss starts no drag and shows no message.
        if (PickTirEnd(p.x, p.y, grabTir, grabPan, grabTirEnd)) dragging = true;
        return;
    case 5:
        if (TirRec* t = PickTir(p.x, p.y, k) ? tirTables[l].at(k - 1) : nullptr)
            NextDimensionCode(t->reserved40);
        PostFormRequest(this, rqRefresh);
        return;
    default:
        return;
    }
}

void TfrmDisPia::TirDrag() {
    if (editMode == 3) {
        const PanRec* pan = CurrentPan(grabPan);
        if (!pan) return;
        IntPoint on;
        // In move mode the pointer is kept on the grabbed panel's axis, so the moving end never
        // leaves its panel.
        PanPointAtAbscissa(pan, PanAbscissaOfPoint(pan, dragWorld.x, dragWorld.y), &on);
        dragClient = drawing->WorldToClient(on);
    } else if (PanelMode(5) != 0) {
        return;
    }
    XorTirLine(prevDragClient, pressClient);
    XorTirLine(dragClient, pressClient);
    // The drawn point is kept, so the next call erases exactly the line drawn here.
    prevDragClient = dragClient;
}

void TfrmDisPia::TirUp() {
    dragging = false;
    const int level = Level();
    const size_t l = static_cast<size_t>(level);
    const IntPoint p = dragWorld;
    if (PanelMode(5) == 0) {
        int k = 0;
        // Released off the walls or on the one it began on: no tie, and told so.
        if (!PickPan(p.x, p.y, k) || k == grabPan) {
            EndedUnchanged(true);
            Status(statusText);
            return;
        }
        tirTemplate.abscissas[1] = PanAbscissaOfPoint(CurrentPan(k), p.x, p.y);
        // Panel indices are stored 0-based. The tie is appended to the level's table.
        tirTemplate.pans = {static_cast<int16_t>(grabPan - 1), static_cast<int16_t>(k - 1)};
        const int t = tirTables[l].count() + 1;
        if (InsertTir(level, t, tirTemplate)) {
            RefitTir(level, t);
            // A tie too short for the analysis is said here as the table and the panel say it.
            if (const std::string note = TirLengthNote(level, t - 1); !note.empty())
                statusText = note;
        }
        Status(statusText);
    } else if (editMode == 3) {
        TirRec* t = tirTables[l].at(grabTir - 1);
        const PanRec* pan = CurrentPan(grabPan);
        if (!t || !pan) return;
        // The low bit of the grabbed end chooses which of the two abscissas is moved.
        int32_t& end = t->abscissas[static_cast<size_t>(grabTirEnd & 1)];
        // The release is projected onto the tie's panel as an abscissa.
        const int32_t a = PanAbscissaOfPoint(pan, p.x, p.y);
        // As a node: the end taken near the pointer stays where it is unless the pointer moved.
        if (EndedUnchanged(ReleasedWherePressed() || a == end)) {
            Redraw();
        } else {
            end = a;
            RefitTir(level, grabTir);
            NotifyDataChanged(ccTir, cdTopology);
            if (const std::string note = TirLengthNote(level, grabTir - 1); !note.empty())
                statusText = note;
            Redraw();
        }
        Status(statusText);
    }
}

// ---- DXF background

void TfrmDisPia::DxfDown() {
    // The background moves only in move mode, and only while one is loaded.
    if (editMode != 3 || !dxfBackground) return;
    IntPoint end = pickWorld;
    // The press must snap to an endpoint of a background line.
    if (dxfBackground->SnapToEndpoint(end)) {
        dragging = true;
        XorMarker(clBlue, pressClient.x, pressClient.y);
    } else {
        Status(LoadStr(10320));
    }
}

void TfrmDisPia::DxfDrag() {
    if (editMode != 3 || !dxfBackground) return;
    XorDxfLine(prevDragClient, pressClient);
    XorDxfLine(dragClient, pressClient);
}

void TfrmDisPia::DxfUp() {
    dragging = false;
    if (editMode != 3 || !dxfBackground) return;
    if (!EndedUnchanged(ReleasedWherePressed())) {
        // The background shifts by the pointer's world displacement from the press to the release.
        dxfBackgroundSettings.offsetX += dragWorld.x - pickWorld.x;
        dxfBackgroundSettings.offsetY += dragWorld.y - pickWorld.y;
        dxfBackground->PlaceOnPlan();
    }
    Status(statusText);
    PostFormRequest(this, rqRefresh);
}

// ---- Ctrl+click: the element under the pointer becomes its template

// The element's values replace the template's: the notes on what was typed in its panel go.
void TfrmDisPia::PickAt(int kind) {
    const IntPoint p = pickWorld;
    const size_t l = static_cast<size_t>(Level());
    int k = 0, apr = 0;
    switch (kind) {
    case 1:
        if (!PickNod(p.x, p.y, k)) return;
        // The template takes all of the node's values, and the node becomes current.
        nodTemplate = *nodTable.at(k - 1);
        currentNod = k;
        ClearTypedValueNotes(kind);
        if (tbCurNod) tbCurNod->FormActivate();
        return;
    case 2:
        // The length box of a panel being drawn is hidden even when no panel is picked.
        EditL->hide();
        if (!PickPan(p.x, p.y, k)) return;
        panTemplate = *CurrentPan(k);
        currentPan = k;
        ClearTypedValueNotes(kind);
        if (tbCurPan) tbCurPan->FormActivate();
        return;
    case 3:
        if (!PickSol(p.x, p.y, k)) return;
        solTemplate = *solTables[l].at(k - 1);
        // Raises are not carried into the template, as when a floor is inserted.
        solTemplate.raises.fill(0);
        currentSol = k;
        ClearTypedValueNotes(kind);
        if (tbCurSol) tbCurSol->FormActivate();
        return;
    case 4:
        // The pick writes the opening's centre into the template before the template takes the
        // opening's other values.
        if (!PickPan(p.x, p.y, k) || !PickAprInPanPlan(k, p.x, p.y, apr, aprEntryTemplate.centre))
            return;
        TakeAprTemplate(CurrentPan(k)->aprs[static_cast<size_t>(apr - 1)], CurrentPan(k));
        ClearTypedValueNotes(kind);
        if (tbCurApn) tbCurApn->FormActivate();
        return;
    case 5:
        if (!PickTir(p.x, p.y, k)) return;
        tirTemplate = *tirTables[l].at(k - 1);
        ClearTypedValueNotes(kind);
        if (tbCurTir) tbCurTir->FormActivate();
        return;
    case 7: {
        IntPoint end = p;
        if (editMode != 3 || !dxfBackground || !dxfBackground->SnapToEndpoint(end)) return;
        // The background moves by minus the snapped endpoint's coordinates. An endpoint at (1200,
        // 300) shifts it by (-1200, -300).
        dxfBackgroundSettings.offsetX -= end.x;
        dxfBackgroundSettings.offsetY -= end.y;
        dxfBackground->PlaceOnPlan();
        Redraw();
        return;
    }
    default:
        return;
    }
}
