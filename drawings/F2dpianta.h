#pragma once
// The plan window: the plan of the current level in a drawing window, where a click makes the
// elements under the pointer current.
#include "drawings/F2dform.h"

class cDisPia;

class TfrmDisPia : public Tfrm2d {
public:
    TfrmDisPia();
    ~TfrmDisPia() override;

    // The plan drawing the window shows.
    cDisPia* Plan() const;

protected:
    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int kind) override;
    void SelectAt(IntPoint world) override;
    void OnRequest(int request) override;
    void OnClose() override;
};

// Brings the plan window to the front, or opens it.
void ShowPlanWindow();
// Lets the main window's plan command open it.
void RegisterPlanWindow();
