#pragma once
// Input to a grid window as a user gives it: typed text confirmed with Enter, and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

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

// Types as a keyboard does: one key press a character, each to the widget that has the keys,
// the grid's open editor or else the grid; '\t' is Tab and '\n' Enter.
inline void KeyboardIntoGrid(PGrid* grid, const QString& text) {
    for (QChar c : text) {
        QWidget* target = grid;
        for (QLineEdit* e : grid->findChildren<QLineEdit*>())
            if (e->isVisible()) target = e;
        const Qt::Key key = c == '\t'   ? Qt::Key_Tab
                            : c == '\n' ? Qt::Key_Return
                                        : QTest::asciiToKey(c.toLatin1());
        QTest::sendKeyEvent(QTest::Click, target, key, c == '\n' ? QString("\r") : QString(c),
                            Qt::NoModifier);
        SettleGrid();
    }
}
