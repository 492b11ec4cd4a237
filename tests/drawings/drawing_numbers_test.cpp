// The numbers in the drawings' texts take the user's decimal separator on the page and in the
// DXF texts alike, whatever the C library's locale; the DXF group values keep the point.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Unverif.h"
#include "drawings/Undisegno.h"
#include "drawings/Unsheet.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "output/Undxfwriter.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/PointNumber.h"

namespace {

constexpr SheetPageMetrics kA4{254, 254, 0, 0, 2100, 2970};

struct DrawingCase {
    const char* name;
    DrawKind kind;
    int param1, param2;
};

// What one drawing wrote: its texts on the page and its DXF file's lines.
struct Output {
    std::vector<std::string> texts;
    std::vector<int> angles; // of the texts on the page, tenths of a degree as the page shows them
    std::vector<std::string> dxf;
};

bool HasDecimal(const std::string& text, char separator) {
    return DecimalSeparatorsIn(text, separator) > 0;
}

class DrawingNumbers : public ::testing::TestWithParam<DrawingCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadAnalysedExample()); }
    static void TearDownTestSuite() { FreeModel(); }

    // The case's drawing under the given C library locale and user's separator.
    static Output Draw(const DrawingCase& c, bool italian, char separator) {
        std::optional<ItalianLocale> locale;
        if (italian) locale.emplace();
        ScriptedHost host;
        host.decimalSeparator = separator;
        RecordingBitmaps bitmaps;
        cDrawSheet sheet(kA4, 4, false);
        SetSheetItemTemplate(sheetItemTemplate, c.kind, 1, 2, 100, c.param2, c.param1, 0, 0, 0);
        Output out;
        if (!sheet.AddItem(sheetItemTemplate)) return out;
        sheet.Layout(50, 150);
        SheetItemRec& it = sheet.Item(0);
        RecordingCanvas page(2100, 2970);
        DrawSheetItem(it, &page, nullptr);
        for (const CanvasOp& op : page.ops)
            if (op.op == "text") {
                out.texts.push_back(op.text);
                out.angles.push_back(op.fontAngle);
            }
        Vector3 lo{}, hi{};
        if (!SheetItemDxfExtents(it, lo, hi)) return out;
        const std::string file = testing::TempDir() + "vak_drawing_numbers.dxf";
        {
            cDxfWriter writer("", "", lo, hi);
            if (!writer.Open(file, it.kind)) return out;
            RecordingCanvas scratch(1, 1);
            DrawSheetItem(it, &scratch, &writer);
            if (!writer.Close()) return out;
        }
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.dxf.push_back(line);
        }
        std::filesystem::remove(file);
        return out;
    }
};

TEST_P(DrawingNumbers, TextsTakeTheUsersSeparatorOnPaperAndInTheDxf) {
    const DrawingCase& c = GetParam();
    const Output point = Draw(c, false, '.');
    ASSERT_FALSE(point.texts.empty());
    ASSERT_FALSE(point.dxf.empty());

    // The C library's locale changes nothing, to the byte.
    const Output italianPoint = Draw(c, true, '.');
    EXPECT_EQ(italianPoint.texts, point.texts);
    EXPECT_TRUE(italianPoint.dxf == point.dxf);

    const Output comma = Draw(c, true, ',');
    ASSERT_EQ(comma.texts.size(), point.texts.size());
    int decimals = 0;
    for (size_t i = 0; i < comma.texts.size(); ++i) {
        SCOPED_TRACE(point.texts[i]);
        EXPECT_FALSE(HasDecimal(comma.texts[i], '.'));
        EXPECT_FALSE(HasDecimal(point.texts[i], ','));
        EXPECT_EQ(comma.texts[i], LocaliseNumbers(point.texts[i], ',', true));
        decimals += HasDecimal(comma.texts[i], ',');
    }
    EXPECT_GT(decimals, 0) << "no decimal number in the drawing's texts";

    // In the file only the MTEXT strings (group 1) differ, and they read as on paper.
    ASSERT_EQ(comma.dxf.size(), point.dxf.size());
    int texts = 0;
    for (size_t i = 1; i < comma.dxf.size(); ++i) {
        if (comma.dxf[i - 1] == "  1") {
            ++texts;
            EXPECT_EQ(comma.dxf[i], LocaliseNumbers(point.dxf[i], ',', true));
            EXPECT_FALSE(HasDecimal(comma.dxf[i], '.')) << comma.dxf[i];
        } else {
            EXPECT_EQ(comma.dxf[i], point.dxf[i]) << "line " << i + 1;
        }
    }
    EXPECT_GT(texts, 0);
}

// Whether a text of this direction reads upside down: its direction lies in (90°, 270°].
bool UpsideDown(double degrees) {
    const double d = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return d > 90.0 + 1e-6 && d <= 270.0 + 1e-6;
}

// Every text of the plans and maps of every level, on paper and in the DXF, reads upright; the
// texts along walls drawn right to left were turned, not lost.
TEST_F(DrawingNumbers, NoTextOfThePlansAndMapsReadsUpsideDown) {
    std::vector<DrawingCase> cases;
    for (int level = 0; level < modelCounts.livCount; ++level) {
        cases.push_back({"Plan", dkPlan, level, 0});
        cases.push_back({"ResistingDomains", dkDomain, level, 0});
        cases.push_back({"SeismicDemand", dkDemandSeismic, level, 0});
        for (int check : {ckShear, ckSeismicOutOfPlane, ckStaticFoundation})
            cases.push_back({"CheckDemand", dkDemandCheck, level, check});
    }
    size_t texts = 0, slanted = 0, dxfTexts = 0;
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.param1) + " " +
                     std::to_string(c.param2));
        const Output out = Draw(c, false, '.');
        for (size_t i = 0; i < out.angles.size(); ++i) {
            EXPECT_FALSE(UpsideDown(out.angles[i] / 10.0)) << out.texts[i] << " at " << out.angles[i];
            slanted += out.angles[i] % 3600 != 0;
        }
        texts += out.angles.size();
        // Each MTEXT's direction: its groups 11 and 21.
        bool mtext = false;
        for (size_t i = 0; i + 3 < out.dxf.size(); i += 2) {
            if (out.dxf[i] == "  0") mtext = out.dxf[i + 1] == "MTEXT";
            if (!mtext || out.dxf[i] != " 11" || out.dxf[i + 2] != " 21") continue;
            ++dxfTexts;
            const double x = PointNumber(out.dxf[i + 1]), y = PointNumber(out.dxf[i + 3]);
            EXPECT_FALSE(UpsideDown(std::atan2(y, x) * 180.0 / std::numbers::pi))
                << "direction " << x << " " << y;
        }
    }
    EXPECT_GT(texts, 500u);
    EXPECT_GT(dxfTexts, 500u);
    // Texts along walls that are not level remain, turned where they had to be.
    EXPECT_GT(slanted, 50u);
}

INSTANTIATE_TEST_SUITE_P(Example, DrawingNumbers,
                         ::testing::Values(DrawingCase{"ResistingDomains", dkDomain, 1, 0},
                                           DrawingCase{"SeismicDemand", dkDemandSeismic, 1, 0},
                                           DrawingCase{"CheckDemand", dkDemandCheck, 1, 1},
                                           DrawingCase{"PanelElevation", dkPanel, 1, 1},
                                           DrawingCase{"WallElevation", dkWall, 0, 1},
                                           DrawingCase{"PushoverCurve", dkPushover, 0, 0},
                                           DrawingCase{"Spectra", dkSpectra, 0, 0},
                                           DrawingCase{"Histogram", dkHistogram, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
