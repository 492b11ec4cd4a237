#pragma once
// The plan window: the plan of the current level in a drawing window, where a click makes the
// elements under the pointer current.
#include "drawings/F2dform.h"
#include "drawings/Uaprmove.h"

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

    void ClearRaisePick() override;

    // The editing state between a press and its release (1-based indices).
    int pickNod = 0;
    // Whether a panel insert began away from any node: its start node is made at the release,
    // and a refused split removes only such a node.
    bool pickNodMade = false;
    int grabPan = 0, grabApr = 0, grabTir = 0, grabTirEnd = 0;

    // The raise nodes picked for the current floor (0-based, -1 for none).
    int raiseNodCount = 0;
    int16_t raiseNods[3] = {-1, -1, -1};

protected:
    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int kind) override;
    void SelectAt(IntPoint world) override;
    bool CancelEdit() override;
    void OnRequest(int request) override;
    void OnClose() override;

private:
    void StartFlash(int tag, bool evenWhenActive = false);
    bool IsActiveForm() const;
    cCanvas& XorCanvas(CanvasColour colour, int width);
    void FlashCross(IntPoint node);

    // Insert (0) or modify (1) with the target's property panel open; -1 otherwise.
    int PanelMode(int kind) const;
    // What a press does: 0 insert, 1 modify (EditMode 1 by the panel), 2 delete, 3 move,
    // 5 dimension code; -1 nothing.
    int Action(int kind) const;
    // The press point returns to the last accepted one, so a rubber line stays anchored there.
    void GoBack();
    // Moves the press point onto a world point.
    void PressAt(IntPoint world);
    void NodDown();
    void NodDrag();
    void NodUp();
    void PanDown();
    void PanDrag();
    void PanUp();
    // A panel insert released where it began: the wall under the click split, when the user
    // agrees, or a lone node on empty ground.
    void SplitAtClick(int level);
    void SolDown();
    void SolDrag();
    void SolUp();
    void RaiseNodDown();
    void AprDown();
    void AprDrag();
    void AprUp();
    // The opening being moved placed where the pointer is, along its panel.
    AprEntry AprAtPointer(IntPoint world) const;
    void TirDown();
    void TirDrag();
    void TirUp();
    void DxfDown();
    void DxfDrag();
    void DxfUp();

    IntPoint m_lastWorld{}, m_lastClient{};
    AprMove m_aprMove;

    int m_flashTag = 0;
};

// Brings the plan window to the front, or opens it.
void ShowPlanWindow();
// Lets the main window's plan command open it.
void RegisterPlanWindow();
