#pragma once
// A saved block watched over one commit of a window: when the commit leaves it different, the
// project is marked modified (depth 1: no analysis reads the page setups and display options).
#include "model/Ubinio.h"
#include "shell/Unflux.h"

template <class Rec> class SavedBlockWatch {
public:
    explicit SavedBlockWatch(const Rec& rec) : m_rec(rec), m_before(binio::ToImage(rec)) {}
    ~SavedBlockWatch() {
        if (binio::ToImage(m_rec) != m_before) InvalidateModel(cdEdit);
    }
    SavedBlockWatch(const SavedBlockWatch&) = delete;
    SavedBlockWatch& operator=(const SavedBlockWatch&) = delete;

private:
    const Rec& m_rec;
    binio::Image<Rec> m_before;
};
