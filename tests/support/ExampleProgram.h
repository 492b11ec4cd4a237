#pragma once
// The program started on a copy of the example house in a folder of the test's own, and driven
// as the user drives it: the menu commands, File > Apri in the program's dialog, the tables and
// the check window as they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Pqt.h"
#include "shell/FormCheck.h"
#include "shell/FormMain.h"
#include "shell/Umenus.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

class ExampleProgram : public MainWindowProject {
protected:
    static void Flush() { mainwindow::Flush(); }

    // The program started on a copy of the example house.
    void StartOnTheExample() { StartOn(); }

    // File > Apri, the file chosen in the program's own dialog.
    static bool OpenThroughTheDialog(const std::string& path) {
        return mainwindow::OpenThroughTheDialog(path);
    }
    static std::vector<std::string> RowTexts(TzkGrid* w, int row) {
        std::vector<std::string> texts;
        for (int c = 0; c < w->Grid->ColumnCount(); ++c)
            texts.push_back(w->Grid->CellText(c, row).toStdString());
        return texts;
    }
    static int Rows(TzkGrid* w) { return w->noRecords ? 0 : w->Grid->RowCount(); }
    // The lines the check window shows; empty when it is not open.
    static std::vector<std::string> CheckWindowLines() { return mainwindow::CheckWindowLines(); }
    // Risultati > Ribaltamento, the overturning table.
    static TzkGrid* RibGrid() { return Run(CommandId::R_Ribaltamento) ? Grid(grxRib) : nullptr; }
    // Types into a cell of the overturning table, as the user does.
    static void TypeIntoSection(int column, int row, const QString& text) {
        ASSERT_NE(RibGrid(), nullptr);
        TypeIntoCell(grxRib, column, row, text);
    }
    // The Pannelli table on level l, reached by the main window's level buttons.
    static TzkGrid* PanelsOfLevel(int l) {
        if (!Run(CommandId::D_Pannelli)) return nullptr;
        for (int i = 0; i < kMaxLiv && currentLiv > l; ++i)
            frmMain->Execute(CommandId::BtnInferiore);
        for (int i = 0; i < kMaxLiv && currentLiv < l; ++i)
            frmMain->Execute(CommandId::BtnSuperiore);
        Flush();
        return currentLiv == l ? Grid(grxPan) : nullptr;
    }
    // A thickness typed in the Pannelli table: the first panel of level 1 made 5 cm thicker.
    static void ThickerPanel() {
        constexpr int kThickness = 3;
        TzkGrid* p = PanelsOfLevel(1);
        ASSERT_NE(p, nullptr);
        QString shown = p->Grid->CellText(kThickness, 0);
        const bool comma = shown.contains(',');
        QString typed = QString::number(shown.replace(',', '.').toDouble() + 5.0, 'f', 1);
        if (comma) typed.replace('.', ',');
        p->Grid->SelectCell(kThickness, 0);
        ASSERT_TRUE(p->Grid->StartEdit());
        TypeIntoGrid(p->Grid, typed);
        Flush();
        ASSERT_EQ(Grid(grxPan)->Grid->CellText(kThickness, 0), typed);
        ASSERT_EQ(modelState[6], 0);
    }
};
