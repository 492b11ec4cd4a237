// A footing typed narrower than the eccentricity of its load, on the example house through the
// main window: its resultant falls outside the base, so no soil pressure stands under it. Its
// static and seismic checks fail, and the foundation table, both summaries and the report's
// conclusions say so; the footings whose resultant stays inside keep their figures.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>
#include <vector>

#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "drawings/U2dpianta.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbQuadri.h"
#include "shell/Unflux.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/ReportSentences.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

class FootingOutside : public HazardGridProject {
protected:
    // Dati > Pannelli at level 0, each footing's width typed in its row and confirmed by Enter.
    static void TypeWidths(const std::vector<const char*>& widths) {
        ASSERT_TRUE(Run(C::D_Pannelli));
        TzkGrid* pan = Grid(grxPan);
        ASSERT_NE(pan, nullptr);
        for (int guard = 0; currentLiv > 0 && guard < 20; ++guard) {
            PostFormRequest(grxPan, rqPrevLevel);
            Flush();
        }
        ASSERT_EQ(pan->windowTitle().toStdString(), "Pannelli al livello 0");
        ASSERT_EQ(pan->Grid->RowCount(), static_cast<int>(widths.size()));
        for (int r = 0; r < pan->Grid->RowCount(); ++r)
            ASSERT_NO_FATAL_FAILURE(KeysIntoCell(pan, kWidth, r, widths[static_cast<size_t>(r)]));
        CloseForm(grxPan);
        Flush();
    }
    // Risultati > Fondazione, every cell's text and alert.
    static std::vector<std::vector<std::string>> FoundationTable() {
        std::vector<std::vector<std::string>> rows;
        if (!Run(C::R_Fondazione)) return rows;
        TzkGrid* f = Grid(grxVerFnd);
        if (!f) return rows;
        f->Reload();
        Flush();
        for (int r = 0; r < f->Grid->RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < f->Grid->ColumnCount(); ++c)
                row.push_back(ToCp1252(f->Grid->CellText(c, r)) +
                              (f->Grid->Cell(c, r).alert ? " !" : ""));
            rows.push_back(row);
        }
        return rows;
    }
    // The report's conclusions as the page printer receives them.
    static std::string Conclusions() {
        std::string all;
        for (const std::string& line : ::Conclusions())
            all += line + "\n";
        return all;
    }
    static constexpr int kWidth = 3;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Every footing of level 0 typed 120 cm wide, then the footing of wall 2 (row 3, under the
// 40 cm wall) typed 6: its load's resultant lies 4.9 cm off its axis statically and 3.9 cm
// under the earthquake, past B/2 = 3 cm. The triangle formula would give D = 1.5 (3 - 4.9) L < 0,
// a negative pressure and a factor above 1: the footing passed, and the building's seismic
// foundation factor rose. Now its checks fail and every view says why; the other rows of the
// footings keep their pressures; under both codes, in both unit systems.
TEST_F(FootingOutside, AFootingNarrowerThanItsLoadsEccentricityFailsInEveryView) {
    const std::vector<const char*> wide(10, "120");
    std::vector<const char*> narrow = wide;
    narrow[2] = "6";
    const std::string word = LoadStr(22443);
    for (short code : {0, 1}) {
        SCOPED_TRACE(code);
        ScriptedDialogs dialogs;
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SetNormativeCode(code);
        Flush();
        const bool seismic = SeismicZone() > 0;
        if (code == 0) {
            ASSERT_TRUE(seismic);
        }
        ASSERT_NO_FATAL_FAILURE(TypeWidths(wide));
        ASSERT_TRUE(Analyse());
        ASSERT_EQ(FoundationTable().size(), 20u);
        auto* qst = dynamic_cast<TtbQst*>(FormWidget(tbQst));
        ASSERT_NE(qst, nullptr);
        EXPECT_EQ(qst->Fpf->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_TRUE(qst->Fpf->toolTip().isEmpty());
        const std::string conclusionsBefore = Conclusions();
        EXPECT_TRUE(Contains(conclusionsBefore, "in fondazione per sole azioni statiche"));
        EXPECT_FALSE(Contains(conclusionsBefore, "esterna alla base")) << conclusionsBefore;

        ASSERT_NO_FATAL_FAILURE(TypeWidths(narrow));
        ASSERT_TRUE(Analyse());
        const int16_t projectUnits = unitSystem;
        for (int16_t units : {projectUnits, int16_t(1 - projectUnits)}) {
            SCOPED_TRACE(units);
            unitSystem = units;
            const auto after = FoundationTable();
            ASSERT_EQ(after.size(), 20u);
            for (size_t r = 0; r < after.size(); ++r) {
                SCOPED_TRACE(r);
                // No pressure is shown below zero.
                for (int c : {7, 8})
                    EXPECT_NE(after[r][size_t(c)].front(), '-');
                if (r / 2 != 2) {
                    // The others stand on their bases: pressures, no word.
                    for (int c : {7, 8})
                        EXPECT_FALSE(Contains(after[r][size_t(c)], "n.v."));
                    continue;
                }
                const bool seismicRow = r % 2 == 1;
                if (seismicRow && !seismic) continue;
                // e < 0: the left edge is the loaded one, and says why.
                if (code == 0) {
                    EXPECT_EQ(after[r][6], seismicRow ? "-3.9" : "-4.9");
                }
                EXPECT_EQ(after[r][6].front(), '-');
                EXPECT_EQ(after[r][7], word + " !");
                EXPECT_EQ(after[r][8], "n.v. !");
                if (seismicRow) {
                    EXPECT_EQ(after[r][9], "0.00 !");
                }
            }
        }
        unitSystem = projectUnits;
        // The static summary: the ratio past its limit, in red, as a section that cannot be
        // checked reads; the seismic one: a factor 0.
        PostFormRequest(tbQst, rqRefresh);
        Flush();
        EXPECT_EQ(ToCp1252(qst->Fpf->text()), "1.20");
        EXPECT_EQ(qst->Fpf->palette().color(QPalette::WindowText), QColor(Qt::red));
        const std::string why = FillText(LoadStr(50228), {"1"});
        EXPECT_EQ(ToCp1252(qst->Fpf->toolTip()), why);
        if (seismic) {
            auto* qph = dynamic_cast<TtbQph*>(FormWidget(tbQph));
            ASSERT_NE(qph, nullptr);
            QLabel* factor = code == 0 ? qph->Fvpf : qph->Fcpf;
            EXPECT_EQ(ToCp1252(factor->text()), "0.00");
            EXPECT_EQ(factor->palette().color(QPalette::WindowText), QColor(Qt::red));
            EXPECT_EQ(ToCp1252(factor->toolTip()), why);
        }
        // The check map's query of the footing, its third segment of level 0.
        const int32_t shownCheck = currentCheck;
        for (int check : {ckStaticFoundation, ckSeismicFoundation}) {
            if (check == ckSeismicFoundation && !seismic) continue;
            currentCheck = check;
            bool alarm = false;
            EXPECT_TRUE(Contains(VerifDemandQuery(0, 3, alarm), "risultante esterna alla base"));
            EXPECT_FALSE(Contains(VerifDemandQuery(0, 2, alarm), "Non verificabile"));
        }
        currentCheck = shownCheck;
        const std::string conclusions = Conclusions();
        EXPECT_TRUE(Contains(conclusions, FillFormat(LoadStr(50217), {"120.00", LoadStr(50212)})))
            << conclusions;
        EXPECT_TRUE(Contains(conclusions, FillFormat(LoadStr(50228), {"1"}))) << conclusions;
        if (seismic) {
            EXPECT_TRUE(
                Contains(conclusions, FillFormat(LoadStr(50218), {"120.00", LoadStr(50212)})));
        }
    }
}
