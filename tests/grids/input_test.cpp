// What is typed or pasted into a table is what is stored: cells that do not apply refuse it,
// numbers stay within their column's limits, typed values apply, an empty table takes its first
// record, and every accepted edit marks the project modified with the depth of its change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grids/Udtaprpan.h"
#include "grids/Udtarm.h"
#include "grids/Udtgen.h"
#include "grids/Udtliv.h"
#include "grids/Udtmur.h"
#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Udtqvu.h"
#include "grids/Udtrib.h"
#include "grids/Udtsol.h"
#include "grids/Udttir.h"
#include "grids/Udttypes.h"
#include "grids/Ugrids.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uerib.h"
#include "model/Uesol.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/PointNumber.h"

namespace {

// A table model and its rules, made fresh on the model of the moment.
struct Table {
    const char* name;
    std::function<std::unique_ptr<zkData>()> model;
    std::function<std::unique_ptr<GridRules>()> rules;
};

template <class Data, class Rules, class... Args> Table Make(const char* name, Args... args) {
    return {name, [=] { return std::make_unique<Data>(args...); },
            [] { return std::make_unique<Rules>(); }};
}

// The input tables, per-level ones with the current level's rows.
const Table kTables[] = {
    Make<TdtLiv, LivGridRules>("livelli"),
    Make<TdtNod, NodGridRules>("nodi"),
    Make<TdtPan, PanGridRules>("pannelli", true),
    Make<TdtAprPan, AprPanGridRules>("aperture", true),
    Make<TdtRinPan, RinPanGridRules>("rinforzi", true),
    Make<TdtSol, SolGridRules>("solai", true),
    Make<TdtQuoSol, QuoSolGridRules>("rialzi", true),
    Make<TdtTir, TirGridRules>("tiranti", true),
    Make<TdtMur, MurGridRules>("murature"),
    Make<TdtFnd, FndGridRules>("fondazioni"),
    Make<TdtImp, ImpGridRules>("impalcati"),
    Make<TdtApr, AprGridRules>("tipi di aperture"),
    Make<TdtCor, CorGridRules>("cordoli"),
    Make<TdtTrv, TrvGridRules>("travi"),
    Make<TdtArm, ArmGridRules>("armature"),
    Make<TdtRip, RipGridRules>("tipi di rinforzo"),
    Make<TdtLod, LodGridRules>("carichi"),
    Make<TdtComb, CombGridRules>("combinazioni"),
    Make<TdtRib, RibGridRules>("ribaltamento"),
    Make<TdtQvu96, Qvu96GridRules>("vulnerabilita 96"),
    Make<TdtQvu08, Qvu08GridRules>("vulnerabilita 08"),
    Make<TdtGen, GenGridRules>("generali"),
};

double Number(const CellValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
    ADD_FAILURE() << "no number";
    return 0;
}

class CellInput : public ::testing::Test {
protected:
    void SetUp() override {
        LoadExampleHouse();
        projectSettings.normativeCode = 0;
        // The wall of the first opening of level 1 is the current panel.
        for (int k = 0; k < modelCounts.panCounts[1] && currentPan == 0; ++k)
            if (panTables[1][k].openingCount > 0) currentPan = k + 1;
        currentSol = 1;
    }
    void TearDown() override {
        unitSystem = 0;
        projectSettings.normativeCode = 0;
        FreeModel();
    }
    // Commits a text to a cell of a table made for the purpose.
    static CellCommitResult Commit(const Table& t, int column, int row, const std::string& text) {
        auto model = t.model();
        auto rules = t.rules();
        return CommitCellValue(*model, *rules, column, row, text);
    }
    static CellValue Cell(const Table& t, int column, int row) {
        return t.model()->Cell(column, row);
    }
    static const Table& Find(const std::string& name) {
        for (const Table& t : kTables)
            if (name == t.name) return t;
        throw std::logic_error(name);
    }
};

} // namespace

// Every number column of every input table is limited, and what it stores from a value far
// outside them, or from one past the 16-bit range, reads back within them: never a value wrapped
// by the narrowing of its field.
TEST_F(CellInput, NoTypedNumberIsStoredOutsideItsColumnsLimits) {
    for (int level : {1, 3})
        for (int system : {0, 1})
            for (const Table& t : kTables) {
                LoadExampleHouse();
                SetUp();
                currentLiv = level;
                unitSystem = static_cast<int16_t>(system);
                if (std::string(t.name) == "vulnerabilita 96") projectSettings.normativeCode = 1;
                auto model = t.model();
                auto rules = t.rules();
                model->PrepareColumns();
                for (int c = 0; c < model->columnCount; ++c) {
                    const ColumnDesc d = model->columns[static_cast<size_t>(c)];
                    if (!d.Editable() || (d.kind != ckReal && d.kind != ckInteger)) continue;
                    SCOPED_TRACE(std::string(t.name) + " level " + std::to_string(level) +
                                 " system " + std::to_string(system) + " column " +
                                 model->HeaderText(c));
                    EXPECT_TRUE(d.HasLimits());
                    int row = 0;
                    while (row < model->rowCount && !IsAssigned(model->Cell(c, row)))
                        ++row;
                    if (row == model->rowCount) continue;
                    for (const char* text : {"1e9", "-1e9", "65537", "-65537", "4294967297"}) {
                        SCOPED_TRACE(text);
                        CommitCellValue(*model, *rules, c, row, std::string(text));
                        model->PrepareColumns();
                        const ColumnDesc& now = model->columns[static_cast<size_t>(c)];
                        const CellValue v = model->Cell(c, row);
                        if (!IsAssigned(v)) continue; // the edit took the cell away
                        // Half a shown digit, and the rounding of large stored values.
                        const double tolerance =
                            0.5 * std::pow(10.0, -now.decimals) +
                            1e-9 * std::max(std::abs(now.minValue), std::abs(now.maxValue));
                        EXPECT_GE(Number(v), now.minValue - tolerance);
                        EXPECT_LE(Number(v), now.maxValue + tolerance);
                    }
                }
            }
}

// A cell that is not applicable refuses a value however it comes, and a number column refuses a
// text that is no number; nothing is stored either way.
TEST_F(CellInput, CellsThatDoNotApplyRefuseEveryValue) {
    struct Case {
        const char* name;
        const char* table;
        std::function<void()> prepare;
        int column, row;
        const char* text;
        CellCommit status;
        std::function<int64_t()> stored; // the field the value would reach
    };
    const Case cases[] = {
        {"lock of a beam", "rinforzi", [] { panTables[1][0].kind = pkBeam; }, 5, 0, "1",
         CellCommit::NotApplicable, [] { return int64_t{panTables[1][0].lockMech}; }},
        {"factor of a beam", "rinforzi", [] { panTables[1][0].kind = pkBeam; }, 6, 0, "2",
         CellCommit::NotApplicable, [] { return int64_t{panTables[1][0].ownF}; }},
        {"reinforcement of concrete", "murature", [] { murTable[0].elementKind = 17; }, 5, 0, "1",
         CellCommit::NotApplicable, [] { return int64_t{murTable[0].armType}; }},
        {"fbv of concrete", "murature", [] { murTable[0].elementKind = 17; }, 12, 0, "300",
         CellCommit::NotApplicable, [] { return int64_t{murTable[0].fbv}; }},
        {"width of no ring beam", "cordoli", [] { corTable[0].corKind = 0; }, 3, 0, "30",
         CellCommit::NotApplicable, [] { return int64_t{corTable[0].width}; }},
        {"height of the foundation level", "livelli", [] {}, 2, 0, "3", CellCommit::NotApplicable,
         [] { return int64_t{livTable[0].height}; }},
        {"read-only combination name", "combinazioni", [] {}, 1, 0, "SLU",
         CellCommit::NotApplicable, [] { return int64_t{combinations[0].name[0]}; }},
        {"list item past the list", "pannelli", [] {}, 11, 0, "7", CellCommit::NotApplicable,
         [] { return int64_t{panTables[1][0].corAlign}; }},
        {"no number in a coordinate", "nodi", [] {}, 1, 0, "abc", CellCommit::NotANumber,
         [] { return int64_t{nodTable[0].x}; }},
        {"no whole number in a diameter", "tiranti", [] { currentLiv = 3; }, 5, 0, "12.5",
         CellCommit::NotANumber, [] { return int64_t{tirTables[3][0].diameter}; }},
        // Neither 25 nor 37: a whole-number cell takes no separator at all.
        {"a fraction in a floor eccentricity", "solai", [] {}, 4, 0, "2.5", CellCommit::NotANumber,
         [] { return int64_t{solTables[1][0].eccLeft}; }},
        {"a decimal comma in a floor eccentricity", "solai", [] {}, 4, 0, "3,7",
         CellCommit::NotANumber, [] { return int64_t{solTables[1][0].eccLeft}; }},
        {"a small exponent in a floor eccentricity", "solai", [] {}, 4, 0, "5e-1",
         CellCommit::NotANumber, [] { return int64_t{solTables[1][0].eccLeft}; }},
        // Not 1.2345: a second separator makes no number.
        {"two separators in a node abscissa", "nodi", [] {}, 1, 0, "1.234,5",
         CellCommit::NotANumber, [] { return int64_t{nodTable[0].x}; }},
        {"no number in a check box", "livelli", [] {}, 7, 1, "si", CellCommit::NotANumber,
         [] { return int64_t{livTable[1].show3d}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        const int64_t before = c.stored();
        modelState[0] = 1;
        EXPECT_EQ(Commit(Find(c.table), c.column, c.row, c.text).status, c.status);
        EXPECT_EQ(c.stored(), before);
        EXPECT_EQ(modelState[0], 1);
    }
}

// Values at and past the limits of a column, through the one commit path: clamped before they
// are narrowed into their field, signed where the column is.
TEST_F(CellInput, TypedValuesAreStoredWithinTheirLimits) {
    struct Case {
        const char* name;
        const char* table;
        int column, row;
        const char* text;
        std::function<int64_t()> stored;
        int64_t expected;
    };
    const Case cases[] = {
        // Masonry quality index 0..100: never 65537 cut to 1.
        {"quality index", "murature", 15, 0, "65537",
         [] { return int64_t{murTable[0].qualityIndex}; }, 100},
        // Reinforced plaster: mesh 0..32 mm, connectors 1..32 per m2, in 16-bit fields.
        {"mesh diameter", "tipi di rinforzo", 4, 1, "65537",
         [] { return int64_t{ripTable[1].meshDiameter}; }, 32},
        {"connector density", "tipi di rinforzo", 7, 1, "-65537",
         [] { return int64_t{ripTable[1].connectorDensity}; }, 1},
        {"floor eccentricity", "solai", 4, 0, "65537",
         [] { return int64_t{solTables[1][0].eccLeft}; }, 50},
        {"joist direction, signed", "solai", 3, 0, "-30",
         [] { return int64_t{solTables[1][0].joistAngle}; }, -30},
        // Catalogue lengths: no negative width, no 32-bit wrap (999 cm is 9990 mm).
        {"opening width below zero", "tipi di aperture", 2, 0, "-5",
         [] { return int64_t{aprTable[0].width}; }, 0},
        {"opening width of 1e9 cm", "tipi di aperture", 2, 0, "1e9",
         [] { return int64_t{aprTable[0].width}; }, 9990},
        {"floor-deck joist base of 1e9 cm", "impalcati", 5, 0, "1e9",
         [] { return int64_t{impTable[0].joistBase}; }, 9999990},
        {"ring-beam height below zero", "cordoli", 4, 1, "-5",
         [] { return int64_t{corTable[1].height}; }, 0},
        // Friction tangent 0..1000 in hundredths of a 32-bit field: 40000, not -25536.
        {"friction tangent", "murature", 24, 0, "400",
         [] { return int64_t{murTable[0].tanFriction}; }, 40000},
        {"node abscissa", "nodi", 1, 0, "1e9", [] { return int64_t{nodTable[0].x}; }, 9999000},
        // An exponent is read in full, then kept within the limits; a whole one in a
        // whole-number cell too.
        {"floor eccentricity of 1e9", "solai", 4, 0, "1e9",
         [] { return int64_t{solTables[1][0].eccLeft}; }, 50},
        {"floor eccentricity of -1e1", "solai", 4, 0, "-1e1",
         [] { return int64_t{solTables[1][0].eccLeft}; }, 0},
        {"floor eccentricity of 12", "solai", 4, 0, "12",
         [] { return int64_t{solTables[1][0].eccLeft}; }, 12},
        // A move that leaves every opening its room: a shorter wall would ask first.
        {"node abscissa with a comma", "nodi", 1, 0, "0,7", [] { return int64_t{nodTable[0].x}; },
         700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // An existing, unlocked masonry shows its quality index; reinforced plaster its mesh.
        murTable[0].elementKind = 1;
        murTable[0].newMasonry = 0;
        murTable[0].lockMechanical = 0;
        ripTable[1].ripKind = 2;
        corTable[1].corKind = 1;
        EXPECT_EQ(Commit(Find(c.table), c.column, c.row, c.text).status, CellCommit::Applied);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

// What became of a typed value is in the status text: the limit it was stored at, with its value
// as the column shows it, or the reason it was refused; never a record the edit did not touch.
TEST_F(CellInput, TheStatusSaysWhatBecameOfATypedValue) {
    ScriptedHost host;
    host.decimalSeparator = ',';
    // The example's own unit system, which SetUp loads again for every case. Every status names
    // the column by its caption.
    const auto limit = [](const std::string& field, const std::string& value) {
        return FillText(LoadStr(61202), {field, value});
    };
    const std::string weight = Find("murature").model()->HeaderText(11);
    struct Case {
        const char* name;
        const char* table;
        int column, row;
        const char* text;
        CellCommit status;
        std::string said; // the status text, or its start
        std::function<int64_t()> stored;
        int64_t expected;
    };
    const Case cases[] = {
        // 1e3 m is the storey's 99 m, said with the column's decimals and unit.
        {"storey height of 1e3", "livelli", 2, 1, "1e3", CellCommit::Applied, limit("h", "99,00 m"),
         [] { return int64_t{livTable[1].height}; }, 99000},
        // -1800 is the least weight, 1 kgf/m3 (a weightless masonry stops the analysis); the
        // masonry edit refreshes every node, but names none.
        {"negative unit weight", "murature", 11, 0, "-1800", CellCommit::Applied,
         limit(weight, LocaliseNumbers(
                           FormatFixed(KgfPerM3ToUserUnitWeight(1), UnitWeightDecimals()), ',') +
                           " " + UnitWeightUnitLabel()),
         [] { return int64_t{murTable[0].unitWeight}; }, 1},
        {"a fraction in a whole-number cell", "solai", 4, 0, "2.5", CellCommit::NotANumber,
         FillText(LoadStr(61201), {"ess", "2.5"}), [] { return int64_t{solTables[1][0].eccLeft}; },
         -1},
        {"two separators in a real cell", "nodi", 1, 0, "1.234,5", CellCommit::NotANumber,
         FillText(LoadStr(61200), {"x", "1.234,5"}), [] { return int64_t{nodTable[0].x}; }, -1},
        {"two separators the other way", "nodi", 2, 0, "12,5.3", CellCommit::NotANumber,
         FillText(LoadStr(61200), {"y", "12,5.3"}), [] { return int64_t{nodTable[0].y}; }, -1},
        {"no number in a check box", "livelli", 7, 1, "si", CellCommit::NotANumber,
         FillText(LoadStr(61200), {"vp", "si"}), [] { return int64_t{livTable[1].show3d}; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int64_t before = c.stored();
        statusText = "left over";
        EXPECT_EQ(Commit(Find(c.table), c.column, c.row, c.text).status, c.status);
        EXPECT_EQ(statusText.substr(0, c.said.size()), c.said);
        EXPECT_EQ(statusText.find("Nodo"), std::string::npos);
        EXPECT_EQ(c.stored(), c.expected < 0 ? before : c.expected);
    }
    // A value within the limits says nothing of them.
    SetUp();
    EXPECT_EQ(Commit(Find("livelli"), 2, 1, "3,5").status, CellCommit::Applied);
    EXPECT_EQ(statusText.find("limite"), std::string::npos);
    EXPECT_EQ(livTable[1].height, 3500);
    // A height brought to 0, which the openings no longer fit: declined, nothing is stored, and
    // no limit is told of it.
    host.answer = false;
    EXPECT_EQ(Commit(Find("livelli"), 2, 1, "-5").status, CellCommit::Applied);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(livTable[1].height, 3500);
    EXPECT_EQ(statusText, LoadStr(61216));
    // An opening type widened past every panel, the removal of its openings declined: the type
    // is kept, and its limit is not told either.
    const AprRec type = aprTable[1];
    EXPECT_EQ(Commit(Find("tipi di aperture"), 2, 1, "1e9").status, CellCommit::Applied);
    EXPECT_EQ(aprTable[1].width, type.width);
    EXPECT_EQ(statusText, LoadStr(61218));
    // Accepted, the row is left invalid: the warning follows the limit, a blank between.
    host.answer = true;
    Commit(Find("livelli"), 2, 1, "-5");
    EXPECT_EQ(livTable[1].height, 0);
    EXPECT_EQ(statusText, limit("h", "0,00 m") + " " + LoadStr(9014));
}

// The own moduli of the strengthening table keep one limit in both unit systems (999999
// kgf/cm2), not one number of each system's unit, 9.8 times apart.
TEST_F(CellInput, OwnModulusLimitIsTheSameInBothUnitSystems) {
    std::vector<int32_t> stored;
    for (int system : {0, 1}) {
        SetUp();
        unitSystem = static_cast<int16_t>(system);
        panTables[1][0].lockMech = 1;
        EXPECT_EQ(Commit(Find("rinforzi"), 13, 0, "1e9").status, CellCommit::Applied);
        stored.push_back(panTables[1][0].ownE);
    }
    EXPECT_NEAR(stored[0], 99999900, 100); // hundredths of kgf/cm2
    EXPECT_NEAR(stored[1], 99999900, 100);
}

// An emptied cell is read as 0 and goes the way of 0: stored where the column allows it, else
// stored at the column's limit and told; a paste of nothing is refused with its reason, the cell
// keeping its value.
TEST_F(CellInput, EmptiedCellsGoTheWayOfZero) {
    ScriptedHost host;
    host.decimalSeparator = ',';
    const auto limit = [](const char* table, int column, const std::string& value) {
        return FillText(LoadStr(61202), {Find(table).model()->HeaderText(column), value});
    };
    struct Case {
        const char* name;
        const char* table;
        int column, row;
        CellSource source;
        CellCommit status;
        std::string said; // the status text, or its start
        std::function<int64_t()> stored;
        int64_t expected; // -1: as before
    };
    const Case cases[] = {
        {"deck self weight", "impalcati", 8, 0, CellSource::Typed, CellCommit::Applied, "",
         [] { return int64_t{impTable[0].selfWeight}; }, 0},
        {"combination factor", "combinazioni", 3, 1, CellSource::Typed, CellCommit::Applied, "",
         [] { return std::llround(combinations[1].gMin * 100); }, 0},
        {"masonry static gamma", "murature", 20, 0, CellSource::Typed, CellCommit::Applied,
         limit("murature", 20, "1,00"), [] { return int64_t{murTable[0].gammaStatic}; }, 100},
        {"masonry unit weight", "murature", 11, 0, CellSource::Typed, CellCommit::Applied,
         limit("murature", 11, "0,01 " + UnitWeightUnitLabel()),
         [] { return int64_t{murTable[0].unitWeight}; }, 1},
        {"tie diameter", "tiranti", 5, 0, CellSource::Typed, CellCommit::Applied,
         limit("tiranti", 5, "6"), [] { return int64_t{tirTables[3][0].diameter}; }, 6},
        {"paste of nothing into a diameter", "tiranti", 5, 0, CellSource::Pasted,
         CellCommit::NotANumber, LoadStr(61209), [] { return int64_t{tirTables[3][0].diameter}; },
         -1},
        {"paste of nothing into a check box", "pannelli", 12, 0, CellSource::Pasted,
         CellCommit::NotANumber, LoadStr(61209),
         [] { return int64_t{panTables[1][0].noLocalChecks}; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        currentLiv = std::string(c.table) == "tiranti" ? 3 : 1;
        unitSystem = 0;
        const int64_t before = c.stored();
        auto model = Find(c.table).model();
        auto rules = Find(c.table).rules();
        statusText = "left over";
        EXPECT_EQ(CommitCellValue(*model, *rules, c.column, c.row, std::string(), c.source).status,
                  c.status);
        EXPECT_EQ(c.stored(), c.expected < 0 ? before : c.expected);
        if (c.said.empty()) {
            EXPECT_EQ(statusText.find("limite"), std::string::npos) << statusText;
        } else {
            EXPECT_EQ(statusText.substr(0, c.said.size()), c.said) << statusText;
        }
    }
}

// Cells that show a value the table keeps by a rule of its own refuse typing with the word of
// every cell that takes nothing, and store nothing: they used to take the text and drop it, or
// say "Operazione effettuata".
TEST_F(CellInput, CellsKeptByTheirOwnRuleRefuseTyping) {
    struct Case {
        const char* name;
        const char* table;
        std::function<void()> prepare;
        int column, row;
        std::function<int64_t()> field;
    };
    const Case cases[] = {
        {"axis offset on a fixed edge", "pannelli", [] { panTables[1][0].fixedEdge = 0; }, 5, 0,
         [] { return int64_t{panTables[1][0].axisOffset}; }},
        {"thickness of a beam", "pannelli", [] { panTables[1][0].kind = pkBeam; }, 3, 0,
         [] { return int64_t{panTables[1][0].coreThick}; }},
        {"strengthening factor without the lock", "rinforzi",
         [] { panTables[1][0].lockMech = 0; }, 6, 0, [] { return int64_t{panTables[1][0].ownF}; }},
        {"masonry f unlocked", "murature", [] { murTable[0].lockMechanical = 0; }, 16, 0,
         [] { return int64_t{murTable[0].f}; }},
        {"masonry E unlocked", "murature", [] { murTable[0].lockMechanical = 0; }, 18, 0,
         [] { return int64_t{murTable[0].E}; }},
        {"raise of a node that is no reference", "rialzi",
         [] { solTables[1][0].raiseNodes = {-1, -1, -1}; }, 2, 0,
         [] { return int64_t{solTables[1][0].raises[0]}; }},
        {"seismic factor of the first combination", "combinazioni", [] {}, 9, 0,
         [] { return std::llround(combinations[0].eMin * 100); }},
        {"D.M. 1996 strength of the foundation level", "vulnerabilita 96",
         [] { projectSettings.normativeCode = 1; }, 2, 0, [] { return int64_t{livTable[0].tauRef}; }},
        {"D.M. 1996 strength of the computed masonry", "vulnerabilita 96",
         [] {
             projectSettings.normativeCode = 1;
             livTable[1].vulnMurType = 7;
         },
         2, 1, [] { return int64_t{livTable[1].tauRef}; }},
        {"bar area of a reinforced plaster", "tipi di rinforzo", [] { ripTable[1].ripKind = 2; },
         9, 1, [] { return int64_t{ripTable[1].ribArea}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        ASSERT_TRUE(IsAssigned(Cell(Find(c.table), c.column, c.row))); // it shows a value
        const int64_t before = c.field();
        modelState[0] = 1;
        for (CellSource source : {CellSource::Typed, CellSource::Pasted}) {
            auto model = Find(c.table).model();
            auto rules = Find(c.table).rules();
            EXPECT_EQ(CommitCellValue(*model, *rules, c.column, c.row, std::string("2"), source)
                          .status,
                      CellCommit::NotApplicable);
            EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
            EXPECT_FALSE(CellTakesValue(*model, *rules, c.column, c.row, CellSource::Typed));
        }
        EXPECT_EQ(c.field(), before);
        EXPECT_EQ(modelState[0], 1);
    }
}

// Bar groups and the lists of nodes and panels are read whole: a part that is no whole number
// in its range refuses the text, with the reason, and the record keeps what it had.
TEST_F(CellInput, BarGroupsAndIndexListsAreReadWhole) {
    struct Case {
        const char* table;
        int column, row;
        const char* text;
        std::string refusal; // empty: stored
        std::function<std::string()> stored;
        const char* expected; // what is stored after a text taken
    };
    const auto bars = [] { return BarGroupText(armTable[1].endBars); };
    const auto ends = [] { return std::to_string(alignTable[panTables[1][0].align].nodA) + "-" +
                                  std::to_string(alignTable[panTables[1][0].align].nodB); };
    const auto tie = [] { return std::to_string(tirTables[3][0].pans[0]) + "-" +
                                 std::to_string(tirTables[3][0].pans[1]); };
    const auto floor = [] { return std::to_string(solTables[1][0].poly); };
    const std::string bad = " Attenzione: ";
    const Case cases[] = {
        {"armature", 3, 1, "4\xF8" "12/20", "", bars, "4\xF8" "12/20"},
        {"armature", 3, 1, " 6 14 25 ", "", bars, "6\xF8" "14/25"},
        {"armature", 3, 1, "4\xF8" "12,5/200", bad + "'12,5' non \xE8 un numero intero", bars, nullptr},
        {"armature", 3, 1, "4\xF8" "3/20", bad + "diametro [mm] 3 fuori dai limiti da 5 a 32", bars,
         nullptr},
        {"armature", 3, 1, "1.234,5", bad + "'1.234,5' non \xE8 un numero intero", bars, nullptr},
        {"armature", 3, 1, "4\xF8" "12", bad + "2 numeri invece di 3", bars, nullptr},
        {"pannelli", 1, 0, "1.5", bad + "'1.5' non \xE8 un numero intero", ends, nullptr},
        {"pannelli", 1, 0, "2e4", bad + "nodo 2e4 fuori dai limiti", ends, nullptr},
        {"pannelli", 1, 0, "9999 1", bad + "nodo 9999 fuori dai limiti", ends, nullptr},
        {"pannelli", 1, 0, "1 2 3", bad + "pi\xF9 di 2 numeri", ends, nullptr},
        {"pannelli", 1, 0, "3", bad + "servono due nodi diversi", ends, nullptr},
        {"tiranti", 2, 0, "1.5", bad + "'1.5' non \xE8 un numero intero", tie, nullptr},
        {"tiranti", 2, 0, "999 1", bad + "pannello 999 fuori dai limiti", tie, nullptr},
        {"solai", 1, 0, "1 2 3.5", bad + "'3.5' non \xE8 un numero intero", floor, nullptr},
        {"solai", 1, 0, "1 2 9999", bad + "nodo 9999 fuori dai limiti", floor, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.text);
        SetUp();
        currentLiv = std::string(c.table) == "tiranti" ? 3 : 1;
        const std::string before = c.stored();
        modelState[0] = 1;
        EXPECT_EQ(Commit(Find(c.table), c.column, c.row, c.text).status, CellCommit::Applied);
        if (c.refusal.empty()) {
            EXPECT_EQ(c.stored(), c.expected);
            continue;
        }
        EXPECT_EQ(c.stored(), before);
        EXPECT_EQ(statusText.substr(0, c.refusal.size()), c.refusal) << statusText;
        EXPECT_NE(statusText.find("valore non modificato"), std::string::npos) << statusText;
        EXPECT_EQ(modelState[0], 1);
    }
}

// The strengthening table: with the lock set, a factor typed applies even when it is the one
// the cell showed before (1.00 gives the masonry's own value back); the final strengths show
// what was typed, though existing masonry keeps them times 0.7.
TEST_F(CellInput, StrengtheningValuesShowWhatWasTyped) {
    const Table& rin = Find("rinforzi");
    PanRec& p = panTables[1][0];
    const MurRec& m = murTable[static_cast<size_t>(PanMurIndex(&p))];
    p.lockMech = 1;
    Commit(rin, 6, 0, "1.5");
    EXPECT_EQ(p.ownF, static_cast<int32_t>(1.5 * m.f));
    Commit(rin, 6, 0, "1.00");
    EXPECT_EQ(p.ownF, m.f);
    EXPECT_DOUBLE_EQ(Number(Cell(rin, 6, 0)), 1.0);
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        for (const char* text : {"5.5", "12.3", "0.8"}) {
            SCOPED_TRACE(std::string(text) + " in system " + std::to_string(system));
            Commit(rin, 11, 0, text);
            Commit(rin, 12, 0, text);
            auto model = rin.model();
            model->PrepareColumns();
            for (int c : {11, 12}) {
                const ColumnDesc& d = model->columns[static_cast<size_t>(c)];
                EXPECT_EQ(FormatFixed(Number(model->Cell(c, 0)), d.decimals),
                          FormatFixed(PointNumber(text), d.decimals));
            }
        }
    }
}

// A file's extreme strengths of an existing masonry (shown divided by 0.7) show at the ends of
// the range instead of wrapping.
TEST_F(CellInput, ExtremeStoredStrengthsShowWithoutWrapping) {
    const Table& mur = Find("murature");
    murTable[0].newMasonry = 0;
    murTable[0].f = INT32_MAX;
    murTable[0].fv = INT32_MIN;
    auto model = mur.model();
    model->PrepareColumns();
    EXPECT_DOUBLE_EQ(Number(model->Cell(16, 0)), StoredToUserStress(INT32_MAX));
    EXPECT_DOUBLE_EQ(Number(model->Cell(17, 0)), StoredToUserStress(INT32_MIN));
}

// An empty table takes the first record typed into its placeholder row, with the value typed.
TEST_F(CellInput, EmptyTablesTakeTheirFirstRecordFromThePlaceholderRow) {
    FreeModel();
    NewModel();
    ResetCurrentItems();
    unitSystem = 0;
    const Table& nodes = Find("nodi");
    auto model = nodes.model();
    auto rules = nodes.rules();
    ASSERT_EQ(model->rowCount, 0);
    EXPECT_EQ(CommitCellValue(*model, *rules, 2, 0, std::string("4,5")).status,
              CellCommit::Applied);
    ASSERT_EQ(modelCounts.nodCount, 1);
    EXPECT_EQ(nodTable[0].y, 4500);
    // A column the user never types into takes nothing, not even there.
    auto again = nodes.model();
    modelCounts.nodCount = 0;
    EXPECT_EQ(CommitCellValue(*again, *rules, 0, 0, std::string("3")).status,
              CellCommit::NotApplicable);
}

// The names of the combinations and their limit states are read-only to typing and change
// through a paste, cut as the table keeps them, marking the project modified; a column that
// is read-only to pastes too says why it refused one.
TEST_F(CellInput, CombinationNamesChangeThroughAPaste) {
    const Table& comb = Find("combinazioni");
    auto model = comb.model();
    auto rules = comb.rules();
    struct Case {
        int column;
        const char* text;
        std::function<std::string()> stored;
        const char* expected;
    };
    const Case cases[] = {
        {1, "SLU con vento e neve come azioni principali",
         [] { return binio::GetText(combinations[1].name); }, "SLU con vento e neve come azio"},
        {2, "SLU-STR-GEO-EQU", [] { return binio::GetText(combinations[1].limitStates); },
         "SLU-STR-GEO-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string before = c.stored();
        modelState[0] = 1;
        EXPECT_EQ(CommitCellValue(*model, *rules, c.column, 1, std::string(c.text)).status,
                  CellCommit::NotApplicable);
        EXPECT_EQ(c.stored(), before);
        EXPECT_EQ(modelState[0], 1);
        EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
        EXPECT_EQ(
            CommitCellValue(*model, *rules, c.column, 1, std::string(c.text), CellSource::Pasted)
                .status,
            CellCommit::Applied);
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(modelState[0], 0);
        // The text is cut to the room the record has, and the status says so.
        EXPECT_EQ(statusText,
                  FillText(LoadStr(62305), {model->HeaderText(c.column),
                                            std::to_string(std::string(c.expected).size())}));
    }
    // The fixed psi texts and the index take no paste.
    for (int column : {0, 10}) {
        EXPECT_EQ(
            CommitCellValue(*model, *rules, column, 1, std::string("x"), CellSource::Pasted).status,
            CellCommit::NotApplicable);
    }
}

namespace {

// The depth of the change an edit reported, read from the flags it dropped: 0 none, 1 the saved
// flag only, 2 also the analysis, 3 also the walls. An invalid open nodes table keeps the
// analysis model from being regenerated meanwhile, so that the flags stay as the change left
// them.
int NotifiedDepth(const std::function<void()>& edit) {
    FakeGridForm nodes(&grxNod);
    nodes.badRow = 0;
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    edit();
    return modelState[0] == 1 ? 0 : modelState[6] == 1 ? 1 : modelState[3] == 1 ? 2 : 3;
}

} // namespace

// Every accepted edit of a table clears the saved flag and reports a change as deep as what it
// invalidates: 1 a saved value only, 2 the analysis, 3 also the walls.
TEST_F(CellInput, EveryEditPathMarksTheProjectModified) {
    struct Case {
        const char* table;
        std::function<void()> prepare;
        int column, row;
        const char* text;
        int depth;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"livelli", none, 1, 1, "Terreno", 1},
        {"livelli", [] { livTable[1].show3d = 3; }, 7, 1, "0", 1}, // shown in the 3D view
        {"livelli", none, 3, 1, "12", 2},
        {"livelli", none, 2, 2, "3.3", 3},
        {"nodi", none, 1, 0, "0.5", 3},
        {"pannelli", none, 12, 0, "1", 1}, // left out of the check summary
        {"pannelli", none, 6, 0, "15", 2},
        {"rinforzi", none, 5, 0, "1", 2},
        {"solai", none, 9, 0, "1", 2},
        // A first reference node: the plane is not complete, nothing is computed.
        {"rialzi",
         [] {
             solTables[1][0].raiseNodes = {-1, -1, -1};
         },
         1, 0, "1", 1},
        {"tiranti", [] { currentLiv = 3; }, 1, 0, "Catena", 1},
        {"murature", none, 2, 0, "Mattoni", 1},
        {"tipi di aperture", none, 1, 0, "Finestra", 1},
        {"carichi", none, 2, 3, "Neve alta", 1},
        {"carichi", none, 4, 3, "0.55", 2},
        {"carichi", none, 3, 3, "5", 2}, // another load type
        {"combinazioni", none, 3, 1, "1.45", 1},
        // A section to name: on an empty table there is nothing to put back to name.
        {"ribaltamento", [] { ASSERT_TRUE(InsertRib(1, &ribTemplate)); }, 1, 0, "Sezione A", 1},
        {"vulnerabilita 08", none, 2, 2, "1", 1},
        {"generali", none, 1, 0, "Casa di prova", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " column " + std::to_string(c.column));
        SetUp();
        c.prepare();
        EXPECT_EQ(NotifiedDepth([&] {
                      EXPECT_EQ(Commit(Find(c.table), c.column, c.row, c.text).status,
                                CellCommit::Applied);
                  }),
                  c.depth);
    }
    // Rows added to and taken from a catalogue renumber the types the model refers to.
    ImpGridRules decks;
    EXPECT_EQ(NotifiedDepth([&] { EXPECT_TRUE(decks.InsertRecord(1)); }), 2);
    EXPECT_EQ(NotifiedDepth([&] { EXPECT_TRUE(decks.DeleteRecord(1)); }), 2);
}

namespace {

// The numbers of a text, in order: a list of nodes or panels as the user reads it.
std::vector<long> DigitRuns(const std::string& text) {
    std::vector<long> runs;
    std::string run;
    for (char c : text + " ") {
        if (c >= '0' && c <= '9') {
            run += c;
        } else if (!run.empty()) {
            runs.push_back(std::stol(run.substr(0, 9)));
            run.clear();
        }
    }
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    return runs;
}

// A row as the user sees it.
std::vector<std::string> RowTexts(zkData& model, int row) {
    model.PrepareColumns();
    std::vector<std::string> texts;
    for (int c = 0; c < model.columnCount; ++c)
        texts.push_back(ReportCellText(model.columns[static_cast<size_t>(c)], model.Cell(c, row)));
    return texts;
}

// A block of cells copied from a spreadsheet, 60 columns by 40 rows, one of them no number.
std::string PastedBlock() {
    std::string block;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 60; ++c)
            block += (r == 20 && c == 30 ? std::string("x") : std::to_string(r * 60 + c)) +
                     (c < 59 ? "\t" : "");
        block += "\r\n";
    }
    return block;
}

} // namespace

// Every input column of every table given the same small set of texts (empty, fewer nodes than
// a list needs, a repeated node, a negative number, a fraction, past the limits, no number, a
// whole pasted block): whatever the cell shows afterwards is the text given, or the status names
// the column and says what was stored, or the cell kept its value and the status says why. A
// status that says "annullata" or "non modificato" comes with a row unchanged, and no status
// quotes more than a short part of what was given.
TEST_F(CellInput, EveryColumnTellsWhatBecameOfEveryText) {
    ScriptedHost host;
    host.decimalSeparator = ',';
    const std::string block = PastedBlock();
    // Lists and names take every text; numbers, items and ticks the ones that differ for them.
    const std::vector<std::string> texts = {"",  "1 2", "2 1", "1 1",  "1,2", "1",   "-1",
                                            "0", "2.5", "1e3", "1e-9", "1e9", "abc", block};
    const std::vector<std::string> numbers = {"",     "1",   "-1",  "2.5", "1e3",
                                              "1e-9", "1e9", "abc", block};
    for (const Table& t : kTables) {
        SetUp();
        const bool ties = std::string(t.name) == "tiranti";
        currentLiv = ties ? 3 : 1;
        if (std::string(t.name) == "vulnerabilita 96") projectSettings.normativeCode = 1;
        // The example has no overturning section: one on the first wall.
        if (std::string(t.name) == "ribaltamento" && modelCounts.ribCount == 0) {
            ASSERT_TRUE(InsertRib(1, &ribTemplate));
        }
        const auto columns = t.model();
        columns->PrepareColumns();
        for (int c = 0; c < columns->columnCount; ++c) {
            if (!columns->columns[static_cast<size_t>(c)].Editable()) continue;
            const int kind = columns->columns[static_cast<size_t>(c)].kind;
            for (const std::string& text : kind == ckText ? texts : numbers) {
                for (CellSource source : {CellSource::Typed, CellSource::Pasted}) {
                    auto model = t.model();
                    auto rules = t.rules();
                    model->PrepareColumns();
                    const ColumnDesc d = model->columns[static_cast<size_t>(c)];
                    const std::string field = model->HeaderText(c);
                    int row = 0;
                    while (row < model->rowCount &&
                           (!IsAssigned(model->Cell(c, row)) || rules->CellLocked(c, row)))
                        ++row;
                    if (row == model->rowCount) break;
                    SCOPED_TRACE(std::string(t.name) + " column " + field + " row " +
                                 std::to_string(row) +
                                 (source == CellSource::Pasted ? " pasted '" : " typed '") +
                                 text.substr(0, 20) + "'");
                    const std::vector<std::string> before = RowTexts(*model, row);
                    const CellCommitResult result =
                        CommitCellValue(*model, *rules, c, row, text, source);
                    const int at = rules->rowAfter >= 0 ? rules->rowAfter : row;
                    model->rowCount = rules->RowCount();
                    const std::vector<std::string> after = RowTexts(*model, at);
                    const std::string said = statusText;
                    // The field, the reason and at most 40 characters of the text.
                    EXPECT_LT(said.size(), 240u) << said;
                    EXPECT_NE(said.substr(0, 1), ":") << said;
                    if (said.find("annullata") != std::string::npos ||
                        said.find("non modificato") != std::string::npos ||
                        result.status != CellCommit::Applied) {
                        EXPECT_EQ(after, before) << said;
                        EXPECT_FALSE(said.empty());
                        continue;
                    }
                    const std::string& was = before[static_cast<size_t>(c)];
                    const std::string& now = after[static_cast<size_t>(c)];
                    const bool named = said.find(field) != std::string::npos;
                    double typed = 0;
                    if (d.kind == ckReal || d.kind == ckInteger) {
                        // Read as the cell reads it: an emptied cell is 0.
                        if (!ReadTypedNumber(text.empty() ? "0" : text, d.kind == ckInteger, typed))
                            continue;
                        double shown = 0;
                        if (!ReadTypedNumber(now, false, shown)) continue; // a bound in words
                        const double tolerance =
                            0.5 * std::pow(10.0, -d.decimals) + 1e-9 * std::abs(typed);
                        if (std::abs(shown - typed) > tolerance) {
                            EXPECT_TRUE(named || (now == was && !said.empty()))
                                << said << " | " << now;
                        }
                    } else if (d.kind == ckText) {
                        // A list of numbers stored in another order is the list typed; a name
                        // cut to its field is told.
                        const bool numbers =
                            DigitRuns(now) == DigitRuns(text) && !DigitRuns(now).empty();
                        if (now != text && !numbers && now == was) {
                            EXPECT_FALSE(said.empty() || said == "Attenzione") << said;
                        } else if (now != text && !numbers) {
                            EXPECT_TRUE(named) << said << " | " << now;
                        }
                    }
                }
            }
        }
    }
}

namespace {

// The first records of a catalogue renamed: the second as the first (a copied record), the
// third with no name.
template <class Record> void TwinNames(ModelTable<Record>& table) {
    if (table.count() >= 2) table[1].name = table[0].name;
    if (table.count() >= 3) table[2].name.fill(0);
}

// How many items of a list a pasted text names: those of that very text, else those of the text
// with blanks around it and the letters' case not counting.
size_t ItemsNamed(const std::vector<std::string>& items, const std::string& text) {
    auto key = [](std::string s) {
        const size_t first = s.find_first_not_of(" \t");
        s = first == std::string::npos ? ""
                                       : s.substr(first, s.find_last_not_of(" \t") - first + 1);
        for (char& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    const auto exact = std::count(items.begin(), items.end(), text);
    if (exact > 0) return static_cast<size_t>(exact);
    return static_cast<size_t>(std::count_if(
        items.begin(), items.end(), [&](const std::string& i) { return key(i) == key(text); }));
}

} // namespace

// A list cell copied in this program and pasted is the record copied, whatever its name: in
// every drop-down column, with two items of one name (a copied record), one with no name and
// distinct ones, the paste stores what picking that item from the list stores. A paste of the
// text alone (from outside the program) takes the one item of that name, refuses a name that
// more items have with the items named, and an empty text as no text.
TEST_F(CellInput, PastedListItemsAreTheRecordsCopied) {
    ScriptedHost host;
    int columns = 0, twins = 0, blanks = 0;
    for (const Table& t : kTables) {
        SetUp();
        TwinNames(impTable), TwinNames(corTable), TwinNames(murTable), TwinNames(aprTable);
        TwinNames(ripTable), TwinNames(armTable), TwinNames(fndTable), TwinNames(trvTable);
        currentLiv = std::string(t.name) == "tiranti" ? 3 : 1;
        if (std::string(t.name) == "vulnerabilita 96") projectSettings.normativeCode = 1;
        auto probe = t.model();
        auto probeRules = t.rules();
        probe->PrepareColumns();
        for (int c = 0; c < probe->columnCount; ++c) {
            const ColumnDesc& d = probe->columns[static_cast<size_t>(c)];
            if (!d.Editable() || d.kind != ckList || !d.list) continue;
            int row = 0;
            while (row < probe->rowCount &&
                   (!IsAssigned(probe->Cell(c, row)) || probeRules->CellLocked(c, row)))
                ++row;
            if (row == probe->rowCount) continue;
            ++columns;
            const std::vector<std::string> items = d.list->items;
            const CellValue original = probe->Cell(c, row);
            // The row after a value is given (picked from the list, or pasted) and the status.
            auto give = [&](const CellValue& value, CellSource source) {
                auto model = t.model();
                auto rules = t.rules();
                const std::vector<std::string> rowBefore = RowTexts(*model, row);
                CommitCellValue(*model, *rules, c, row, value, source);
                struct {
                    std::vector<std::string> before, row;
                    std::string said;
                    std::vector<uint8_t> project; // as a save writes it
                } after{rowBefore, RowTexts(*model, row), statusText, {}};
                EXPECT_TRUE(BuildProjectImage(after.project));
                // Picked back, for the next value.
                auto back = t.model();
                auto backRules = t.rules();
                CommitCellValue(*back, *backRules, c, row, original);
                return after;
            };
            for (size_t k = 0; k < items.size() && k < 6; ++k) {
                const size_t named = ItemsNamed(items, items[k]);
                twins += named > 1, blanks += items[k].empty();
                SCOPED_TRACE(std::string(t.name) + " column " + probe->HeaderText(c) + " item " +
                             std::to_string(k) + " '" + items[k] + "'");
                const auto picked = give(int32_t(k), CellSource::Typed);
                // Copied as this program copies it, from this column of any table of the kind.
                auto source = t.model();
                const std::string copied = CopiedItemData(*source, c, int32_t(k));
                ASSERT_FALSE(copied.empty());
                auto target = t.model();
                const int index = CopiedItemIndex(*target, c, copied);
                EXPECT_EQ(index, static_cast<int>(k));
                const auto copy = give(int32_t(index), CellSource::Pasted);
                EXPECT_EQ(copy.row, picked.row);
                EXPECT_TRUE(copy.project == picked.project);
                // The text alone.
                const auto pasted = give(items[k], CellSource::Pasted);
                if (items[k].empty()) {
                    EXPECT_EQ(pasted.row, pasted.before);
                    EXPECT_EQ(pasted.said, LoadStr(61209));
                } else if (named == 1) {
                    EXPECT_EQ(pasted.row, picked.row);
                    EXPECT_TRUE(pasted.project == picked.project);
                } else {
                    EXPECT_EQ(pasted.row, pasted.before);
                    EXPECT_NE(pasted.said.find("\xE8 il nome di pi\xF9 voci dell'elenco"),
                              std::string::npos)
                        << pasted.said;
                    EXPECT_NE(pasted.said.find(probe->HeaderText(c)), std::string::npos);
                }
            }
        }
    }
    // Every kind of list was met: the catalogues' lists with twins and a blank name among them.
    EXPECT_GE(columns, 20);
    EXPECT_GT(twins, 10);
    EXPECT_GT(blanks, 5);
}

// The identity a copy carries holds only where it is the same: another column of a list of the
// same names, a list changed since the copy, and data that is not ours are read by the text.
TEST_F(CellInput, CopiedItemsElsewhereArePastedByTheirName) {
    auto floors = std::make_unique<TdtSol>(true);
    auto panels = std::make_unique<TdtPan>(true);
    const int type = 2, ring = 10;
    ASSERT_GE(modelCounts.impCount, 2);
    const std::string copied = CopiedItemData(*floors, type, int32_t{1});
    EXPECT_EQ(CopiedItemIndex(*floors, type, copied), 1);
    EXPECT_EQ(CopiedItemIndex(*panels, ring, copied), -1);
    EXPECT_EQ(CopiedItemIndex(*floors, type + 1, copied), -1);
    // Numbers that are no list cell's: none is copied.
    EXPECT_EQ(CopiedItemData(*floors, 3, 1.5), "");
    EXPECT_EQ(CopiedItemData(*floors, type, int32_t{999}), "");
    for (const std::string& hostile :
         {std::string(), std::string("x"), copied + " 1",
          copied.substr(0, copied.size() - 1) + "9999", copied.substr(0, copied.size() - 1) + "-1",
          copied + std::string(200, '0'), std::string("vak2000-list-item   ")})
        EXPECT_EQ(CopiedItemIndex(*floors, type, hostile), -1) << hostile;
    // A deck renamed after the copy: the list is another.
    impTable[0].name[0] = static_cast<char>(impTable[0].name[0] ^ 1);
    EXPECT_EQ(CopiedItemIndex(*floors, type, copied), -1);
}

namespace {

// A table of four columns whose rules store other than they are given: a real rounded to a
// whole number (and 5 not at all), a list item always the first, a tick never, a text cut to
// three letters. The names are those of the panels' columns.
enum { rbReal, rbList, rbCheck, rbText };
struct Stored {
    double real = 1;
    int32_t item = 1;
    bool tick = false;
    std::string text = "abc";
};

class ReadBackTable : public zkData {
public:
    explicit ReadBackTable(Stored& stored) : m_stored(stored) {
        auto items = std::make_shared<ColumnList>();
        items->items = {"primo", "secondo"};
        const std::array<ColumnDesc, 4> columns = {{{ckReal, ucMetre, 8, -10, 10, 2, 0, 1, nullptr},
                                                    {ckList, 0, 8, 0, 0, 0, 0, 0, items},
                                                    {ckCheck, 0, 4, 0, 0, 0, 0, 2, nullptr},
                                                    {ckText, 0, 8, 0, 0, 0, 0, 0, nullptr}}};
        SetTable(columns, 1, "t", 20414, 20434);
    }
    void GetCell(int column, int row, bool&, CellValue& value) override {
        if (row != 0) return;
        switch (column) {
        case rbReal:
            value = m_stored.real;
            break;
        case rbList:
            value = m_stored.item;
            break;
        case rbCheck:
            value = m_stored.tick;
            break;
        case rbText:
            value = m_stored.text;
            break;
        }
    }

private:
    Stored& m_stored;
};

class ReadBackRules : public GridRules {
public:
    explicit ReadBackRules(Stored& stored) : m_stored(stored) {}
    int SetCellValue(int column, int, const CellValue& value) override {
        double v = 0;
        switch (column) {
        case rbReal:
            if (ValueNumber(value, v) && v != 5) m_stored.real = std::round(v);
            break;
        case rbList:
            m_stored.item = 0;
            break;
        case rbCheck:
            m_stored.tick = false;
            break;
        case rbText:
            m_stored.text = ValueText(value).substr(0, 3);
            break;
        }
        return 0;
    }
    int CurrentRow() const override { return 1; }
    int RowCount() const override { return 1; }
    std::string Title() const override { return "t"; }

private:
    Stored& m_stored;
};

} // namespace

// What a cell shows after an edit is read back and told when it is not what was given: the
// value stored (with the column's decimals, the user's separator and unit), a value not taken,
// a text cut. Nothing is said of a value stored as given.
TEST_F(CellInput, TheCellReadBackTellsWhatWasStored) {
    ScriptedHost host;
    host.decimalSeparator = ',';
    Stored stored;
    ReadBackTable table(stored);
    ReadBackRules rules(stored);
    const auto name = [&](int column) { return table.HeaderText(column); };
    const struct {
        const char* what;
        int column;
        CellValue given;
        std::string said;
    } cases[] = {
        {"a real rounded", rbReal, std::string("2,6"),
         FillText(LoadStr(62301), {name(rbReal), "3,00 m"})},
        {"a real as given", rbReal, std::string("4"), ""},
        {"a real not taken", rbReal, std::string("5"), FillText(LoadStr(62302), {name(rbReal)})},
        {"another item", rbList, int32_t{1}, FillText(LoadStr(62301), {name(rbList), "primo"})},
        {"the item given", rbList, int32_t{0}, ""},
        {"a tick not taken", rbCheck, true, FillText(LoadStr(62302), {name(rbCheck)})},
        {"a text cut", rbText, std::string("abcdef"),
         FillText(LoadStr(62305), {name(rbText), "3"})},
        {"a name on one line", rbText, std::string("a\tb"),
         FillText(LoadStr(62323), {name(rbText)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(name(c.column).empty());
        EXPECT_EQ(CommitCellValue(table, rules, c.column, 0, c.given).status, CellCommit::Applied);
        EXPECT_EQ(statusText, c.said);
    }
    EXPECT_EQ(stored.text, "a b");
}
