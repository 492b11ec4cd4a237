/*
 * Drives the panel elevation window, which draws the current level's current panel and lets the
 * openings in it be inserted, removed or moved. Requests change the current panel or level, and
 * whenever the panel, level or viewing side differs from the triple last shown, the drawing is
 * refitted before it is redrawn; the constructor records the first triple. Left-button edits of
 * kind 4 go by phase to press, drag and release handlers that follow editMode: 1 inserts or
 * modifies, 2 removes, 3 moves through m_aprMove, which grabs the opening, steps it and then
 * finishes or drops it.
 */
#include "drawings/F2dpannello.h"

#include <algorithm>

#include "drawings/Ftbcur.h"
#include "drawings/U2dpannello.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Ungmtry.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

namespace {

int Level() {
    return std::clamp(currentLiv, 0, kMaxLiv - 1);
}

// Panel numbers are 1-based; the record of currentPan on the clamped level, or null when at finds
// none, which every caller checks.
PanRec* CurrentPan() {
    return panTables[static_cast<size_t>(Level())].at(currentPan - 1);
}

// The drawing's y origin is the level's mid-height while sills are measured from its base: the
// half height is added when a click becomes a sill and subtracted when a sill is drawn. Example:
// height 300 and a click at y -50 give a sill of 100.
int32_t HalfLevelHeight() {
    return livTable[static_cast<size_t>(Level())].height / 2;
}

// Opening abscissas are drawn mirrored in the front view.
int32_t ViewSign() {
    // Example: with mirroredView 0 a click at x 120 gives a centre of -120.
    return mirroredView ? 1 : -1;
}

} // namespace

TfrmDisPan::TfrmDisPan() : Tfrm2d(&frmDisPan, GuideTopic::Plan) {
    drawing = std::make_unique<cDisPan>(height(), width());
    panDrawing = Panel();
    // The shown triple starts at the current state, so a later request refits only when one of the
    // three has changed.
    m_shownPan = currentPan;
    m_shownLiv = currentLiv;
    m_shownSide = mirroredView;
    UpdateCaption();
    PostFormRequest(this, rqRefresh);
    Start(fcLevelNav | fcItemNav);
}

TfrmDisPan::~TfrmDisPan() = default;

cDisPan* TfrmDisPan::Panel() const {
    return static_cast<cDisPan*>(drawing.get());
}

void TfrmDisPan::UpdateCaption() {
    const PanRec* p = CurrentPan();
    const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
    if (!al) return;
    // Node numbers are stored from 0 and shown from 1; the mirrored view names node A first, the
    // other view node B.
    const int first = mirroredView ? al->nodA + 1 : al->nodB + 1;
    const int second = mirroredView ? al->nodB + 1 : al->nodA + 1;
    setWindowTitle(FromCp1252(LoadStr(p->kind == pkFoundation ? 30151 : 30150) +
                              std::to_string(currentPan) + LoadStr(30154) + std::to_string(first) +
                              " - " + std::to_string(second) + " ] " + LoadStr(30155) +
                              std::to_string(Level())));
}

void TfrmDisPan::OnRequest(int request) {
    switch (request) {
    case rqNext:
    case rqPrevious:
        SelectCurrent(ikPan, currentPan + (request == rqNext ? 1 : -1));
        break;
    case rqNextLevel:
    case rqPrevLevel: {
        SelectCurrent(ikPan, currentPan);
        const auto& pans = panTables[static_cast<size_t>(Level())];
        // The insert template copies the panel now current; on an empty ground level it keeps its
        // own type, clamped to the last foundation type, or 0 when there is none. Example: type 5
        // with 3 foundation types becomes 2.
        if (const PanRec* p = CurrentPan()) {
            panTemplate = *p;
        } else if (Level() == 0 && pans.count() == 0) {
            panTemplate.type = static_cast<int16_t>(
                std::min<int>(panTemplate.type, std::max(0, modelCounts.fndCount - 1)));
        }
        if (tbCurPan) tbCurPan->FormActivate();
        break;
    }
    // Close returns before the refit and redraw below.
    case rqClose:
        Tfrm2d::OnRequest(request);
        return;
    default:
        break;
    }
    // Another panel, however it became current, or another side: fitted to it again.
    if (currentPan != m_shownPan || currentLiv != m_shownLiv || mirroredView != m_shownSide) {
        FitDrawing();
        m_shownPan = currentPan;
        m_shownLiv = currentLiv;
        m_shownSide = mirroredView;
    }
    Redraw();
}

void TfrmDisPan::OnClose() {
    panDrawing = nullptr;
    Tfrm2d::OnClose();
}

void TfrmDisPan::FlipView() {
    FlipPanelView(this);
}

bool TfrmDisPan::FindApr(IntPoint w, int& j) {
    if (!Panel()->InsidePanel(w)) {
        // The caller shows statusText: 30157 for a point outside the panel, 30159 for no opening
        // there.
        statusText = LoadStr(30157);
        return false;
    }
    if (PickAprInPanElevation(currentPan, w.x, w.y, j)) return true;
    statusText = LoadStr(30159);
    return false;
}

void TfrmDisPan::SelectAt(IntPoint w) {
    int j = 0;
    const PanRec* p = CurrentPan();
    // A silent pick: nothing goes to the status. j is 1-based and clamped to 0..7 before indexing
    // aprs; the type, stored from 0, is selected from 1.
    if (!p || !Panel()->InsidePanel(w) || !PickAprInPanElevation(currentPan, w.x, w.y, j)) return;
    SelectCurrent(ikPanApr, j);
    SelectCurrent(ikApr, p->aprs[static_cast<size_t>(std::clamp(j - 1, 0, 7))].aprType + 1);
}

void TfrmDisPan::PickAt(int kind) {
    int j = 0;
    const PanRec* p = CurrentPan();
    // Only kind 4 copies the picked opening into the template, and the opening toolbar then
    // reloads from it.
    if (kind != 4 || !p) return;
    if (!FindApr(pickWorld, j)) return;
    TakeAprTemplate(p->aprs[static_cast<size_t>(j - 1)], p);
    if (tbCurApn) tbCurApn->FormActivate();
}

void TfrmDisPan::EditAt(int kind, int phase) {
    // Other kinds edit nothing here and only end a drag on the release.
    if (kind != 4) {
        if (phase == 2) dragging = false;
        return;
    }
    if (phase == 0) AprDown();
    if (phase == 1) AprDrag();
    if (phase == 2) AprUp();
}

void TfrmDisPan::AprDown() {
    const IntPoint w = pickWorld;
    int j = 0;
    switch (editMode) {
    case 1: {
        // What the click did, after what the panel said of a value typed in it.
        int said = 0;
        // With the opening panel in mode 1 the click applies that panel's values to the opening
        // under the point instead of inserting one.
        if (tbCurApn && tbCurApn->modo == 1) {
            if (!FindApr(w, j)) break;
            // Nothing ticked, or the changed opening no longer fits: the opening stays.
            said = tbCurApn->ApplyToApr(currentPan, j) ? 30158 : 30156;
        } else if (!Panel()->InsidePanel(w)) {
            // Without the opening panel in modify mode a click inserts the template.
            said = 30157;
        } else {
            AprEntry e = aprEntryTemplate;
            // The click gives the new opening's centre, sign-turned by the view, and its sill
            // measured from the level's base.
            e.centre = w.x * ViewSign();
            e.sill = w.y + HalfLevelHeight();
            said = AddAprToPan(-1, currentPan, &e, Level()) ? 30158 : 30156;
            // The insert has dropped and regenerated the model already: the opening's own
            // windows follow.
            if (said == 30158) NotifyDataChanged(ccPanApr, cdEdit);
        }
        // Returns at once after its own note, so the statusText shown at the end is skipped.
        Status(LoadStr(said));
        InvalidateForm();
        return;
    }
    case 2:
        if (!FindApr(w, j)) break;
        RemoveAprFromPan(currentPan, j, Level());
        NotifyDataChanged(ccPanApr, cdEdit);
        InvalidateForm();
        break;
    case 3:
        if (!FindApr(w, j)) break;
        // A grab that fails shows and redraws nothing.
        if (!m_aprMove.Grab(currentPan, j, Level())) return;
        // grabApr keeps the 1-based opening whose outline the drag draws.
        grabApr = j;
        statusText.clear();
        Redraw();
        dragging = true;
        return;
    default:
        return;
    }
    // What was done, or why nothing was.
    Status(statusText);
}

AprEntry TfrmDisPan::AprMovedBy(IntPoint from, IntPoint to) const {
    AprEntry e = m_aprMove.Shown();
    // Only the pointer's shift counts. Example: from x 10 to x 25 with mirroredView 0 moves the
    // centre by -15.
    e.centre += (to.x - from.x) * ViewSign();
    e.sill += to.y - from.y;
    return e;
}

void TfrmDisPan::AprDrag() {
    if (editMode != 3 || !m_aprMove.Active()) return;
    const AprEntry was = m_aprMove.Shown();
    // Step refuses a position that does not fit, and then the outline stays where it was.
    if (!m_aprMove.Step(AprMovedBy(prevDragWorld, dragWorld))) return;
    const int32_t half = HalfLevelHeight();
    const AprEntry& now = m_aprMove.Shown();
    // Drawing the old outline again erases it, then the new one is drawn; grabApr is 1-based and
    // the outline indexes aprs from 0.
    XorAprOutline(grabApr - 1, drawing->WorldToClient(was.centre * ViewSign(), was.sill - half));
    XorAprOutline(grabApr - 1, drawing->WorldToClient(now.centre * ViewSign(), now.sill - half));
}

void TfrmDisPan::AprUp() {
    if (m_aprMove.Active()) {
        // The release is the drag's last step; the pointer asked for the whole way from the
        // press, which the opening went unless a step did not fit.
        AprEntry asked = m_aprMove.Shown();
        // A release with the left button in move mode takes one last step and asks for the whole
        // shift from the press, applied to the grabbed position.
        if (leftDown && editMode == 3) {
            m_aprMove.Step(AprMovedBy(prevDragWorld, dragWorld));
            asked = m_aprMove.Grabbed();
            asked.centre += (dragWorld.x - pickWorld.x) * ViewSign();
            asked.sill += dragWorld.y - pickWorld.y;
        }
        m_aprMove.Finish(asked, ccPanApr);
        Status(statusText);
    }
    // Cleared even when nothing was moving, so the next press starts without a grabbed opening.
    grabApr = 0;
    dragging = false;
    PostFormRequest(this, rqRefresh);
}

bool TfrmDisPan::CancelEdit() {
    const bool moving = m_aprMove.Active();
    // Drop undoes the grab; the result tells the caller whether a move was under way.
    m_aprMove.Drop();
    grabApr = 0;
    return moving;
}

void TfrmDisPan::XorAprOutline(int opening, IntPoint c) {
    const PanRec* p = CurrentPan();
    if (!p) return;
    // A negative index outlines the insert template instead of an opening of the panel.
    const AprEntry& e = opening < 0 ? aprEntryTemplate : p->aprs[static_cast<size_t>(opening)];
    const AprRec* t = aprTable.at(e.aprType);
    if (!t) return;
    int n = 0;
    const double scale = drawing->scaleX;
    std::vector<IntPoint> lintel = LintelOutline(c.x, c.y, *t, scale, n);
    std::vector<IntPoint> hole = OpeningOutline(t->width, t->height, scale, n, lintel);
    cCanvas& canvas = ClientCanvas();
    // Not-xor makes a second drawing of the same outline restore the picture, which AprDrag relies
    // on to erase the previous position.
    canvas.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clBlack);
    canvas.SetBrush(BrushStyle::Solid, clWhite);
    canvas.Polygon(lintel.data(), int(lintel.size()));
    canvas.Polygon(hole.data(), int(hole.size()));
    ShowMarks();
}

void FlipPanelView(FormHandle* window) {
    // Flips the flag that every panel view reads; a given window is asked to refresh, and the
    // refit follows from the changed side.
    mirroredView = mirroredView ? 0 : 1;
    if (window) PostFormRequest(window, rqRefresh);
}

void ShowPanelWindow() {
    if (frmDisPan) {
        BringToFront(frmDisPan);
        return;
    }
    auto* w = new TfrmDisPan;
    w->ShowForm();
    commandsDirty = true;
}

void RegisterPanelWindow() {
    SetWindowOpener(WindowId::frmDisPan, [](int) { ShowPanelWindow(); });
}
