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
};
