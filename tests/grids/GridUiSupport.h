#pragma once
// Helpers of the grid window tests: events let through, and typing into a cell's editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "grids/Fzkgrid.h"
#include "platform/Pgrid.h"

inline void SettleGridEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Types into the open editor of the grid as keys would, then confirms with Enter.
inline void TypeInGrid(PGrid* grid, const QString& text) {
    auto* edit = grid->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(text); // as typed: the edit reports it
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    SettleGridEvents();
}

inline TzkGrid* GridWindow(GridFormHandle* g) {
    return dynamic_cast<TzkGrid*>(FormWidget(g));
}
