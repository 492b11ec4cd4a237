/*
 * Implements the window that shows one 2D drawing, with a three-panel status bar, a hidden query
 * label and a read-only box at the top right. The drawing paints into its own bitmap; the window
 * keeps a client image that copies that bitmap shifted by marginOrigin and adds a grey frame, and
 * it draws rubber bands and snap crosses on that image in NotXor so that drawing them again erases
 * them. Mouse presses, drags and releases are handled here in modes 6, 8, 9 and 10 and for the
 * right button; every other case goes to EditAt in phases 0, 1 and 2, or to PickAt when Ctrl is
 * held. Build must run before Start, which sets mode 6.
 */
#include "drawings/F2dform.h"

#include "drawings/Ftbcur.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "platform/Pbusy.h"
#include "platform/Pcanvas.h"
#include "platform/Pcursor.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/FtbOpzioni.h"
#include "shell/Unflux.h"

namespace {

// The offset inside the drawing's bitmap that the client shows from, once RecentreBitmap has
// folded any scroll into the drawing's origin.
constexpr int kMargin = cDisegno::kBitmapMargin / 2;

// The program keeps its texts in cp1252, and they are converted before they reach a Qt widget.
QString Str(const std::string& s) {
    return FromCp1252(s);
}

// The two labels of a target kind: (target label, target prefix).
std::pair<std::string, std::string> TargetLabels(int kind) {
    // Kinds 0 and 6 have no entry and give two empty strings, which SetTargetKind takes as having
    // no target. Every other kind reads its label at its id and its prefix at the id after it.
    static constexpr int ids[8] = {0, 10334, 10336, 10338, 10340, 10342, 0, 10344};
    if (kind < 0 || kind > 7 || ids[kind] == 0) return {};
    return {LoadStr(ids[kind]), LoadStr(ids[kind] + 1)};
}

// The world point's x and y as metres text, for status panel 0.
std::string Position(IntPoint w) {
    return MetresText(w.x, 6) + " , " + MetresText(w.y, 6);
}

// Flooring maps a position just left of or above the window, such as -0.5, to -1 rather than to 0,
// so it does not count as inside the client.
IntPoint ClientOf(const QPointF& p) {
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

} // namespace

Tfrm2d::~Tfrm2d() = default;

// Makes the widgets once, and Start reads all of them. Nothing is drawn until Start or Redraw
// runs.
void Tfrm2d::Build(GuideTopic topic) {
    SetGuideTopic(this, topic);
    // The drawing made next draws on a Qt image.
    InstallQtBitmaps();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(CursorOf(crHandPoint));
    resize(sizeHint());
    // When the form sits inside another frame, that frame is sized as well, so the window opens at
    // its hint.
    if (Frame() != this) Frame()->resize(Frame()->sizeHint());
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    // Panel 0 shows the position, panel 1 the action hint and panel 2 the mode with the status, as
    // WriteStatus and ShowPosition fill them.
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(m_status);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A text longer than its panel goes on to another line rather than being cut.
        panel->setWordWrap(true);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_status->addWidget(panel);
    }
    // The bar's own height above its panels. PlaceStatusBar adds it back when the panels grow
    // taller than one line.
    m_statusPadding = std::max(0, m_status->sizeHint().height() - m_panels[0]->sizeHint().height());
    LbQuery = new QLabel(this);
    LbQuery->setAutoFillBackground(true);
    QPalette pal = LbQuery->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    LbQuery->setPalette(pal);
    QFont bold = LbQuery->font();
    bold.setBold(true);
    bold.setPixelSize(9);
    LbQuery->setFont(bold);
    LbQuery->hide();
    EditL = new QLineEdit(this);
    bold.setPixelSize(15);
    EditL->setFont(bold);
    EditL->setReadOnly(true);
    EditL->setFixedWidth(160);
    EditL->hide();
    Timer = new QTimer(this);
    WatchActivation(this, [this](bool active) {
        if (active) FormActivate();
    });
}

// Clears every press and drag point and starts in mode 6, where a left press selects. tag keeps
// the capabilities, and Redraw passes them to FormRequestCode.
void Tfrm2d::Start(int capabilities) {
    prevDragWorld = pickWorld = dragWorld = {};
    prevDragClient = pressClient = dragClient = {};
    PlaceEditL();
    ApplyModeCursor();
    Redraw();
    SetEditMode(6);
    Timer->setInterval(250);
    tag = capabilities;
}

std::string Tfrm2d::StatusPanel(int i) const {
    // An index outside 0 to 2 gives an empty string rather than reading past the three panels.
    return i >= 0 && i < 3 ? ToCp1252(m_panels[i]->text()) : std::string();
}

void Tfrm2d::SetStatusPanel(int i, const std::string& text) {
    if (i < 0 || i >= 3) return;
    const QString shown = Str(text);
    // When the text is unchanged, nothing is laid out again or repainted.
    if (m_panels[i]->text() == shown) return;
    m_panels[i]->setText(shown);
    PlaceStatusBar();
}

void Tfrm2d::PlaceStatusBar() {
    // Each panel as tall as its text needs at its width (the one set last, which the bar's
    // layout may not have applied yet), the bar as tall as the tallest. A label's height for a
    // width never goes below its minimum, so the height fixed last is released first.
    int height = 0;
    for (QLabel* panel : m_panels) {
        // Redraw fixes each panel's width with setFixedWidth, which sets its maximum. A panel that
        // has no fixed width yet uses its current width.
        const int w =
            panel->maximumWidth() < QWIDGETSIZE_MAX ? panel->maximumWidth() : panel->width();
        panel->setMinimumHeight(0);
        panel->setMaximumHeight(QWIDGETSIZE_MAX);
        // An empty panel keeps the height of a line.
        const int line =
            panel->fontMetrics().height() + 2 * (panel->frameWidth() + panel->margin());
        height = std::max({height, line, panel->heightForWidth(w)});
    }
    for (QLabel* panel : m_panels) panel->setFixedHeight(height);
    const int bar = height + m_statusPadding;
    // When the bar's geometry is unchanged, the client image is not rebuilt.
    if (m_status->geometry() == QRect(0, this->height() - bar, width(), bar)) return;
    m_status->setGeometry(0, this->height() - bar, width(), bar);
    // The frame drawn round the drawing stops above the bar.
    m_clientStale = true;
    update();
}

void Tfrm2d::WriteStatus() {
    SetStatusPanel(1, actionHint);
    // With no mode name, panel 2 shows the status text alone; otherwise it shows the mode name,
    // the target prefix and then the status.
    SetStatusPanel(2, (modeName.empty() ? std::string() : modeName + targetPrefix) + statusText);
}

void Tfrm2d::Status(const std::string& text) {
    // A change made through a property panel tells first what became of the values typed in it.
    statusText = editMode == 1 ? WithTypedValueNote(targetKind, text) : text;
    WriteStatus();
}

void Tfrm2d::SetTargetKind(int kind) {
    // The mode drops to 0 without refreshing the hint or the cursor, so callers follow this with
    // SetEditMode. A kind with no label ends any drag.
    editMode = 0;
    targetKind = kind;
    auto [label, prefix] = TargetLabels(kind);
    targetLabel = label;
    targetPrefix = prefix;
    if (label.empty()) dragging = false;
    commandsDirty = true;
}

// Each mode sets a hint built from string resources and, for some modes, the target label. Modes
// 8, 9 and 10 keep whatever mode name the previous mode set. An unlisted mode leaves the texts as
// they were, but the cursor, status and command state are still refreshed.
void Tfrm2d::SetEditMode(int mode) {
    editMode = mode;
    switch (mode) {
    case 0:
        actionHint.clear();
        modeName.clear();
        break;
    case 1:
        actionHint = LoadStr(10321) + targetLabel;
        modeName = LoadStr(10322);
        break;
    case 2:
        actionHint = LoadStr(10323) + targetLabel;
        modeName = LoadStr(10324);
        break;
    case 3:
        actionHint = LoadStr(10325) + targetLabel;
        modeName = LoadStr(10326);
        break;
    case 5:
        actionHint = LoadStr(10327) + targetLabel + LoadStr(10328);
        modeName = LoadStr(10329);
        break;
    case 6:
        actionHint = LoadStr(10330);
        modeName.clear();
        break;
    case 8:
        actionHint = LoadStr(10331);
        break;
    case 9:
        actionHint = LoadStr(10332);
        break;
    case 10:
        actionHint = LoadStr(10333);
        break;
    default:
        break;
    }
    ApplyModeCursor();
    WriteStatus();
    update();
    commandsDirty = true;
}

void Tfrm2d::ApplyModeCursor() {
    // An unlisted mode keeps the cursor it already has.
    switch (editMode) {
    case 0:
    case 5:
        setCursor(Qt::ArrowCursor);
        break;
    case 1:
    case 9:
        setCursor(CursorOf(crCross));
        break;
    case 2:
        setCursor(Qt::UpArrowCursor);
        break;
    case 3:
    case 6:
        setCursor(CursorOf(crHandPick));
        break;
    case 8:
        setCursor(CursorOf(crZoomPan));
        break;
    case 10:
        setCursor(CursorOf(crZoomFont));
        break;
    default:
        break;
    }
}

void Tfrm2d::ResetPropertyPanels() {
    // Closing a panel hands the plan back to identify mode: the target and mode come back after.
    int kind = targetKind, mode = editMode;
    CloseCurrentPanels();
    SetTargetKind(kind);
    SetEditMode(mode);
}

void Tfrm2d::ShowPropertyPanel() {
    ResetPropertyPanels();
    // Only mode 1 reopens a property panel, for the restored target kind.
    if (editMode == 1) ShowCurrentPanel(targetKind);
}

void Tfrm2d::Redraw() {
    // Does nothing until a drawing exists, so Start and resizes before then are harmless.
    if (!drawing) return;
    blinkTicks = 100;
    const int w = width();
    // The panels take 19, 39 and 39 percent of the width. For a window 1000 pixels wide that gives
    // 190, 390 and 390 pixels, set before PlaceStatusBar measures their heights.
    m_panels[0]->setFixedWidth(int(w * 0.19));
    m_panels[1]->setFixedWidth(int(w * 0.39));
    m_panels[2]->setFixedWidth(int(w * 0.39));
    PlaceStatusBar();
    UpdateCaption();
    drawing->Draw();
    m_clientStale = true;
    // The repaint is left out while a request is pending for this window; OnRequest redraws when
    // that request arrives.
    if (FormRequestCode(tag) == rqNone) update();
}

void Tfrm2d::FitDrawing() {
    if (!drawing) return;
    drawing->Layout();
    drawing->Fit(2);
}

void Tfrm2d::RecentreBitmap() {
    if (!drawing) return;
    // Moves the drawing's origin by how far marginOrigin drifted from kMargin, then resets it. For
    // example, after a scroll of 30 pixels, marginOrigin.x is kMargin + 30 and origin.x moves by
    // -30, so the redrawn bitmap shows what the shifted copy showed.
    drawing->origin.x += kMargin - drawing->marginOrigin.x;
    drawing->origin.y += kMargin - drawing->marginOrigin.y;
    drawing->marginOrigin = {kMargin, kMargin};
    Redraw();
}

// The shift passes through marginOrigin and is folded into the origin at once, redrawing. The
// client image is then rebuilt from the new bitmap.
void Tfrm2d::ScrollBy(int dx, int dy) {
    if (!drawing) return;
    drawing->marginOrigin.x += dx;
    drawing->marginOrigin.y += dy;
    RecentreBitmap();
    RebuildClient();
    update();
}

cCanvas& Tfrm2d::ClientCanvas() {
    // The image is rebuilt only when it is marked stale or has no canvas yet, so marks drawn
    // between repaints stay on it.
    if (m_clientStale || !m_clientCanvas) RebuildClient();
    return *m_clientCanvas;
}

void Tfrm2d::ShowMarks() {
    if (m_clientCanvas) m_clientCanvas->Finish();
    update();
}

void Tfrm2d::RebuildClient() {
    if (m_clientCanvas) m_clientCanvas->Finish();
    m_clientCanvas.reset();
    // The image is at least 1 by 1 pixel, so a window that has no size yet still has a canvas.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_client.size() != size) m_client = QImage(size, QImage::Format_RGB32);
    m_client.fill(Qt::white);
    if (auto* bmp = drawing ? dynamic_cast<PCanvas*>(drawing->Bitmap()) : nullptr) {
        QPainter p(&m_client);
        // The bitmap is drawn shifted by minus marginOrigin, so that point of the bitmap lands on
        // the client's top-left corner.
        p.drawImage(QPoint(-drawing->marginOrigin.x, -drawing->marginOrigin.y), bmp->Image());
    }
    m_clientCanvas = std::make_unique<PCanvas>(&m_client);
    m_clientStale = false;
    // The frame is drawn once on each fresh image. A second NotXor pass would erase it.
    DrawClientFrame();
}

void Tfrm2d::DrawXorCross(CanvasColour colour, int x, int y) {
    // NotXor means the same cross drawn twice disappears, which is how mouseMoveEvent moves the
    // snap mark.
    cCanvas& c = ClientCanvas();
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, colour);
    c.Line({x - 10, y - 10}, {x + 10, y + 10});
    c.Line({x - 10, y + 10}, {x + 10, y - 10});
    ShowMarks();
}

void Tfrm2d::DrawClientFrame() {
    cCanvas& c = *m_clientCanvas;
    // b is the last row above the status bar, so the frame ends where PlaceStatusBar put the bar.
    const int w = width(), b = height() - m_status->height() - 1;
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clGray);
    const IntPoint frame[5] = {{0, 0}, {0, b}, {w - 1, b}, {w - 1, 0}, {0, 0}};
    c.Polyline(frame, 5);
    m_clientCanvas->Finish();
}

void Tfrm2d::ShowPosition(IntPoint world, bool inside) {
    SetStatusPanel(0, inside ? Position(world) : std::string());
}

void Tfrm2d::OnRequest(int request) {
    // A close request goes to the base form. Any other request redraws, which is the repaint that
    // Redraw held back.
    if (request == rqClose) {
        PFormBase::OnRequest(request);
        return;
    }
    Redraw();
}

void Tfrm2d::OnClose() {
    // After the drawing is freed, every mouse and paint handler that checks drawing returns early.
    DropEdit(false);
    drawing.reset();
    commandsDirty = true;
}

void Tfrm2d::FormActivate() {
    commandsDirty = true;
    // The drawing-options window is told which kind of drawing is now in front.
    if (tbOpDis && drawing) {
        SetDrawOptionsKind(drawing->kind);
        PostFormRequest(tbOpDis, rqRefresh);
    }
}

void Tfrm2d::paintEvent(QPaintEvent*) {
    // The image is rebuilt when marked stale or when the window size changed since it was made.
    // Pending marks are finished before it is copied to the screen.
    if (m_clientStale || m_client.size() != size()) RebuildClient();
    if (m_clientCanvas) m_clientCanvas->Finish();
    QPainter p(this);
    p.drawImage(0, 0, m_client);
}

void Tfrm2d::PlaceEditL() {
    EditL->move(width() - EditL->width() - 2, 2);
}

void Tfrm2d::resizeEvent(QResizeEvent* e) {
    // The bar is placed first, so the fit and the frame see its height.
    PlaceStatusBar();
    FitToSize();
    PFormT::resizeEvent(e);
}

void Tfrm2d::FitToSize() {
    // The drawing reads the model: while a command's work changes it, the window shows what it
    // had and fits once the work is over.
    if (UiBusy()) {
        WhenIdle(this, [this] { FitToSize(); });
        return;
    }
    if (drawing) {
        drawing->ResizeBitmap(height(), width());
        // A window made larger or smaller, maximised or restored shows the whole drawing, as
        // the fit command does.
        FitDrawing();
        m_clientStale = true;
        Redraw();
        PlaceEditL();
    }
}

void Tfrm2d::DropEdit(bool tell) {
    // A zoom or a pan under way is no edit: it just ends.
    const bool editing = dragging && !NavigationMode();
    // CancelEdit runs only for a real edit. The message and the redraw follow only when it reports
    // true and tell is set.
    dragging = false;
    if (!editing || !CancelEdit() || !tell) return;
    Status(LoadStr(65400));
    // The rubber bands go with the edit.
    Redraw();
}

bool Tfrm2d::NavigationMode() const {
    // Modes 6, 8, 9 and 10 move the view or select, and edit nothing.
    return editMode == 6 || editMode == 8 || editMode == 9 || editMode == 10;
}

bool Tfrm2d::DxfSnapCase() const {
    // Endpoints of the DXF background snap only when a background exists, for target kind 1 in
    // modes 1 and 3, or for target kind 7 in any mode.
    return dxfBackground &&
           (((editMode == 1 || editMode == 3) && targetKind == 1) || targetKind == 7);
}

void Tfrm2d::SnapToGrid(IntPoint& world) const {
    if (drawing) drawing->SnapToGrid(world);
}

void Tfrm2d::SnapPoint(IntPoint& world) const {
    // An endpoint in reach takes precedence over the grid.
    if (DxfSnapCase() && dxfBackground->SnapToEndpoint(world)) return;
    SnapToGrid(world);
}

void Tfrm2d::mousePressEvent(QMouseEvent* e) {
    if (!drawing) return;
    const IntPoint mouse = ClientOf(e->position());
    // While the snap cross shows, the press is taken at the crossed endpoint rather than at the
    // mouse.
    const IntPoint at = DxfSnapCase() && snapMarkShown ? snapMarkClient : mouse;
    pickWorld = drawing->ClientToWorld(at.x, at.y);
    leftDown = e->button() == Qt::LeftButton;
    ctrlDown = e->modifiers() & Qt::ControlModifier;
    ApplyModeCursor();
    // Navigation modes and the right button set their drag state here. Modes 8, 9 and 10 stop
    // here, while mode 6 goes on to the common steps below.
    if (NavigationMode() || !leftDown) {
        pressClient = dragClient = mouse;
        switch (editMode) {
        case 8:
            setCursor(CursorOf(leftDown ? crZoomPan : crHandGrab));
            drawing->zoomAnchorClient = pressClient;
            drawing->zoomAnchorWorld = pickWorld;
            dragging = true;
            return;
        case 9:
            dragging = true;
            return;
        case 10:
            setCursor(CursorOf(leftDown ? crZoomFont : crHandGrab));
            dragging = true;
            return;
        case 6:
            if (leftDown) {
                if (!selectSuspended) SelectAt(pickWorld);
            } else {
                setCursor(CursorOf(crHandGrab));
                dragging = true;
            }
            break;
        default:
            break;
        }
        SnapToGrid(pickWorld);
    } else {
        SnapPoint(pickWorld);
    }
    // The press point is converted back from the snapped world point, so rubber bands start on the
    // snapped spot.
    pressClient = drawing->WorldToClient(pickWorld);
    dragWorld = prevDragWorld = m_pressWorld = pickWorld;
    dragClient = prevDragClient = pressClient;
    // Identify has selected at its own step already.
    if (leftDown && editMode != 6 && !selectSuspended) SelectAt(pickWorld);
    // Ctrl picks with the target kind instead of starting edit phase 0.
    if (ctrlDown)
        PickAt(targetKind);
    else
        EditAt(targetKind, 0);
}

void Tfrm2d::mouseMoveEvent(QMouseEvent* e) {
    if (!drawing) return;
    const IntPoint mouse = ClientOf(e->position());
    IntPoint w = drawing->ClientToWorld(mouse.x, mouse.y);
    if (DxfSnapCase()) {
        IntPoint end = w;
        // Erases the old cross, if one is shown, before drawing the new one, so at most one cross
        // is ever on the image.
        if (dxfBackground->SnapToEndpoint(end)) {
            w = end;
            if (snapMarkShown) DrawXorCross(clRed, snapMarkClient.x, snapMarkClient.y);
            snapMarkClient = drawing->WorldToClient(end);
            DrawXorCross(clRed, snapMarkClient.x, snapMarkClient.y);
            snapMarkShown = true;
        } else {
            if (snapMarkShown) DrawXorCross(clRed, snapMarkClient.x, snapMarkClient.y);
            snapMarkShown = false;
            SnapToGrid(w);
        }
    } else {
        SnapToGrid(w);
    }
    ShowPosition(w, rect().contains(mouse.x, mouse.y));
    if (!dragging) return;
    cCanvas& c = ClientCanvas();
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clSilver);
    c.SetBrush(BrushStyle::Clear, clSilver);
    if (NavigationMode() || !leftDown) {
        prevDragClient = dragClient;
        dragClient = mouse;
        // A left drag in mode 6 only tracks the mouse, as selection already happened on the press.
        if (editMode == 6 && leftDown) return;
        if (editMode == 9) {
            // The box to the previous corner is drawn again to erase it, then the box to the new
            // corner is drawn.
            for (IntPoint corner : {prevDragClient, dragClient}) {
                const IntPoint box[5] = {pressClient,
                                         {corner.x, pressClient.y},
                                         corner,
                                         {pressClient.x, corner.y},
                                         pressClient};
                c.Polyline(box, 5);
            }
            ShowMarks();
            return;
        }
        if (editMode == 10 && leftDown) {
            if (dragClient.y == prevDragClient.y) return;
            int16_t& pct =
                drawOptTable[static_cast<size_t>(drawing->kind)].word(cDisegno::kWordScreenTextPct);
            double p = pct;
            // Dragging up raises the percentage by at most 1000 and by at least one point or 2
            // percent, whichever is more: 100 becomes 102 and 20 becomes 21. Dragging down lowers
            // it the same way, with 10 as the least.
            p = dragClient.y < prevDragClient.y ? std::min(std::max(p + 1, p * 1.02), 1000.0)
                                                : std::max(std::min(p - 1, p / 1.02), 10.0);
            // The text scale is saved with the project.
            if (SetShortIfChanged(pct, static_cast<int16_t>(p))) InvalidateModel(cdEdit);
            Redraw();
            return;
        }
        if (editMode == 8 && leftDown) {
            // Each pixel of upward drag zooms in by 4 percent, and the factor is capped at 1.1:
            // one pixel gives 1.04, while five pixels give 0.2 and are capped to 1.1.
            const double d = (prevDragClient.y - dragClient.y) * 0.04;
            if (d == 0) return;
            if (d > 0)
                drawing->ZoomIn(std::min(1 + d, 1.1));
            else
                drawing->ZoomOut(std::min(1 - d, 1.1));
            Redraw();
            return;
        }
        // Every other drag here pans. The view moves against the mouse's step, so the drawing
        // follows the pointer.
        ScrollBy(prevDragClient.x - dragClient.x, prevDragClient.y - dragClient.y);
        return;
    }
    // Phase 1 runs only when the snapped point moves, with the previous and new drag points kept
    // for EditAt's rubber bands.
    if (w.x == prevDragWorld.x && w.y == prevDragWorld.y) return;
    prevDragWorld = dragWorld;
    prevDragClient = dragClient;
    dragWorld = w;
    dragClient = drawing->WorldToClient(w);
    c.SetPen(PenMode::NotXor, PenStyle::Solid, 1, clSilver);
    c.SetBrush(BrushStyle::Clear, clSilver);
    EditAt(targetKind, 1);
    ShowMarks();
}

void Tfrm2d::mouseReleaseEvent(QMouseEvent* e) {
    if (!drawing || !dragging) return;
    const IntPoint mouse = ClientOf(e->position());
    prevDragWorld = dragWorld;
    prevDragClient = dragClient;
    dragWorld = drawing->ClientToWorld(mouse.x, mouse.y);
    ApplyModeCursor();
    if (NavigationMode() || !leftDown) {
        dragClient = mouse;
        bool release = false;
        switch (editMode) {
        case 8:
        case 10:
            if (!leftDown) RecentreBitmap();
            dragging = false;
            break;
        case 9:
            dragging = false;
            // A box under 21 pixels in either direction counts as a click. No zoom happens, and
            // the rebuilt image wipes the rubber box.
            if (std::abs(dragClient.x - pressClient.x) > 20 &&
                std::abs(dragClient.y - pressClient.y) > 20) {
                // The left button zooms into the box, and the right button zooms out so the view
                // fits into it.
                if (leftDown)
                    drawing->ZoomToWorldRect(pickWorld, dragWorld);
                else
                    drawing->ZoomOutToClientRect(pressClient, dragClient);
                Redraw();
            } else {
                m_clientStale = true;
                update();
            }
            break;
        case 6:
            dragging = false;
            if (!leftDown) RecentreBitmap();
            release = true;
            break;
        default:
            release = true;
            break;
        }
        // A release in mode 6 or with the right button in a mode that edits ends on a grid point
        // with edit phase 2.
        if (release) {
            SnapToGrid(dragWorld);
            dragClient = drawing->WorldToClient(dragWorld);
            ShowPosition(dragWorld);
            EditAt(targetKind, 2);
        }
    } else {
        SnapPoint(dragWorld);
        dragClient = drawing->WorldToClient(dragWorld);
        ShowPosition(dragWorld);
        EditAt(targetKind, 2);
    }
    // Panel 1 and panel 2 are refreshed, since the edit may have changed the status text.
    WriteStatus();
}

void Tfrm2d::wheelEvent(QWheelEvent* e) {
    if (!drawing) return;
    const IntPoint mouse = ClientOf(e->position());
    // Events outside the client, or with no vertical step, are ignored. The zoom is anchored at
    // the world point under the mouse.
    if (!rect().contains(mouse.x, mouse.y) || e->angleDelta().y() == 0) return;
    drawing->zoomAnchorClient = mouse;
    drawing->zoomAnchorWorld = drawing->ClientToWorld(mouse.x, mouse.y);
    if (e->angleDelta().y() < 0)
        drawing->ZoomIn(1.05);
    else
        drawing->ZoomOut(1.05);
    Redraw();
}

void Tfrm2d::keyPressEvent(QKeyEvent* e) {
    // The arrow keys scroll by 5 pixels, or by 50 pixels with Shift held. The sign makes the
    // drawing move against the arrow.
    const int step = e->modifiers() & Qt::ShiftModifier ? 50 : 5;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape cancels an edit with a message and returns the window to no mode and no target.
        DropEdit(true);
        SetEditMode(0);
        SetTargetKind(0);
        ApplyModeCursor();
        update();
        break;
    case Qt::Key_Left:
        ScrollBy(step, 0);
        break;
    case Qt::Key_Right:
        ScrollBy(-step, 0);
        break;
    case Qt::Key_Up:
        ScrollBy(0, step);
        break;
    case Qt::Key_Down:
        ScrollBy(0, -step);
        break;
    default:
        PFormT::keyPressEvent(e);
        break;
    }
}

void Tfrm2d::keyReleaseEvent(QKeyEvent* e) {
    // Releasing Escape or an arrow key recentres the bitmap and redraws. Other keys go to the base
    // form.
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        RecentreBitmap();
        break;
    default:
        PFormT::keyReleaseEvent(e);
        break;
    }
}
