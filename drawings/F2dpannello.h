#pragma once
// The panel elevation window: the current panel seen from its front or back, where the openings
// are inserted, modified, deleted and moved with the mouse.
#include "drawings/F2dform.h"
#include "drawings/Uaprmove.h"

class cDisPan;

class TfrmDisPan : public Tfrm2d {
public:
    TfrmDisPan();
    ~TfrmDisPan() override;

    cDisPan* Panel() const;
    void FlipView() override;

    // The opening (1-based) being moved, 0 when none.
    int grabApr = 0;

protected:
    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int kind) override;
    void SelectAt(IntPoint world) override;
    bool CancelEdit() override;
    void OnRequest(int request) override;
    void OnClose() override;

private:
    // The opening under the point, when the point lies inside the panel; else the refusal.
    bool FindApr(IntPoint world, int& j);
    void AprDown();
    void AprDrag();
    void AprUp();
    // The opening being moved, shifted by the pointer's step between two points.
    AprEntry AprMovedBy(IntPoint from, IntPoint to) const;
    // The opening (-1 for the template) drawn with a NOT-XOR pen at a client point.
    void XorAprOutline(int opening, IntPoint client);

    AprMove m_aprMove;
    // What the drawing was last fitted to.
    int m_shownPan = 0, m_shownLiv = 0, m_shownSide = 0;
};

// Toggles the side the panel is seen from and redraws the window.
void FlipPanelView(FormHandle* window);
// Brings the panel window to the front, or opens it.
void ShowPanelWindow();
void RegisterPanelWindow();
