#pragma once
// Input to a grid window as a user gives it: typed text confirmed with Enter, and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/Pgrid.h"

// Lets the posted requests of the windows run.
inline void SettleGrid() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Types into the open editor of the grid as keys would, then confirms with Enter.
inline void TypeIntoGrid(PGrid* grid, const QString& text) {
    auto* edit = grid->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(text); // as typed: the edit reports it
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    SettleGrid();
}

inline void KeyIntoGrid(PGrid* grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(grid, &press);
    SettleGrid();
}
