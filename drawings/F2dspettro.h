/*
 * Declares the response spectra chart window and the functions that bring it up and register its
 * opener.
 */
#pragma once
// The response spectra window.
#include "drawings/F2dchart.h"

class TfrmDisSpettro : public TfrmChart {
public:
    TfrmDisSpettro();

protected:
    void UpdateCaption() override;
    void ShowPosition(IntPoint world, bool inside = true) override;
    void OnRequest(int request) override;
    void OnClose() override;
};

void ShowSpectraWindow();
void RegisterSpectraWindow();
