// Units of measure: rounding, the two unit systems, cell parsing and the list helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <wchar.h>

#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "tests/support/ItalianLocale.h"

namespace {

constexpr int kSI = 0, kTechnical = 1;

class Units : public ::testing::Test {
protected:
    void SetUp() override { unitSystem = kTechnical; }
    void TearDown() override { unitSystem = kTechnical; }
};

// A typed real cell through the parser that stores it unscaled.
struct RealCase {
    const char* text;
    bool parses;
    double value;
};

const RealCase kRealCases[] = {
    {"2.5", true, 2.5},
    {"2,5", true, 2.5},
    // A second separator makes no number: dropped, it would read a thousand times smaller.
    {"1.234,5", false, 0},
    {"1,234.5", false, 0},
    {"12,5.3", false, 0},
    {" 7 ", true, 7},
    {"-3", true, -3},
    {"+3", true, 3},
    {"1e3", true, 1000},
    {"1,5E-2", true, 0.015},
    {"1..", false, 0},
    {"..5", false, 0},
    {",5", true, 0.5},
    {"5,", true, 5},
    {"12345678901234567890123", true, 12345678901234567890123.0},
    {"..", false, 0},
    {".", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"+-1", false, 0},
    {" ", false, 0},
    {"e5", false, 0},
    {"1e", false, 0},
    {"1 2", false, 0},
    {"abc", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
    {"0x1A", false, 0},
    {"1e400", false, 0},
};

void CheckRealCells() {
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.text);
        double field = -99;
        bool changed = ParseScaledToReal(field, c.text, -1e300, 1e300, 1);
        EXPECT_EQ(changed, c.parses);
        EXPECT_DOUBLE_EQ(field, c.parses ? c.value : -99);
    }
}

} // namespace

TEST_F(Units, RoundingRuleGoesAwayFromZeroInExtendedPrecision) {
    struct {
        const char* name;
        int32_t got, want;
    } cases[] = {
        {"2.5", RoundHalfAway(2.5), 3},
        {"-2.5", RoundHalfAway(-2.5), -3},
        {"zero", RoundHalfAway(0), 0},
        {"-0.4", RoundHalfAway(-0.4), 0},
        {"0.25 x 10", ScaleRound10(0.25), 3},
        {"-0.25 x 10", ScaleRound10(-0.25), -3},
        // 0.15 is stored just below 0.15 and the product is not rounded to a double first.
        {"0.15 x 10", ScaleRound10(0.15), 1},
        {"0.015 x 100", ScaleRound100(0.015), 1},
        {"x 1e6", ScaleRound1e6(0.0125), 12500},
        {"low 16 bits", ScaleRound100B(400), -25536},
        {"low 32 bits", RoundScaled(3e9, 1), -1294967296},
        {"beyond 64 bits", RoundScaled(1e30, 1), 0},
        {"NaN", RoundScaled(std::numeric_limits<double>::quiet_NaN(), 1), 0},
        {"truncate", TruncToInt(-2.7), -2},
        {"truncate big", TruncToIntE(1e300), 0},
        {"saturate", TruncSaturated(-2.7), -2},
        {"saturate above", TruncSaturated(3e9), 2147483647},
        {"saturate below", TruncSaturated(-1e300), -2147483647 - 1},
        {"saturate NaN", TruncSaturated(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST_F(Units, EveryStoreCodeHasItsOperation) {
    const int32_t want[25] = {2, 235,   2,    23,      2346, 2, 2346, 2, 235,
                              2, 2,     23457, 2346,   2,    2345679, 2346,
                              2346, 23, 2,    2,       2,    2, 2,    23457, 2345679};
    for (int code = 0; code < 25; ++code) {
        SCOPED_TRACE(code);
        int32_t out = 0;
        EXPECT_TRUE(StoreCoded(2.3456789, code, out));
        EXPECT_EQ(out, want[code]);
    }
    int32_t field = 7;
    EXPECT_FALSE(ParseCodedToInt(field, "5", 25, 0, 100));
    EXPECT_FALSE(ParseCodedToInt(field, "5", -1, 0, 100));
    EXPECT_EQ(field, 7);
}

TEST_F(Units, UserValuesStoreThroughTheCurrentSystem) {
    unitSystem = kSI;
    EXPECT_EQ(UserForceToStored(1), 102);
    // 1250 x 101.9716 is 127464.5 in decimals but just below it in binary.
    EXPECT_EQ(UserForceToStored(1250), 127464);
    EXPECT_EQ(UserStressToStored(1), 1020);
    EXPECT_EQ(UserLengthCmToStored(2.5), 25);
    int16_t force = 0;
    EXPECT_TRUE(ParseCodedToShort(force, "1", 18, -1000, 1000));
    EXPECT_EQ(force, 102);

    unitSystem = kTechnical;
    EXPECT_EQ(UserForceToStored(1), 1);
    EXPECT_EQ(UserStressToStored(1), 10000);
    EXPECT_EQ(UserSubgradeToStored(1.5), 1500000);
    EXPECT_TRUE(ParseCodedToShort(force, "1", 18, -1000, 1000));
    EXPECT_EQ(force, 1);

    // Any value other than 0 reads as technical, so a damaged setting cannot index past the table.
    unitSystem = 7;
    EXPECT_EQ(UserForceToStored(1), 1);
}

TEST_F(Units, ConversionsAgreeWithStandardGravity) {
    // g = 9.80665 m/s2 by definition, so 1 kgf = 9.80665 N; the SI factors are written to
    // seven digits (101.9716), hence the tolerance of 1e-5 relative.
    const double g = 9.80665;
    EXPECT_EQ(KnToStoredForce(1), 102);           // 1000 / 9.80665 = 101.97 kgf
    EXPECT_EQ(NPerCm2ToStoredStress(1), 1020);    // 1 N/cm2 = 10000 / 9.80665 kgf/m2
    EXPECT_NEAR(StoredStressToNPerCm2(10000), g, 1e-12); // 10000 kgf/m2 = 1 kgf/cm2
    unitSystem = kSI;
    EXPECT_NEAR(KgfPerCm2ToUserStress(1), g, g * 1e-5);        // 1 kgf/cm2 in N/cm2
    EXPECT_NEAR(KgfToUserForce(1000), g, g * 1e-5);            // 1000 kgf in kN
    EXPECT_NEAR(StoredToUserAreaLoad(1000), g, g * 1e-5);      // 1000 kgf/m2 in kN/m2
    EXPECT_NEAR(KgfPerCm3ToUserSubgrade(1), g, g * 1e-5);      // 1 kgf/cm3 in N/cm3
    EXPECT_NEAR(KgfCmToUserMoment(100000), g, g * 1e-5);       // 1000 kgf m in kN m
    EXPECT_NEAR(KgfPerCmToUserStiffness(1000), g, g * 1e-5);   // 1000 kgf/cm in kN/cm
    unitSystem = kTechnical;
    EXPECT_DOUBLE_EQ(KgfPerCm2ToUserStress(1), 1);
    EXPECT_DOUBLE_EQ(KgfCmToUserMoment(100000), 1000);
    EXPECT_DOUBLE_EQ(StoredToUserLengthM(2500), 2.5);
    EXPECT_DOUBLE_EQ(StoredToUserLengthCm(25), 2.5);
    EXPECT_DOUBLE_EQ(CmToUserLengthM(250), 2.5);
    EXPECT_DOUBLE_EQ(KgfPerCmToUserStiffness(3), 3);
}

TEST_F(Units, LabelsAndDecimalsFollowTheSystem) {
    struct {
        int code;
        const char* si;
        const char* technical;
    } labels[] = {{0, "m", "m"},         {1, "cm", "cm"},          {2, "mq", "mq"},
                  {3, "cmq", "cmq"},     {4, "kN", "kg"},          {5, "kN m", "kg m"},
                  {6, "kN/m", "kg/m"},   {7, "kN/mq", "kg/mq"},    {8, "kN/mc", "kg/mc"},
                  {9, "N/cmq", "kg/cmq"}, {10, "N/cmq", "kg/cmq"}, {11, "N/cmc", "kg/cmc"},
                  {23, "kN/cm", "kg/cm"}, {12, "", ""},            {22, "", ""},
                  {-1, "", ""}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.code);
        unitSystem = kSI;
        EXPECT_EQ(UnitLabel(l.code), l.si);
        unitSystem = kTechnical;
        EXPECT_EQ(UnitLabel(l.code), l.technical);
    }
    // A rotational stiffness: the moment unit per radian.
    unitSystem = kSI;
    EXPECT_EQ(UnitLabel(ucRotationalStiffness), "kN m/rad");
    unitSystem = kTechnical;
    EXPECT_EQ(UnitLabel(ucRotationalStiffness), "kg m/rad");
    unitSystem = kSI;
    EXPECT_EQ(StressUnitLabel(), "N/cmq");
    EXPECT_EQ(MomentUnitLabel(), "kN m");
    EXPECT_EQ((std::vector<int>{ForceDecimals(), MomentDecimals(), LineLoadDecimals(),
                                AreaLoadDecimals(), UnitWeightDecimals(), StressDecimals(),
                                SubgradeDecimals()}),
              (std::vector<int>{2, 3, 2, 2, 2, 0, 1}));
    unitSystem = kTechnical;
    EXPECT_EQ((std::vector<int>{ForceDecimals(), MomentDecimals(), LineLoadDecimals(),
                                AreaLoadDecimals(), UnitWeightDecimals(), StressDecimals(),
                                SubgradeDecimals()}),
              (std::vector<int>{0, 1, 0, 0, 0, 1, 2}));
}

// Whole-number fields read what the tables read: a sign and an exponent, no separator, nothing
// after the number; a value past the 16-bit range stops at its bound.
TEST_F(Units, IntegerCellsReadWholeNumbers) {
    struct {
        const char* text;
        bool changed;
        int16_t stored;
    } cases[] = {
        {"12", true, 12},     {"-5", true, -5},          {"+5", true, 5},
        {" 12", true, 12},    {"12 ", true, 12},         {"1e3", true, 1000},
        {"", true, 0},        {"9", false, 9},           {"65537", true, 32767},
        {"-99999999999", true, -32768}, {"2.5", false, 9}, {"2,0", false, 9},
        {"5e-1", false, 9},   {"1 2", false, 9},         {"a1b2", false, 9},
        {"12a", false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int16_t field = 9;
        EXPECT_EQ(ParseShortClamped(field, c.text, INT16_MIN, INT16_MAX), c.changed);
        EXPECT_EQ(field, c.stored);
    }
}

TEST_F(Units, ClampedIntegersClampBeforeNarrowing) {
    int16_t s = 50;
    // Never the low 16 bits: 70000 would be 4464 and 65537 would be 1.
    EXPECT_TRUE(ParseShortClamped(s, "70000", 0, 100));
    EXPECT_EQ(s, 100);
    s = 50;
    EXPECT_TRUE(ParseShortClamped(s, "65537", 0, 100));
    EXPECT_EQ(s, 100);
    EXPECT_TRUE(ParseShortClamped(s, "65537", -5, 32767));
    EXPECT_EQ(s, 32767);
    EXPECT_TRUE(ParseShortClamped(s, "", 5, 100)); // empty is 0, raised to min
    EXPECT_EQ(s, 5);
    EXPECT_TRUE(ParseShortClamped(s, "50", 10, 5)); // min wins over max
    EXPECT_EQ(s, 10);
    int32_t i = 0;
    EXPECT_TRUE(ParseIntClamped(i, "2147483647", 0, 1000000));
    EXPECT_EQ(i, 1000000);
    EXPECT_TRUE(ParseIntClamped(i, "-2147483649", 0, 1000000)); // read whole, then clamped
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(ParseIntClamped(i, "2.5", 0, 32)); // a tie diameter: not 2, not 25
    EXPECT_EQ(i, 0);
}

TEST_F(Units, RealCellsTakeBothSeparators) { CheckRealCells(); }

TEST_F(Units, ParsingIgnoresTheProcessLocale) {
    ItalianLocale italian;
    if (!italian.active()) GTEST_SKIP() << "no Italian locale on this machine";
    // Under this locale strtod stops at '.' and printf writes ','; the cells must not notice.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");
    CheckRealCells();
    EXPECT_EQ(FormatFixed(2.5, 2), "2.50");
    EXPECT_EQ(FormatFixed(-1234.5678, 1), "-1234.6");
    RangeList list{};
    std::string why;
    ASSERT_TRUE(ReadRangeList("1 3..5 2,4", 0, 11, "livello", list, why));
    EXPECT_EQ(FormatRangeList(list), " 1 3 .. 5 2 4");
    EXPECT_FALSE(ReadRangeList("2,5", 0, 3, "livello", list, why));
    EXPECT_EQ(why, "livello 5 fuori dai limiti da 0 a 3");
    int32_t field = 0;
    unitSystem = kSI;
    EXPECT_TRUE(ParseCodedToInt(field, "2,5", 18, -1e6, 1e6));
    EXPECT_EQ(field, 255); // 2.5 x 101.9716 = 254.93
}

// A value kept finer than a box usually shows is shown whole, and never with a bare point.
TEST_F(Units, TrimmedDecimalsShowWhatIsKept) {
    const struct {
        double value;
        int most, least;
        const char* text;
    } cases[] = {
        {12.345, 3, 2, "12.345"}, {20, 3, 2, "20.00"},       {12.3, 3, 2, "12.30"},
        {1e-7, 7, 3, "0.0000001"}, {1e6, 7, 3, "1000000.000"}, {-0.0125, 7, 3, "-0.0125"},
        {5, 2, 0, "5"},            {2.5, 2, 0, "2.5"},         {1.5, 1, 3, "1.5"},
        {7, 0, 2, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFixedTrimmed(c.value, c.most, c.least), c.text);
    }
}

TEST_F(Units, EmptyTextStoresZeroOnlyThroughTheCodedParsers) {
    int16_t s = 40;
    int32_t i = 40;
    double r = 40;
    EXPECT_TRUE(ParseCodedToShort(s, "", 2, -100, 100));
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(ParseCodedToInt(i, "", 2, 10, 100)); // 0 clamped to min
    EXPECT_EQ(i, 10);
    s = 40, i = 40;
    EXPECT_FALSE(ParseScaledToShort(s, "", 0, 100, 10));
    EXPECT_FALSE(ParseScaledToInt(i, "", 0, 100, 10));
    EXPECT_FALSE(ParseScaledToReal(r, "", 0, 100, 10));
    EXPECT_EQ(s, 40);
    EXPECT_EQ(i, 40);
    EXPECT_EQ(r, 40);
}

TEST_F(Units, ParsersReportOnlyRealChanges) {
    int16_t s = 25;
    EXPECT_FALSE(ParseCodedToShort(s, "2,5", 3, 0, 100)); // 2.5 x 10 is already stored
    EXPECT_TRUE(ParseCodedToShort(s, "2.6", 3, 0, 100));
    EXPECT_EQ(s, 26);
    // A result beyond 16 bits stops at the field's range, and is a change only once.
    EXPECT_TRUE(ParseCodedToShort(s, "40", 4, 0, 1000));
    EXPECT_EQ(s, 32767);
    EXPECT_FALSE(ParseCodedToShort(s, "40", 4, 0, 1000));
    EXPECT_TRUE(ParseCodedToShort(s, "-40", 4, -1000, 0));
    EXPECT_EQ(s, -32768);
    EXPECT_TRUE(ParseScaledToShort(s, "400", 0, 1000, 1000));
    EXPECT_EQ(s, 32767);
    int32_t i = 0;
    EXPECT_TRUE(ParseScaledToInt(i, "5000", 0, 1000, 1000)); // clamped before scaling
    EXPECT_EQ(i, 1000000);
    EXPECT_FALSE(ParseScaledToInt(i, "1000", 0, 1000, 1000));
    EXPECT_TRUE(ParseScaledToShort(s, "-0,0125", -1, 1, 1000));
    EXPECT_EQ(s, -13);
    uint8_t b = 3;
    EXPECT_FALSE(SetCharIfChanged(b, 3));
    EXPECT_TRUE(SetCharIfChanged(b, 4));
    EXPECT_EQ(b, 4);
}

TEST_F(Units, IndexLists) {
    const int16_t list[] = {0, 4, 7};
    EXPECT_EQ(FormatIndexList(list, 3), " 1 5 8 ");
    EXPECT_TRUE(ContainsShort(list, 3, 7));
    EXPECT_EQ(IndexOfShort(list, 3, 4), 1);
    EXPECT_EQ(IndexOfShort(list, 3, 5), -1);
    const int16_t other[] = {0, 4, 8};
    EXPECT_TRUE(SameShortLists(2, list, 2, other));
    EXPECT_FALSE(SameShortLists(3, list, 3, other));
    EXPECT_FALSE(SameShortLists(2, list, 3, list));
}

TEST_F(Units, NodPolygonStartsLowAndTurnsCounterClockwise) {
    FreeModel();
    NewModel();
    for (int k = 0; k < 9; ++k) {
        modelCounts.nodCount++;
        ASSERT_TRUE(nodTable.Grow());
        nodTable[k] = NodRec{};
    }
    auto place = [](int k, int32_t x, int32_t y) {
        nodTable[k].x = x;
        nodTable[k].y = y;
    };
    // 5 -> 3 -> 8 counter-clockwise.
    place(5, 0, 0);
    place(3, 1000, 0);
    place(8, 0, 1000);
    int16_t list[4] = {5, 3, 8, 3};
    EXPECT_EQ(NormalizeNodPolygon(list, 4), 3);
    EXPECT_EQ((std::vector<int16_t>(list, list + 4)), (std::vector<int16_t>{3, 8, 5, 3}));
    // The same nodes clockwise keep node 3 first and turn the other way.
    place(8, 0, -1000);
    int16_t cw[4] = {5, 3, 8, 3};
    EXPECT_EQ(NormalizeNodPolygon(cw, 4), 3);
    EXPECT_EQ((std::vector<int16_t>(cw, cw + 4)), (std::vector<int16_t>{3, 5, 8, 3}));
    // Both orders of one polygon end equal.
    int16_t a[3] = {8, 5, 3}, b[3] = {3, 8, 5};
    NormalizeNodPolygon(a, 3);
    NormalizeNodPolygon(b, 3);
    EXPECT_TRUE(SameShortLists(3, a, 3, b));
    // A node index outside the table reads as the origin instead of past the table.
    int16_t bad[3] = {3, 200, -4};
    EXPECT_EQ(NormalizeNodPolygon(bad, 3), 3);
    int16_t two[2] = {6, 2};
    EXPECT_EQ(NormalizeNodPolygon(two, 2), 2);
    EXPECT_EQ(two[0], 2);
    FreeModel();
}

// A typed list of levels or walls is read whole, as a table reads a list of nodes: what the box
// shows afterwards reads back as the list kept, and a text refused leaves the list as it was
// with the part and the reason named, never a list made of the digits picked out of it.
TEST_F(Units, RangeListsAreReadWhole) {
    const std::string many(300, '7');
    std::string ones;
    for (int i = 0; i < 300; ++i)
        ones += "1 ";
    struct {
        std::string text;
        int min, max;
        const char* shown; // null: refused
        std::vector<std::pair<int, int>> ranges;
        std::string why;
    } cases[] = {
        {"1 3..5 7", 0, 11, " 1 3 .. 5 7", {{1, 1}, {3, 5}, {7, 7}}, ""},
        {"1 .. 4", 0, 11, " 1 .. 4", {{1, 4}}, ""},
        {"*", 0, 11, " *", {{0, 11}}, ""},
        {"2 *", 0, 11, " *", {{0, 11}}, ""},
        {"", 0, 11, "", {}, ""},
        {"1 2", 0, 2, " 1 2", {{1, 1}, {2, 2}}, ""},
        {"2 1", 0, 2, " 2 1", {{2, 2}, {1, 1}}, ""},
        {"1 1", 0, 2, " 1 1", {{1, 1}, {1, 1}}, ""},
        {"1,2", 0, 2, " 1 2", {{1, 1}, {2, 2}}, ""},
        {"2 , 4;6", 0, 11, " 2 4 6", {{2, 2}, {4, 4}, {6, 6}}, ""},
        {"1", 1, 4, " 1", {{1, 1}}, ""},
        {"1e0", 0, 2, " 1", {{1, 1}}, ""},
        // Two commas mark a range as two points do, as typed where the comma is the decimal
        // separator.
        {"1,,6", 0, 11, " 1 .. 6", {{1, 6}}, ""},
        {"0 ,, 3", 0, 11, " 0 .. 3", {{0, 3}}, ""},
        {"-1", 0, 2, nullptr, {}, "livello -1 fuori dai limiti da 0 a 2"},
        {"0", 1, 4, nullptr, {}, "livello 0 fuori dai limiti da 1 a 4"},
        {"2.5", 0, 11, nullptr, {}, "'2.5' non \xE8 un numero intero"},
        {"2,5", 0, 3, nullptr, {}, "livello 5 fuori dai limiti da 0 a 3"},
        {"7,77", 0, 11, nullptr, {}, "livello 77 fuori dai limiti da 0 a 11"},
        {"1e3", 0, 2, nullptr, {}, "livello 1e3 fuori dai limiti da 0 a 2"},
        {"1e9", 0, 2, nullptr, {}, "livello 1e9 fuori dai limiti da 0 a 2"},
        {"abc", 0, 2, nullptr, {}, "'abc' non \xE8 un numero intero"},
        {"1-3", 0, 11, nullptr, {}, "'1-3' non \xE8 un numero intero"},
        {"3..20", 0, 11, nullptr, {}, "livello 20 fuori dai limiti da 0 a 11"},
        {"5..3", 0, 11, nullptr, {}, FillText(LoadStr(62321), {"5", "3"})},
        {"1..4..6", 0, 11, nullptr, {}, "'..' non \xE8 un numero intero"},
        {"1..", 0, 11, nullptr, {}, "'..' non \xE8 un numero intero"},
        {"1,.6", 0, 11, nullptr, {}, "'.6' non \xE8 un numero intero"},
        {"1", 0, -1, nullptr, {}, "livello 1 non esiste nel progetto"},
        {"*", 1, 0, " *", {}, ""},
        // A long text is quoted by its start alone.
        {many,
         0,
         2,
         nullptr,
         {},
         "livello " + many.substr(0, 39) + "\x85 fuori dai limiti da 0 a 2"},
        {ones, 0, 2, nullptr, {}, "pi\xF9 di 256 numeri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        RangeList list{};
        list.count = 1;
        list.ranges[0] = {9, 9};
        std::string why;
        ASSERT_EQ(ReadRangeList(c.text, c.min, c.max, "livello", list, why), c.shown != nullptr);
        EXPECT_EQ(why, c.why);
        if (!c.shown) {
            EXPECT_EQ(FormatRangeList(list), " 9"); // left alone
            continue;
        }
        EXPECT_EQ(FormatRangeList(list), c.shown);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < list.count; ++i) got.emplace_back(list.ranges[i][0], list.ranges[i][1]);
        EXPECT_EQ(got, c.ranges);
        // What the box shows reads back as the same list.
        RangeList again{};
        ASSERT_TRUE(ReadRangeList(FormatRangeList(list), c.min, c.max, "livello", again, why));
        EXPECT_EQ(FormatRangeList(again), c.shown);
    }
}

TEST_F(Units, NumbersWithTheUsersDecimalSeparator) {
    struct {
        const char* text;
        bool inWords;
        const char* comma;
        const char* point;
    } cases[] = {
        {"0.251", false, "0,251", "0.251"},
        {"-1234,5", false, "-1234,5", "-1234.5"},
        {"1500", false, "1500", "1500"},
        // Only a separator between two digits is a decimal one.
        {"0 .. 3", false, "0 .. 3", "0 .. 3"},
        {"1..6", false, "1..6", "1..6"},
        {".5 5.", false, ".5 5.", ".5 5."},
        // Texts with letters are names unless their numbers are asked for.
        {"M2.5", false, "M2.5", "M2.5"},
        {"[0.0 ... 1.0] in m", true, "[0,0 ... 1,0] in m", "[0.0 ... 1.0] in m"},
        {"0.4000 g", true, "0,4000 g", "0.4000 g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocaliseNumbers(c.text, ',', c.inWords), c.comma);
        EXPECT_EQ(LocaliseNumbers(c.text, '.', c.inWords), c.point);
    }
    // Letters are told from other bytes whatever the process locale.
    ItalianLocale italian;
    EXPECT_EQ(LocaliseNumbers("citt\xE0 2.5", ',', false), "citt\xE0 2.5");
    EXPECT_EQ(LocaliseNumbers("\xB0 2.5", ',', false), "\xB0 2,5");
}

TEST_F(Units, FormattedTextsTakeTheSeparatorInTheirRealsOnly) {
    // The same texts under the C library's C and Italian locales: only the separator asked for
    // decides, and only the real conversions take it.
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        std::optional<ItalianLocale> locale;
        if (italian) locale.emplace();
        EXPECT_EQ(FormatNumbers(',', "%6.2f", 3.14159), "  3,14");
        EXPECT_EQ(FormatNumbers('.', "%6.2f", 3.14159), "  3.14");
        EXPECT_EQ(FormatNumbers(',', "%.*g", 4, 1234.5678), "1235");
        EXPECT_EQ(FormatNumbers(',', "%.*g", 6, 0.000125), "0,000125");
        EXPECT_EQ(FormatNumbers(',', "%e", 1500.0), "1,500000e+03");
        // Texts and whole numbers keep their points: a name, a version, a scale.
        EXPECT_EQ(FormatNumbers(',', "%s: %dx%d d: %.1f", "Trave 1.5", 30, 45, -2.5),
                  "Trave 1.5: 30x45 d: -2,5");
        EXPECT_EQ(FormatNumbers(',', "%c%d %ld %zu %5.1f%%", '*', 16, 7L, size_t{8}, 12.25),
                  "*16 7 8  12,2%");
        EXPECT_EQ(FormatNumbers(',', "%-6d|%+.0f|%x", 42, 2.5, 255u), "42    |+2|ff");
        // A separator outside the conversions stays as written.
        EXPECT_EQ(FormatNumbers(',', "dir. 0.5 %.2f", 0.125), "dir. 0.5 0,12");
    }
}

// Formats handed over unchecked, as a drawing passes its own on, and the C library's text of
// the same (in the C locale the tests run in).
std::string Unchecked(char separator, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatNumbersV(separator, format, args);
    va_end(args);
    return text;
}

std::string CLibraryText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> buf(1 << 16);
    const int n = std::vsnprintf(buf.data(), buf.size(), format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buf.data(), size_t(n));
}

TEST_F(Units, FormattedTextsAreWholeWithEveryArgumentInItsPlace) {
    // Every conversion printf knows takes its own argument, whatever comes before it: the text
    // with '.' is the C library's, and with ',' only the real numbers differ.
    const auto same = [](const char* format, auto... args) {
        SCOPED_TRACE(format);
        const std::string c = CLibraryText(format, args...);
        EXPECT_EQ(Unchecked('.', format, args...), c);
        return c;
    };
    same("%hhd %hd %d %ld %lld %jd %zd %td|%.1f", 300, 70000, -1, 2L, 3LL, intmax_t{4},
         ssize_t{5}, ptrdiff_t{6}, 0.5);
    same("%hhu %hu %u %lu %llu %zu %#o %#x %#X %o|%.1f", 300u, 70000u, 1u, 2UL, 3ULL, size_t{4},
         8u, 255u, 255u, 9u, 0.5);
    same("%c %lc %C %s %ls %S %p %%|%.1f", 'a', wint_t(L'b'), wint_t(L'c'), "d.5", L"e.5",
         L"f.5", static_cast<void*>(&errno), 0.5);
    same("%'d|%.1f", 1234567, 0.5);
    same("%*d|%-*.*f|%.*s|%.1f", 5, 42, 8, 2, 3.14159, 3, "abcdef", 0.5);
    same("%2$s %1$.1f %2$s %3$*4$d", 2.5, "x.y", 7, 4);
    same("%y %d %.1f", 7, 0.5); // printf leaves a conversion it does not know unread
    const std::string reals = same("%f %F %e %E %g %G %a %A %Lf %Le %Lg %La %.3f", 1.5, 2.25,
                                   1500.0, 0.125, 0.0001, 1e20, 0.5, 3.0, 1.5L, 2.5L, 0.75L, 4.0L,
                                   -0.0005);
    std::string comma = reals;
    std::replace(comma.begin(), comma.end(), '.', ',');
    EXPECT_EQ(Unchecked(',', "%f %F %e %E %g %G %a %A %Lf %Le %Lg %La %.3f", 1.5, 2.25, 1500.0,
                        0.125, 0.0001, 1e20, 0.5, 3.0, 1.5L, 2.5L, 0.75L, 4.0L, -0.0005),
              comma);
    EXPECT_EQ(FormatNumbers(',', "%S %.2f %ls %.1f", L"a.b", 1.25, L"c", 2.5), "a.b 1,25 c 2,5");
    EXPECT_EQ(FormatNumbers(',', "%2$.1f %1$s %3$d", "x.5", 0.25, 3), "0,2 x.5 3");
    int written = -1;
    long long longWritten = -1;
    signed char charWritten = -1;
    EXPECT_EQ(FormatNumbers(',', "ab%nc%d%lln %.1f%hhn", &written, 7, &longWritten, 1.5,
                            &charWritten),
              "abc7 1,5");
    EXPECT_EQ(written, 2);
    EXPECT_EQ(longWritten, 4);
    EXPECT_EQ(charWritten, 8);

    // Texts and numbers of any length come whole.
    const std::string name(600, 'x'), note = std::string(5000, 'y') + "1.5";
    EXPECT_EQ(FormatNumbers(',', "%s %.1f %s %d", name.c_str(), 2.5, note.c_str(), 9),
              name + " 2,5 " + note + " 9");
    const std::string wide = FormatNumbers(',', "%700.1f|%-600s|", 2.5, "a");
    ASSERT_EQ(wide.size(), 1302u);
    EXPECT_EQ(wide.substr(695, 5), "  2,5");
    EXPECT_EQ(wide.substr(701, 2), "a ");
}

// The one reader of typed numbers, whatever the process locale: either separator once, an
// exponent, a whole number without separator.
TEST_F(Units, TypedNumbersReadEitherSeparator) {
    const struct {
        const char* text;
        bool whole;
        bool read;
        double value;
    } cases[] = {
        {"2,5", false, true, 2.5},      {"2.5", false, true, 2.5},
        {" -12,75 ", false, true, -12.75}, {"300", false, true, 300},
        {"1e3", false, true, 1000},     {"2,5E-1", false, true, 0.25},
        {"1.234,5", false, false, 0},   {"12,5.3", false, false, 0},
        {"", false, false, 0},          {"   ", false, false, 0},
        {"2,5 m", false, false, 0},     {"abc", false, false, 0},
        {"12", true, true, 12},         {"-1e2", true, true, -100},
        {"2.5", true, false, 0},        {"2,0", true, false, 0},
        {"25e-1", true, false, 0},      {"", true, false, 0},
    };
    for (const bool italian : {false, true}) {
        std::optional<ItalianLocale> locale;
        if (italian) locale.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(italian ? "it_IT " : "C ") + c.text + (c.whole ? " whole" : ""));
            double v = -1;
            EXPECT_EQ(ReadTypedNumber(c.text, c.whole, v), c.read);
            EXPECT_DOUBLE_EQ(v, c.read ? c.value : -1); // untouched when refused
        }
    }
}

TEST_F(Units, RangeListContainment) {
    RangeList list{};
    std::string why;
    ASSERT_TRUE(ReadRangeList("3..5 8", 0, 11, "livello", list, why));
    EXPECT_TRUE(RangeListContains(list, 4));
    EXPECT_TRUE(RangeListContains(list, 8));
    EXPECT_FALSE(RangeListContains(list, 7));
    EXPECT_FALSE(RangeListContains(list, 2));
    std::string many;
    for (int i = 0; i < 256; ++i)
        many += std::to_string(i % 10) + " ";
    ASSERT_TRUE(ReadRangeList(many, 0, 11, "livello", list, why));
    EXPECT_EQ(list.count, 256);
}

// A list typed for a panel's nodes, a tie's panels or a floor's outline is read whole: every part
// a whole number naming an item, never the digits picked out of a text.
TEST_F(Units, IndexListsAreReadWhole) {
    const struct {
        const char* text;
        int capacity;
        int count; // -1: refused
        std::vector<int16_t> read;
        const char* why;
    } cases[] = {
        {"1 3", 2, 2, {0, 2}, ""},
        {" 2, 5;1 ", 4, 3, {1, 4, 0}, ""},
        {"", 2, 0, {}, ""},
        {"2e0 1", 2, 2, {1, 0}, ""},
        {"1.5", 2, -1, {}, "'1.5' non \xE8 un numero intero"},
        {"2e1", 2, -1, {}, "nodo 2e1 fuori dai limiti da 1 a 5"},
        {"99 1", 2, -1, {}, "nodo 99 fuori dai limiti da 1 a 5"},
        {"0 1", 2, -1, {}, "nodo 0 fuori dai limiti da 1 a 5"},
        {"1 2 3", 2, -1, {}, "pi\xF9 di 2 numeri"},
        {"1 x", 2, -1, {}, "'x' non \xE8 un numero intero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int16_t list[4] = {7, 7, 7, 7};
        std::string why;
        ASSERT_EQ(ParseIndexList(c.text, list, 4, c.capacity, &why, "nodo"), c.count);
        EXPECT_EQ(why, c.why);
        if (c.count < 0) {
            EXPECT_EQ(list[0], 7); // left alone
        }
        for (size_t i = 0; i < c.read.size(); ++i) EXPECT_EQ(list[i], c.read[i]);
    }
}

// A name is kept on one line: every run of control characters typed or pasted into it is one
// blank, and nothing else of it changes.
TEST_F(Units, NamesLoseTheirControlCharacters) {
    const struct {
        const char* text;
        const char* kept;
        bool changed;
    } cases[] = {
        {"Solaio tipo", "Solaio tipo", false},
        {"citt\xE0 \x85", "citt\xE0 \x85", false},
        {"a\tb", "a b", true},
        {"a\r\nb", "a b", true},
        {"\tx\n", " x ", true},
        {"x\x7F\x01y", "x y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        std::string text = c.text;
        EXPECT_EQ(BlankControlCharacters(text), c.changed);
        EXPECT_EQ(text, c.kept);
    }
}

// What a box of a window did with a typed text, as a table says it of a cell, with the field
// named: a blank text is 0, a value past a limit is stored at it, a text that is no number (or
// no whole number in a whole-number box) is refused and the value left alone.
TEST_F(Units, TypedFieldsTellWhatBecameOfTheText) {
    const TypedField period{"Periodo di ritorno Slv", 30, 2475, true, 0, "anni"};
    const TypedField damping{"Coefficiente viscoso equivalente", 0, 0.55, false, 2, ""};
    const TypedField unit{"Unit\xE0 Dxf", 1e-7, 1e6, false, -7, "m"};
    const std::string limit = LoadStr(61202);
    const struct {
        const TypedField* field;
        const char* text;
        char separator;
        TypedRead read;
        double number; // -1: left alone
        std::string note;
    } cases[] = {
        {&period, "475", ',', TypedRead::Kept, 475, ""},
        {&period, "1e3", ',', TypedRead::Kept, 1000, ""},
        {&period, "", ',', TypedRead::Limited, 30,
         " Attenzione: Periodo di ritorno Slv: valore portato al limite di 30 anni."},
        {&period, "3000", ',', TypedRead::Limited, 2475,
         FillText(limit, {"Periodo di ritorno Slv", "2475 anni"})},
        {&period, "2.5", ',', TypedRead::Refused, -1,
         " Attenzione: Periodo di ritorno Slv: '2.5' non \xE8 un numero intero valido; valore non "
         "modificato."},
        {&damping, "5", ',', TypedRead::Limited, 0.55,
         FillText(limit, {"Coefficiente viscoso equivalente", "0,55"})},
        {&damping, "5", '.', TypedRead::Limited, 0.55,
         FillText(limit, {"Coefficiente viscoso equivalente", "0.55"})},
        {&damping, "0,05", '.', TypedRead::Kept, 0.05, ""},
        {&damping, "  ", ',', TypedRead::Kept, 0, ""}, // 0 is allowed: stored, nothing said
        {&damping, "1.234,5", ',', TypedRead::Refused, -1,
         FillText(LoadStr(61200), {"Coefficiente viscoso equivalente", "1.234,5"})},
        {&unit, "0", ',', TypedRead::Limited, 1e-7, FillText(limit, {"Unit\xE0 Dxf", "0,0000001 m"})},
        {&unit, "2e6", '.', TypedRead::Limited, 1e6, FillText(limit, {"Unit\xE0 Dxf", "1000000 m"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->name + " " + c.text);
        double number = -1;
        std::string note = "left over";
        EXPECT_EQ(ReadTypedField(*c.field, c.text, c.separator, number, note), c.read);
        EXPECT_DOUBLE_EQ(number, c.number);
        EXPECT_EQ(note, c.note);
    }
    // A long paste is quoted by its start, on one line, as a table quotes it.
    const std::string pasted = "1\t2\r\n" + std::string(300, 'x');
    double number = -1;
    std::string note;
    EXPECT_EQ(ReadTypedField(damping, pasted, ',', number, note), TypedRead::Refused);
    EXPECT_EQ(note, FillText(LoadStr(61200), {"Coefficiente viscoso equivalente",
                                              "1 2  " + std::string(34, 'x') + "\x85"}));
}
