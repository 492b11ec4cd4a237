// Every masonry and foundation value that follows the settings follows them through every door
// of the main window on the example house, and a reset tells each value the engineer set that it
// replaces: the lists of Dati > Murature keep the factors of the building type; a type added with
// Inserisci riga, or put back after a deletion, takes those of the building type, the knowledge
// level and the code in force, in the session and after File > Apri; the building type tells the
// knowledge level it replaces; a reset of the row by its kind tells, in one note, every value
// typed in the row that it replaces. Each case reads the stored value, the status and a verdict
// after Analisi.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Udtver.h"
#include "grids/Ugrids.h"
#include "model/Ubinio.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Umur.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "shell/FtbStatici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/CatalogRows.h"
#include "tests/support/ExampleProgram.h"

namespace {

using C = CommandId;

// Columns of Dati > Murature (both codes up to gco; then NTC 2008 tga, dd, dut, duf, D.M. 1996
// df, du), Dati > Fondazioni and Dati > Pannelli.
constexpr int kName = 2, kKind = 3, kState = 4, kArm = 5, kMortar = 6, kWeight = 11, kFbv = 12,
              kFbo = 13, kLock = 14, kQuality = 15, kF = 16, kGsi = 21, kGco = 23, kTga = 24,
              kDd = 25, kDut = 26, kDuf = 27, kDf = 24, kDu = 25;
constexpr int kPanelType = 2;
// The example's masonry types: the third holds every wall; the first is the kind-0 type a new
// project starts with, as a new row is.
constexpr int kWalls = 2;

class FollowedSettings : public ExampleProgram {
protected:
    void SetUp() override {
        ExampleProgram::SetUp();
        ResetCatalogInsertRows();
    }
    static TtbStatici* OptionsWindow() {
        return Run(C::A_OpzAnalisi) ? dynamic_cast<TtbStatici*>(FormWidget(tbStatici)) : nullptr;
    }
    static TzkGrid* Masonry() { return Run(C::D_Murature) ? Grid(grxMur) : nullptr; }
    static TzkGrid* Foundations() { return Run(C::D_Fondazioni) ? Grid(grxFnd) : nullptr; }
    static void CloseWindows() {
        for (FormHandle* f : {static_cast<FormHandle*>(tbStatici), static_cast<FormHandle*>(tbNorma),
                              static_cast<FormHandle*>(grxMur), static_cast<FormHandle*>(grxFnd),
                              static_cast<FormHandle*>(grxPan)})
            CloseForm(f);
        Flush();
    }
    static void ToCode(int code) {
        SwitchCode(code);
        CloseWindows();
    }
    // The building type in the options window of the code in force.
    static void BuildingType(int item) {
        TtbStatici* o = OptionsWindow();
        ASSERT_NE(o, nullptr);
        Choose(projectSettings.normativeCode == 1 ? o->CmbNuovo96 : o->CmbNuovo, item);
        ASSERT_EQ(projectSettings.newBuilding, item);
    }
    static void KnowledgeLevel(int item) {
        TtbStatici* o = OptionsWindow();
        ASSERT_NE(o, nullptr);
        Choose(o->CmbLico, item);
        ASSERT_EQ(projectSettings.knowledgeLevel, item);
    }
    // A cell of a row typed key by key and confirmed with Enter.
    static void TypeCell(TzkGrid* w, int column, int row, const std::string& text) {
        ASSERT_NE(w, nullptr);
        KeysIntoCell(w, column, row, QString::fromStdString(text));
    }
    // A check-box cell of a row ticked with the space bar.
    static void TickCell(TzkGrid* w, int column, int row) {
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(column, row);
        KeyIntoGrid(w->Grid, Qt::Key_Space);
    }
    // Inserisci riga, or Elimina riga, of the main window's tool bar on a row of the table.
    static void RowCommand(TzkGrid* w, CommandId command, int row) {
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(1, row);
        Flush();
        ASSERT_TRUE(Run(command));
    }
    // What the analysis found: every check's worst ratio, least factor, demand and capacity,
    // and every element's row of the static check tables of the levels.
    static std::vector<std::string> Verdicts() {
        std::vector<std::string> said;
        for (const CheckSummaryRec& s : checkSummary) {
            const auto image = binio::ToImage(s);
            said.emplace_back(image.begin(), image.end());
        }
        const int level = currentLiv;
        for (int l = 0; l < modelCounts.livCount; ++l) {
            SelectCurrent(ikLiv, l);
            TdtVplSt inPlane(true);
            TdtVptSt outOfPlane(true);
            for (zkData* t : {static_cast<zkData*>(&inPlane), static_cast<zkData*>(&outOfPlane)}) {
                t->PrepareColumns();
                for (int r = 0; r < t->rowCount; ++r) {
                    std::string row;
                    for (int c = 0; c < t->columnCount; ++c)
                        row += ReportCellText(t->columns[static_cast<size_t>(c)], t->Cell(c, r)) +
                               "|";
                    said.push_back(row);
                }
            }
        }
        SelectCurrent(ikLiv, level);
        return said;
    }
    static std::vector<uint8_t> Image(const MurRec& m) {
        const auto image = binio::ToImage(m);
        return {image.begin(), image.end()};
    }
};

} // namespace

// D.M. 1996, under each building type; Dati > Murature, the type of every wall: each list set to
// another item and back. The row is as it was to the byte, its gsi D.M. 1996 the building type's
// (3,00 for "edificio nuovo", 1,00 for "edificio esistente"), nothing is told, and Analisi gives
// the verdicts of the building as it was. Once "Stato", "Blocchi resistenti" and "Armatura" cut a
// new building's gsi to 1,00 and told it as if 3,00 had been typed: the seismic out-of-plane
// capacity three times too high. Under NTC 2008 the gsi D.M. 1996 a list gives is kept too.
TEST_F(FollowedSettings, TheListsOfAMasonryTypeKeepTheFactorsOfTheBuildingType) {
    struct List {
        const char* name;
        int column, other, own;
    };
    // The third type: kind 2 (Laterizi pieni), existing, unreinforced, mortar M10.
    const List lists[] = {{"Stato", kState, 1, 0},
                          {"Blocchi resistenti", kKind, 3, 2},
                          {"Armatura", kArm, 1, 0},
                          {"Malta", kMortar, 1, 3}};
    const struct {
        const char* name;
        int code, building;
        int16_t gsi;
    } settings[] = {{"D.M. 1996, edificio esistente", 1, 0, 100},
                    {"D.M. 1996, edificio nuovo", 1, 1, 300},
                    {"NTC 2008, edificio nuovo", 0, 1, 300}};
    for (const auto& s : settings) {
        SCOPED_TRACE(s.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        if (s.code == 1) {
            ASSERT_NO_FATAL_FAILURE(ToCode(1));
        }
        ASSERT_NO_FATAL_FAILURE(BuildingType(s.building));
        CloseWindows();
        ASSERT_EQ(murTable[kWalls].gammaSeismicOld, s.gsi);
        const std::vector<uint8_t> row = Image(murTable[kWalls]);
        ASSERT_TRUE(Analyse());
        const std::vector<std::string> verdicts = Verdicts();
        for (const List& l : lists) {
            SCOPED_TRACE(l.name);
            TzkGrid* w = Masonry();
            ASSERT_NO_FATAL_FAILURE(PickInCell(w, l.column, kWalls, l.other));
            EXPECT_EQ(murTable[kWalls].gammaSeismicOld, s.gsi);
            EXPECT_EQ(Status(), "");
            ASSERT_NO_FATAL_FAILURE(PickInCell(w, l.column, kWalls, l.own));
            EXPECT_EQ(murTable[kWalls].gammaSeismicOld, s.gsi);
            EXPECT_EQ(Image(murTable[kWalls]), row);
            EXPECT_EQ(Status(), "");
            CloseWindows();
            ASSERT_TRUE(Analyse());
            EXPECT_EQ(Verdicts(), verdicts);
        }
        Stop();
    }
}

// NTC 2008, every value of the wall's type that a reset by its kind rewrites typed first: each
// list that resets the row ("Stato", "Blocchi resistenti", "Armatura") replaces them all and
// tells them in one note, old and new as the table shows them (technical units, the example's);
// set back, it tells nothing more, the row is the type's own again and Analisi gives the
// verdicts of the building as it was. Once only the factors were told: a weight typed 1234 kg/mc
// went back to the kind's in silence, and with it the loads and masses. The same under D.M. 1996
// for its own factor and ductilities; f typed on a locked row goes with the lock; a reference
// set of the popup menu tells the typed values it replaces.
TEST_F(FollowedSettings, AResetByTheKindTellsEveryTypedValueItReplacesInOneNote) {
    const std::vector<std::pair<int, std::string>> ntcTyped = {
        {kName, "Muro di prova"}, {kWeight, "1234"}, {kFbv, "70"},  {kFbo, "40"},
        {kQuality, "60"},         {kGco, "1.10"},    {kTga, "0.5"}, {kDd, "0.4"},
        {kDut, "0.5"},            {kDuf, "0.9"}};
    // Laterizi pieni (kind 2), existing, M10: 15 kN/mc = 1530 kg/mc; fbv = fbo = 800 N/cmq
    // = 81,6 kg/cmq; iq 50; gco 1,20 at LC2; tga 0,40; drifts 0,3 / 0,4 / 0,6 % (0,8 new).
    // Laterizi s.pieni (kind 3): 12 kN/mc = 1224 kg/mc, fbv 920 N/cmq = 93,8, fbo 200 = 20,4.
    const std::string typedOld = "Nome: \"Muro di prova\" sostituito dal valore ricalcolato ";
    constexpr int kPopup = -1; // a reference set of the table's popup menu, by its item
    const struct {
        const char* name;
        int code;
        std::vector<std::pair<int, std::string>> typed;
        bool lock;
        int column, other, own;
        std::string told;
    } cases[] = {
        {"Stato: nuova",
         0,
         ntcTyped,
         false,
         kState,
         1,
         0,
         " Attenzione: Tipo di muratura 3: " + typedOld +
             "\"Laterizi pieni +M10\"; Peso: 1234 kg/mc sostituito dal valore ricalcolato 1530 "
             "kg/mc; fbv: 70.0 kg/cmq sostituito dal valore ricalcolato 81.6 kg/cmq; fbo: 40.0 "
             "kg/cmq sostituito dal valore ricalcolato 81.6 kg/cmq; iq%: 60 sostituito dal valore "
             "ricalcolato 50; gco: 1.10 sostituito dal valore ricalcolato 1.00; tga: 0.50 "
             "sostituito dal valore ricalcolato 0.40; dd: 0.40 sostituito dal valore ricalcolato "
             "0.30; dut: 0.50 sostituito dal valore ricalcolato 0.40; duf: 0.90 sostituito dal "
             "valore ricalcolato 0.80."},
        {"Blocchi resistenti: Laterizi s.pieni",
         0,
         ntcTyped,
         false,
         kKind,
         3,
         2,
         " Attenzione: Tipo di muratura 3: " + typedOld +
             "\"Laterizi s.pieni +M10\"; Peso: 1234 kg/mc sostituito dal valore ricalcolato 1224 "
             "kg/mc; fbv: 70.0 kg/cmq sostituito dal valore ricalcolato 93.8 kg/cmq; fbo: 40.0 "
             "kg/cmq sostituito dal valore ricalcolato 20.4 kg/cmq; iq%: 60 sostituito dal valore "
             "ricalcolato 50; gco: 1.10 sostituito dal valore ricalcolato 1.20; tga: 0.50 "
             "sostituito dal valore ricalcolato 0.40; dd: 0.40 sostituito dal valore ricalcolato "
             "0.30; dut: 0.50 sostituito dal valore ricalcolato 0.40; duf: 0.90 sostituito dal "
             "valore ricalcolato 0.60."},
        {"Armatura: A1",
         0,
         ntcTyped,
         false,
         kArm,
         1,
         0,
         " Attenzione: Tipo di muratura 3: " + typedOld +
             "\"Armata Lat+A1+M10\"; Peso: 1234 kg/mc sostituito dal valore ricalcolato 1530 "
             "kg/mc; fbv: 70.0 kg/cmq sostituito dal valore ricalcolato 81.6 kg/cmq; fbo: 40.0 "
             "kg/cmq sostituito dal valore ricalcolato 81.6 kg/cmq; iq%: 60 sostituito dal valore "
             "ricalcolato 50; gco: 1.10 sostituito dal valore ricalcolato 1.20; tga: 0.50 "
             "sostituito dal valore ricalcolato 0.40; dd: 0.40 sostituito dal valore ricalcolato "
             "0.30; dut: 0.50 sostituito dal valore ricalcolato 0.60; duf: 0.90 sostituito dal "
             "valore ricalcolato 1.00."},
        // D.M. 1996 for kind 3: ductilities 1,30 at cracking and 2,00 ultimate.
        {"D.M. 1996, Blocchi resistenti: Laterizi s.pieni",
         1,
         {{kWeight, "1234"}, {kGsi, "1.50"}, {kDf, "1.5"}, {kDu, "2.5"}},
         false,
         kKind,
         3,
         2,
         " Attenzione: Tipo di muratura 3: Peso: 1234 kg/mc sostituito dal valore ricalcolato "
         "1224 kg/mc; gsi D.M. 1996: 1.50 sostituito dal valore ricalcolato 1.00; df D.M. 1996: "
         "1.50 sostituito dal valore ricalcolato 1.30; du D.M. 1996: 2.50 sostituito dal valore "
         "ricalcolato 2.00."},
        // Kind 2 existing, M10, iq 50: fm halfway between 500 and 800 N/cmq times the
        // mortar's (1,3 - 1) x 0,6 + 1 = 1,18: 767 N/cmq = 78,21 kg/cmq (shown as the mean, the
        // 0,7 of existing masonry taken off). The lock goes with the kind: f is the kind's again.
        {"Armatura: A1, f bloccato",
         0,
         {{kF, "30"}},
         true,
         kArm,
         1,
         0,
         " Attenzione: Tipo di muratura 3: f: 30.00 kg/cmq sostituito dal valore ricalcolato "
         "78.21 kg/cmq."},
        // The popup's "Default esistenti Ntc08" (the fourth item) sets the correlation's values
        // again: the typed gco and tga it replaces are told; the row is the type's own.
        {"Default esistenti Ntc08",
         0,
         {{kGco, "1.10"}, {kTga, "0.5"}},
         false,
         kPopup,
         3,
         0,
         " Attenzione: Tipo di muratura 3: gco: 1.10 sostituito dal valore ricalcolato 1.20; tga: "
         "0.50 sostituito dal valore ricalcolato 0.40."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        if (c.code == 1) {
            ASSERT_NO_FATAL_FAILURE(ToCode(1));
        }
        const std::vector<uint8_t> row = Image(murTable[kWalls]);
        ASSERT_TRUE(Analyse());
        const std::vector<std::string> verdicts = Verdicts();

        TzkGrid* w = Masonry();
        if (c.lock) {
            ASSERT_NO_FATAL_FAILURE(TickCell(w, kLock, kWalls));
        }
        for (const auto& [column, text] : c.typed)
            ASSERT_NO_FATAL_FAILURE(TypeCell(w, column, kWalls, text));
        ASSERT_NE(Image(murTable[kWalls]), row);
        if (c.column == kPopup) {
            w->Grid->SelectCell(1, kWalls);
            Flush();
            w->PopupMenu1->actions().at(c.other)->trigger();
            Flush();
            EXPECT_EQ(Status(), c.told);
        } else {
            ASSERT_NO_FATAL_FAILURE(PickInCell(w, c.column, kWalls, c.other));
            EXPECT_EQ(Status(), c.told);
            ASSERT_NO_FATAL_FAILURE(PickInCell(w, c.column, kWalls, c.own));
            EXPECT_EQ(Status(), "");
        }
        EXPECT_EQ(Image(murTable[kWalls]), row);
        CloseWindows();
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Verdicts(), verdicts);
        Stop();
    }
}

// Dati > Murature, Inserisci riga on the last row, under each building type and knowledge level
// as Opzioni di analisi set them, in the session and after File > Salva and File > Apri: the new
// type holds the NTC 2008 gco of the level (1,35 LC1, 1,20 LC2, 1,00 LC3 and for a new building)
// and the D.M. 1996 gsi of the building type (3,00 new, 1,00 existing), in silence. It is the
// kind-0 type the project's first row is: a wall given it checks as on the first type. Once the
// new row held 1,20 and 1,00 whatever the settings. Dati > Fondazioni the same under each code:
// fs1 and fs2 2,30 under NTC 2008, 3,00 and 2,40 under D.M. 1996, where the row once held NTC
// 2008's.
TEST_F(FollowedSettings, AnInsertedRowTakesTheFactorsOfTheSettingsInForce) {
    const struct {
        const char* name;
        int code, building, level;
        int16_t gco, gsi, fs1, fs2;
    } cases[] = {
        {"edificio esistente, LC1", 0, 0, 0, 135, 100, 230, 230},
        {"edificio esistente, LC2", 0, 0, 1, 120, 100, 230, 230},
        {"edificio esistente, LC3", 0, 0, 2, 100, 100, 230, 230},
        {"edificio nuovo", 0, 1, 2, 100, 300, 230, 230},
        {"D.M. 1996, edificio esistente", 1, 0, 1, 120, 100, 300, 240},
        {"D.M. 1996, edificio nuovo", 1, 1, 2, 100, 300, 300, 240},
    };
    for (const auto& c : cases) {
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reopened ? ", dopo File > Apri" : ""));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            ASSERT_NO_FATAL_FAILURE(BuildingType(c.building));
            if (c.building == 0) {
                ASSERT_NO_FATAL_FAILURE(KnowledgeLevel(c.level));
            }
            ASSERT_EQ(projectSettings.knowledgeLevel, c.level);
            CloseWindows();
            if (c.code == 1) {
                ASSERT_NO_FATAL_FAILURE(ToCode(1));
            }
            if (reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }

            const int types = murTable.count();
            ASSERT_NO_FATAL_FAILURE(RowCommand(Masonry(), C::BtnInserisciRiga, types - 1));
            ASSERT_EQ(murTable.count(), types + 1);
            const MurRec& added = murTable[types - 1];
            EXPECT_EQ(added.confidence, c.gco);
            EXPECT_EQ(added.gammaSeismicOld, c.gsi);
            EXPECT_EQ(added.confidenceOld, 100);
            EXPECT_EQ(Image(added), Image(murTable[0]));
            EXPECT_EQ(Status(), "");

            const int foundations = fndTable.count();
            ASSERT_NO_FATAL_FAILURE(RowCommand(Foundations(), C::BtnInserisciRiga, foundations - 1));
            ASSERT_EQ(fndTable.count(), foundations + 1);
            EXPECT_EQ(fndTable[foundations - 1].safetyFactorStatic, c.fs1);
            EXPECT_EQ(fndTable[foundations - 1].safetyFactorSeismic, c.fs2);
            EXPECT_EQ(Status(), "");
            CloseWindows();

            // A wall of the first level given the new type, then the first type: the same
            // verdicts. A foundation of level 0 likewise with the new foundation type. The
            // panels' list of types holds the foundation types, then the masonry types.
            auto verdictsWith = [](int level, int type) {
                PickInCell(PanelsOfLevel(level), kPanelType, 0,
                         level == 0 ? type : fndTable.count() + type);
                CloseWindows();
                EXPECT_TRUE(Analyse());
                return Verdicts();
            };
            const std::vector<std::string> onAdded = verdictsWith(1, types - 1);
            EXPECT_EQ(verdictsWith(1, 0), onAdded);
            const std::vector<std::string> onAddedFoundation = verdictsWith(0, foundations - 1);
            EXPECT_EQ(verdictsWith(0, 0), onAddedFoundation);
            Stop();
        }
    }
}

// A type deleted with Elimina riga is what Inserisci riga puts back, taking what the settings in
// force give: gco typed 1,10 at LC2, deleted, LC1, put back with 1,35 and told; a type deleted
// from an existing building put back in a new one with gsi D.M. 1996 3,00, in silence; a
// foundation type deleted under NTC 2008 put back under D.M. 1996 with its factors. Saved and
// opened again, each holds them. Once the type came back with the factors it left with.
TEST_F(FollowedSettings, ATypePutBackTakesTheFactorsOfTheSettingsInForce) {
    // The masonry types after the third hold no wall; the foundation types none beyond the
    // first two.
    constexpr int kUnused = 16;
    const struct {
        const char* name;
        std::function<void()> before, change;
        std::string told;
        std::function<void()> check;
    } cases[] = {
        {"gco 1,10 scritto, LC2 -> LC1",
         [] { ASSERT_NO_FATAL_FAILURE(TypeCell(Masonry(), kGco, kUnused, "1.10")); },
         [] { ASSERT_NO_FATAL_FAILURE(KnowledgeLevel(0)); },
         " Attenzione: Tipo di muratura 17: gco: 1.10 sostituito dal valore ricalcolato 1.35.",
         [] {
             EXPECT_EQ(murTable[kUnused].confidence, 135);
             EXPECT_EQ(murTable[kUnused].elementKind, 16);
         }},
        {"edificio esistente -> nuovo",
         [] {},
         [] { ASSERT_NO_FATAL_FAILURE(BuildingType(1)); },
         "",
         [] {
             EXPECT_EQ(murTable[kUnused].gammaSeismicOld, 300);
             EXPECT_EQ(murTable[kUnused].confidence, 100);
             EXPECT_EQ(murTable[kUnused].elementKind, 16);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_NO_FATAL_FAILURE(RowCommand(Masonry(), C::BtnEliminaRiga, kUnused));
        CloseWindows();
        ASSERT_NO_FATAL_FAILURE(c.change());
        CloseWindows();
        ASSERT_NO_FATAL_FAILURE(RowCommand(Masonry(), C::BtnInserisciRiga, kUnused));
        EXPECT_EQ(Status(), c.told);
        c.check();
        CloseWindows();
        ASSERT_TRUE(Analyse());
        ASSERT_TRUE(SaveAndReopen());
        c.check();
        Stop();
    }

    // A foundation type added under NTC 2008 and deleted; D.M. 1996: put back with its
    // factors, 3,00 and 2,40, as the switch gives every type.
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    const int foundations = fndTable.count();
    TzkGrid* w = Foundations();
    ASSERT_NO_FATAL_FAILURE(RowCommand(w, C::BtnInserisciRiga, foundations - 1));
    ASSERT_NO_FATAL_FAILURE(RowCommand(w, C::BtnEliminaRiga, foundations - 1));
    ASSERT_EQ(fndTable.count(), foundations);
    CloseWindows();
    ASSERT_NO_FATAL_FAILURE(ToCode(1));
    ASSERT_NO_FATAL_FAILURE(RowCommand(Foundations(), C::BtnInserisciRiga, foundations - 1));
    ASSERT_EQ(fndTable.count(), foundations + 1);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(fndTable[foundations - 1].safetyFactorStatic, 300);
    EXPECT_EQ(fndTable[foundations - 1].safetyFactorSeismic, 240);
    CloseWindows();
    ASSERT_TRUE(Analyse());
    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(fndTable[foundations - 1].safetyFactorStatic, 300);
    EXPECT_EQ(fndTable[foundations - 1].safetyFactorSeismic, 240);
}

// Opzioni di analisi, LC1 chosen; "Tipo di intervento" to "edificio nuovo" and back, under NTC
// 2008 and under D.M. 1996 (where the level is not shown). The new building's LC3 replaces LC1,
// which is told; the way back gives the existing building's LC2 and tells nothing more (LC3 was
// the new building's own). Analisi under NTC 2008 gives the verdicts of the example at LC2,
// which it is (gco 1,20 on every type). Once LC1 went in silence and the design strengths rose
// by 12,5 %.
TEST_F(FollowedSettings, TheBuildingTypeTellsTheKnowledgeLevelItReplaces) {
    for (const int code : {0, 1}) {
        SCOPED_TRACE(code == 0 ? "NTC 2008" : "D.M. 1996");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        ASSERT_EQ(projectSettings.knowledgeLevel, 1);
        ASSERT_TRUE(Analyse());
        const std::vector<std::string> atLc2 = Verdicts();

        ASSERT_NO_FATAL_FAILURE(KnowledgeLevel(0));
        CloseWindows();
        if (code == 1) {
            ASSERT_NO_FATAL_FAILURE(ToCode(1));
        }
        ASSERT_NO_FATAL_FAILURE(BuildingType(1));
        const std::string told = " Attenzione: livello di conoscenza LC1 basso sostituito da LC3 "
                                 "alto per il tipo di intervento.";
        EXPECT_EQ(Status(), told);
        EXPECT_EQ(projectSettings.knowledgeLevel, 2);
        ASSERT_NO_FATAL_FAILURE(BuildingType(0));
        EXPECT_EQ(Status(), told); // nothing more
        EXPECT_EQ(projectSettings.knowledgeLevel, 1);
        for (const MurRec& m : murTable)
            EXPECT_EQ(m.confidence, 120);
        CloseWindows();
        if (code == 1) {
            ASSERT_NO_FATAL_FAILURE(ToCode(0));
        }
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Verdicts(), atLc2);
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(projectSettings.knowledgeLevel, 1);
        Stop();
    }
}
