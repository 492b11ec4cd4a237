// Values that belong to one record, or to nobody, through the main window: the foundation
// factors each type holds for each code go with that type through Dati > Fondazioni's inserts
// and deletes, a switch of the code and a save under the other code, one put back said so; the
// D.M. 1996 zone nobody chose follows the site, one the user chose stays; a storey's typed
// amplification goes with its storey through Dati > Livelli.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLocale>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Unsismici.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

constexpr int kFs1Column = 13, kFs2Column = 14;
constexpr int kAmplificationColumn = 7; // "d" of the D.M. 1996 vulnerability table

class RecordValues : public HazardGridProject {
protected:
    // A new project, as File > Nuovo gives it when the program starts.
    void StartNew() {
        Stop();
        std::filesystem::remove(m_project);
        ASSERT_NO_FATAL_FAILURE(StartEmpty());
    }
    // A number as the locale writes it.
    static std::string Local(const char* text) {
        QString s = QString::fromLatin1(text);
        s.replace('.', QLocale().decimalPoint());
        return ToCp1252(s);
    }
    static std::string Replaced(const std::string& field, const std::string& old,
                                const std::string& now) {
        return FillText(LoadStr(62402), {field, old, now});
    }
    // A value set for the code chosen that the switch put back.
    static std::string PutBack(const std::string& field, const std::string& old,
                               const std::string& now) {
        return " Attenzione: " + field + ": " + old + " sostituito dal valore ripristinato " + now +
               ".";
    }
    static std::string Fs(int type, int factor) {
        return "Tipo di fondazione " + std::to_string(type) + ": fs" + std::to_string(factor);
    }
    // A value typed into a cell of an open table, then Enter.
    static void TypeInto(TzkGrid* w, int column, int row, const char* text) {
        KeysIntoCell(w, column, row, QString::fromStdString(Local(text)));
    }
    // Inserisci riga or Cancella riga on a row of an open table.
    static void RowCommand(TzkGrid* w, CommandId command, int row) {
        w->Grid->SelectCell(1, row);
        SettleGrid();
        ASSERT_TRUE(Run(command));
        SettleGrid();
    }
    // A row added after the last: Tab on the last cell of the last row.
    static void AppendRow(TzkGrid* w) {
        const int last = w->Grid->RowCount() - 1;
        w->Grid->SelectCell(w->Grid->ColumnCount() - 1, last);
        SettleGrid();
        KeyIntoGrid(w->Grid, Qt::Key_Tab);
    }
    // File > Salva (a new project asks for its name), then File > Apri of the same file.
    bool SaveAndOpen() {
        if (frmMain->fileName.empty()) {
            ScriptedDialogs dialogs;
            dialogs.files = {{m_project, 1}};
            if (!Run(C::F_Salva) || frmMain->fileName != m_project) return false;
        } else if (!Run(C::F_Salva)) {
            return false;
        }
        return mainwindow::OpenThroughTheDialog(m_project);
    }

    const SeismicSite& site = projectSettings.seismicSite;
};

} // namespace

// A new project under NTC 2008, fs1 typed 2,50 on type 1 and 2,70 on type 2; D.M. 1996 (both
// 3,00, told); in Dati > Fondazioni a type deleted, one inserted or the project saved and opened
// again; NTC 2008 again. Each type takes back what was typed for it, said as put back; a type
// inserted under D.M. 1996 takes the code's own. Saved and opened again, the table is as it was
// left: the file keeps each type's NTC 2008 pair beside the D.M. 1996 one. A file of the
// release before keeps no such pair: its types take NTC 2008's own, and as nothing was typed
// for D.M. 1996 nothing is told; one of its types deleted under D.M. 1996 and put back under
// NTC 2008 comes back with NTC 2008's own, not the D.M. 1996 pair it left with.
// Once the values went back by row: the old type 2 got 2,50 and the new type 2,70 after a
// delete, and after an insert or a reopening 2,30 came in silence where 2,50 was typed; then a
// reopened file lost them, told as "ricalcolato", with each type's two codes' own told besides.
TEST_F(RecordValues, FoundationFactorsGoWithTheirTypeThroughEditsAndSwitches) {
    enum class Act { Delete, Insert, Append, Reopen, ReopenAsBefore, Code };
    struct Step {
        Act act;
        int row;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<const char*> fs1;                                          // NTC 2008, by row
        std::vector<std::pair<int, std::pair<const char*, const char*>>> told; // type: fs1
    } cases[] = {
        {"type 1 deleted, one added after type 2",
         {{Act::Delete, 0}, {Act::Append, 0}},
         {"2.70", "2.50"},
         {{1, {"3.00", "2.70"}}, {2, {"3.00", "2.50"}}}},
        {"a type inserted before type 2",
         {{Act::Insert, 1}},
         {"2.50", "2.30", "2.70"},
         {{1, {"3.00", "2.50"}}, {3, {"3.00", "2.70"}}}},
        {"type 1 deleted", {{Act::Delete, 0}}, {"2.70"}, {{1, {"3.00", "2.70"}}}},
        {"saved and opened again",
         {{Act::Reopen, 0}},
         {"2.50", "2.70"},
         {{1, {"3.00", "2.50"}}, {2, {"3.00", "2.70"}}}},
        {"a file of the release before", {{Act::ReopenAsBefore, 0}}, {"2.30", "2.30"}, {}},
        {"a file of the release before, type 1 deleted, put back under NTC 2008",
         {{Act::ReopenAsBefore, 0},
          {Act::Delete, 0},
          {Act::Code, 0},
          {Act::Insert, 0},
          {Act::Code, 1}},
         {"2.30", "2.30"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartNew());
        ASSERT_EQ(projectSettings.normativeCode, 0);
        ASSERT_TRUE(Run(C::D_Fondazioni));
        TzkGrid* w = Grid(grxFnd);
        ASSERT_NE(w, nullptr);
        // The type a deleted row leaves for the next insertion is type 1 of a new project.
        ASSERT_NO_FATAL_FAILURE(RowCommand(w, C::BtnEliminaRiga, 0));
        ASSERT_NO_FATAL_FAILURE(RowCommand(w, C::BtnInserisciRiga, 0));
        ASSERT_EQ(w->Grid->RowCount(), 2);
        ASSERT_NO_FATAL_FAILURE(TypeInto(w, kFs1Column, 0, "2.50"));
        ASSERT_NO_FATAL_FAILURE(TypeInto(w, kFs1Column, 1, "2.70"));
        ASSERT_EQ(fndTable[0].safetyFactorStatic, 250);
        ASSERT_EQ(fndTable[1].safetyFactorStatic, 270);

        ASSERT_NO_FATAL_FAILURE(SwitchCode(1));
        EXPECT_EQ(Status(), Replaced(Fs(1, 1), Local("2.50"), Local("3.00")) +
                                Replaced(Fs(2, 1), Local("2.70"), Local("3.00")));
        for (const Step& s : c.steps) {
            if (s.act == Act::ReopenAsBefore) {
                // The release before writes no pair for the code not in force.
                for (FndRec& f : fndTable) {
                    f.otherFactorStatic = f.otherFactorSeismic = 0;
                    f.otherFactorsCode = 0;
                }
            }
            if (s.act == Act::Reopen || s.act == Act::ReopenAsBefore) {
                ASSERT_TRUE(SaveAndOpen());
                continue;
            }
            if (s.act == Act::Code) {
                ASSERT_NO_FATAL_FAILURE(SwitchCode(s.row));
                continue;
            }
            ASSERT_TRUE(Run(C::D_Fondazioni));
            w = Grid(grxFnd);
            ASSERT_NE(w, nullptr);
            if (s.act == Act::Append) {
                ASSERT_NO_FATAL_FAILURE(AppendRow(w));
            } else {
                ASSERT_NO_FATAL_FAILURE(RowCommand(
                    w, s.act == Act::Delete ? C::BtnEliminaRiga : C::BtnInserisciRiga, s.row));
            }
        }
        // Under D.M. 1996 every type holds the code's own.
        for (const FndRec& f : fndTable) {
            EXPECT_EQ(f.safetyFactorStatic, 300);
            EXPECT_EQ(f.safetyFactorSeismic, 240);
        }

        ASSERT_NO_FATAL_FAILURE(SwitchCode(0));
        std::string told;
        for (const auto& [type, values] : c.told)
            told += PutBack(Fs(type, 1), Local(values.first), Local(values.second));
        EXPECT_EQ(Status(), told);
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "saved and opened again" : "as switched");
            if (reopened) {
                ASSERT_TRUE(SaveAndOpen());
            }
            ASSERT_TRUE(Run(C::D_Fondazioni));
            w = Grid(grxFnd);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->Grid->RowCount(), static_cast<int>(c.fs1.size()));
            for (size_t r = 0; r < c.fs1.size(); ++r) {
                const int row = static_cast<int>(r);
                EXPECT_EQ(ToCp1252(w->Grid->CellText(kFs1Column, row)), Local(c.fs1[r])) << r;
                EXPECT_EQ(ToCp1252(w->Grid->CellText(kFs2Column, row)), Local("2.30")) << r;
            }
        }
    }
}

// The D.M. 1996 zone of a new project through Parametri sismici and Contesto normativo: one
// nobody chose is the one the NTC 2008 site gives (capped at 3), its C with it, at every switch;
// one chosen in the list stays, saved and opened again under either code too, the site's own
// chosen back included: the file says whose it is. A file of the release before does not: its
// zone may have been chosen, and one the site replaces is told. Once a new project's NTC zone 1
// came to D.M. 1996 as zone 2, C 0,07, and "Non sismica" as zone 2, in silence; then a zone
// chosen and saved under NTC 2008 followed the site after reopening.
TEST_F(RecordValues, TheDm1996ZoneFollowsTheSiteUnlessChosen) {
    enum class Act { NtcZone, Code, DmZone, Reopen, ReopenAsBefore };
    struct Step {
        Act act;
        int item;
    };
    const struct {
        const char* name;
        bool example;
        std::vector<Step> steps;
        int zone;
        const char* c;
        const char* toldFrom; // the zone a file brought, replaced and told
    } cases[] = {
        {"Sismica 1", false, {{Act::NtcZone, 1}, {Act::Code, 1}}, 1, "0.10", nullptr},
        {"Non sismica", false, {{Act::Code, 1}}, 0, "0.00", nullptr},
        {"Sismica 4", false, {{Act::NtcZone, 4}, {Act::Code, 1}}, 3, "0.04", nullptr},
        {"Sismica 3, then Sismica 1",
         false,
         {{Act::NtcZone, 3}, {Act::Code, 1}, {Act::Code, 0}, {Act::NtcZone, 1}, {Act::Code, 1}},
         1,
         "0.10",
         nullptr},
        {"Zona 3 chosen, then Sismica 2",
         false,
         {{Act::NtcZone, 1},
          {Act::Code, 1},
          {Act::DmZone, 3},
          {Act::Code, 0},
          {Act::NtcZone, 2},
          {Act::Code, 1}},
         3,
         "0.04",
         nullptr},
        {"Zona 3 chosen, saved under D.M. 1996, then Sismica 2",
         false,
         {{Act::NtcZone, 1},
          {Act::Code, 1},
          {Act::DmZone, 3},
          {Act::Reopen, 0},
          {Act::Code, 0},
          {Act::NtcZone, 2},
          {Act::Code, 1}},
         3,
         "0.04",
         nullptr},
        {"Zona 3 chosen, saved under NTC 2008",
         false,
         {{Act::NtcZone, 1},
          {Act::Code, 1},
          {Act::DmZone, 3},
          {Act::Code, 0},
          {Act::Reopen, 0},
          {Act::Code, 1}},
         3,
         "0.04",
         nullptr},
        {"the site's own chosen back, saved under NTC 2008, then Sismica 1",
         false,
         {{Act::NtcZone, 3},
          {Act::Code, 1},
          {Act::DmZone, 2},
          {Act::DmZone, 3},
          {Act::Code, 0},
          {Act::Reopen, 0},
          {Act::NtcZone, 1},
          {Act::Code, 1}},
         3,
         "0.04",
         nullptr},
        {"Zona 3 chosen, a file of the release before saved under NTC 2008",
         false,
         {{Act::NtcZone, 1},
          {Act::Code, 1},
          {Act::DmZone, 3},
          {Act::Code, 0},
          {Act::ReopenAsBefore, 0},
          {Act::Code, 1}},
         1,
         "0.10",
         "Zona 3"},
        {"Sismica 1, saved under NTC 2008",
         false,
         {{Act::NtcZone, 1}, {Act::Reopen, 0}, {Act::Code, 1}},
         1,
         "0.10",
         nullptr},
        // L'Aquila by its coordinates: SLV ag 0,261 g, NTC 2008 zone 1.
        {"the example, da Lat/Long", true, {{Act::Code, 1}}, 1, "0.10", nullptr},
    };
    const std::string zoneName = "Zona sismica D.M. 1996";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.example) {
            Stop();
            ASSERT_NO_FATAL_FAILURE(StartOn());
        } else {
            ASSERT_NO_FATAL_FAILURE(StartNew());
        }
        ASSERT_EQ(projectSettings.normativeCode, 0);
        for (const Step& s : c.steps) {
            if (s.act == Act::ReopenAsBefore) {
                // The release before writes no word of whose the zone is.
                projectSettings.seismicSite.dmZoneOwner = 0;
                projectSettings.seismicSite.dmZoneOwnedZone = 0;
            }
            if (s.act == Act::Reopen || s.act == Act::ReopenAsBefore) {
                ASSERT_TRUE(SaveAndOpen());
            } else if (s.act == Act::Code) {
                ASSERT_NO_FATAL_FAILURE(SwitchCode(s.item));
            } else {
                TtbSismici* w = SiteWindow();
                ASSERT_NE(w, nullptr);
                Choose(s.act == Act::NtcZone ? w->CmbZona08 : w->CmbZonaDM, s.item);
            }
        }
        const std::string status = Status();
        TtbSismici* w = SiteWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->CmbZonaDM->isVisible());
        EXPECT_EQ(w->CmbZonaDM->currentIndex(), c.zone);
        EXPECT_EQ(ToCp1252(w->Cs96->text()), Local(c.c));
        EXPECT_EQ(SeismicZone(), c.zone);
        if (c.toldFrom)
            EXPECT_NE(status.find(Replaced(zoneName, c.toldFrom, "Zona 1")), std::string::npos)
                << status;
        else
            EXPECT_EQ(status.find(zoneName), std::string::npos) << status;
    }
}

// The example house under D.M. 1996, Analisi, Risultati > Vulnerabilità: d 1,70 typed on
// level 2; Dati > Livelli, rows inserted and deleted. The typed value goes with its storey;
// every other storey takes the amplification of its new place (D.M. 1996: 100/n (i - 1) + 100,
// NTC 2008 the same x 0,85 from three levels). A deleted storey comes back with it. Once every
// insert or delete gave each storey its place's value, the typed one included, in silence.
TEST_F(RecordValues, ATypedAmplificationGoesWithItsStorey) {
    enum class Act { Insert, Delete };
    struct Step {
        Act act;
        int row;
    };
    const struct {
        const char* name;
        int code; // in force during the edits of the levels
        std::vector<Step> steps;
        std::vector<int32_t> amplification; // by level
    } cases[] = {
        {"a level inserted below", 1, {{Act::Insert, 2}}, {100, 100, 120, 170, 160}},
        {"a level inserted above", 1, {{Act::Insert, 3}}, {100, 100, 170, 140, 160}},
        {"inserted and deleted", 1, {{Act::Insert, 2}, {Act::Delete, 2}}, {100, 100, 170, 150}},
        {"the storey below deleted", 1, {{Act::Delete, 1}}, {100, 170, 133}},
        {"the storey deleted and inserted again",
         1,
         {{Act::Delete, 2}, {Act::Insert, 2}},
         {100, 100, 170, 150}},
        {"under NTC 2008, a level inserted below", 0, {{Act::Insert, 2}}, {100, 85, 102, 170, 136}},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        ASSERT_EQ(modelCounts.livCount, 4);
        ASSERT_NO_FATAL_FAILURE(SwitchCode(1));
        ASSERT_TRUE(Analyse());
        ASSERT_TRUE(Run(C::R_Vulnerabilita));
        TzkGrid* v = Grid(grxQvu96);
        ASSERT_NE(v, nullptr);
        ASSERT_NO_FATAL_FAILURE(TypeInto(v, kAmplificationColumn, 2, "1.70"));
        ASSERT_EQ(livTable[2].ampFactor, 170);
        CloseForm(grxQvu96);
        Flush();
        if (c.code == 0) {
            ASSERT_NO_FATAL_FAILURE(SwitchCode(0));
        }

        ASSERT_TRUE(Run(C::D_Livelli));
        TzkGrid* w = Grid(grxLiv);
        ASSERT_NE(w, nullptr);
        for (const Step& s : c.steps) {
            // A storey with walls goes only when the user answers Yes.
            dialogs.answers.assign(1, PAnswer::Yes);
            ASSERT_NO_FATAL_FAILURE(RowCommand(
                w, s.act == Act::Insert ? C::BtnInserisciRiga : C::BtnEliminaRiga, s.row));
        }
        ASSERT_EQ(modelCounts.livCount, static_cast<int>(c.amplification.size()));
        for (size_t l = 0; l < c.amplification.size(); ++l)
            EXPECT_EQ(livTable[l].ampFactor, c.amplification[l]) << "level " << l;
    }

    // The storeys as they were: the analysis and the table read the typed value on its storey.
    ASSERT_EQ(modelCounts.livCount, 5);
    ASSERT_NO_FATAL_FAILURE(SwitchCode(1));
    ASSERT_TRUE(Run(C::D_Livelli));
    TzkGrid* w = Grid(grxLiv);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(RowCommand(w, C::BtnEliminaRiga, 2));
    ASSERT_TRUE(Analyse());
    ASSERT_TRUE(Run(C::R_Vulnerabilita));
    TzkGrid* v = Grid(grxQvu96);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ToCp1252(v->Grid->CellText(kAmplificationColumn, 2)), Local("1.70"));
    EXPECT_EQ(ToCp1252(v->Grid->CellText(kAmplificationColumn, 3)), Local("1.50"));
}
