// The table exports and the pushover curve export of analysed buildings, opened by LibreOffice
// Calc of an Italian and of a C locale as the user of that locale opens them: every number of
// every table a number of the value the screen shows, every curve point a number of its value,
// each label over its own column.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/Pgrid.h"
#include "platform/Pqt.h"
#include "shell/FormMeter.h"
#include "shell/Ucommands.h"
#include "shell/Uprogram.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/support/CalcReadBack.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/ReportBuildings.h"

namespace {

namespace fs = std::filesystem;

struct GridWindow {
    WindowId id;
    GridFormHandle** global;
};

// Every table window, in the order of the window ids.
const GridWindow kTables[] = {
    {WindowId::grxGen, &grxGen},           {WindowId::grxLiv, &grxLiv},
    {WindowId::grxNod, &grxNod},           {WindowId::grxLod, &grxLod},
    {WindowId::grxPan, &grxPan},           {WindowId::grxRinPan, &grxRinPan},
    {WindowId::grxAprPan, &grxAprPan},     {WindowId::grxSol, &grxSol},
    {WindowId::grxQuoSol, &grxQuoSol},     {WindowId::grxTir, &grxTir},
    {WindowId::grxMur, &grxMur},           {WindowId::grxFnd, &grxFnd},
    {WindowId::grxImp, &grxImp},           {WindowId::grxApr, &grxApr},
    {WindowId::grxCor, &grxCor},           {WindowId::grxTrv, &grxTrv},
    {WindowId::grxRip, &grxRip},           {WindowId::grxArm, &grxArm},
    {WindowId::grxPar, &grxPar},           {WindowId::grxTrt, &grxTrt},
    {WindowId::grxMcp, &grxMcp},           {WindowId::grxComb, &grxComb},
    {WindowId::grxDin, &grxDin},           {WindowId::grxPshMecc, &grxPshMecc},
    {WindowId::grxCar, &grxCar},           {WindowId::grxVptSt, &grxVptSt},
    {WindowId::grxVplSt, &grxVplSt},       {WindowId::grxVptSi81, &grxVptSi81},
    {WindowId::grxVptSi08, &grxVptSi08},   {WindowId::grxRib, &grxRib},
    {WindowId::grxVerFnd, &grxVerFnd},     {WindowId::grxPshVer96, &grxPshVer96},
    {WindowId::grxPshAna08, &grxPshAna08}, {WindowId::grxPshVer08, &grxPshVer08},
    {WindowId::grxQvu96, &grxQvu96},       {WindowId::grxQvu08, &grxQvu08},
    {WindowId::grxQms, &grxQms},
};

// What one export holds, taken from its window: the captions and, per row and column, the value
// of a number cell (none for an empty cell or a column of another kind) and its decimals, and
// the text of a cell the table made ("5.0  (21.7)", a safety factor).
struct Shown {
    std::string title;
    std::vector<std::string> captions;
    std::vector<std::vector<std::optional<double>>> numbers;
    std::vector<int> decimals;
    std::vector<std::vector<std::optional<std::string>>> made;
};

// A made text that is one number, as the model wrote it (the point) or localised.
std::optional<double> NumberOf(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

Shown TakeShown(const PGrid& grid, const std::string& title) {
    Shown s{title, {}, {}, {}, {}};
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        s.captions.push_back(grid.Column(c).caption.toStdString());
        s.decimals.push_back(grid.Column(c).integer ? 0 : grid.Column(c).decimals);
    }
    for (int r = 0; r < grid.RowCount(); ++r) {
        auto& row = s.numbers.emplace_back();
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const PGridCell& cell = grid.Cell(c, r);
            // A number column may hold a bound in words (">2475"), exported as the text it is.
            bool isNumber = false;
            const double value = cell.value.toDouble(&isNumber);
            const bool number = grid.Column(c).kind == PGridColumnKind::Number && !cell.empty &&
                                cell.value.isValid() && isNumber;
            row.push_back(number ? std::optional<double>(value) : std::nullopt);
        }
        auto& made = s.made.emplace_back();
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const PGridCell& cell = grid.Cell(c, r);
            const bool text = grid.Column(c).madeText && !cell.empty && cell.value.isValid();
            made.push_back(text ? std::optional<std::string>(cell.value.toString().toStdString())
                                : std::nullopt);
        }
    }
    return s;
}

// A number read back within half a unit of its last decimal of the value held.
void ExpectValue(const calccheck::Cell& read, double value, int decimals) {
    ASSERT_TRUE(read.number) << "read as text: \"" << read.text << "\" for " << value;
    EXPECT_LE(std::abs(read.value - value),
              0.5 * std::pow(10.0, -decimals) + 1e-9 * std::abs(value))
        << read.text;
}

class LocaleExports : public GridWindowTest, public ::testing::WithParamInterface<ReportBuilding> {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        if (!calccheck::Available()) GTEST_SKIP() << "no LibreOffice Calc to read the files back";
        // The hazard grid beside the built program, for the vulnerability tables.
        const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
        programFolder = folder ? std::string(folder) + "/" : std::string();
        ASSERT_TRUE(LoadAnalysedBuilding(GetParam()));
        currentLiv = 1;
        currentPshCase = 0;
        dir = fs::temp_directory_path() / ("vak_exports_" + BuildingName(GetParam()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        GridWindowTest::TearDown();
        FreeBuilding();
        fs::remove_all(dir);
        programFolder.clear();
    }
    fs::path dir;
};

TEST_P(LocaleExports, CalcOfTheLocaleReadsEveryNumberOfTheTablesAndTheCurves) {
    // The program's own host: the curve takes its separator where the report does.
    struct ProgramHost : TProgramHost {
        ProgramHost() : previous(SetHost(this)) {}
        ~ProgramHost() override { SetHost(previous); }
        Host* previous;
    };
    ScriptedDialogs dialogs;
    ScriptedHost host;
    for (const bool italian : {true, false}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        std::optional<ItalianLocale> cLocale;
        if (italian) cLocale.emplace();
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        const std::string tag = italian ? "it" : "c";

        std::vector<std::string> tableFiles;
        std::vector<Shown> shown;
        for (const GridWindow& t : kTables) {
            ASSERT_TRUE(OpenWindow(t.id));
            TzkGrid* w = Window(*t.global);
            ASSERT_NE(w, nullptr);
            const std::string file =
                (dir / (tag + std::to_string(static_cast<int>(t.id)) + ".csv")).string();
            ASSERT_TRUE(w->ExportTo(file, 1));
            tableFiles.push_back(file);
            shown.push_back(TakeShown(*w->Grid, w->windowTitle().toStdString()));
            CloseForm(*t.global);
            Settle();
        }
        std::vector<std::string> curveFiles;
        std::vector<const PushoverBlock*> curves;
        for (const std::vector<PushoverBlock>& distribution : risAnalisi->blocks)
            for (const PushoverBlock& block : distribution) {
                curveFiles.push_back(
                    (dir / (tag + "curva" + std::to_string(curves.size()) + ".txt")).string());
                const ProgramHost programHost;
                ASSERT_TRUE(WritePushoverCurve(curveFiles.back(), block));
                curves.push_back(&block);
            }
        ASSERT_FALSE(curves.empty());
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();

        const auto tables = calccheck::ReadTabbed(tableFiles, italian, calccheck::Charset::Utf16);
        size_t numbers = 0;
        for (size_t k = 0; k < tables.size(); ++k) {
            const Shown& s = shown[k];
            SCOPED_TRACE(s.title);
            const calccheck::Sheet& sheet = tables[k];
            // Calc drops a last row without a value (the one row of an empty table).
            ASSERT_LE(sheet.size(), s.numbers.size() + 1);
            ASSERT_GE(sheet.size(), 1u);
            ASSERT_GE(sheet[0].size(), s.captions.size());
            for (size_t c = 0; c < s.captions.size(); ++c)
                EXPECT_EQ(sheet[0][c].text, s.captions[c]);
            for (size_t r = 0; r < s.numbers.size(); ++r)
                for (size_t c = 0; c < s.captions.size(); ++c) {
                    if (!s.numbers[r][c]) continue;
                    SCOPED_TRACE(s.captions[c] + " row " + std::to_string(r + 1));
                    ASSERT_LT(r + 1, sheet.size());
                    ASSERT_LT(c, sheet[r + 1].size());
                    ExpectValue(sheet[r + 1][c], *s.numbers[r][c], s.decimals[c]);
                    ++numbers;
                }
        }
        EXPECT_GT(numbers, 500u);

        // The texts the tables make: a safety factor ("8.69") a number of its value, the
        // numbers in a value with its limit ("5.0  (21.7)") with the locale's separator only.
        const char wrong = italian ? '.' : ',';
        size_t factors = 0, limits = 0;
        for (size_t k = 0; k < tables.size(); ++k) {
            const Shown& s = shown[k];
            SCOPED_TRACE(s.title);
            const calccheck::Sheet& sheet = tables[k];
            for (size_t r = 0; r < s.made.size() && r + 1 < sheet.size(); ++r)
                for (size_t c = 0; c < s.captions.size() && c < sheet[r + 1].size(); ++c) {
                    if (!s.made[r][c]) continue;
                    SCOPED_TRACE(s.captions[c] + " row " + std::to_string(r + 1) + ": \"" +
                                 *s.made[r][c] + "\"");
                    const calccheck::Cell& read = sheet[r + 1][c];
                    if (const std::optional<double> v = NumberOf(*s.made[r][c])) {
                        ExpectValue(read, *v, 3);
                        factors += s.made[r][c]->find('.') != std::string::npos;
                    } else if (!read.number) {
                        EXPECT_EQ(DecimalSeparatorsIn(read.text, wrong), 0) << read.text;
                        limits += s.made[r][c]->find(" (") != std::string::npos;
                    }
                }
        }
        // The example's first level: its safety factors and values with their limits.
        if (GetParam() == ReportBuilding::Example) {
            EXPECT_GT(factors, 40u);
            EXPECT_GT(limits, 100u);
        }

        // The XML exports of the check tables keep the point, read by programs.
        for (const GridWindow& t : kTables) {
            if (t.id != WindowId::grxVplSt && t.id != WindowId::grxVptSt && t.id != WindowId::grxRib)
                continue;
            ASSERT_TRUE(OpenWindow(t.id));
            TzkGrid* w = Window(*t.global);
            ASSERT_NE(w, nullptr);
            const std::string file = (dir / (tag + "check.xml")).string();
            ASSERT_TRUE(w->ExportTo(file, 3));
            CloseForm(*t.global);
            Settle();
            const std::string xml = rtfcheck::ReadWhole(file);
            EXPECT_EQ(DecimalSeparatorsIn(xml, ','), 0) << file;
            EXPECT_GT(DecimalSeparatorsIn(xml, '.'), 0) << file;
        }

        const auto read = calccheck::ReadTabbed(curveFiles, italian, calccheck::Charset::Utf8);
        for (size_t k = 0; k < read.size(); ++k) {
            SCOPED_TRACE(curveFiles[k]);
            const calccheck::Sheet& sheet = read[k];
            const PushoverBlock& block = *curves[k];
            ASSERT_EQ(sheet.size(), static_cast<size_t>(block.pointCount) + 1);
            // Each label over its own column.
            ASSERT_EQ(sheet[0].size(), 2u);
            EXPECT_EQ(rtfcheck::Collapse(sheet[0][0].text), "u [mm]");
            EXPECT_EQ(rtfcheck::Collapse(sheet[0][1].text), "f [kg]");
            for (int i = 0; i < block.pointCount; ++i) {
                const calccheck::Cell* cells = sheet[static_cast<size_t>(i) + 1].data();
                ASSERT_EQ(sheet[static_cast<size_t>(i) + 1].size(), 2u);
                // The curve is kept in centimetres, written in millimetres.
                ExpectValue(cells[0], block.curve[i].displacement * 10, 3);
                ExpectValue(cells[1], block.curve[i].baseShear, 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Buildings, LocaleExports,
                         ::testing::Values(ReportBuilding::Example, ReportBuilding::LShapedNtc08,
                                           ReportBuilding::LShapedDm96),
                         [](const auto& info) { return BuildingName(info.param); });

} // namespace
