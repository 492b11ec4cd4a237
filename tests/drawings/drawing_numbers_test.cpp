// The numbers in the drawings' texts take the user's decimal separator on the page and in the
// DXF texts alike, whatever the C library's locale; the DXF group values keep the point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "drawings/Undisegno.h"
#include "drawings/Unsheet.h"
#include "model/Uninout.h"
#include "output/Undxfwriter.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ItalianLocale.h"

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
            if (op.op == "text") out.texts.push_back(op.text);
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
