// A row deleted in a table (the Canc key, the bar's "Elimina riga") that takes other records with
// it asks first, naming them: a storey its panels, openings and floors, a panel its door. No
// leaves every table as it was; a row that carries nothing else goes at once. Each case is saved
// and opened again through the File menu before it is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/ModelSnapshot.h"

namespace {

using C = CommandId;

int Openings(int level) {
    int n = 0;
    for (const PanRec& p : panTables[static_cast<size_t>(level)])
        n += std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    return n;
}

// The records of the model, level by level, and the catalogue of masonry types.
std::string Census() {
    std::string s = "livelli " + std::to_string(modelCounts.livCount);
    for (int l = 0; l < modelCounts.livCount; ++l)
        s += "; L" + std::to_string(l) + " pannelli " +
             std::to_string(panTables[static_cast<size_t>(l)].count()) + " aperture " +
             std::to_string(Openings(l)) + " solai " +
             std::to_string(solTables[static_cast<size_t>(l)].count()) + " tiranti " +
             std::to_string(tirTables[static_cast<size_t>(l)].count());
    return s + "; murature " + std::to_string(murTable.count());
}

// The first panel of the level that holds an opening (1-based); 0 when none does.
int PanelWithAnOpening(int level) {
    const auto& t = panTables[static_cast<size_t>(level)];
    for (int k = 0; k < t.count(); ++k)
        if (t[k].openingCount > 0) return k + 1;
    return 0;
}

// The first masonry type no panel uses (1-based); 0 when every one is used.
int UnusedMasonry() {
    for (int m = 0; m < murTable.count(); ++m)
        if (!MurInUse(m)) return m + 1;
    return 0;
}

enum class Way { CancKey, Button };

} // namespace

class AskedDeletion : public MainWindowProject {
protected:
    // The row deleted as the user deletes it: its cell clicked, then Canc or the bar's button.
    static void Delete(TzkGrid* w, int column, int row, Way way) {
        w->Grid->SelectCell(column, row);
        SettleGrid();
        if (way == Way::CancKey)
            KeyIntoGrid(w->Grid, Qt::Key_Delete);
        else
            ASSERT_TRUE(Run(C::BtnEliminaRiga));
        SettleGrid();
        frmMain->Timer1Timer();
    }
};

// Livelli, the h cell of row 2: the storey, with its panels, their openings and its floors, goes
// only once the user says so; Pannelli, a panel with a door: the same for the door. No keeps
// every record, in the tables and in the file saved then; Yes removes the row and what it
// carries, and the file saved holds it so. Canc took the storey at once, nothing asked.
TEST_F(AskedDeletion, ARowThatCarriesOthersGoesOnlyWhenTheUserSaysSo) {
    const std::string caption = Cp1252ToUtf8(LoadStr(10000));
    const struct {
        const char* name;
        Way way;
        PAnswer answer;
    } rows[] = {
        {"Canc, No", Way::CancKey, PAnswer::No},
        {"Elimina riga, No", Way::Button, PAnswer::No},
        {"Canc, Yes", Way::CancKey, PAnswer::Yes},
        {"Elimina riga, Yes", Way::Button, PAnswer::Yes},
    };
    for (const auto& r : rows) {
        for (const bool level : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (level ? ", Livelli" : ", Pannelli"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            SelectCurrent(ikLiv, 1);
            ASSERT_TRUE(Run(level ? C::D_Livelli : C::D_Pannelli));
            auto* w = dynamic_cast<TzkGrid*>(FormWidget(level ? grxLiv : grxPan));
            ASSERT_NE(w, nullptr);
            const int panel = PanelWithAnOpening(1);
            ASSERT_GT(panel, 0);
            const int doors = panTables[1][panel - 1].openingCount;
            const std::string census = Census();
            const std::vector<uint8_t> before = ModelSnapshot();
            const int levels = modelCounts.livCount, panels = panTables[1].count();
            const std::string question =
                level
                    ? FillText(
                          LoadStr(65200),
                          {"il livello 2", std::to_string(panTables[2].count()) + " pannelli, " +
                                               std::to_string(Openings(2)) + " aperture e " +
                                               std::to_string(solTables[2].count()) + " solai"})
                    : FillText(LoadStr(65200),
                               {"il pannello " + std::to_string(panel) + " del livello 1",
                                std::to_string(doors) + " " + LoadStr(doors == 1 ? 65205 : 65206)});
            dialogs.answers = {r.answer};
            Delete(w, level ? 2 : 3, level ? 2 : panel - 1, r.way);
            EXPECT_EQ(dialogs.boxes,
                      std::vector<std::string>{caption + "|" + Cp1252ToUtf8(question)});
            if (r.answer == PAnswer::No) {
                EXPECT_TRUE(ModelSnapshot() == before);
                EXPECT_EQ(frmMain->StatusPanelText(1).toStdString(), Cp1252ToUtf8(LoadStr(23998)));
            } else {
                EXPECT_EQ(modelCounts.livCount, level ? levels - 1 : levels);
                EXPECT_EQ(panTables[1].count(), level ? panels : panels - 1);
            }
            const std::string after = Census();
            EXPECT_EQ(after == census, r.answer == PAnswer::No) << after;

            ASSERT_TRUE(SaveAndReopen());
            EXPECT_EQ(Census(), after);
            Stop();
        }
    }
}

// A row that carries nothing else goes at once, by either way: an opening of a panel, a masonry
// type no panel uses.
TEST_F(AskedDeletion, ARowThatCarriesNothingElseGoesAtOnce) {
    for (const Way way : {Way::CancKey, Way::Button}) {
        for (const bool opening : {true, false}) {
            SCOPED_TRACE(std::string(way == Way::CancKey ? "Canc" : "Elimina riga") +
                         (opening ? ", apertura" : ", muratura"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            SelectCurrent(ikLiv, 1);
            const int panel = PanelWithAnOpening(1);
            ASSERT_GT(panel, 0);
            SelectCurrent(ikPan, panel);
            const int doors = panTables[1][panel - 1].openingCount;
            const int masonry = UnusedMasonry(), types = murTable.count();
            ASSERT_GT(masonry, 0);
            ASSERT_TRUE(Run(opening ? C::D_AprPan : C::D_Murature));
            auto* w = dynamic_cast<TzkGrid*>(FormWidget(opening ? grxAprPan : grxMur));
            ASSERT_NE(w, nullptr);
            Delete(w, 1, opening ? 0 : masonry - 1, way);
            EXPECT_TRUE(dialogs.boxes.empty());
            EXPECT_EQ(panTables[1][panel - 1].openingCount, opening ? doors - 1 : doors);
            EXPECT_EQ(murTable.count(), opening ? types : types - 1);
            const std::string after = Census();
            ASSERT_TRUE(SaveAndReopen());
            EXPECT_EQ(Census(), after);
            Stop();
        }
    }
}
