// The rows a user adds to a table, and what is typed into the placeholder row of an empty one:
// an added row comes back when the saved project is opened again; a value refused on the
// placeholder row ("Operazione annullata", "valore non modificato") leaves the table empty.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "grids/Fgrxsol.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/QtTestApp.h"

namespace {

struct Table {
    const char* name;
    WindowId id;
    GridFormHandle** handle;
};

class TableRows : public GridWindowTest {
protected:
    static void FreshModel() {
        FreeModel();
        NewModel();
        ResetCurrentItems();
    }
    // The table's window on a level; null when it does not open.
    static TzkGrid* OpenOn(const Table& t, int level) {
        SelectCurrent(ikLiv, level);
        if (!OpenWindow(t.id)) return nullptr;
        Settle();
        return Window(*t.handle);
    }
    static void Close(const Table& t) {
        CloseForm(*t.handle);
        Settle();
    }
    // The texts a row shows, cell by cell.
    static std::vector<QString> RowTexts(TzkGrid* w, int row) {
        std::vector<QString> texts;
        for (int c = 0; c < w->Grid->ColumnCount(); ++c)
            texts.push_back(w->Grid->CellText(c, row));
        return texts;
    }
    static std::string Lower(std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

const Table kRowTables[] = {
    {"Livelli", WindowId::grxLiv, &grxLiv},
    {"Nodi", WindowId::grxNod, &grxNod},
    {"Pannelli", WindowId::grxPan, &grxPan},
    {"Aperture del pannello", WindowId::grxAprPan, &grxAprPan},
    {"Solai", WindowId::grxSol, &grxSol},
    {"Tiranti", WindowId::grxTir, &grxTir},
    {"Ribaltamento", WindowId::grxRib, &grxRib},
    {"Murature", WindowId::grxMur, &grxMur},
    {"Fondazioni", WindowId::grxFnd, &grxFnd},
    {"Impalcati", WindowId::grxImp, &grxImp},
    {"Tipi di aperture", WindowId::grxApr, &grxApr},
    {"Cordoli", WindowId::grxCor, &grxCor},
    {"Travi", WindowId::grxTrv, &grxTrv},
    {"Ripristini", WindowId::grxRip, &grxRip},
    {"Armature", WindowId::grxArm, &grxArm},
};

} // namespace

// Every table that adds rows, by Insert on its last row and by Enter on its last cell: the
// project saved and opened again shows the row as it was, or the row was refused with the
// reason. A floor added in its table, its nodes still to be typed, was lost so at the next open
// with its loads, the status having said "Operazione effettuata".
TEST_F(TableRows, AnAddedRowOutlivesASaveAndAnOpen) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/righe.vak";
    struct Way {
        const char* name;
        int request;
    };
    const Way ways[] = {{"Ins", rqInsertRow}, {"Invio sull'ultima cella", rqAppendRow}};
    for (const Table& t : kRowTables) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(t.name) + ", " + way.name);
            LoadExampleHouse();
            TzkGrid* w = OpenOn(t, 1);
            ASSERT_NE(w, nullptr);
            const int before = w->noRecords ? 0 : w->Grid->RowCount();
            if (before > 0) w->Grid->SelectCell(1, before - 1);
            statusText.clear();
            PostFormRequest(*t.handle, way.request);
            Settle();
            const int rows = w->noRecords ? 0 : w->Grid->RowCount();
            if (rows == before) {
                // Refused: the status says so, with its reason.
                EXPECT_NE(Lower(statusText).find("annullata"), std::string::npos) << statusText;
                Close(t);
                continue;
            }
            ASSERT_EQ(rows, before + 1);
            const int added = way.request == rqAppendRow || before == 0 ? rows - 1 : before - 1;
            const std::vector<QString> shown = RowTexts(w, added);
            const int level = currentLiv;
            Close(t);
            ASSERT_TRUE(SaveProject(path));
            FreshModel();
            ASSERT_TRUE(LoadProject(path));
            w = OpenOn(t, level);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->noRecords ? 0 : w->Grid->RowCount(), rows);
            EXPECT_EQ(RowTexts(w, added), shown);
            Close(t);
        }
    }
}

// What is typed into a floor added in its table, before its nodes, is kept through a save and
// an open, and the model check that drops the floor without an outline says so.
TEST_F(TableRows, AFloorWithoutItsNodesKeepsItsLoadsUntilTheCheckTellsItsRemoval) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/solai.vak";
    LoadExampleHouse();
    SelectCurrent(ikLiv, 1);
    ShowSolGrid();
    TzkGrid* w = Window(grxSol);
    ASSERT_NE(w, nullptr);
    const int floors = solTables[1].count();
    PostFormRequest(grxSol, rqAppendRow);
    Settle();
    ASSERT_EQ(solTables[1].count(), floors + 1);
    EXPECT_EQ(statusText, LoadStr(30510));
    // The permanent load of the new floor.
    w->Grid->SelectCell(6, floors);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "4,5");
    const int32_t load = solTables[1][floors].permLoad;
    CloseForm(grxSol);
    Settle();
    ASSERT_TRUE(SaveProject(path));
    FreshModel();
    ASSERT_TRUE(LoadProject(path));
    ASSERT_EQ(solTables[1].count(), floors + 1);
    EXPECT_LT(solTables[1][floors].poly, 0);
    EXPECT_EQ(solTables[1][floors].permLoad, load);
    // The check drops it, and tells it.
    EXPECT_TRUE(CheckModel());
    EXPECT_EQ(solTables[1].count(), floors);
    ASSERT_NE(checkMessages, nullptr);
    const std::string told = FillText(LoadStr(40129), {std::to_string(floors + 1), "1"});
    EXPECT_NE(std::find(checkMessages->begin(), checkMessages->end(), told), checkMessages->end());
}

// The placeholder row of every empty table takes what is typed into it; a value it refuses, and
// says so ("annullata", "non modificato"), leaves the table empty and the model as it was. The
// overturning table made a section at X = 0 of a place that could not be checked, saying
// "valore memorizzato 0.00 m" and "Operazione annullata" together.
TEST_F(TableRows, ARefusalOnThePlaceholderRowStoresNothing) {
    ScriptedDialogs dialogs;
    const Table empty[] = {
        {"Nodi", WindowId::grxNod, &grxNod},         {"Pannelli", WindowId::grxPan, &grxPan},
        {"Solai", WindowId::grxSol, &grxSol},        {"Tiranti", WindowId::grxTir, &grxTir},
        {"Ribaltamento", WindowId::grxRib, &grxRib},
    };
    const char* texts[] = {"abc", "", "0", "-1", "1", "2,5", "99999", "1 1", "1 2", "1 2 3"};
    for (const Table& t : empty) {
        for (int column = 0;; ++column) {
            FreshModel();
            TzkGrid* w = OpenOn(t, 1);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->noRecords) << t.name;
            const int columns = w->Grid->ColumnCount();
            const bool takes = column < columns &&
                               CellTakesValue(*w->model, *w->rules, column, 0, CellSource::Typed);
            Close(t);
            if (column >= columns) break;
            if (!takes) continue;
            for (const char* text : texts) {
                SCOPED_TRACE(std::string(t.name) + ", colonna " + std::to_string(column) + ", '" +
                             text + "'");
                FreshModel();
                w = OpenOn(t, 1);
                ASSERT_NE(w, nullptr);
                const std::vector<uint8_t> before = ModelSnapshot();
                w->Grid->SelectCell(column, 0);
                const bool opened = w->Grid->StartEdit();
                if (!opened || !w->Grid->findChild<QLineEdit*>()) {
                    // A button, a list or a box: nothing typed.
                    Close(t);
                    break;
                }
                Type(w->Grid, QString::fromUtf8(text));
                const std::string said = Lower(Cp1252ToUtf8(statusText));
                if (said.find("annullata") != std::string::npos ||
                    said.find("non modificato") != std::string::npos) {
                    EXPECT_TRUE(w->noRecords) << said;
                    EXPECT_EQ(w->rules->RowCount(), 0) << said;
                    EXPECT_TRUE(ModelSnapshot() == before) << said;
                    EXPECT_EQ(said.find("memorizzato"), std::string::npos) << said;
                }
                Close(t);
            }
        }
    }
}
