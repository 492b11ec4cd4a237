#pragma once
// The plan window: the plan of the current level in a drawing window, where a click makes the
// elements under the pointer current.
#include "drawings/F2dform.h"

struct PanRec;

class cDisPia;

class TfrmDisPia : public Tfrm2d {
public:
    TfrmDisPia();
    ~TfrmDisPia() override;

    // The plan drawing the window shows.
    cDisPia* Plan() const;

    // Blinks the element that became current elsewhere; nothing while this window is active.
    void FlashCurrentNod() override;
    void FlashCurrentPan() override;
    void FlashCurrentApn() override;
    void FlashCurrentSol() override;
    void FlashCurrentTir() override;
    void FlashCurrentPar() override;
    // Blinks the chosen raise nodes of the current floor, even while this window is active.
    void FlashCurrentSolNodes();
    // One blink step: the mark of the element is drawn or, drawn again, erased.
    void TimerTimer();
    bool Flashing() const;
    int FlashTag() const { return m_flashTag; }

    // Rubber bands on the window, drawn in pairs (previous position, new position); drawing the
    // same one twice erases it. Points are client pixels.
    void XorMarker(CanvasColour colour, int x, int y);
    void XorNodMarker(int node, int x, int y);
    double XorPanBand(const PanRec& pan, IntPoint p, IntPoint q);
    void XorAprSymbol(int a, int panel, int opening, IntPoint s);
    void XorTirLine(IntPoint p, IntPoint q);
    void XorDxfLine(IntPoint p, IntPoint q);

    // The raise nodes picked for the current floor (0-based, -1 for none).
    int raiseNodCount = 0;
    int raiseNods[3] = {-1, -1, -1};

protected:
    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int kind) override;
    void SelectAt(IntPoint world) override;
    void OnRequest(int request) override;
    void OnClose() override;

private:
    void StartFlash(int tag, bool evenWhenActive = false);
    bool IsActiveForm() const;
    cCanvas& XorCanvas(CanvasColour colour, int width);
    void FlashCross(IntPoint node);

    int m_flashTag = 0;
};

// Brings the plan window to the front, or opens it.
void ShowPlanWindow();
// Lets the main window's plan command open it.
void RegisterPlanWindow();
