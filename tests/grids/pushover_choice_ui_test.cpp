// The pushover results as the user asks for them in the program's windows: the values typed in
// the masonry table, the load distribution chosen in the analysis options, the code and zone in
// their windows, the analysis command. Under NTC 2008 the analysis scans both distributions
// whatever the choice; the verdict of every limit state and every q* shown (the seismic summary,
// the overview tables, the report's sentences) and the scale and zones of the drawings come from
// the rows of the distributions chosen. Each vertex of the resisting domains lies at its table's
// factor of its demand circle, under either code.
//
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"
#include "analysis/Unlimit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawings/U2dpianta.h"
#include "drawings/U2dpushover.h"
#include "drawings/U2dspettro.h"
#include "grids/Fzkgrid.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "grids/Udtris.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "platform/Pbusy.h"
#include "platform/Pcanvas.h"
#include "platform/Pform.h"
#include "shell/FormMain.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/FtbStatici.h"
#include "shell/Uhost.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "shell/Usummary.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/LShapedHouse.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ReportSentences.h"
#include "tests/support/Startup.h"

namespace {

using C = CommandId;

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The command as the user gives it: its menu item or button, which must be enabled.
void Run(CommandId id) {
    frmMain->UpdateCommands();
    QAction* action = frmMain->CommandAction(id);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    Flush();
}

// A list of a settings window chosen as the user picks an item.
void Choose(QComboBox* list, int item) {
    list->setCurrentIndex(item);
    emit list->activated(item);
    Flush();
}

// The columns of the masonry table: [B] locks the mechanical values, which are then typed.
constexpr int kLock = 14, kFv = 17, kE = 18, kG = 19, kCrackingDuctility = 24;

TzkGrid* MasonryTable() {
    Run(C::D_Murature);
    return dynamic_cast<TzkGrid*>(FormWidget(grxMur));
}

void Tick(TzkGrid* w, int column, int row) {
    w->Grid->SelectCell(column, row);
    SettleGrid();
    QAbstractItemModel* m = w->Grid->model();
    if (m->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked) return;
    ASSERT_TRUE(m->setData(m->index(row, column), Qt::Checked, Qt::CheckStateRole));
    SettleGrid();
}

// A value typed into a cell in the Italian way to the decimals the cell shows, confirmed with
// Enter.
void Type(TzkGrid* w, int column, int row, double value) {
    const QString before = w->Grid->CellText(column, row);
    const qsizetype point = std::max(before.indexOf('.'), before.indexOf(','));
    const int decimals = point < 0 ? 0 : static_cast<int>(before.size() - point - 1);
    std::string text = FormatFixed(value, decimals);
    w->Grid->SelectCell(column, row);
    SettleGrid();
    ASSERT_TRUE(w->Grid->StartEdit());
    std::replace(text.begin(), text.end(), '.', ',');
    TypeIntoGrid(w->Grid, QString::fromStdString(text));
    EXPECT_EQ(w->Grid->CellText(column, row).replace(',', '.').toDouble(),
              QString::fromStdString(text).replace(',', '.').toDouble())
        << "column " << column;
}

double Shown(TzkGrid* w, int column, int row) {
    return w->Grid->CellText(column, row).replace(',', '.').toDouble();
}

// Every masonry type locked ([B] ticked), its columns typed with what `typed` makes of the
// value each shows.
void TypeMasonry(std::initializer_list<int> columns,
                 const std::function<double(double shown)>& typed) {
    TzkGrid* w = MasonryTable();
    ASSERT_NE(w, nullptr);
    for (int row = 0; row < w->Grid->RowCount(); ++row) {
        Tick(w, kLock, row);
        for (int column : columns)
            Type(w, column, row, typed(Shown(w, column, row)));
    }
}

void ChooseDistribution(int item) {
    Run(C::A_OpzAnalisi);
    auto* w = dynamic_cast<TtbStatici*>(FormWidget(tbStatici));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->CmbAcc->isEnabled());
    Choose(w->CmbAcc, item);
    ASSERT_EQ(projectSettings.pushoverDistribution, item);
}

void ChooseDm96Zone2() {
    Run(C::A_Contestonormativo);
    auto* code = dynamic_cast<TtbNorma*>(FormWidget(tbNorma));
    ASSERT_NE(code, nullptr);
    code->RadioItems->button(1)->click();
    Flush();
    ASSERT_TRUE(Dm1996InForce());
    Run(C::A_ParSismici);
    auto* site = dynamic_cast<TtbSismici*>(FormWidget(tbSismici));
    ASSERT_NE(site, nullptr);
    Choose(site->CmbZonaDM, 2);
    ASSERT_EQ(projectSettings.seismicSite.dmZone, 2);
}

// The regional reduction typed in the site window, in the Italian way.
void TypeRegionalReduction(const char* text, int16_t stored) {
    Run(C::A_ParSismici);
    auto* site = dynamic_cast<TtbSismici*>(FormWidget(tbSismici));
    ASSERT_NE(site, nullptr);
    site->Rsr08->setFocus();
    site->Rsr08->selectAll();
    QTest::keyClicks(site->Rsr08, text);
    QTest::keyClick(site->Rsr08, Qt::Key_Return);
    Flush();
    ASSERT_EQ(projectSettings.seismicSite.regionalReduction, stored);
}

void Analyse() {
    Run(C::A_Analisi);
    ASSERT_TRUE(SettleUntil([] { return !UiBusy(); }));
    Flush();
    ASSERT_EQ(modelState[6], 1);
}

std::string Text(zkData& t, int column, int row, bool* alert = nullptr) {
    return ReportCellText(t.columns[static_cast<size_t>(column)], t.Cell(column, row, alert));
}

// A number cell, a bound (">100.000") read as its number.
double Number(zkData& t, int column, int row) {
    const CellValue v = t.Cell(column, row);
    if (std::holds_alternative<double>(v)) return std::get<double>(v);
    const std::string text = Text(t, column, row);
    return text.size() > 1 && text[0] == '>' ? std::stod(text.substr(1)) : std::nan("");
}

int RowOf(const std::vector<int>& shown, int slot) {
    const auto it = std::find(shown.begin(), shown.end(), slot);
    return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

// What the rows of "Risultati verifica pushover" say of a limit state: whether every row passes,
// its largest q*, the range of T*, the largest PGA capacity, the PGA demand, the largest
// displacement capacity or demand and each row's factor.
struct Rows {
    bool passed = true;
    double qStar = 0, tMin = 1e9, tMax = 0, capacity = 0, demand = 0, displacement = 0;
    std::vector<int> distribution;
    std::vector<double> factor;
};

Rows RowsOf(int ls) {
    currentPshCase = ls;
    TdtPshVer08 t(true);
    Rows r;
    for (int row = 0; row < t.rowCount; ++row) {
        bool failed = false;
        t.Cell(11, row, &failed);
        r.passed = r.passed && !failed;
        r.qStar = std::max(r.qStar, Number(t, 5, row));
        r.tMin = std::min(r.tMin, Number(t, 2, row));
        r.tMax = std::max(r.tMax, Number(t, 2, row));
        r.capacity = std::max(r.capacity, Number(t, 9, row));
        r.demand = Number(t, 10, row);
        r.displacement = std::max({r.displacement, Number(t, 7, row), Number(t, 8, row)});
        r.distribution.push_back(PushoverRowDistribution08(row));
        r.factor.push_back(Number(t, 11, row));
    }
    currentPshCase = 0;
    return r;
}

bool Selected(int ls) {
    return (projectSettings.limitStateMask >> ls) & 1;
}

// The drawings made while alive are recorded; the program's windows draw on Qt's bitmaps again
// afterwards.
class RecordedDrawings {
public:
    RecordedDrawings() {
        SetBitmapFactory([](int w, int h) { return std::make_unique<RecordingCanvas>(w, h); });
    }
    ~RecordedDrawings() { InstallQtBitmaps(); }
    RecordedDrawings(const RecordedDrawings&) = delete;
    RecordedDrawings& operator=(const RecordedDrawings&) = delete;
};

RecordingCanvas& Recorded(cDisegno& d) {
    return dynamic_cast<RecordingCanvas&>(*d.Canvas());
}

// One state of the resisting domains: the dashed demand circle in its colour and the vertices
// of its capacity polygon, a direction each in the order of the cases, in device pixels.
struct StateDomain {
    double cx = 0, cy = 0, radius = 0;
    std::vector<IntPoint> vertices;
};

StateDomain DomainOf(const RecordingCanvas& r, CanvasColour colour) {
    StateDomain s;
    for (const CanvasOp& o : r.ops) {
        if (o.penColour != colour) continue;
        if (o.op == "outline" && o.penStyle == PenStyle::Dash) {
            s.cx = (o.points[0].x + o.points[1].x) / 2.0;
            s.cy = (o.points[0].y + o.points[1].y) / 2.0;
            s.radius = std::abs(o.points[1].x - o.points[0].x) / 2.0;
        }
        if (o.op == "line" && o.penStyle == PenStyle::Solid && o.penWidth > 1)
            s.vertices.push_back(o.points[0]);
    }
    return s;
}

// The vertex lies at the table's factor of its circle: outside it where the factor passes,
// inside where it fails (a pixel's rounding aside).
void ExpectAtFactor(const StateDomain& s, size_t i, double factor, int& outside, int& inside) {
    ASSERT_LT(i, s.vertices.size());
    ASSERT_GT(s.radius, 50.0);
    const double at = std::hypot(s.vertices[i].x - s.cx, s.vertices[i].y - s.cy) / s.radius;
    EXPECT_NEAR(at, factor, 0.005 * factor + 2.0 / s.radius) << "vertex " << i;
    if (factor > 1.02) {
        EXPECT_GT(at, 1.0) << "vertex " << i;
        ++outside;
    }
    if (factor < 0.98) {
        EXPECT_LT(at, 1.0) << "vertex " << i;
        ++inside;
    }
}

// The grid's outermost circle, device pixels.
double GridRadius(cDisPia& d) {
    const IntPoint o = d.WorldToDevice(0, 0);
    const IntPoint r = d.WorldToDevice(static_cast<int32_t>(std::trunc(d.maxPga * d.mmPerG)), 0);
    return std::abs(r.x - o.x);
}

// Every verdict, q* and factor shown of the NTC 2008 limit states, and the drawings' scale and
// zones, against the rows of the pushover check table; the rows of SLV, which the cases check.
Rows ExpectTheRowsEverywhere() {
    std::array<Rows, 4> rows;
    for (int ls = 0; ls < 4; ++ls)
        rows[static_cast<size_t>(ls)] = RowsOf(ls);
    const SeismicSummary summary = SeismicSummaryCells();
    TdtQms qms;
    TdtQvix qvix;
    TdtQvas qvas;
    const std::vector<std::string> report = Conclusions();
    std::string exceeding;
    for (int ls = 0; ls < 4; ++ls) {
        if (!Selected(ls)) continue;
        SCOPED_TRACE(limitStateLabels[static_cast<size_t>(ls)]);
        const Rows& r = rows[static_cast<size_t>(ls)];
        const int slot = 12 + ls;
        EXPECT_EQ(PushoverCheckPassed(slot), r.passed);
        // The seismic summary: the largest q* of the rows, red past 3, and the factor's colour.
        const size_t c = static_cast<size_t>(ls);
        EXPECT_EQ(summary.structureFactors[c].text, SummaryNumber(r.qStar));
        EXPECT_EQ(summary.structureFactors[c].colour,
                  r.qStar > kQStarLimit ? SummaryColour::Red : SummaryColour::Black);
        EXPECT_EQ(summary.pushover[2][c].colour,
                  r.passed ? SummaryColour::Black : SummaryColour::Red);
        // The overview tables.
        const std::string yes = LoadStr(r.passed ? 60375 : 60376);
        EXPECT_EQ(Text(qms, 5, RowOf(ImprovementCheckSlots(), slot)), LoadStr(r.passed ? 50301 : 50302));
        EXPECT_EQ(Text(qvix, 5, RowOf(qvix.checkSlots, slot)), yes);
        const int row = RowOf(qvas.checkSlots, slot);
        EXPECT_EQ(Text(qvas, 8, row), yes);
        EXPECT_NEAR(Number(qvas, 2, row), r.qStar, 5e-4);
        // The report's sentence of the state.
        std::string value;
        const std::string line = Sentence(report, 50232 + ls, value);
        EXPECT_TRUE(EndsWith(line, " " + LoadStr(r.passed ? 50211 : 50212) + ".")) << line;
        if (r.qStar > kQStarLimit) exceeding += LoadStr(50150 + ls);
    }
    // The report's sentence on q*: the states whose rows pass 3, or none.
    std::string value;
    const std::string line = Sentence(report, 50224, value);
    EXPECT_EQ(EndsWith(line, " " + LoadStr(50212) + "."), !exceeding.empty()) << line;
    if (!exceeding.empty()) {
        EXPECT_NE(line.find(exceeding), std::string::npos) << line;
    }

    // The resisting domains: the grid reaches the largest demand or capacity of the rows, and
    // each vertex of the distribution drawn lies at its row's factor of its circle.
    const RecordedDrawings recorded;
    drawOptTable[dkDomain].showElements[1] = drawOptTable[dkDomain].showElements[2] = 1;
    currentLiv = 1;
    currentPshCase = 0;
    const int drawn = PushoverCaseDistribution();
    cDisPia map(dkDomain, 1600, 1600);
    double reach = 0;
    for (int ls = 0; ls < 4; ++ls)
        reach = std::max(
            {reach, rows[static_cast<size_t>(ls)].demand, rows[static_cast<size_t>(ls)].capacity});
    EXPECT_NEAR(map.maxPga, std::trunc(reach / 0.1 + 1) * 0.1, 1e-9);
    static constexpr CanvasColour kColours[4] = {Rgb(0, 192, 81), Rgb(0, 192, 192), Rgb(0, 95, 192),
                                                 Rgb(192, 0, 190)};
    int outside = 0, inside = 0;
    for (int ls = 0; ls < 4; ++ls) {
        if (!Selected(ls)) continue;
        SCOPED_TRACE(limitStateLabels[static_cast<size_t>(ls)]);
        const StateDomain s = DomainOf(Recorded(map), kColours[ls]);
        const Rows& r = rows[static_cast<size_t>(ls)];
        size_t vertex = 0;
        for (size_t row = 0; row < r.factor.size(); ++row) {
            if (r.distribution[row] != drawn) continue;
            // A factor the search left unbounded is drawn at its bound, and says so.
            if (r.factor[row] < kPgaFactorCeiling)
                ExpectAtFactor(s, vertex, r.factor[row], outside, inside);
            ++vertex;
        }
        EXPECT_EQ(vertex, s.vertices.size());
    }
    EXPECT_GT(outside + inside, 0);

    // The spectra's working zones of SLD, SLV and SLC span the rows' T*.
    drawOptTable[dkSpectra].showElements[1] = 1;
    cDisSpettro spectra(1000, 1600);
    static constexpr int kZoneStates[3] = {1, 2, 3}, kZoneSpectra[3] = {2, 1, 0};
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(limitStateLabels[static_cast<size_t>(kZoneStates[z])]);
        // The zones are drawn under the period axis, the spectra over it.
        const int axis = spectra.WorldToDevice(0, 0).y;
        int lo = INT32_MAX, hi = INT32_MIN;
        for (const CanvasOp& o : Recorded(spectra).Of("line")) {
            if (o.penColour != SpectrumColour(kZoneSpectra[z])) continue;
            if (o.points[0].y <= axis || o.points[1].y <= axis) continue;
            for (const IntPoint& p : o.points) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
        }
        const Rows& r = rows[static_cast<size_t>(kZoneStates[z])];
        auto x = [&](double t) {
            return spectra.WorldToDevice(static_cast<int32_t>(std::trunc(t * spectra.xScale)), 0).x;
        };
        EXPECT_NEAR(lo, x(r.tMin), 1);
        EXPECT_NEAR(hi, x(r.tMax), 1);
    }

    // The pushover curve's check diagrams: the bars of SLC reach the rows' largest.
    const Rows& slc = rows[3];
    cDisPushover curve(800, 1200);
    const double bars = 0.4 * curve.maxForce;
    EXPECT_NEAR(curve.pgaScale * std::max(slc.capacity, slc.demand), bars, 1e-3 * bars);
    EXPECT_NEAR(curve.dispScale * slc.displacement, bars, 1e-3 * bars);
    return rows[2];
}

} // namespace

class ChosenDistributions : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_options = ProgramIn(m_dir);
        m_example = m_dir.path().toStdString() + "/casa.vak";
        m_lShaped = m_dir.path().toStdString() + "/casa-a-elle.vak";
        std::filesystem::copy_file(ExampleProjectPath(), m_example);
        ScriptedHost host;
        ASSERT_TRUE(BuildLShapedHouse(0));
        ASSERT_TRUE(SaveProject(m_lShaped));
        FreeModel();
        NewModel();
    }
    // The program's host, folder and bitmaps go with it: the tests after these have none.
    void TearDown() override {
        delete frmMain;
        Flush();
        SetHost(nullptr);
        programFolder.clear();
        SetBitmapFactory({});
    }
    // The program started on a project of its own, as its command line opens it.
    void Start(const std::string& project) {
        delete frmMain;
        Flush();
        const std::string copy = m_dir.path().toStdString() + "/progetto.vak";
        std::filesystem::copy_file(project, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        m_options.projectPath = copy;
        ASSERT_TRUE(StartProgram(m_options));
        ASSERT_TRUE(WaitForStartup());
        Flush();
    }

    QTemporaryDir m_dir;
    StartupOptions m_options;
    std::string m_example, m_lShaped;
};

// The example with fv typed 0,28 and 0,25 and the linear distribution alone: every row of SLV
// passes, and so does every view (the constant distribution's q* of 3,05 and 3,25, whose rows
// are not shown, made SLV fail in the summary, the overview and the report). Both distributions
// chosen, its rows pass 3 and SLV fails everywhere. The L-shaped house with E and G a fortieth
// and the constant distribution alone: the summary's q* is its rows' largest (not the linear
// one's 3,35); the house as built with the linear one alone: its domains and working zones. The
// example with its regional reduction typed 0,80: each vertex of the domains at its factor of a
// demand circle reduced as the tables' demand is.
TEST_F(ChosenDistributions, EveryViewReadsTheRowsOfTheDistributionsChosen) {
    struct Case {
        const char* name;
        bool lShaped;
        double fv; // typed, or 0
        int distribution;
        int slvPasses;         // 1 passes, 0 fails, -1 either
        bool regional = false; // the regional reduction typed 0,80
    };
    const Case cases[] = {
        {"example, fv 0,28, linear", false, 0.28, 0, 1},
        {"example, fv 0,25, linear", false, 0.25, 0, 1},
        {"example, fv 0,28, linear and constant", false, 0.28, 2, 0},
        {"L-shaped house, E and G / 40, constant", true, 0, 1, 0},
        {"L-shaped house, linear", true, 0, 0, -1},
        {"example, regional reduction 0,80, linear and constant", false, 0, 2, -1, true},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.lShaped ? m_lShaped : m_example);
        if (c.fv > 0) {
            TypeMasonry({kFv}, [&c](double) { return c.fv; });
        } else if (c.distribution == 1) {
            TypeMasonry({kE, kG}, [](double shown) { return shown / 40; });
        }
        if (c.regional) TypeRegionalReduction("0,8", 80);
        ChooseDistribution(c.distribution);
        Analyse();
        const Rows slv = ExpectTheRowsEverywhere();
        if (c.slvPasses >= 0) {
            EXPECT_EQ(slv.passed, c.slvPasses == 1);
        }
        if (c.fv > 0) {
            EXPECT_EQ(slv.qStar > kQStarLimit, c.distribution == 2) << slv.qStar;
        }
    }
}

// The example under D.M. 1996 in zone 2 with its cracking ductility df typed 2,00, every check
// passed, and then with fv typed 0,15 (about a third of its own; the table takes none under
// 0,14), some failed: each vertex of the three domains lies at its table's factor of its demand
// circle (they lay at the site's coefficient f times it, all inside), and the grid holds every
// circle and vertex.
TEST_F(ChosenDistributions, Dm96DomainsLieAtTheirFactors) {
    ScriptedDialogs dialogs;
    Start(m_example);
    ChooseDm96Zone2();
    TypeMasonry({kCrackingDuctility}, [](double) { return 2.0; });
    int outside = 0, inside = 0;
    for (const bool weakened : {false, true}) {
        SCOPED_TRACE(weakened ? "fv 0,15" : "fv as built");
        if (weakened) TypeMasonry({kFv}, [](double) { return 0.15; });
        Analyse();
        const RecordedDrawings recorded;
        drawOptTable[dkDomain].showElements[1] = drawOptTable[dkDomain].showElements[2] = 1;
        currentLiv = 1;
        cDisPia map(dkDomain, 1600, 1600);
        TdtPshVer96 t;
        ASSERT_EQ(t.rowCount, projectSettings.incidenceAngleCount);
        static constexpr CanvasColour kColours[3] = {Rgb(255, 211, 5), Rgb(0, 192, 0),
                                                     Rgb(192, 0, 190)};
        const double grid = GridRadius(map);
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            const StateDomain d = DomainOf(Recorded(map), kColours[s]);
            ASSERT_EQ(d.vertices.size(), static_cast<size_t>(t.rowCount));
            EXPECT_LE(d.radius, grid + 1);
            for (int row = 0; row < t.rowCount; ++row) {
                // fse, fsf, fsu: columns 1, 2, 3, each over its minimum factor.
                bool failed = false;
                t.Cell(1 + s, row, &failed);
                const double factor = Number(t, 1 + s, row);
                EXPECT_EQ(failed, factor < 1);
                ExpectAtFactor(d, static_cast<size_t>(row), factor, outside, inside);
                EXPECT_LE(std::hypot(d.vertices[static_cast<size_t>(row)].x - d.cx,
                                     d.vertices[static_cast<size_t>(row)].y - d.cy),
                          grid + 1);
            }
        }
        if (!weakened) {
            EXPECT_TRUE(PushoverCheckPassed(15));
            EXPECT_EQ(inside, 0);
        }
    }
    EXPECT_GT(outside, 0);
    EXPECT_GT(inside, 0);
}
