#pragma once
// What the chart windows (pushover curve, response spectra, histogram) share: they show one
// drawing that nothing in them edits.
#include "drawings/F2dform.h"

class TfrmChart : public Tfrm2d {
protected:
    template <class Global>
    explicit TfrmChart(Global** global) : Tfrm2d(global, GuideTopic::Drawings) {}
    // Nothing in a chart is edited or picked.
    void EditAt(int, int phase) override {
        if (phase == 2) dragging = false;
    }
    void PickAt(int) override {}
    void SelectAt(IntPoint) override {}
};
