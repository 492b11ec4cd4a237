// What a table shows as not applying is not in force: a ring beam of kind "nullo" restrains no
// wall, and a check a site does not call for is not listed as made.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <algorithm>
#include <string>
#include <vector>

#include "grids/Udtreport.h"
#include "grids/Udtrib.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ExampleProgram.h"
#include "tests/support/NonSeismicSite.h"

namespace {

using C = CommandId;

// Columns of the ring-beam table.
constexpr int kCorName = 1, kCorKind = 2, kCorConstraint = 7;

// Every result the analysis gives the walls' out-of-plane and overturning checks, and the
// summary of every check: the same numbers are the same verdicts wherever they are shown.
std::vector<double> WallResults() {
    std::vector<double> v;
    for (const CheckSummaryRec& s : checkSummary) {
        v.push_back(s.worstRatio);
        v.push_back(s.minimum);
    }
    if (!analisi) return v;
    for (int l = 0; l < static_cast<int>(analisi->elementChecks.size()); ++l) {
        for (const ElementCheckRec& e : analisi->elementChecks[static_cast<size_t>(l)]) {
            v.push_back(ElementCheckLimit(e, ckSeismicOutOfPlane));
            for (int kind : {ckOutOfPlaneCompression, ckSeismicOutOfPlane, ckStaticOverturning,
                             ckSeismicOverturning}) {
                double c = 0, d = 0;
                ElementUtilisation(e, kind, l, c, d);
                v.push_back(d / c);
            }
        }
    }
    return v;
}

} // namespace

class ShownInForce : public ExampleProgram {
protected:
    // In the ring-beam table, the example's concrete ring beam given the first item of a list
    // column by its digit key, as the user picks it; the row it is on.
    static int PickFirstItemOfTheRingBeam(int column) {
        if (!Run(C::D_Cordoli)) return -1;
        TzkGrid* w = Grid(grxCor);
        if (!w) return -1;
        for (int row = 0; row < Rows(w); ++row) {
            if (w->Grid->CellText(kCorName, row) != QStringLiteral("Cordolo CA 30x25")) continue;
            w->Grid->SelectCell(column, row);
            KeyIntoGrid(w->Grid, Qt::Key_1);
            Flush();
            return row;
        }
        return -1;
    }
    // The report's own tables of the checks list no seismic check, and the static overturning
    // check once.
    static void ExpectNoSeismicCheckListed() {
        TdtQvix checks;
        std::vector<std::string> names;
        for (int row = 0; row < checks.rowCount; ++row)
            names.push_back(ReportCellText(checks.columns[0], checks.Cell(0, row)));
        const std::string seismic = LoadStr(60371);
        for (const std::string& name : names)
            EXPECT_EQ(name.find(seismic), std::string::npos) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), LoadStr(30309)), 1);
        EXPECT_EQ(TdtQvas().rowCount, 0);
        for (const CheckSummaryRec& s : checkSummary)
            EXPECT_FALSE(s.active && s.seismicCheck);
    }
    // The example opened again from its copy, the changes of the last case dropped.
    void OpenTheExampleAgain(ScriptedDialogs& dialogs) {
        delete frmMain;
        Flush();
        dialogs.answers.clear();
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    }
};

// A ring beam typed "nullo" shows "-" for its restraint and force: it restrains its walls no
// more than one whose restraint is "Libero", which clears them. The kind was read by no rule of
// the analysis, which kept the stored restraint and force: the worst ratio of the example's
// seismic out-of-plane check stayed 1,04 where a free top gives 7,66.
TEST_F(ShownInForce, ARingBeamOfKindNulloRestrainsNoWall) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    const std::vector<double> restrained = WallResults();

    ASSERT_NO_FATAL_FAILURE(OpenTheExampleAgain(dialogs));
    const int row = PickFirstItemOfTheRingBeam(kCorKind);
    ASSERT_GE(row, 0);
    const CorRec& cor = corTable[row];
    EXPECT_EQ(cor.corKind, 0);
    // The table shows nothing of it in force; the stored values stay for a kind given back.
    TzkGrid* w = Grid(grxCor);
    for (int c = kCorKind + 1; c <= kCorConstraint; ++c)
        EXPECT_TRUE(w->Grid->CellText(c, row).isEmpty()) << c;
    EXPECT_EQ(cor.constraint, 1);
    EXPECT_EQ(cor.limitTransverseForce, 3000);
    // The kind is a change to the analysis: its results went.
    EXPECT_EQ(modelState[6], 0);
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    const std::vector<double> none = WallResults();
    const double noneWorst = checkSummary[ckSeismicOutOfPlane].worstRatio;

    ASSERT_NO_FATAL_FAILURE(OpenTheExampleAgain(dialogs));
    ASSERT_EQ(PickFirstItemOfTheRingBeam(kCorConstraint), row);
    EXPECT_EQ(corTable[row].constraint, 0);
    EXPECT_EQ(corTable[row].limitTransverseForce, 0);
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    const std::vector<double> free = WallResults();

    EXPECT_EQ(none, free);
    EXPECT_NE(none, restrained);
    EXPECT_NEAR(noneWorst, 7.66, 0.005);
}

// Under D.M. 1996 zone 0, a site of D.M. 1987, no seismic check is made: the summary of the
// checks the report prints lists none, the sections' seismic overturning included, which it
// listed as made ("Ribaltamento pareti sismica ... 0.00 si"); the static one stays.
TEST_F(ShownInForce, ANonSeismicSiteListsNoSeismicCheck) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(nonseismic::Dm1996));
    ASSERT_EQ(SeismicZone(), 0);
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    ASSERT_GT(modelCounts.ribCount, 0);

    ASSERT_NO_FATAL_FAILURE(ExpectNoSeismicCheckListed());

    // A file an earlier release saved so, the check active, opened: listed no more.
    checkSummary[ckSeismicOverturning].active = 1;
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(OpenThroughTheDialog(m_project));
    ASSERT_EQ(modelState[6], 1);
    ASSERT_NO_FATAL_FAILURE(ExpectNoSeismicCheckListed());
}

// On a site that calls for no seismic check, D.M. 1996 zone 0 (a site of D.M. 1987) or NTC 2008
// "non sismica", Risultati > Ribaltamento and the report's table of the sections show the static
// check alone: no "sismica" row part, no seismic moments or factor. They showed "sismica" with a
// factor over 10 on every section; the example's own site shows them.
TEST_F(ShownInForce, ANonSeismicSiteShowsNoSeismicFactorOfTheSections) {
    ScriptedDialogs dialogs;
    struct Case {
        const char* name;
        int code; // the button of Contesto normativo, -1 to keep the example's
        bool seismic;
    };
    const Case cases[] = {{"the example's site", -1, true},
                          {"D.M. 1996 zone 0", 1, false},
                          {"NTC 2008 non sismica", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenTheExampleAgain(dialogs));
        if (c.code >= 0) {
            ASSERT_NO_FATAL_FAILURE(
                nonseismic::MakeTheSiteNonSeismic(static_cast<nonseismic::Code>(c.code)));
        }
        ASSERT_EQ(SeismicZone() != 0, c.seismic);
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        ASSERT_TRUE(Run(C::R_Ribaltamento));
        TzkGrid* w = Grid(grxRib);
        ASSERT_NE(w, nullptr);
        ASSERT_GT(Rows(w), 0);
        const QString seismicPart = QString::fromStdString(LoadStr(22345));
        bool shown = false;
        for (int row = 0; row < Rows(w); ++row)
            for (int col = 0; col < w->Grid->ColumnCount(); ++col)
                shown = shown || w->Grid->CellText(col, row) == seismicPart;
        EXPECT_EQ(shown, c.seismic);
        EXPECT_EQ(w->Grid->ColumnCount(), c.seismic ? 13 : 8);
        // The report's table, as the report reads it.
        TdtRib report;
        report.PrepareColumns();
        EXPECT_EQ(report.columnCount, w->Grid->ColumnCount());
        const std::string header = LoadStr(report.headerBase + report.columnCount - 1);
        EXPECT_EQ(header == LoadStr(22311 + 12), c.seismic) << header;
    }
}

// Risultati > Ribaltamento left open while the site turns "non sismica" in Parametri sismici,
// then analysed, then the site made seismic again: the open table follows the site each time,
// without the seismic columns and factor on the site that calls for none, with them again on
// the seismic one, and shows what the same table opened afresh shows.
TEST_F(ShownInForce, TheOpenSectionsTableFollowsTheSiteTurningNonSeismic) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_TRUE(Run(C::R_Ribaltamento));
    TzkGrid* w = Grid(grxRib);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Grid->ColumnCount(), 13);
    const int zone = SeismicZone();
    ASSERT_NE(zone, 0);
    ASSERT_TRUE(Run(C::A_ParSismici));
    auto* site = dynamic_cast<TtbSismici*>(FormWidget(tbSismici));
    ASSERT_NE(site, nullptr);
    const int seismicItem = site->CmbZona08->currentIndex();
    const QString seismicPart = QString::fromStdString(LoadStr(22345));
    // The table as it shows, and as it shows opened afresh.
    const auto shown = [&] {
        std::vector<std::vector<std::string>> rows;
        TzkGrid* g = Grid(grxRib);
        for (int row = 0; g && row < Rows(g); ++row)
            rows.push_back(RowTexts(g, row));
        return rows;
    };
    // Left open, the table shows the site's columns; after the analysis what the table opened
    // afresh shows.
    const auto expectShown = [&](bool seismic) {
        TzkGrid* g = Grid(grxRib);
        ASSERT_EQ(g, w);
        EXPECT_EQ(g->Grid->ColumnCount(), seismic ? 13 : 8);
        bool any = false;
        for (int row = 0; row < Rows(g); ++row)
            for (int col = 0; col < g->Grid->ColumnCount(); ++col)
                any = any || g->Grid->CellText(col, row) == seismicPart;
        EXPECT_EQ(any, seismic && modelState[6]);
        if (!modelState[6]) return;
        const auto open = shown();
        CloseForm(grxRib);
        Flush();
        ASSERT_TRUE(Run(C::R_Ribaltamento));
        EXPECT_EQ(shown(), open);
        w = Grid(grxRib);
    };
    for (const bool seismic : {false, true}) {
        SCOPED_TRACE(seismic ? "seismic again" : "non sismica");
        site->CmbZona08->setCurrentIndex(seismic ? seismicItem : 0);
        emit site->CmbZona08->activated(seismic ? seismicItem : 0);
        Flush();
        ASSERT_EQ(SeismicZone() != 0, seismic);
        ASSERT_NO_FATAL_FAILURE(expectShown(seismic));
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_NO_FATAL_FAILURE(expectShown(seismic));
    }
}
