// The DXF background reader: reading LINE entities, placing them on the plan and snapping.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "output/Undxfreader.h"
#include "tests/support/ItalianLocale.h"

namespace {

std::string Num(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// One LINE entity as a CAD program writes it, CR LF line ends and padded group codes.
std::string Line(double x1, double y1, double x2, double y2, bool withZ = true) {
    std::string s = "  0\r\nLINE\r\n  5\r\n2F\r\n  8\r\nMuri\r\n 10\r\n" + Num(x1) + "\r\n 20\r\n" +
                    Num(y1) + "\r\n";
    if (withZ) s += " 30\r\n0.0\r\n";
    s += " 11\r\n" + Num(x2) + "\r\n 21\r\n" + Num(y2) + "\r\n";
    if (withZ) s += " 31\r\n0.0\r\n";
    return s;
}

std::string Drawing(const std::string& entities) {
    return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1014\r\n"
           "  0\r\nENDSEC\r\n"
           "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" +
           entities + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

class Dxf : public ::testing::Test {
protected:
    void SetUp() override { dxfBackgroundSettings = DxfBackgroundSettings{}; }
    void TearDown() override {
        for (const std::string& f : m_files) std::remove(f.c_str());
        dxfBackgroundSettings = DxfBackgroundSettings{};
    }

    std::string Write(const std::string& text) {
        std::string name = testing::TempDir() + "vak_dxf_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(m_files.size()) + ".dxf";
        std::ofstream(name, std::ios::binary) << text;
        m_files.push_back(name);
        return name;
    }

private:
    std::vector<std::string> m_files;
};

} // namespace

TEST_F(Dxf, ReadsLinesAndPassesOverEverythingElse) {
    std::string circle =
        "  0\r\nCIRCLE\r\n  8\r\nMuri\r\n 10\r\n5.0\r\n 20\r\n5.0\r\n 40\r\n9.0\r\n";
    cDxfReader r;
    ASSERT_TRUE(r.Load(Write(Drawing(Line(0, 0, 10, 0) + circle + "999\r\nnota\r\n" +
                                     Line(10, 0, 10, 4, false) + Line(10, 4, -2.5, 4)))));
    ASSERT_EQ(r.LineCount(), 3);
    EXPECT_EQ(r.Line(1).start.x, 10);
    EXPECT_EQ(r.Line(1).end.y, 4);
    EXPECT_EQ(r.Line(1).start.z, 0); // no 30 and 31 groups
    EXPECT_EQ(r.Line(2).end.x, -2.5);
    EXPECT_EQ(r.BoxMin().x, -2.5);
    EXPECT_EQ(r.BoxMax().x, 10);
    EXPECT_EQ(r.BoxMin().y, 0);
    EXPECT_EQ(r.BoxMax().y, 4);
    EXPECT_EQ(r.BoxMax().z, 0);
    EXPECT_EQ(r.Capacity(), 1000);

    ASSERT_TRUE(r.Load(Write(Drawing(Line(0, 0, 1, 1)))));
    EXPECT_EQ(r.LineCount(), 1); // a second load replaces the lines of the first
}

TEST_F(Dxf, PairsGroupCodesWithTheirValues) {
    // A value "LINE" (a layer, a text) starts no line; a value with blanks, or one that looks
    // like a group code, does not shift the pairing of the groups after it.
    const std::string circleOnLayerLine =
        "  0\r\nCIRCLE\r\n  8\r\nLINE\r\n 10\r\n5.0\r\n 20\r\n6.0\r\n 40\r\n1.0\r\n";
    const std::string textLine = "  0\nTEXT\n  8\nTesti\n 10\n1\n 20\n1\n  1\nLINE\n"
                                 "  1\n 0\n 40\n2.5\n";
    const std::string blanks = "  0\nLINE\n  8\nMuri portanti esterni\n  1\n 10 20\n 10\n7\n"
                               " 20\n8\n 11\n9\n 21\n10\n";
    cDxfReader r;
    ASSERT_TRUE(r.Load(
        Write(Drawing(Line(0, 0, 1, 1) + circleOnLayerLine + textLine + blanks + Line(2, 2, 3, 3)))));
    ASSERT_EQ(r.LineCount(), 3);
    EXPECT_EQ(r.Line(1).start.x, 7);
    EXPECT_EQ(r.Line(1).start.y, 8);
    EXPECT_EQ(r.Line(1).end.x, 9);
    EXPECT_EQ(r.Line(1).end.y, 10);
    EXPECT_EQ(r.Line(2).start.x, 2);
    EXPECT_EQ(r.BoxMax().x, 9);
    // ENTITIES as the name of a block (a value of group 2 elsewhere) is not a section start
    // unless it is one; a "LINE" before the section is not read either.
    const std::string header = "  0\nSECTION\n  2\nHEADER\n  9\n$TEXT\n  1\nLINE\n  0\nENDSEC\n";
    ASSERT_TRUE(r.Load(Write(header + "  0\nSECTION\n  2\nENTITIES\n" + Line(4, 4, 5, 5) +
                             "  0\nENDSEC\n  0\nEOF\n")));
    EXPECT_EQ(r.LineCount(), 1);
}

TEST_F(Dxf, PlacesByQuadrant) {
    // The drawing spans x 2..12 and y 1..5 DXF units, placed at 1000 mm per unit.
    cDxfReader r;
    ASSERT_TRUE(r.Load(Write(Drawing(Line(2, 1, 12, 5) + Line(12, 1, 2, 5)))));
    struct {
        int quadrant;
        int32_t ox, oy;
        IntPoint min, max;
    } cases[] = {
        {0, 0, 0, {-5000, -2000}, {5000, 2000}},   {1, 0, 0, {0, 0}, {10000, 4000}},
        {2, 0, 0, {0, -4000}, {10000, 0}},         {3, 0, 0, {-10000, -4000}, {0, 0}},
        {4, 0, 0, {-10000, 0}, {0, 4000}},         {5, 0, 0, {2000, 1000}, {12000, 5000}},
        {0, 100, -200, {-4900, -2200}, {5100, 1800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quadrant " << c.quadrant << " offset " << c.ox);
        dxfBackgroundSettings.quadrant = c.quadrant;
        dxfBackgroundSettings.offsetX = c.ox;
        dxfBackgroundSettings.offsetY = c.oy;
        r.PlaceOnPlan();
        EXPECT_EQ(r.PlanBoxMin().x, c.min.x);
        EXPECT_EQ(r.PlanBoxMin().y, c.min.y);
        EXPECT_EQ(r.PlanBoxMax().x, c.max.x);
        EXPECT_EQ(r.PlanBoxMax().y, c.max.y);
        EXPECT_EQ(r.Line(0).planStart.x, c.min.x);
        EXPECT_EQ(r.Line(0).planEnd.y, c.max.y);
        EXPECT_EQ(r.Line(1).planStart.x, c.max.x);
    }
    // Truncation toward zero: 0.7 mm units place at 0 and -2.
    cDxfReader t;
    ASSERT_TRUE(t.Load(Write(Drawing(Line(0.7, -2.9, 0, 0)))));
    dxfBackgroundSettings = DxfBackgroundSettings{};
    dxfBackgroundSettings.scale = 1;
    dxfBackgroundSettings.quadrant = 5;
    t.PlaceOnPlan();
    EXPECT_EQ(t.Line(0).planStart.x, 0);
    EXPECT_EQ(t.Line(0).planStart.y, -2);
}

TEST_F(Dxf, SnapsToTheNearestEndWithin60mm) {
    cDxfReader r;
    dxfBackgroundSettings.scale = 1;
    dxfBackgroundSettings.quadrant = 5;
    ASSERT_TRUE(r.Load(Write(Drawing(Line(0, 0, 1000, 0) + Line(1000, 0, 1000, 1000) +
                                     Line(2000, 0, 2100, 0)))));
    r.PlaceOnPlan();
    struct {
        IntPoint p;
        bool snaps;
        IntPoint to;
    } cases[] = {
        {{59, 0}, true, {0, 0}},      {{60, 0}, false, {}},        {{50, 50}, false, {}},
        {{-40, 40}, true, {0, 0}},    {{1010, 1}, true, {1000, 0}}, {{2050, 0}, true, {2000, 0}},
        {{2150, 10}, true, {2100, 0}}, {{5000, 5000}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        IntPoint p = c.p;
        EXPECT_EQ(r.SnapToEndpoint(p), c.snaps);
        IntPoint want = c.snaps ? c.to : c.p;
        EXPECT_EQ(p.x, want.x);
        EXPECT_EQ(p.y, want.y);
    }
    // The ends at 2000 and 2100 are 50 away from 2050: the first met wins.
    IntPoint tie{2050, 0};
    ASSERT_TRUE(r.SnapToEndpoint(tie));
    EXPECT_EQ(tie.x, 2000);
    // Points far from every end, near the edge of the plan, do not overflow the distance.
    IntPoint edge{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    EXPECT_FALSE(r.SnapToEndpoint(edge));
}

TEST_F(Dxf, BadFilesFailOrKeepTheWholeLines) {
    const std::string good = Line(1, 2, 3, 4);
    const std::string longName(100000, 'x');
    struct {
        const char* name;
        std::string text;
        bool loads;
        int lines;
    } cases[] = {
        {"empty", "", false, 0},
        {"no entities section", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", false, 0},
        {"entities without lines",
         Drawing("  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n2\n"), false, 0},
        {"line cut by the end of the file", "0\nSECTION\n2\nENTITIES\n" + good + "0\nLINE\n10\n1.0\n20",
         true, 1},
        {"value missing at the end", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.0\n20\n2.0\n11\n",
         false, 0},
        {"old Mac line ends", "0\rSECTION\r2\rENTITIES\r0\rLINE\r10\r1\r20\r2\r11\r3\r21\r4\r0\rENDSEC\r",
         true, 1},
        // A value that is no number leaves the coordinate as it was.
        {"not a number", Drawing(good + "  0\nLINE\n 10\nabc\n 20\n2\n 11\n3\n 21\n4\n"), true,
         2},
        {"NaN", Drawing(good + "  0\nLINE\n 10\nnan\n 20\n0\n 11\n1\n 21\n1\n"), true, 1},
        {"infinity", Drawing(good + "  0\nLINE\n 10\n-inf\n 20\n0\n 11\n1\n 21\n1\n"), true, 1},
        {"overflow", Drawing(good + "  0\nLINE\n 10\n1e999\n 20\n0\n 11\n1\n 21\n1\n"), true, 1},
        {"out of range", Drawing(good + "  0\nLINE\n 10\n2e9\n 20\n0\n 11\n1\n 21\n1\n"), true, 1},
        {"underflow", Drawing("  0\nLINE\n 10\n1e-999\n 20\n0\n 11\n1\n 21\n1\n"), true, 1},
        {"long token",
         Drawing("  0\nLINE\n  8\n" + longName + "\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n"), true, 1},
        {"no line ends at all", "2 ENTITIES 0 LINE " + longName, false, 0},
        {"only lines after ENDSEC", "  2\nENTITIES\n  0\nENDSEC\n" + good, false, 0},
        {"code that is not a number", Drawing("  x\nLINE\n" + good), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cDxfReader r;
        EXPECT_EQ(r.Load(Write(c.text)), c.loads);
        EXPECT_EQ(r.LineCount(), c.lines);
        for (int i = 0; i < r.LineCount(); ++i) {
            EXPECT_LE(std::abs(r.Line(i).start.x), cDxfReader::kMaxCoordinate);
            EXPECT_LE(std::abs(r.Line(i).end.x), cDxfReader::kMaxCoordinate);
        }
        if (c.lines == 0) {
            // No line: the box stays at its starting values.
            EXPECT_EQ(r.BoxMin().x, 1e9);
            EXPECT_EQ(r.BoxMax().z, -1e9);
        }
        r.PlaceOnPlan();
    }
    cDxfReader missing;
    EXPECT_FALSE(missing.Load(testing::TempDir() + "vak_dxf_no_such_file.dxf"));
    EXPECT_EQ(missing.LineCount(), 0);
    EXPECT_EQ(missing.BoxMin().x, 0); // not opened: nothing changed
}

TEST_F(Dxf, ReadsFiveThousandLines) {
    std::string entities;
    for (int i = 0; i < 5000; ++i) entities += Line(i, 0, i, 0.5 * i);
    cDxfReader r;
    ASSERT_TRUE(r.Load(Write(Drawing(entities))));
    ASSERT_EQ(r.LineCount(), 5000);
    EXPECT_EQ(r.Capacity(), 8000); // doubled from 1000
    EXPECT_EQ(r.Line(4999).end.y, 2499.5);
    EXPECT_EQ(r.BoxMax().x, 4999);
    dxfBackgroundSettings.scale = 10; // centimetre units
    dxfBackgroundSettings.quadrant = 1;
    r.PlaceOnPlan();
    EXPECT_EQ(r.Line(4999).planEnd.x, 49990);
    EXPECT_EQ(r.Line(4999).planEnd.y, 24995);
    IntPoint p{49995, 24996};
    ASSERT_TRUE(r.SnapToEndpoint(p));
    EXPECT_EQ(p.x, 49990);
}

TEST_F(Dxf, ReadsNumbersWhateverTheLocale) {
    const std::string name = Write(Drawing(Line(1.5, -0.25, 2e3, 1.5e-1)));
    ItalianLocale italian;
    if (!italian.active()) GTEST_SKIP() << "no Italian locale on this machine";
    cDxfReader r;
    ASSERT_TRUE(r.Load(name));
    EXPECT_EQ(r.Line(0).start.x, 1.5);
    EXPECT_EQ(r.Line(0).start.y, -0.25);
    EXPECT_EQ(r.Line(0).end.x, 2000);
    EXPECT_EQ(r.Line(0).end.y, 0.15);
}

TEST_F(Dxf, PlacementStaysInsideThePlan) {
    // A kilometre unit at the largest scale the window accepts, on a drawing 1e9 units wide.
    cDxfReader r;
    ASSERT_TRUE(r.Load(Write(Drawing(Line(-1e9, 0, 1e9, 10)))));
    dxfBackgroundSettings.scale = 1e9;
    for (int q = 5; q >= 0; --q) {
        dxfBackgroundSettings.quadrant = q;
        dxfBackgroundSettings.offsetX = q == 0 ? 0 : std::numeric_limits<int32_t>::min();
        r.PlaceOnPlan();
    }
    // Centred, the ends lie 1e18 mm either side of the origin: held at the plan's limits.
    EXPECT_EQ(r.Line(0).planStart.x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.Line(0).planEnd.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.Line(0).planEnd.y, std::numeric_limits<int32_t>::max());
}
