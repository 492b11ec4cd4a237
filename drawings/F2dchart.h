#pragma once
// What the chart windows (pushover curve, response spectra, histogram) share: they show one
// drawing that nothing in them edits, and one command opens each of them.
#include "drawings/F2dform.h"
#include "shell/Unflux.h"

class TfrmChart : public Tfrm2d {
protected:
    using Tfrm2d::Tfrm2d;
    // Nothing in a chart is edited or picked.
    void EditAt(int, int phase) override {
        if (phase == 2) dragging = false;
    }
    void PickAt(int) override {}
    void SelectAt(IntPoint) override {}
};

// Brings the open window forward, or creates and shows a new one.
template <class Window> void ShowChartWindow(FormHandle* open) {
    if (open) {
        BringToFront(open);
        return;
    }
    auto* w = new Window;
    w->ShowForm();
    commandsDirty = true;
}
