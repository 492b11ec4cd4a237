#pragma once
// The child window every 2D drawing lives in: it shows the drawing's off-screen bitmap and turns
// mouse, wheel and keys into panning, zooming, snapping, rubber bands and the calls through
// which each drawing window reacts to clicks; it keeps the edit mode and target of the main
// window's drawing tool buttons and shows them in its status bar.
#include <QImage>
#include <memory>
#include <string>

#include "drawings/Undisegno.h"
#include "platform/Pcanvas.h"
#include "platform/Pform.h"
#include "shell/Uguide.h"
#include "shell/Unflux.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;

class Tfrm2d : public PFormT<PlanFormHandle> {
public:
    ~Tfrm2d() override;

    // DrawFormHandle.
    int GetDrawKind() const override { return drawing ? drawing->kind : 0; }
    int GetTargetKind() const override { return targetKind; }
    int GetEditMode() const override { return editMode; }
    void SetTargetKind(int kind) override;
    void SetEditMode(int mode) override;
    void ResetPropertyPanels() override;
    void ShowPropertyPanel() override;
    void Redraw() override;
    void FitDrawing() override;
    // The plan editor's blinks; other drawing windows have none.
    void FlashCurrentNod() override {}
    void FlashCurrentPan() override {}
    void FlashCurrentApn() override {}
    void FlashCurrentSol() override {}
    void FlashCurrentTir() override {}
    void FlashCurrentPar() override {}

    void ApplyModeCursor();
    void ScrollBy(int dx, int dy);
    void RecentreBitmap();
    void DrawXorCross(CanvasColour colour, int x, int y);
    void DrawClientFrame();

    cDisegno* Drawing() const { return drawing.get(); }
    // What the window shows, marks included.
    const QImage& ClientImage() const { return m_client; }
    QStatusBar* StatusBar() const { return m_status; }
    QTimer* BlinkTimer() const { return Timer; }
    std::string StatusPanel(int i) const;

    int blinkTicks = 0;
    bool dragging = false;
    bool snapMarkShown = false;
    bool leftDown = false;
    bool ctrlDown = false;
    IntPoint prevDragWorld{}, pickWorld{}, dragWorld{};
    IntPoint prevDragClient{}, pressClient{}, dragClient{};
    IntPoint snapMarkClient{};
    int editMode = 0;
    int targetKind = 0;
    std::string targetLabel, targetPrefix, actionHint, modeName;
    bool selectSuspended = false;

protected:
    // global: where the window is held; the subclass creates the drawing in its own
    // constructor and then calls Start.
    template <class Global>
    Tfrm2d(Global** global, GuideTopic topic) : PFormT(PFormStyle::MdiChild, global) {
        Build(topic);
    }
    // The base's part of the creation, once the drawing exists; capabilities go to the tag.
    void Start(int capabilities);

    virtual void UpdateCaption() = 0;
    virtual void EditAt(int kind, int phase) = 0;
    virtual void PickAt(int kind) = 0;
    virtual void SelectAt(IntPoint world) = 0;
    // Drops the edit under way between a press and its release, so that the model is left as
    // it was before the press; true when there was one to drop.
    virtual bool CancelEdit() { return false; }
    // Escape or the window closing in the middle of a gesture: an edit goes as if never begun,
    // and the window tells it when it stays open.
    void DropEdit(bool tell);
    // The release of the button came where its press was (both snapped alike), whatever the
    // press handler made of pickWorld: a click, or a drag brought back, moves nothing.
    bool ReleasedWherePressed() const {
        return dragWorld.x == m_pressWorld.x && dragWorld.y == m_pressWorld.y;
    }
    virtual void ShowPosition(IntPoint world, bool inside = true);

    // The surface the rubber bands and markers are drawn on: the window's own picture, which a
    // repaint rebuilds from the drawing.
    cCanvas& ClientCanvas();
    // Shows the client picture with the marks drawn on it since the last repaint.
    void ShowMarks();
    void SetStatusPanel(int i, const std::string& text);

    QSize sizeHint() const override { return {640, 480}; }
    void OnRequest(int request) override;
    void OnClose() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Lays the drawing out again for the window's size and redraws it.
    void FitToSize();
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

    // Shows the mode, its target and statusText in the status bar.
    void WriteStatus();
    // What a change did, as statusText, shown at once: after the note on a value typed in a
    // property panel, when one waits.
    void Status(const std::string& text);

    std::unique_ptr<cDisegno> drawing;
    QLabel* LbQuery = nullptr;
    QLineEdit* EditL = nullptr;
    QTimer* Timer = nullptr;

private:
    void Build(GuideTopic topic);
    // The window came to the front: the commands follow it, and so do the drawing options.
    void FormActivate();
    bool NavigationMode() const;
    bool DxfSnapCase() const;
    // Moves the point onto a DXF line end or the grid, as the mode asks.
    void SnapPoint(IntPoint& world) const;
    void SnapToGrid(IntPoint& world) const;
    // Sizes the status bar to its texts, wrapped at the panels' widths, at the window's foot.
    void PlaceStatusBar();
    void RebuildClient();
    void PlaceEditL();

    // The press point as snapped, before the edit handlers move pickWorld onto what they took.
    IntPoint m_pressWorld{};
    QStatusBar* m_status = nullptr;
    QLabel* m_panels[3] = {};
    // What the bar adds round its panels.
    int m_statusPadding = 0;
    QImage m_client;
    std::unique_ptr<PCanvas> m_clientCanvas;
    bool m_clientStale = true;
};

// Brings the open drawing window forward, or creates and shows a new one.
template <class Window> void ShowDrawingWindow(FormHandle* open) {
    if (open) {
        BringToFront(open);
        return;
    }
    auto* w = new Window;
    w->ShowForm();
    commandsDirty = true;
}
