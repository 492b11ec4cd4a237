// Overturning sections after an edit between two analyses, through the main window: the
// analysis's own sections follow the walls as they are now, made afresh as a fresh analysis of
// the same data makes them; a section the user typed keeps its name and its place, found on the
// walls by where it stands; one whose wall is gone is told, not kept blank.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"
#include "analysis/Unmdl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unverif.h"
#include "drawings/F2dparete.h"
#include "drawings/U2dparete.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uerib.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbQuadri.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ComposedReport.h"
#include "tests/support/ExampleProgram.h"
#include "tests/support/MouseAt.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RtfReaders.h"

namespace {

using C = CommandId;
using Table = std::vector<std::vector<std::string>>;

// Columns of the overturning table, of the panels table and of the nodes table.
constexpr int kRibName = 1, kRibX = 3, kRibCondition = 4;
constexpr int kPanNodes = 1, kPanType = 2, kPanThickness = 3, kPanRingBeam = 10;
constexpr int kNodX = 1;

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

// Whether a section stands at a place in plan.
bool SectionAt(const Point& p) {
    return std::any_of(ribTable.begin(), ribTable.end(),
                       [&p](const RibRec& r) { return PlaceOf(r) == p; });
}
const RibRec* SectionOn(int wall, int32_t x) {
    for (const RibRec& r : ribTable)
        if (r.wall == wall && r.x == x) return &r;
    return nullptr;
}

// How many boxes told of a section by its name.
long BoxesNaming(const ScriptedDialogs& dialogs, const std::string& name) {
    const std::string quoted = "\"" + name + "\"";
    return std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(), [&](const std::string& box) {
        return box.find(quoted) != std::string::npos;
    });
}
bool BoxNamed(const ScriptedDialogs& dialogs, const std::string& name) {
    return BoxesNaming(dialogs, name) > 0;
}

// The sentence of the report's text that the format `id` opens, to the end of its verdict;
// empty when the text has none.
std::string SentenceOf(const std::string& text, int id) {
    const std::string format = Cp1252ToUtf8(LoadStr(id));
    const size_t at = text.find(format.substr(0, format.find('%')));
    if (at == std::string::npos) return {};
    const size_t verdict = text.find("pertanto", at);
    return text.substr(at, text.find('.', verdict) + 1 - at);
}

// The rows of the report's tables of the checks that name the overturning of the walls.
std::vector<rtfcheck::Row> OverturningRows(const std::vector<rtfcheck::Row>& rows) {
    const std::string name = Cp1252ToUtf8(LoadStr(30309));
    std::vector<rtfcheck::Row> found;
    for (const rtfcheck::Row& row : rows)
        if (!row.empty() && row[0].rfind(name, 0) == 0) found.push_back(row);
    return found;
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

    // On every level, from the top, the panels of wall 1 (0-based wall 0 before the first
    // deletion) as the table shows them, then deleted with the Delete key, Yes to the question
    // about their openings; before the last one goes, with the wall, the project is saved and
    // opened again, unless reopen is false.
    void DeleteWallOne(ScriptedDialogs& dialogs, std::vector<std::vector<PanelShown>>& shown,
                       bool reopen = true) {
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
                if (reopen && l == 0 && &panel == &shown[0].back()) {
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

    // The elevation of wall w (0-based), reached from the one Visualizza > Parete opens by the
    // button that turns to the next wall, with the sections' tools chosen.
    static TfrmDisPar* ElevationOf(int w) {
        if (!Run(C::V_Parete)) return nullptr;
        for (int i = 0; i < modelCounts.parCount && currentPar != w + 1; ++i)
            Run(C::BtnSuccessivo);
        auto* e = dynamic_cast<TfrmDisPar*>(FormWidget(frmDisPar));
        return e && currentPar == w + 1 && Run(C::BtnRib) ? e : nullptr;
    }
    // A click in the elevation of wall w at abscissa x (cm from its first node) with a tool of
    // the sections (Ins, Canc).
    static void ClickOnTheWall(int w, int32_t x, CommandId tool) {
        TfrmDisPar* e = ElevationOf(w);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(Run(tool));
        const int32_t half = WallLength(w + 1) / 2;
        const IntPoint at{mirroredView ? x * 10 - half : half - x * 10,
                          livTable[1].elevation - 1000};
        SendMouseAt(*e, QEvent::MouseButtonPress, at);
        SendMouseAt(*e, QEvent::MouseButtonRelease, at);
        Flush();
    }
    // An abscissa of wall w, 50 cm or more from its sections, where a section can be checked.
    static int32_t FreeAbscissa(int w) {
        WallLine line;
        if (!WallLineOf(w, line)) return -1;
        for (int32_t x = 40; x * 10 < line.length - 400; x += 10) {
            RibRec probe{};
            const bool apart = std::none_of(ribTable.begin(), ribTable.end(), [&](const RibRec& r) {
                return r.wall == w && std::abs(r.x - x) < 50;
            });
            if (apart && InitRibSection(&probe, w, x)) return x;
        }
        return -1;
    }
    // A section inserted in the elevation of wall w, where it leaves it with its label.
    static void InsertOnTheWall(int w, int32_t& x) {
        x = FreeAbscissa(w);
        ASSERT_GE(x, 0);
        const int before = modelCounts.ribCount;
        ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(w, x, C::BtnIns));
        ASSERT_EQ(modelCounts.ribCount, before + 1) << statusText;
        ASSERT_NE(SectionOn(w, x), nullptr);
        EXPECT_EQ(binio::GetText(SectionOn(w, x)->name), RibLabel(w, x));
    }

    // A key pressed on a row of the overturning table: Canc deletes the section, Ins puts the
    // last deleted one back there.
    static void KeyOnSection(int row, int key) {
        TzkGrid* w = RibGrid();
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(kRibName, row);
        KeyIntoGrid(w->Grid, key);
        Flush();
    }
    // A press on the elevation of wall w at abscissa from, the pointer moved and let go at to,
    // with the tool that moves a section.
    static void DragOnTheWall(int w, int32_t from, int32_t to) {
        TfrmDisPar* e = ElevationOf(w);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(Run(C::BtnMov));
        const int32_t half = WallLength(w + 1) / 2;
        const auto at = [&](int32_t x) {
            return IntPoint{mirroredView ? x * 10 - half : half - x * 10,
                            livTable[1].elevation - 1000};
        };
        SendMouseAt(*e, QEvent::MouseButtonPress, at(from));
        SendMouseAt(*e, QEvent::MouseMove, at(to));
        SendMouseAt(*e, QEvent::MouseButtonRelease, at(to));
        Flush();
    }
    // An abscissa of the wall of r, on another pier of level 1 than r's, 50 cm or more from
    // the wall's sections, where a section can be checked; -1 when there is none.
    static int32_t OnAnotherPier(const RibRec& r) {
        WallLine line;
        if (!WallLineOf(r.wall, line)) return -1;
        for (int32_t x = 20; x * 10 < line.length - 200; x += 10) {
            RibRec probe{};
            const bool apart = std::none_of(ribTable.begin(), ribTable.end(), [&](const RibRec& o) {
                return o.wall == r.wall && std::abs(o.x - x) < 50;
            });
            if (apart && InitRibSection(&probe, r.wall, x) && probe.segs[1] >= 0 &&
                probe.segs[1] != r.segs[1])
                return x;
        }
        return -1;
    }
    // The section each element record of the project file at path names, as the program just
    // saved it: the fields are found where the save writes them.
    static std::vector<int16_t> SectionsNamedInTheFile(const std::string& path) {
        std::vector<uint8_t> image;
        std::vector<binio::FieldSpan> fields;
        std::vector<int16_t> named;
        if (!BuildProjectImage(image, nullptr, &fields)) return named;
        const std::string file = rtfcheck::ReadWhole(path);
        for (const binio::FieldSpan& f : fields) {
            if (std::string_view(f.record) != typeid(ElementCheckRec).name() ||
                f.fieldOffset != 14 || f.offset + 2 > file.size())
                continue;
            named.push_back(static_cast<int16_t>(static_cast<uint8_t>(file[f.offset]) |
                                                 static_cast<uint8_t>(file[f.offset + 1]) << 8));
        }
        return named;
    }
    // The plan's maps of the static and the seismic overturning check as a click on each pier
    // of every level tells it.
    static std::vector<std::string> OverturningMaps() {
        std::vector<std::string> told;
        const int shown = currentCheck;
        for (const int check : {ckStaticOverturning, ckSeismicOverturning}) {
            currentCheck = check;
            for (int l = 0; analisi && l < modelCounts.livCount; ++l) {
                for (int e = 1; e <= analisi->ElementCheckCount(l); ++e) {
                    bool alarm = false;
                    told.push_back(VerifDemandQuery(l, e, alarm));
                }
            }
        }
        currentCheck = shown;
        return told;
    }
    // The table as it shows, each row without its number, in the order of its texts: a table
    // the walls' rebuild sorted by wall and abscissa compares with one in the user's order.
    static Table SortedSections() {
        Table rows = ShownSections();
        for (auto& row : rows)
            if (!row.empty()) row.erase(row.begin());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The table and the smallest seismic factor as they show now are those of the saved data:
    // after File > Salva and File > Apri, and after the model generated afresh by Modello >
    // Controllo modello and analysed again.
    void ExpectAsTheSavedDataComputedAfresh() {
        ASSERT_EQ(modelState[6], 1);
        const Table shown = SortedSections();
        const double smallest = checkSummary[ckSeismicOverturning].minimum;
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_TRUE(OpenThroughTheDialog(m_project));
        EXPECT_EQ(SortedSections(), shown);
        EXPECT_EQ(checkSummary[ckSeismicOverturning].minimum, smallest);
        ASSERT_TRUE(Run(C::M_Genera));
        ASSERT_EQ(modelState[6], 0);
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        EXPECT_EQ(SortedSections(), shown);
        EXPECT_EQ(checkSummary[ckSeismicOverturning].minimum, smallest);
    }
    // An opening of the first panel of wall 1 on a level (level 1 unless told) that has one,
    // deleted with Canc in the openings of the panel: the wall has a pier fewer there, and every
    // later wall's segments of the level are numbered anew.
    static void DeleteAnOpeningOfWallOne(int level = 1) {
        TzkGrid* p = PanelsOfLevel(level);
        ASSERT_NE(p, nullptr);
        const auto& panels = panTables[static_cast<size_t>(level)];
        int row = 0;
        while (row < Rows(p) && (ParOfPan(level, row) != 0 || panels[row].openingCount == 0))
            ++row;
        ASSERT_LT(row, Rows(p));
        p->Grid->SelectCell(kPanNodes, row);
        Flush();
        ASSERT_EQ(currentPan, row + 1);
        const int openings = panels[row].openingCount;
        ASSERT_TRUE(Run(C::D_AprPan));
        TzkGrid* a = Grid(grxAprPan);
        ASSERT_NE(a, nullptr);
        a->Grid->SelectCell(1, 0);
        KeyIntoGrid(a->Grid, Qt::Key_Delete);
        Flush();
        ASSERT_EQ(panels[row].openingCount, openings - 1) << statusText;
        ASSERT_EQ(modelState[6], 0);
    }

    // The report's introduction (its conclusions among it), its tables of the checks and of
    // the sections, written by Stampa > Tabulato into an RTF file through Qt's dialog and read
    // back by unrtf.
    rtfcheck::Reading WrittenReport() {
        static int written = 0;
        if (!Run(C::S_Tabulato)) return {};
        auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!composer) return {};
        composer->BtnAzzera->click();
        for (QCheckBox* box : {composer->ChkRel, composer->ChkQuadroVer, composer->ChkVerRib})
            box->setChecked(true);
        return WriteComposedReport(
            *composer, m_dir.path().toStdString() + "/relazione" + std::to_string(++written) + ".rtf");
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
// the same smallest factor, and the user's sections stand where they were typed. The table is
// the user's: the sections of wall 1 go with it, named in a box at the deletion and listed in
// the check window, and none is made afresh, on the wall put back or elsewhere. The sections
// used to stay on their old wall numbers: after the deletion 15 kept, 9 of them blank, "Par.1
// x=627" on a wall 800 cm long and the new walls without any; after the wall was put back 4
// without results, the wall put back without any and the smallest factor 5,306 where a fresh
// analysis gives 5,111. Then the analysis's own sections came back beside the user's, and the
// removal was told only by the count of the check messages.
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
    const auto kept = static_cast<int>(std::count_if(
        ribTable.begin(), ribTable.end(), [](const RibRec& r) { return r.wall != 0; }));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, last, "mia"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, onWallOne, "sulla parete 1"));
    ASSERT_NO_FATAL_FAILURE(
        TypeIntoSection(kRibX, moved, TenCentimetresOn(RibGrid()->Grid->CellText(kRibX, moved))));
    ASSERT_EQ(binio::GetText(ribTable[moved].name),
              RibLabel(ribTable[moved].wall, ribTable[moved].x));
    const Point named = PlaceOf(*SectionNamed("mia")), movedTo = PlaceOf(ribTable[moved]);

    std::vector<std::vector<PanelShown>> wallOne;
    ASSERT_NO_FATAL_FAILURE(DeleteWallOne(dialogs, wallOne));
    // The section on wall 1 went with its wall: a box named it, and the check messages list it.
    EXPECT_EQ(SectionNamed("sulla parete 1"), nullptr);
    EXPECT_EQ(modelCounts.ribCount, kept);
    EXPECT_TRUE(BoxNamed(dialogs, "sulla parete 1"));
    const auto listsIt = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            for (int k = 1; k <= 3; ++k)
                if (line == FillText(LoadStr(65100), {std::to_string(k), "sulla parete 1"}))
                    return true;
            return false;
        });
    };
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(listsIt(*checkMessages), 1);
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(listsIt(CheckWindowLines()), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    ASSERT_NO_FATAL_FAILURE(ExpectTheUsersSections(named, movedTo));

    ASSERT_NO_FATAL_FAILURE(PutBack(wallOne));
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    ASSERT_NO_FATAL_FAILURE(ExpectTheUsersSections(named, movedTo));
    // The table is the user's: nothing is made afresh on the wall put back.
    EXPECT_EQ(modelCounts.ribCount, kept);
}

// A project saved by the release before the sections were marked as the user's or the
// analysis's: the example analysed, a section of wall 1 moved 10 cm by its X, one inserted in the
// elevation of wall 2 and left with its label, the last one named; saved as that release wrote
// it, both marks 0. Opened by File > Apri, a thickness edited and analysed: every section the
// file holds is kept where it stands, the analysis makes none afresh beside them, and the same
// file opened afresh gives the same table. Only the named section survived: 15 sections, 1 of the
// user's 3, the default one back at the moved section's old place.
TEST_F(SectionsAfterEdits, AFileOfThePreviousReleaseKeepsTheSectionsTheUserPlaced) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const int made = modelCounts.ribCount;
    ASSERT_GT(made, 3);
    int moved = 0;
    while (moved < made && ribTable[moved].wall != 0)
        ++moved;
    ASSERT_LT(moved, made);
    const Point movedFrom = PlaceOf(ribTable[moved]);
    const int32_t movedX = ribTable[moved].x + 10;
    ASSERT_NO_FATAL_FAILURE(
        TypeIntoSection(kRibX, moved, TenCentimetresOn(RibGrid()->Grid->CellText(kRibX, moved))));
    ASSERT_NE(SectionOn(0, movedX), nullptr);
    const Point movedTo = PlaceOf(*SectionOn(0, movedX));
    int32_t x = 0;
    ASSERT_NO_FATAL_FAILURE(InsertOnTheWall(1, x));
    const Point inserted = PlaceOf(*SectionOn(1, x));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, modelCounts.ribCount - 1, "mia"));
    const Point named = PlaceOf(*SectionNamed("mia"));
    // What the earlier release wrote: nothing in the fields it left reserved.
    for (RibRec& r : ribTable) {
        r.typed = 0;
        r.made = 0;
    }
    ASSERT_TRUE(Run(C::F_Salva));

    ASSERT_TRUE(OpenThroughTheDialog(m_project));
    ASSERT_EQ(modelCounts.ribCount, made + 1);
    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    EXPECT_EQ(modelCounts.ribCount, made + 1);
    for (const Point& p : {movedTo, inserted, named})
        EXPECT_TRUE(SectionAt(p)) << p.x << ", " << p.y;
    EXPECT_FALSE(SectionAt(movedFrom));
    EXPECT_NE(SectionNamed("mia"), nullptr);
    for (const RibRec& r : ribTable)
        EXPECT_EQ(r.state, 2) << binio::GetText(r.name);
}

// Sections deleted, one with Canc in Risultati > Ribaltamento, one with the delete tool in the
// elevation of its wall; then a thickness edited and the project analysed: both stay deleted,
// as a fresh analysis of the saved file has them. They came back, the first one governing again
// (the example: "Par.4 x=52" deleted, 14 sections, and 15 again with its factor 5,11).
TEST_F(SectionsAfterEdits, SectionsTheUserDeletedStayDeleted) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const int made = modelCounts.ribCount;
    ASSERT_GT(made, 3);
    // The section that governs the seismic factor, deleted in the table.
    int governing = 0;
    const auto factor = [](const RibRec& r) {
        return r.fs[1][static_cast<size_t>(r.worstSeismic)];
    };
    for (int i = 1; i < made; ++i)
        if (factor(ribTable[i]) < factor(ribTable[governing])) governing = i;
    const Point inTable = PlaceOf(ribTable[governing]);
    TzkGrid* w = RibGrid();
    ASSERT_NE(w, nullptr);
    w->Grid->SelectCell(kRibName, governing);
    KeyIntoGrid(w->Grid, Qt::Key_Delete);
    Flush();
    ASSERT_EQ(modelCounts.ribCount, made - 1);
    ASSERT_FALSE(SectionAt(inTable));
    // A section of another wall, deleted in its elevation.
    const RibRec* other = nullptr;
    for (const RibRec& r : ribTable)
        if (r.wall != ribTable[0].wall) other = &r;
    ASSERT_NE(other, nullptr);
    const int otherWall = other->wall;
    const int32_t otherX = other->x;
    const Point inElevation = PlaceOf(*other);
    ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(otherWall, otherX, C::BtnCan));
    ASSERT_EQ(modelCounts.ribCount, made - 2) << statusText;

    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    EXPECT_EQ(modelCounts.ribCount, made - 2);
    EXPECT_FALSE(SectionAt(inTable));
    EXPECT_FALSE(SectionAt(inElevation));
}

// A section inserted in the elevation of wall 2 after the analysis, then a thickness edited and
// the project analysed: the section is the user's, kept where it was inserted and computed, the
// analysis's own beside it as they were.
TEST_F(SectionsAfterEdits, ASectionInsertedInTheWallElevationIsKept) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const int made = modelCounts.ribCount;
    std::vector<Point> before;
    for (const RibRec& r : ribTable)
        before.push_back(PlaceOf(r));
    int32_t x = 0;
    ASSERT_NO_FATAL_FAILURE(InsertOnTheWall(1, x));
    const Point inserted = PlaceOf(*SectionOn(1, x));

    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
    EXPECT_EQ(modelCounts.ribCount, made + 1);
    EXPECT_TRUE(SectionAt(inserted));
    for (const Point& p : before)
        EXPECT_TRUE(SectionAt(p)) << p.x << ", " << p.y;
    for (const RibRec& r : ribTable)
        EXPECT_EQ(r.state, 2) << binio::GetText(r.name);
}

// Node 1 typed from 0,00 to 0,50 in Dati > Nodi: the wall the named section "mia" stood on no
// longer passes there. The section goes, a box names it at the edit, once, and the check window
// lists it after the next edit too, until the analysis. It went with a line in the check
// messages that the next edit's check dropped, no window opened.
TEST_F(SectionsAfterEdits, ASectionNoWallPassesIsToldAtTheEditThatRemovesIt) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    // The section nearest node 1 on a wall through it that runs across x: node 1 moved along x
    // turns that wall.
    int mine = -1;
    double nearest = 1e9;
    for (int i = 0; i < modelCounts.ribCount; ++i) {
        WallLine line;
        const Point p = PlaceOf(ribTable[i]);
        const double away = std::hypot(p.x - nodTable[0].x / 10.0, p.y - nodTable[0].y / 10.0);
        if (WallLineOf(ribTable[i].wall, line) && std::fabs(line.cos) < 0.01 &&
            std::lround(line.x0 / 10) == std::lround(nodTable[0].x / 10.0) && away < nearest) {
            mine = i;
            nearest = away;
        }
    }
    ASSERT_GE(mine, 0);
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, mine, "mia"));
    const int before = modelCounts.ribCount;

    ASSERT_TRUE(Run(C::D_Nodi));
    TzkGrid* n = Grid(grxNod);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->Grid->CellText(kNodX, 0).replace(',', '.'), QStringLiteral("0.00"));
    n->Grid->SelectCell(kNodX, 0);
    ASSERT_TRUE(n->Grid->StartEdit());
    TypeIntoGrid(n->Grid, QStringLiteral("0,50"));
    Flush();
    ASSERT_NE(nodTable[0].x, 0);
    EXPECT_EQ(SectionNamed("mia"), nullptr);
    EXPECT_LT(modelCounts.ribCount, before);
    EXPECT_TRUE(BoxNamed(dialogs, "mia"));

    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    ASSERT_TRUE(Run(C::M_Genera));
    const auto listed = [] {
        const std::vector<std::string> lines = CheckWindowLines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("\"mia\"") != std::string::npos;
        });
    };
    EXPECT_TRUE(listed());
    // Told once: the edit and the check after it name it in no other box.
    EXPECT_EQ(BoxesNaming(dialogs, "mia"), 1);
    // The analysis closes the list: the check after it lists the section no more.
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    ASSERT_TRUE(Run(C::M_Genera));
    ASSERT_NE(FormWidget(frmCheck), nullptr);
    EXPECT_FALSE(listed());
}

// A section deleted with Canc in Risultati > Ribaltamento; then an edit and the analysis: an
// opening of wall 1 deleted on level 1, which numbers the later walls' segments of the level
// anew, or the panels of wall 1 deleted on every level, which numbers the walls anew; then Ins on
// the table's first row. "Par.3 x=77" comes back where it stood in plan, set up on the walls as
// they are and computed, as the saved data give it computed afresh; a second Ins would put it on
// top of itself, and is refused and told. "Par.1 x=102", whose wall went, is not put back, and
// that is told. It came back with the numbers of before the edit, shown as computed, which
// Analisi, the save and the summary kept; on another wall, after the walls were numbered anew.
TEST_F(SectionsAfterEdits, ASectionPutBackWithInsIsComputedOnTheDataAsTheyStand) {
    struct Case {
        const char* name;
        std::string section;
        bool wallDeleted; // else an opening
        bool back;
    };
    const Case cases[] = {{"an opening of wall 1 deleted", RibLabel(2, 77), false, true},
                          {"the panels of wall 1 deleted", RibLabel(2, 77), true, true},
                          {"its wall deleted", RibLabel(0, 102), true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_Analisi));
        const RibRec* section = SectionNamed(c.section);
        ASSERT_NE(section, nullptr);
        const Point place = PlaceOf(*section);
        const int made = modelCounts.ribCount;
        ASSERT_NO_FATAL_FAILURE(
            KeyOnSection(static_cast<int>(section - ribTable.data()), Qt::Key_Delete));
        ASSERT_EQ(modelCounts.ribCount, made - 1);
        if (c.wallDeleted) {
            std::vector<std::vector<PanelShown>> wallOne;
            ASSERT_NO_FATAL_FAILURE(DeleteWallOne(dialogs, wallOne, false));
        } else {
            ASSERT_NO_FATAL_FAILURE(DeleteAnOpeningOfWallOne());
        }
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        const int before = modelCounts.ribCount;

        statusText.clear();
        ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Insert));
        if (!c.back) {
            EXPECT_EQ(modelCounts.ribCount, before);
            EXPECT_EQ(statusText, LoadStr(65104));
            EXPECT_FALSE(SectionAt(place));
            Stop();
            continue;
        }
        ASSERT_EQ(modelCounts.ribCount, before + 1) << statusText;
        ASSERT_TRUE(SectionAt(place));
        for (const RibRec& r : ribTable)
            EXPECT_EQ(r.state, 2) << binio::GetText(r.name);
        // Put back, it is held no longer: a second Ins adds a new section, placed by the rule.
        ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Insert));
        EXPECT_EQ(modelCounts.ribCount, before + 2);
        EXPECT_EQ(statusText.rfind(" Operazione effettuata [Nuova sezione sulla parete ", 0), 0u)
            << statusText;
        ASSERT_NO_FATAL_FAILURE(ExpectOnTheirWalls());
        ASSERT_NO_FATAL_FAILURE(ExpectAsTheSavedDataComputedAfresh());
        Stop();
    }
}

// "Par.3 x=77" deleted with Canc, then File > Apri of another project, a copy of the same house,
// analysed: Ins on its table puts back nothing of the first project, as Ins in the program
// started on that project, where nothing was deleted: both add a new section at the middle of
// the first row's wall, wall 1, 10 m long: "Par.1 x=500". It put the first project's section on
// top of the one the second has at that wall and abscissa, with the first project's numbers.
TEST_F(SectionsAfterEdits, InsAfterOpeningAnotherProjectPutsBackNothingOfTheFirst) {
    ScriptedDialogs dialogs;
    const std::string other = m_dir.path().toStdString() + "/altra.vak";
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    std::filesystem::copy_file(m_project, other);
    // Ins on the first row of the other project's table, analysed: the row it gives.
    const auto insertedOnTheOther = [&] {
        std::vector<std::string> row;
        if (!Run(C::A_Analisi)) return row;
        const int before = modelCounts.ribCount;
        KeyOnSection(0, Qt::Key_Insert);
        if (modelCounts.ribCount != before + 1) return row;
        for (int i = 0; i < modelCounts.ribCount; ++i)
            for (int j = i + 1; j < modelCounts.ribCount; ++j)
                EXPECT_FALSE(ribTable[i].wall == ribTable[j].wall && ribTable[i].x == ribTable[j].x)
                    << binio::GetText(ribTable[i].name);
        return RowTexts(RibGrid(), currentRib - 1);
    };
    ASSERT_TRUE(Run(C::A_Analisi));
    const RibRec* section = SectionNamed(RibLabel(2, 77));
    ASSERT_NE(section, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        KeyOnSection(static_cast<int>(section - ribTable.data()), Qt::Key_Delete));
    dialogs.answers = {PAnswer::No};
    ASSERT_TRUE(OpenThroughTheDialog(other));
    dialogs.answers.clear();
    // Nothing of the first is held: Ins adds a new section, and says where.
    const std::vector<std::string> afterTheFirst = insertedOnTheOther();
    ASSERT_GT(afterTheFirst.size(), 1u);
    EXPECT_EQ(afterTheFirst[1], "Par.1 x=500");
    EXPECT_EQ(statusText.rfind(" Operazione effettuata [Nuova sezione sulla parete 1, X = 5", 0),
              0u)
        << statusText;

    Stop();
    ASSERT_NO_FATAL_FAILURE(StartOn(other));
    EXPECT_EQ(insertedOnTheOther(), afterTheFirst);
}

// A name typed in the table, "mia", then the section moved by the user: its X typed 10 cm further
// on, or dragged 10 cm in the elevation of its wall. It keeps the name at its new place, as a
// fresh analysis of the saved data has it. It was named "Par.2 x=410", the label of its place.
TEST_F(SectionsAfterEdits, ANameTheUserTypedStaysThroughTheUsersMoves) {
    for (const bool dragged : {false, true}) {
        SCOPED_TRACE(dragged ? "dragged in the elevation" : "X typed");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_Analisi));
        const RibRec* section = SectionNamed(RibLabel(1, 400));
        ASSERT_NE(section, nullptr);
        const int row = static_cast<int>(section - ribTable.data());
        ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, row, "mia"));
        if (dragged) {
            ASSERT_NO_FATAL_FAILURE(DragOnTheWall(1, 400, 410));
        } else {
            ASSERT_NO_FATAL_FAILURE(TypeIntoSection(
                kRibX, row, TenCentimetresOn(RibGrid()->Grid->CellText(kRibX, row))));
        }
        EXPECT_EQ(SectionOn(1, 400), nullptr);
        ASSERT_NE(SectionOn(1, 410), nullptr) << statusText;
        EXPECT_EQ(binio::GetText(SectionOn(1, 410)->name), "mia");
        EXPECT_EQ(SectionOn(1, 410)->state, 2);
        ASSERT_NO_FATAL_FAILURE(ThickerPanel());
        ASSERT_NO_FATAL_FAILURE(ExpectAsAFreshAnalysis(dialogs));
        ASSERT_NE(SectionOn(1, 410), nullptr);
        EXPECT_EQ(binio::GetText(SectionOn(1, 410)->name), "mia");
        Stop();
    }
}

// The example analysed; then, on wall 4, a section inserted in the elevation 30 cm before
// "Par.4 x=722", on its pier, and deleted again with the elevation's delete tool or with Canc in
// the table; or "Par.4 x=722" moved onto another pier of its wall, its X typed or dragged in the
// elevation. The report's sentences of the overturning checks and their rows in the tables of
// the checks, the plan's maps of both checks and the table of the sections are those the saved
// project gives opened in a fresh program and analysed; after the insertion and the deletion,
// those of the first analysis. Each pier kept a link to its section that the edits kept by hand:
// the report read "19,56 %", "Setto 12 al piano 1" where a fresh analysis reads 19,57 %,
// "Setto 15", the governing pier's ratios gone from the map; a moved section left its old pier
// showing its values.
TEST_F(SectionsAfterEdits, TheVerdictsAfterSectionEditsAreThoseOfAFreshAnalysis) {
    enum class Edit { DeletedInTheElevation, DeletedInTheTable, MovedByItsX, Dragged };
    const struct {
        const char* name;
        Edit edit;
    } cases[] = {{"inserted, deleted in the elevation", Edit::DeletedInTheElevation},
                 {"inserted, deleted in the table", Edit::DeletedInTheTable},
                 {"moved by its X", Edit::MovedByItsX},
                 {"dragged in the elevation", Edit::Dragged}};
    struct Verdicts {
        std::string staticSentence, seismicSentence;
        std::vector<rtfcheck::Row> rows;
        std::vector<std::string> maps;
        Table sections;
    };
    const auto expectSame = [](const Verdicts& shown, const Verdicts& expected) {
        EXPECT_EQ(shown.staticSentence, expected.staticSentence);
        EXPECT_EQ(shown.seismicSentence, expected.seismicSentence);
        EXPECT_EQ(shown.rows, expected.rows);
        EXPECT_EQ(shown.maps, expected.maps);
        EXPECT_EQ(shown.sections, expected.sections);
    };
    const auto shown = [this] {
        const rtfcheck::Reading report = WrittenReport();
        return Verdicts{SentenceOf(report.text, 50219), SentenceOf(report.text, 50220),
                        OverturningRows(report.rows), OverturningMaps(), ShownSections()};
    };
    constexpr int kWall = 3;
    constexpr int32_t kGoverning = 722, kBefore = kGoverning - 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_Analisi));
        const Verdicts analysed = shown();
        ASSERT_FALSE(analysed.staticSentence.empty());
        ASSERT_FALSE(analysed.seismicSentence.empty());
        const RibRec* section = SectionOn(kWall, kGoverning);
        ASSERT_NE(section, nullptr);
        const int made = modelCounts.ribCount;
        switch (c.edit) {
        case Edit::DeletedInTheElevation:
        case Edit::DeletedInTheTable: {
            ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(kWall, kBefore, C::BtnIns));
            ASSERT_EQ(modelCounts.ribCount, made + 1) << statusText;
            // Where the pointer fell, within the few centimetres of a pixel of the drawing.
            const auto added = std::find_if(ribTable.begin(), ribTable.end(), [](const RibRec& r) {
                return r.wall == kWall && std::abs(r.x - kBefore) <= 5;
            });
            ASSERT_NE(added, ribTable.end());
            ASSERT_EQ(added->state, 2);
            ASSERT_EQ(added->segs[1], SectionOn(kWall, kGoverning)->segs[1]);
            if (c.edit == Edit::DeletedInTheElevation) {
                ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(kWall, added->x, C::BtnCan));
            } else {
                ASSERT_NO_FATAL_FAILURE(
                    KeyOnSection(static_cast<int>(added - ribTable.begin()), Qt::Key_Delete));
            }
            ASSERT_EQ(modelCounts.ribCount, made);
            ASSERT_NE(SectionOn(kWall, kGoverning), nullptr);
            expectSame(shown(), analysed);
            break;
        }
        case Edit::MovedByItsX:
        case Edit::Dragged: {
            const int32_t to = OnAnotherPier(*section);
            ASSERT_GE(to, 0);
            if (c.edit == Edit::Dragged) {
                ASSERT_NO_FATAL_FAILURE(DragOnTheWall(kWall, kGoverning, to));
            } else {
                const QString typed = QString::number(to / 100.0, 'f', 2);
                const int row = static_cast<int>(section - ribTable.data());
                const bool comma = RibGrid()->Grid->CellText(kRibX, row).contains(',');
                ASSERT_NO_FATAL_FAILURE(
                    TypeIntoSection(kRibX, row, comma ? QString(typed).replace('.', ',') : typed));
            }
            ASSERT_EQ(SectionOn(kWall, kGoverning), nullptr) << statusText;
            ASSERT_EQ(modelCounts.ribCount, made);
            const auto moved = std::find_if(ribTable.begin(), ribTable.end(), [&](const RibRec& r) {
                return r.wall == kWall && std::abs(r.x - to) <= 5;
            });
            ASSERT_NE(moved, ribTable.end());
            ASSERT_EQ(moved->state, 2);
            break;
        }
        }
        const Verdicts edited = shown();
        ASSERT_TRUE(Run(C::F_Salva));
        const std::vector<int16_t> named = SectionsNamedInTheFile(m_project);
        ASSERT_TRUE(std::any_of(named.begin(), named.end(), [](int16_t k) { return k >= 0; }));
        Stop();
        // Opened in a fresh program, with the results it holds; then checked and analysed afresh.
        ASSERT_NO_FATAL_FAILURE(StartOn(m_project));
        expectSame(shown(), edited);
        ASSERT_TRUE(Run(C::M_Genera));
        ASSERT_EQ(modelState[6], 0);
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        expectSame(shown(), edited);
        // The file names each pier's section, for the releases that read it, as the fresh
        // analysis saves it.
        ASSERT_TRUE(Run(C::F_Salva));
        EXPECT_EQ(SectionsNamedInTheFile(m_project), named);
        Stop();
    }
}

// The example analysed and saved; a section's name or X typed again in Risultati > Ribaltamento
// as the table shows it: nothing changes. The project stays saved and saves the same bytes, and
// the table stays the analysis's: an opening of wall 1 deleted on every storey and Analisi give
// the table they give without the retyping. The table was taken from the analysis, the project
// marked changed, and the piers the deletion joined kept the two sections of before.
TEST_F(SectionsAfterEdits, ASectionsOwnNameOrXTypedAgainChangesNothing) {
    const struct {
        const char* name;
        int column; // -1: nothing typed
    } cases[] = {{"nothing typed", -1}, {"its name", kRibName}, {"its X", kRibX}};
    Table untouched;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_Analisi));
        // Saved twice: the file records whether the project had changed since the last save.
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_EQ(modelState[0], 1);
        const std::string saved = rtfcheck::ReadWhole(m_project);
        const Table analysed = ShownSections();
        if (c.column >= 0) {
            const QString text = RibGrid()->Grid->CellText(c.column, 0);
            ASSERT_NO_FATAL_FAILURE(TypeIntoSection(c.column, 0, text));
            EXPECT_EQ(RibGrid()->Grid->CellText(c.column, 0), text);
        }
        EXPECT_EQ(modelState[0], 1);
        EXPECT_EQ(modelState[6], 1);
        EXPECT_EQ(ShownSections(), analysed);
        ASSERT_TRUE(Run(C::F_Salva));
        EXPECT_TRUE(rtfcheck::ReadWhole(m_project) == saved);

        // Wall 1 a pier fewer on every storey: the analysis's own sections follow.
        for (int level = 1; level < modelCounts.livCount; ++level)
            ASSERT_NO_FATAL_FAILURE(DeleteAnOpeningOfWallOne(level));
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        if (c.column < 0) {
            untouched = ShownSections();
            ASSERT_EQ(untouched.size(), analysed.size() - 1);
        } else {
            EXPECT_EQ(ShownSections(), untouched);
        }
        Stop();
    }
}

// "Par.4 x=722", which governs the seismic factor, deleted with the delete tool in the elevation
// of its wall: Ins on the first row of Risultati > Ribaltamento puts it back where it stood,
// computed, and the table and the smallest factor are those of the first analysis. Ins inserted
// a new "Par.1 x=0" (or the last section deleted in the table), the smallest factor 5,1137 where
// putting the section back gives 5,1109.
TEST_F(SectionsAfterEdits, InsPutsBackASectionDeletedInTheElevation) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const Table first = SortedSections();
    const double smallest = checkSummary[ckSeismicOverturning].minimum;
    const RibRec* section = SectionOn(3, 722);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->fs[1][static_cast<size_t>(section->worstSeismic)], smallest);
    const Point place = PlaceOf(*section);
    const int made = modelCounts.ribCount;
    ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(3, 722, C::BtnCan));
    ASSERT_EQ(modelCounts.ribCount, made - 1) << statusText;
    ASSERT_FALSE(SectionAt(place));
    ASSERT_NE(checkSummary[ckSeismicOverturning].minimum, smallest);

    ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Insert));
    ASSERT_EQ(modelCounts.ribCount, made) << statusText;
    EXPECT_TRUE(SectionAt(place));
    EXPECT_EQ(SortedSections(), first);
    EXPECT_EQ(checkSummary[ckSeismicOverturning].minimum, smallest);
}

// A section deleted with Canc, then an opening of level 1 moved onto its place in the openings
// of its panel, and the project analysed: Ins in Risultati > Ribaltamento refuses to put it back
// there, with the words and the table of the elevation's Ins at that place. It came back as a
// section that cannot be checked.
TEST_F(SectionsAfterEdits, InsRefusesToPutASectionBackWhereItMayNotStand) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    // The section over the longest pier of level 1 among those of a panel with an opening.
    const RibRec* section = nullptr;
    int panel = -1;
    double longest = 0;
    for (const RibRec& r : ribTable) {
        if (r.state < 2 || r.segs[1] < 0) continue;
        for (const SegmentRec& g : parModelTable[1][static_cast<size_t>(r.wall)].segments)
            if (g.number == r.segs[1] && panTables[1][g.pan].openingCount > 0 &&
                g.length > longest) {
                section = &r;
                panel = g.pan;
                longest = g.length;
            }
    }
    ASSERT_NE(section, nullptr);
    const int wall = section->wall;
    const int32_t x = section->x;
    WallLine line;
    ASSERT_TRUE(WallLineOf(wall, line));
    const int32_t px = static_cast<int32_t>(std::lround(line.x0 + x * 10.0 * line.cos));
    const int32_t py = static_cast<int32_t>(std::lround(line.y0 + x * 10.0 * line.sin));
    const int made = modelCounts.ribCount;
    ASSERT_NO_FATAL_FAILURE(
        KeyOnSection(static_cast<int>(section - ribTable.data()), Qt::Key_Delete));
    ASSERT_EQ(modelCounts.ribCount, made - 1);

    TzkGrid* p = PanelsOfLevel(1);
    ASSERT_NE(p, nullptr);
    p->Grid->SelectCell(kPanNodes, panel);
    Flush();
    ASSERT_EQ(currentPan, panel + 1);
    ASSERT_TRUE(Run(C::D_AprPan));
    TzkGrid* a = Grid(grxAprPan);
    ASSERT_NE(a, nullptr);
    const int32_t centre = panTables[1][panel].aprs[0].centre;
    a->Grid->SelectCell(1, 0);
    ASSERT_TRUE(a->Grid->StartEdit());
    TypeIntoGrid(a->Grid,
                 QString::number(PanAbscissaOfPoint(&panTables[1][panel], px, py) / 10));
    Flush();
    ASSERT_NE(panTables[1][panel].aprs[0].centre, centre) << statusText;
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    RibRec probe{};
    ASSERT_FALSE(InitRibSection(&probe, wall, x));

    const int before = modelCounts.ribCount;
    const Table table = ShownSections();
    statusText.clear();
    ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Insert));
    const std::string refused = statusText;
    EXPECT_EQ(refused, LoadStr(10485));
    EXPECT_EQ(modelCounts.ribCount, before);
    EXPECT_EQ(ShownSections(), table);
    statusText.clear();
    ASSERT_NO_FATAL_FAILURE(ClickOnTheWall(wall, x, C::BtnIns));
    EXPECT_EQ(statusText, refused);
    EXPECT_EQ(modelCounts.ribCount, before);
}

// Every section deleted with Canc in Risultati > Ribaltamento after the analysis: until the next
// analysis the report states no verdict of the overturning check, says it was not made, and
// lists it in no table of the checks; the summaries show no factor of it, and so after File >
// Salva and File > Apri, a file of the release before included. Analisi then makes the sections
// again, as the guide says: the table, the report's sentences and rows and the smallest factor
// are those of the first analysis. The report called the check satisfied at 0,00 % with a "si"
// row, and Analisi did nothing.
TEST_F(SectionsAfterEdits, EverySectionDeletedIsMadeAgainByTheNextAnalysis) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const Table first = ShownSections();
    const double smallest = checkSummary[ckSeismicOverturning].minimum;
    const rtfcheck::Reading analysed = WrittenReport();
    ASSERT_FALSE(analysed.text.empty());
    const std::string staticSentence = SentenceOf(analysed.text, 50219);
    const std::string seismicSentence = SentenceOf(analysed.text, 50220);
    ASSERT_FALSE(staticSentence.empty());
    ASSERT_FALSE(seismicSentence.empty());
    // The static and the seismic check in the table of every check, the seismic one again in
    // that of the seismic checks.
    ASSERT_EQ(OverturningRows(analysed.rows).size(), 3u);
    EXPECT_EQ(SentenceOf(analysed.text, 50227), "");

    const int made = modelCounts.ribCount;
    for (int i = 0; i < made; ++i)
        ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Delete));
    ASSERT_EQ(modelCounts.ribCount, 0);
    // The report and the summary windows open, as the user sees them.
    const auto expectNotMade = [&] {
        const rtfcheck::Reading report = WrittenReport();
        ASSERT_FALSE(report.text.empty());
        EXPECT_EQ(SentenceOf(report.text, 50219), "");
        EXPECT_EQ(SentenceOf(report.text, 50220), "");
        EXPECT_NE(report.text.find(Cp1252ToUtf8(LoadStr(50227))), std::string::npos);
        EXPECT_TRUE(OverturningRows(report.rows).empty());
        const QString none = QString::fromStdString(Cp1252ToUtf8(LoadStr(26414)));
        if (auto* summary = dynamic_cast<TtbQst*>(FormWidget(tbQst))) {
            EXPECT_EQ(summary->Frp->text(), none);
        }
        if (auto* summary = dynamic_cast<TtbQph*>(FormWidget(tbQph))) {
            EXPECT_EQ(summary->Fvrp->text(), none);
        }
    };
    ASSERT_NE(FormWidget(tbQph), nullptr);
    {
        SCOPED_TRACE("deleted");
        ASSERT_NO_FATAL_FAILURE(expectNotMade());
    }
    {
        // Saved as the release before this one saved it, the checks still marked active.
        SCOPED_TRACE("saved and opened");
        checkSummary[ckStaticOverturning].active = checkSummary[ckSeismicOverturning].active = 1;
        ASSERT_TRUE(SaveAndReopen());
        ASSERT_EQ(modelState[6], 1);
        ASSERT_NO_FATAL_FAILURE(expectNotMade());
    }

    ASSERT_TRUE(Run(C::A_Analisi));
    EXPECT_EQ(modelCounts.ribCount, made);
    EXPECT_EQ(ShownSections(), first);
    EXPECT_EQ(checkSummary[ckSeismicOverturning].minimum, smallest);
    const rtfcheck::Reading again = WrittenReport();
    EXPECT_EQ(SentenceOf(again.text, 50219), staticSentence);
    EXPECT_EQ(SentenceOf(again.text, 50220), seismicSentence);
    EXPECT_EQ(OverturningRows(again.rows), OverturningRows(analysed.rows));
}

// The check after an edit held back by a node typed within the merge tolerance of another (a
// node appended in Dati > Nodi and its X typed 2 cm from node 3), then node 6 typed 50 cm along
// X, which turns the wall the named section "mia" stood on: the section stays until the check
// runs. Modello > Controllo modello, or Analisi, runs it: the section goes, named in a box and in
// the check window, as at an edit that removes it. Neither command told it, and the analysis
// dropped its line before any box showed it.
TEST_F(SectionsAfterEdits, ASectionTheUsersCheckRemovesIsToldByThatCommand) {
    for (const CommandId command : {C::M_Genera, C::A_Analisi}) {
        SCOPED_TRACE(Command(command).name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_Analisi));
        const RibRec* section = SectionNamed(RibLabel(3, 52));
        ASSERT_NE(section, nullptr);
        ASSERT_NO_FATAL_FAILURE(
            TypeIntoSection(kRibName, static_cast<int>(section - ribTable.data()), "mia"));

        ASSERT_TRUE(Run(C::D_Nodi));
        TzkGrid* n = Grid(grxNod);
        ASSERT_NE(n, nullptr);
        // A node appended by Invio on the last cell of the table, its X typed.
        const int nodes = Rows(n);
        n->Grid->SelectCell(n->Grid->ColumnCount() - 1, nodes - 1);
        KeyIntoGrid(n->Grid, Qt::Key_Return);
        ASSERT_EQ(Rows(Grid(grxNod)), nodes + 1);
        const auto typeX = [&](int row, const QString& text) {
            n = Grid(grxNod);
            n->Grid->SelectCell(kNodX, row);
            ASSERT_TRUE(n->Grid->StartEdit());
            TypeIntoGrid(n->Grid, text);
            Flush();
        };
        ASSERT_NO_FATAL_FAILURE(typeX(nodes, QStringLiteral("10,02")));
        ASSERT_TRUE(checkHeld);
        // Node 6 of the example.
        ASSERT_EQ(nodTable[5].x, 0);
        ASSERT_EQ(nodTable[5].y, 8000);
        ASSERT_NO_FATAL_FAILURE(typeX(5, QStringLiteral("0,50")));
        ASSERT_TRUE(checkHeld);
        ASSERT_NE(SectionNamed("mia"), nullptr);
        ASSERT_FALSE(BoxNamed(dialogs, "mia"));

        ASSERT_TRUE(Run(command));
        EXPECT_EQ(modelCounts.nodCount, nodes);
        EXPECT_EQ(SectionNamed("mia"), nullptr);
        EXPECT_EQ(BoxesNaming(dialogs, "mia"), 1);
        const std::vector<std::string> lines = CheckWindowLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("\"mia\"") != std::string::npos;
        }));
        if (command == C::A_Analisi) {
            EXPECT_EQ(modelState[6], 1);
        }
        Stop();
    }
}
