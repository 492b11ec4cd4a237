/*
 * Shows the current wall over all levels and edits it with the mouse. EditAt takes each gesture as
 * press, drag and release (phases 0, 1 and 2). A press off the wall shifts a panel's axis. A press
 * with kind 6 inserts, deletes or starts moving an overturning-check section. Any other left press
 * inside the wall moves the window's own section line. The global parDrawing points at this
 * window's drawing until OnClose clears it, and FlipWallView uses it to mirror the section line.
 * m_shownPar records the wall last fitted, so the section range is reset only when another wall
 * becomes current.
 */
#include "drawings/F2dparete.h"

#include <algorithm>

#include "drawings/U2dparete.h"
#include "drawings/Udrawings.h"
#include "drawings/Umouseedit.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Ungmtry.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

namespace {

// Length of the current wall in world units. RibAbscissa divides world units by 10 to get the
// centimetres that sections are stored in.
int32_t CurrentLength() {
    return WallLength(currentPar);
}

} // namespace

TfrmDisPar::TfrmDisPar() : Tfrm2d(&frmDisPar, GuideTopic::Walls) {
    // The drawing is made first: parDrawing and every Wall() call below cast this pointer.
    drawing = std::make_unique<cDisPar>(height(), width());
    parDrawing = Wall();
    // Recorded here so that the first request, which is the refresh posted below, does not take
    // the window for a wall change and fit the drawing a second time.
    m_shownPar = currentPar;
    UpdateCaption();
    PostFormRequest(this, rqRefresh);
    Start(fcItemNav);
    // With no walls the abscissa range stays 0..0, so SelectAt refuses every section position.
    if (WallCount() > 0) {
        minAbscissa = 0;
        Wall()->sectionAbscissa = 0;
        maxAbscissa = CurrentLength();
        SetStatusPanel(1, LoadStr(10480));
    }
}

TfrmDisPar::~TfrmDisPar() = default;

cDisPar* TfrmDisPar::Wall() const {
    // Valid only because the constructor stores a cDisPar in drawing.
    return static_cast<cDisPar*>(drawing.get());
}

void TfrmDisPar::UpdateCaption() {
    // The caption is the wall number followed by its node numbers, 1-based, separated by spaces.
    std::string text = LoadStr(10482) + std::to_string(currentPar) + LoadStr(10481);
    if (const ParRec* par = FindParRec(std::clamp(currentLiv, 0, kMaxLiv - 1), currentPar - 1)) {
        // A wall of n entries lists n + 1 nodes, capped by the nodes actually stored. For example,
        // entryCount 3 lists 4 nodes. A wall with no entries lists none.
        const int n =
            par->entryCount > 0 ? std::min<int>(par->entryCount + 1, int(par->nodes.size())) : 0;
        for (int i = 0; i < n; ++i)
            text += std::to_string(par->nodes[static_cast<size_t>(i)].node + 1) + " ";
    }
    setWindowTitle(FromCp1252(text));
}

// Only rqClose reaches the base. Every other request ends in a Redraw of this window.
void TfrmDisPar::OnRequest(int request) {
    if (request == rqClose) {
        Tfrm2d::OnRequest(request);
        return;
    }
    // Next and previous step the current wall by one through SelectCurrent. The check below then
    // sees the change.
    if (request == rqNext || request == rqPrevious)
        SelectCurrent(ikPar, currentPar + (request == rqNext ? 1 : -1));
    // Another wall, however it became current: the section starts again at its left end.
    if (currentPar != m_shownPar) {
        m_shownPar = currentPar;
        minAbscissa = 0;
        Wall()->sectionAbscissa = 0;
        maxAbscissa = CurrentLength();
        FitDrawing();
    }
    Redraw();
}

void TfrmDisPar::OnClose() {
    // Cleared before the base closes the window, so FlipWallView stops mirroring a drawing that is
    // going away.
    parDrawing = nullptr;
    Tfrm2d::OnClose();
}

void TfrmDisPar::FlipView() {
    FlipWallView(this);
}

// The drawing is centred on the wall's midpoint. The test is strict: for a length of 5000, half is
// 2500, and only -2500 < x < 2500 counts as inside.
bool TfrmDisPar::IsInsideWall(IntPoint w) const {
    const int32_t half = CurrentLength() / 2;
    return w.x > -half && w.x < half;
}

int32_t TfrmDisPar::RibAbscissa(IntPoint w) const {
    const int32_t half = CurrentLength() / 2;
    // Sections are kept along the wall, whichever side it is seen from.
    return (mirroredView ? half + w.x : half - w.x) / 10;
}

void TfrmDisPar::MoveSectionTo(IntPoint w) {
    // sectionAbscissa counts from the left end of the drawing in world units. With half 2500, x =
    // -2500 gives 0.
    Wall()->sectionAbscissa = CurrentLength() / 2 + w.x;
}

void TfrmDisPar::EditAt(int kind, int phase) {
    // The release tests the point where the pointer ended. The press and the drag test the point
    // pressed.
    const bool inside = IsInsideWall(phase == 2 ? dragWorld : pickWorld);
    if (phase == 0) {
        // A press off the wall is taken as a click on a panel's cross-section box.
        if (kind == 2 && !inside) {
            WallPick hit;
            PanRec* p = Wall()->PickSectionBox(pickWorld, hit)
                            ? panTables[static_cast<size_t>(hit.level)].at(hit.panel - 1)
                            : nullptr;
            if (!p) {
                Status(LoadStr(10304));
                return;
            }
            // The values before the change go to ModifyPanAsked, which may refuse the change. In
            // that case its statusText is shown and nothing is notified.
            const PanRec before = *p;
            p->fixedEdge = 6;
            // Each click shifts the axis by 5. The direction depends on whether the button used
            // matches the side the section box faces.
            p->axisOffset =
                static_cast<int16_t>(p->axisOffset + ((leftDown == hit.forward) ? 5 : -5));
            if (!ModifyPanAsked(hit.panel, hit.level, before)) {
                Status(statusText);
                return;
            }
            NotifyDataChanged(ccPan, cdTopology);
            SelectCurrent(ikLiv, hit.level);
            SelectCurrent(ikPan, hit.panel);
            SelectCurrent(ikTrt, hit.stretch);
            SelectCurrent(ikElemCheck, hit.elementCheck);
            return;
        }
        // The rib action happens at the press. In move mode the marker is then drawn for the first
        // time; in insert or delete mode TrackRibMarker draws nothing.
        if (kind == 6) {
            RibEditAction();
            dragging = true;
            TrackRibMarker();
            return;
        }
        if (leftDown && inside) {
            MoveSectionTo(pickWorld);
            dragging = true;
            PostFormRequest(this, rqRefresh);
        }
        return;
    }
    if (phase == 1) {
        if (kind == 6) TrackRibMarker();
        return;
    }
    // Every release ends the drag, whatever the kind.
    dragging = false;
    if (kind == 6) {
        // Each section operation has notified its own change.
        FinishRibMove();
    } else if (leftDown && inside) {
        // The section line is the window's own view of the wall: no data of the project.
        MoveSectionTo(dragWorld);
    }
    PostFormRequest(this, rqRefresh);
}

void TfrmDisPar::RibEditAction() {
    // The wall index is 0-based here, while currentPar is 1-based. The abscissa is in centimetres.
    const int wall = currentPar - 1;
    const int32_t a = RibAbscissa(pickWorld);
    int k = 0;
    switch (editMode) {
    case 1: {
        // Off the wall, at its ends and where it cannot be checked, refused with the words
        // the table uses.
        RibRec rec{};
        if (!RibMayStandAt(rec, wall, a)) return;
        // In abscissa order among the wall's own sections.
        int at = ribTable.count() + 1;
        // The insertion place is 1-based: before the first section of this wall that lies beyond
        // the new one, or else at the end. For example, with sections of this wall at 100 and 300
        // in rows 0 and 1, a new one at 200 goes in at 2.
        for (int i = 0; i < ribTable.count(); ++i) {
            const RibRec& r = ribTable[i];
            if (r.wall == wall && r.x > a) {
                at = i + 1;
                break;
            }
        }
        rec.wall = static_cast<int16_t>(wall);
        rec.x = a;
        binio::SetText(rec.name, RibLabel(wall, a));
        if (InsertRib(at, &rec)) statusText = LoadStr(10484);
        break;
    }
    // k is 1-based, as FinishRibMove reads ribTable at k - 1.
    case 2:
        // Held for Ins in the table, which puts the last section deleted back.
        if (FindRibNearAbscissa(a, wall, k) && DeleteRib(k, &ribTemplate))
            statusText = LoadStr(10484);
        else
            statusText = LoadStr(65405);
        break;
    case 3:
        // Only the grab happens here. The section's number is kept until the release moves it.
        if (FindRibNearAbscissa(a, wall, k)) {
            SelectCurrent(ikRib, k);
            m_movingRib = true;
            m_movingRibNo = k;
            statusText.clear();
        } else {
            statusText = LoadStr(65405);
        }
        break;
    default:
        break;
    }
}

void TfrmDisPar::TrackRibMarker() {
    // The NOT-XOR pen makes the first call erase the marker at the previous drag point and the
    // second call draw it at the current one.
    if (editMode != 3 || !m_movingRib) return;
    DrawXorSectionMarker(prevDragWorld.x, true);
    DrawXorSectionMarker(dragWorld.x, true);
}

void TfrmDisPar::FinishRibMove() {
    if (editMode != 3 || !m_movingRib) return;
    // The flag is cleared before anything else, so the release handles the grab once even when it
    // returns early below.
    m_movingRib = false;
    // r may be null; then nothing is moved or compared.
    RibRec* r = ribTable.at(m_movingRibNo - 1);
    const int32_t a = RibAbscissa(dragWorld);
    // The section was taken near the pointer: where the pointer did not move it stays as it is,
    // not marked as placed by the user.
    if (r && EndedUnchanged(ReleasedWherePressed() || a == r->x)) return;
    // Refused where it may not stand, with the reason the table gives; it may change places in
    // the table.
    if (r) MoveRib(m_movingRibNo, r->wall, a);
}

bool TfrmDisPar::CancelEdit() {
    // Only a section move waits for its release; a section inserted or deleted is so at the
    // press.
    const bool moving = m_movingRib;
    // Returns whether a section move was pending, so that only a pending move counts as cancelled.
    m_movingRib = false;
    return moving;
}

void TfrmDisPar::DrawXorSectionMarker(int32_t x, bool raised) {
    const cDisPar& d = *Wall();
    const int32_t h2 = d.textHeights[2], h3 = d.textHeights[3];
    // The raised marker starts one text height higher than the one SelectAt draws, so the two
    // markers do not overlap.
    const IntPoint p = d.WorldToClient(x, (raised ? 3 : 2) * h2 + d.topY);
    const IntPoint q = d.WorldToClient(x, d.bottomY - d.maxLeanConcrete - 2 * h3);
    // s is one text height in pixels. It is both the width and the height of the triangle whose
    // apex is p, on the section line.
    const int s = TruncToInt32(h2 * d.scaleX);
    cCanvas& c = ClientCanvas();
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clBlack);
    c.SetBrush(BrushStyle::Clear, clBlack);
    // The last point repeats the apex to close the triangle. Because of the NOT-XOR pen, drawing
    // the same marker twice removes it.
    const IntPoint tri[4] = {p, {p.x - s / 2, p.y - s}, {p.x + s / 2, p.y - s}, p};
    c.Polyline(tri, 4);
    c.Line(p, q);
    ShowMarks();
}

void TfrmDisPar::SelectAt(IntPoint w) {
    WallPick hit;
    // Either pick may set hit. The element check is made current only when one was found (above
    // 0).
    if (Wall()->PickPanelAt(w, hit) || Wall()->PickSectionBox(w, hit)) {
        SelectCurrent(ikLiv, hit.level);
        SelectCurrent(ikPan, hit.panel);
        SelectCurrent(ikTrt, hit.stretch);
        if (hit.elementCheck > 0) SelectCurrent(ikElemCheck, hit.elementCheck);
    }
    if (!leftDown || editMode != 6) return;
    // This is the same left-end abscissa as MoveSectionTo. It must lie strictly between
    // minAbscissa and maxAbscissa.
    const int32_t a = CurrentLength() / 2 + w.x;
    if (a <= minAbscissa || a >= maxAbscissa) return;
    // The old marker is erased at its centred x before the new one is drawn, and both are drawn
    // unraised.
    DrawXorSectionMarker(Wall()->sectionAbscissa - CurrentLength() / 2, false);
    Wall()->sectionAbscissa = a;
    DrawXorSectionMarker(w.x, false);
    PostFormRequest(this, rqRefresh);
}

void FlipWallView(FormHandle* window) {
    mirroredView = mirroredView ? 0 : 1;
    // The section is mirrored along the wall. With length 6000, an abscissa of 1000 becomes 5000.
    if (parDrawing) parDrawing->sectionAbscissa = CurrentLength() - parDrawing->sectionAbscissa;
    if (window) PostFormRequest(window, rqRefresh);
}

void ShowWallWindow() {
    // At most one wall window: an existing one is only brought to the front.
    if (frmDisPar) {
        BringToFront(frmDisPar);
        return;
    }
    auto* w = new TfrmDisPar;
    w->ShowForm();
    // Set after a new window opens.
    commandsDirty = true;
}

void RegisterWallWindow() {
    // The opener ignores its integer argument.
    SetWindowOpener(WindowId::frmDisPar, [](int) { ShowWallWindow(); });
}
