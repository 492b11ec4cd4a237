// Overturning sections after an edit between two analyses, through the main window: the
// analysis's own sections follow the walls as they are now, made afresh as a fresh analysis of
// the same data makes them; a section the user typed keeps its name and its place, found on the
// walls by where it stands; one whose wall is gone is told, not kept blank.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unverif.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ExampleProgram.h"

namespace {

using C = CommandId;
using Table = std::vector<std::vector<std::string>>;

// Columns of the overturning table and of the panels table.
constexpr int kRibName = 1, kRibX = 3, kRibCondition = 4;
constexpr int kPanNodes = 1, kPanType = 2, kPanThickness = 3, kPanRingBeam = 10;

// A panel as the Pannelli table shows it: its nodes, type, thickness and ring beam.
struct PanelShown {
    QString nodes, type, thickness, ringBeam;
};

// Where a section stands in plan, to the centimetre.
struct Point {
    long x, y;
    bool operator==(const Point&) const = default;
};
Point PlaceOf(const RibRec& r) {
    WallLine line;
    if (!WallLineOf(r.wall, line)) return {-1, -1};
    const double a = r.x * 10.0;
    return {std::lround((line.x0 + a * line.cos) / 10), std::lround((line.y0 + a * line.sin) / 10)};
}

const RibRec* SectionNamed(const std::string& name) {
    for (const RibRec& r : ribTable)
        if (binio::GetText(r.name) == name) return &r;
    return nullptr;
}

// A length of the table moved by 10 cm, in the separator it was shown with.
QString TenCentimetresOn(QString shown) {
    const bool comma = shown.contains(',');
    const double metres = shown.replace(',', '.').toDouble() + 0.10;
    QString text = QString::number(metres, 'f', 2);
    return comma ? text.replace('.', ',') : text;
}

} // namespace

class SectionsAfterEdits : public ExampleProgram {
protected:
    // The overturning table as it shows.
    static Table ShownSections() {
        Table rows;
        if (!Run(C::R_Ribaltamento)) return rows;
        TzkGrid* w = Grid(grxRib);
        for (int row = 0; w && row < Rows(w); ++row)
            rows.push_back(RowTexts(w, row));
        return rows;
    }
    static TzkGrid* RibGrid() { return Run(C::R_Ribaltamento) ? Grid(grxRib) : nullptr; }
    // Types into a cell of the overturning table, as the user does.
    static void TypeIntoSection(int column, int row, const QString& text) {
        TzkGrid* w = RibGrid();
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(column, row);
        ASSERT_TRUE(w->Grid->StartEdit());
        TypeIntoGrid(w->Grid, text);
    }
    // The Pannelli table on level l, reached by the main window's level buttons.
    static TzkGrid* PanelsOfLevel(int l) {
        if (!Run(C::D_Pannelli)) return nullptr;
        for (int i = 0; i < kMaxLiv && currentLiv > l; ++i)
            frmMain->Execute(C::BtnInferiore);
        for (int i = 0; i < kMaxLiv && currentLiv < l; ++i)
            frmMain->Execute(C::BtnSuperiore);
        Flush();
        return currentLiv == l ? Grid(grxPan) : nullptr;
    }

    // On every level, from the top, the panels of wall 1 (0-based wall 0 before the first
    // deletion) as the table shows them, then deleted with the Delete key, Yes to the question
    // about their openings; before the last one goes, with the wall, the project is saved and
    // opened again.
    void DeleteWallOne(ScriptedDialogs& dialogs, std::vector<std::vector<PanelShown>>& shown) {
        const int levels = modelCounts.livCount;
        shown.assign(static_cast<size_t>(levels), {});
        for (int l = 0; l < levels; ++l) {
            TzkGrid* p = PanelsOfLevel(l);
            ASSERT_NE(p, nullptr);
            for (int row = Rows(p) - 1; row >= 0; --row) {
                if (ParOfPan(l, row) != 0) continue;
                shown[static_cast<size_t>(l)].push_back(
                    {p->Grid->CellText(kPanNodes, row), p->Grid->CellText(kPanType, row),
                     p->Grid->CellText(kPanThickness, row), p->Grid->CellText(kPanRingBeam, row)});
            }
        }
        for (int l = levels - 1; l >= 0; --l) {
            for (const PanelShown& panel : shown[static_cast<size_t>(l)]) {
                if (l == 0 && &panel == &shown[0].back()) {
                    ASSERT_TRUE(Run(C::F_Salva));
                    ASSERT_TRUE(OpenThroughTheDialog(m_project));
                }
                TzkGrid* p = PanelsOfLevel(l);
                ASSERT_NE(p, nullptr);
                const int before = Rows(p);
                int row = 0;
                while (row < before && p->Grid->CellText(kPanNodes, row) != panel.nodes)
                    ++row;
                ASSERT_LT(row, before);
                p->Grid->SelectCell(kPanNodes, row);
                // A panel with openings goes once the user agrees to lose them.
                dialogs.answers = {PAnswer::Yes};
                KeyIntoGrid(p->Grid, Qt::Key_Delete);
                Flush();
                dialogs.answers.clear();
                ASSERT_EQ(Rows(Grid(grxPan)), before - 1) << statusText;
            }
        }
    }
    // The panels put back, each a row inserted with the Insert key, its nodes and thickness
    // typed, its type and ring beam pasted as the table showed them.
    static void PutBack(const std::vector<std::vector<PanelShown>>& shown) {
        for (int l = 0; l < static_cast<int>(shown.size()); ++l) {
            for (const PanelShown& panel : shown[static_cast<size_t>(l)]) {
                TzkGrid* p = PanelsOfLevel(l);
                ASSERT_NE(p, nullptr);
                p->Grid->SelectCell(kPanNodes, 0);
                KeyIntoGrid(p->Grid, Qt::Key_Insert);
                const auto type = [&](int column, const QString& text) {
                    p = Grid(grxPan);
                    p->Grid->SelectCell(column, 0);
                    ASSERT_TRUE(p->Grid->StartEdit());
                    TypeIntoGrid(p->Grid, text);
                    Flush();
                };
                const auto paste = [&](int column, const QString& text) {
                    p = Grid(grxPan);
                    p->Grid->SelectCell(column, 0);
                    QApplication::clipboard()->setText(text);
                    KeyIntoGrid(p->Grid, Qt::Key_V, Qt::ControlModifier);
                    Flush();
                };
                ASSERT_NO_FATAL_FAILURE(type(kPanNodes, panel.nodes));
                paste(kPanType, panel.type);
                ASSERT_NO_FATAL_FAILURE(type(kPanThickness, panel.thickness));
                paste(kPanRingBeam, panel.ringBeam);
                p = Grid(grxPan);
                EXPECT_EQ(p->Grid->CellText(kPanNodes, 0), panel.nodes);
                EXPECT_EQ(p->Grid->CellText(kPanType, 0), panel.type);
                EXPECT_EQ(p->Grid->CellText(kPanRingBeam, 0), panel.ringBeam);
            }
        }
    }

    // The project saved and analysed; then opened afresh and analysed, as the same data gives
    // it: the same sections, names and results, the same smallest factor.
    void ExpectAsAFreshAnalysis(ScriptedDialogs& dialogs) {
        ASSERT_EQ(modelState[5], 1);
        // What the save writes: the user's sections alone, each on a wall of the model now.
        // The table of results opens after the analysis only.
        ASSERT_NO_FATAL_FAILURE(ExpectOnTheirWalls());
        for (const RibRec& r : ribTable)
            EXPECT_TRUE(IsUsersSection(r)) << binio::GetText(r.name);
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        const Table edited = ShownSections();
        const double smallest = checkSummary[ckSeismicOverturning].minimum;
        ASSERT_NO_FATAL_FAILURE(ExpectOnTheirWalls(edited));

        dialogs.answers = {PAnswer::No};
        ASSERT_TRUE(OpenThroughTheDialog(m_project));
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        EXPECT_EQ(ShownSections(), edited);
        EXPECT_EQ(checkSummary[ckSeismicOverturning].minimum, smallest);
    }
    // The user's sections where they were typed: the named one with its name, the moved one
    // with the label of the wall it is on now, both computed.
    static void ExpectTheUsersSections(const Point& named, const Point& moved) {
        const RibRec* mine = SectionNamed("mia");
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(PlaceOf(*mine), named);
        EXPECT_EQ(mine->state, 2);
        const auto it = std::find_if(ribTable.begin(), ribTable.end(), [&](const RibRec& r) {
            return PlaceOf(r) == moved && r.typed;
        });
        ASSERT_NE(it, ribTable.end());
        EXPECT_EQ(binio::GetText(it->name), RibLabel(it->wall, it->x));
        EXPECT_EQ(it->state, 2);
    }

    // Every section lies on a wall of the model within its length; one labelled names its
    // wall and abscissa. After an analysis, when the table shows them, each has its results
    // or says it has none.
    static void ExpectOnTheirWalls(const Table& shown = {}) {
        const bool analysed = !shown.empty();
        if (analysed) {
            ASSERT_EQ(static_cast<int>(shown.size()), modelCounts.ribCount);
        }
        for (int i = 0; i < modelCounts.ribCount; ++i) {
            const RibRec& r = ribTable[i];
            SCOPED_TRACE(binio::GetText(r.name));
            WallLine line;
            ASSERT_TRUE(r.wall >= 0 && r.wall < modelCounts.parCount && WallLineOf(r.wall, line));
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x * 10.0, line.length);
            if (binio::GetText(r.name).starts_with("Par.")) {
                EXPECT_EQ(binio::GetText(r.name), RibLabel(r.wall, r.x));
            }
            if (analysed && r.state < 2) {
                EXPECT_EQ(shown[static_cast<size_t>(i)][kRibCondition], LoadStr(65101));
            }
        }
    }
};

// The example analysed; three sections typed: one named on the last wall, one moved 10 cm on
// another, one named on wall 1. The panels of wall 1 are deleted on every level in the Pannelli
// table (the project saved and opened again before the last panel goes, with the wall), the
// project saved and analysed again; then the wall is put back, the project saved and analysed
// again. Each time the same file opened afresh and analysed gives the same table and
// the same smallest factor, and the user's sections stand where they were typed. The sections
// used to stay on their old wall numbers: after the deletion 15 kept, 9 of them blank, "Par.1
// x=627" on a wall 800 cm long and the new walls without any; after the wall was put back 4
// without results, the wall put back without any and the smallest factor 5,306 where a fresh
// analysis gives 5,111.
TEST_F(SectionsAfterEdits, PanelsOfAWallDeletedAndPutBackGiveTheSectionsOfAFreshAnalysis) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_GT(modelCounts.ribCount, 3);
    const int last = modelCounts.ribCount - 1;
    ASSERT_GT(ribTable[last].wall, 1);
    int moved = -1, onWallOne = -1;
    for (int i = 0; i < last; ++i) {
        if (ribTable[i].wall == 0 && onWallOne < 0) onWallOne = i;
        if (ribTable[i].wall != 0 && ribTable[i].wall != ribTable[last].wall) moved = i;
    }
    ASSERT_GE(moved, 0);
    ASSERT_GE(onWallOne, 0);
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, last, "mia"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, onWallOne, "sulla parete 1"));
    ASSERT_NO_FATAL_FAILURE(
        TypeIntoSection(kRibX, moved, TenCentimetresOn(RibGrid()->Grid->CellText(kRibX, moved))));
    ASSERT_EQ(binio::GetText(ribTable[moved].name),
              RibLabel(ribTable[moved].wall, ribTable[moved].x));
    const Point named = PlaceOf(*SectionNamed("mia")), movedTo = PlaceOf(ribTable[moved]);

    std::vector<std::vector<PanelShown>> wallOne;
    ASSERT_NO_FATAL_FAILURE(DeleteWallOne(dialogs, wallOne));
    // The section on wall 1 went with its wall, and the check messages say so.
    EXPECT_EQ(SectionNamed("sulla parete 1"), nullptr);
    EXPECT_EQ(modelCounts.ribCount, 2);
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(
        std::count_if(
            checkMessages->begin(), checkMessages->end(),
            [](const std::string& line) {
                for (int k = 1; k <= 3; ++k)
                    if (line == FillText(LoadStr(65100), {std::to_string(k), "sulla parete 1"}))
                        return true;
                return false;
            }),
        1);
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    ASSERT_NO_FATAL_FAILURE(ExpectTheUsersSections(named, movedTo));

    ASSERT_NO_FATAL_FAILURE(PutBack(wallOne));
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    ASSERT_NO_FATAL_FAILURE(ExpectTheUsersSections(named, movedTo));
    // The wall put back has its sections.
    const int back = ParOfPan(1, 0);
    ASSERT_GE(back, 0);
    EXPECT_TRUE(std::any_of(ribTable.begin(), ribTable.end(),
                            [back](const RibRec& r) { return r.wall == back && r.state == 2; }));
}
