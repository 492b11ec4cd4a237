#pragma once
// The histogram window: one bar per check; next and previous switch between the verification
// demands and, for a seismic site, the seismic safety factors.
#include "drawings/F2dchart.h"

class TfrmDisIsto : public TfrmChart {
public:
    TfrmDisIsto();

protected:
    void UpdateCaption() override;
    void ShowPosition(IntPoint world, bool inside = true) override;
    void OnRequest(int request) override;
    void OnClose() override;
};

void ShowHistogramWindow();
void RegisterHistogramWindow();
