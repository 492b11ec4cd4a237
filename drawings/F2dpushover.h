#pragma once
// The pushover curve window: the capacity curve of the current pushover case; next and previous
// step through the incidence angles and distributions.
#include "drawings/F2dchart.h"

class TfrmDisPushover : public TfrmChart {
public:
    TfrmDisPushover();

protected:
    void UpdateCaption() override;
    void ShowPosition(IntPoint world, bool inside = true) override;
    void OnRequest(int request) override;
    void OnClose() override;
};

void ShowPushoverWindow();
void RegisterPushoverWindow();
