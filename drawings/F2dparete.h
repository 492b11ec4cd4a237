#pragma once
// The wall elevation window: the current wall over all levels, where the section is moved with
// the mouse, a panel's axis is shifted by a click on its cross-section, and overturning-check
// sections are inserted, deleted and moved.
#include "drawings/F2dform.h"

class cDisPar;

class TfrmDisPar : public Tfrm2d {
public:
    TfrmDisPar();
    ~TfrmDisPar() override;

    cDisPar* Wall() const;
    void FlipView() override;
    bool IsInsideWall(IntPoint world) const;

    int32_t minAbscissa = 0, maxAbscissa = 0;

protected:
    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int) override {}
    void SelectAt(IntPoint world) override;
    bool CancelEdit() override;
    void OnRequest(int request) override;
    void OnClose() override;

private:
    // The point's abscissa along the wall, cm, and the section the click is on (1-based).
    int32_t RibAbscissa(IntPoint world) const;
    void MoveSectionTo(IntPoint world);
    void RibEditAction();
    void TrackRibMarker();
    void FinishRibMove();
    void DrawXorSectionMarker(int32_t x, bool raised);

    bool m_movingRib = false;
    int m_movingRibNo = 0;
    int m_shownPar = 0;
};

// Toggles the side the wall is seen from, keeping the section on the same place of the wall.
void FlipWallView(FormHandle* window);
void ShowWallWindow();
void RegisterWallWindow();
