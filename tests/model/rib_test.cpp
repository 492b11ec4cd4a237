// Overturning sections: set-up on the walls of the analysis model, and the insert, delete and
// modify operations with the element records that name the sections.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Unrib.h"
#include "analysis/Unverif.h"
#include "model/Uerib.h"
#include "resources/Ustrings.h"
#include "tests/support/SectionFixture.h"

namespace {

class RibTest : public SectionTest {
protected:
    // Wall 0 on levels 0..2: a foundation strip along the whole 600 cm, two piers on level 1
    // either side of an opening from 200 to 300, one pier from 0 to 450 on level 2. Wall 1
    // stands on levels 0 and 1. Segments are numbered per level: on level 1 the two piers of
    // wall 0 are 0 and 1 and the pier of wall 1 is 2.
    void SetUp() override {
        SectionTest::SetUp();
        Walls(3, 2);
        AddPier({.level = 0, .wall = 0, .from = 0, .to = 600});
        AddPier({.level = 0, .wall = 1, .from = 0, .to = 400});
        AddPier({.level = 1, .wall = 0, .from = 0, .to = 200});
        AddPier({.level = 1, .wall = 0, .from = 300, .to = 600});
        AddPier({.level = 1, .wall = 1, .from = 0, .to = 400});
        AddPier({.level = 2, .wall = 0, .from = 0, .to = 450});
        Generate();
    }

    // Floors bearing on the panel of the first pier of wall 0 at a level.
    static void Floors(int level, int left, int right) {
        PanRec& p = panTables[static_cast<size_t>(level)][Segment(level, 0, 0).pan];
        p.floorsLeft = static_cast<int16_t>(left);
        p.floorsRight = static_cast<int16_t>(right);
    }

    // Three sections, each computed as it is inserted and made current: section 0 over the
    // first pier of wall 0 on levels 1 and 2, section 1 over its second pier of level 1,
    // section 2 over the pier of wall 1.
    void ThreeSections() {
        Analyse();
        const std::pair<int, double> at[] = {{0, 100}, {0, 500}, {1, 200}};
        for (int i = 0; i < 3; ++i) {
            RibRec r{};
            ASSERT_TRUE(InitRibSection(&r, at[i].first, at[i].second));
            ASSERT_TRUE(InsertRib(i + 1, &r));
        }
        ASSERT_EQ(ElementRibs(1), (std::vector<int16_t>{0, 1, 2}));
        ASSERT_EQ(ElementRibs(2), (std::vector<int16_t>{0}));
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const RibRec& r : ribTable)
            out.push_back(binio::GetText(r.name));
        return out;
    }
};

TEST_F(RibTest, SetUpFindsTheCrossedSegmentsAndTheRange) {
    struct Case {
        const char* name;
        double x;
        std::array<int, 3> left, right; // floors on the panel of the crossed pier, per level
        bool ok;
        std::array<int16_t, 3> segs;
        int first, last, side;
    };
    const Case cases[] = {
        // Every level free: the range runs from the foundation level up; level 0 is no base.
        {"all levels free", 100, {0, 0, 0}, {0, 0, 0}, true, {0, 0, 0}, 0, 2, 0},
        {"floors from the left", 100, {0, 1, 1}, {0, 0, 0}, true, {0, 0, 0}, 0, 2, 1},
        {"floors from the right", 100, {0, 0, 0}, {0, 0, 2}, true, {0, 0, 0}, 0, 2, -1},
        // Floors on both faces of level 1 hold the wall: the range starts again there, and so
        // does the unbalance.
        {"held level", 100, {0, 1, 0}, {0, 1, 1}, true, {0, -1, 0}, 1, 2, -1},
        // Past the level-2 pier: that level drops out of the range.
        {"beyond the last pier", 500, {0, 0, 0}, {0, 0, 0}, true, {0, 1, -1}, 0, 1, 0},
        // An opening at any level makes the section uncheckable; the levels above are not
        // reached.
        {"in the opening", 250, {0, 0, 0}, {0, 0, 0}, false, {0, -1, 7}, 0, 0, 0},
        {"before the wall", -10, {0, 0, 0}, {0, 0, 0}, false, {-1, -1, -1}, 4, -1, 0},
        {"balanced floors", 100, {0, 1, 0}, {0, 0, 1}, false, {0, 0, 0}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int l = 0; l < 3; ++l)
            Floors(l, c.left[static_cast<size_t>(l)], c.right[static_cast<size_t>(l)]);
        RibRec r{};
        r.segs.fill(7);
        binio::SetText(r.name, "mia");
        EXPECT_EQ(InitRibSection(&r, 0, c.x), c.ok);
        EXPECT_EQ(r.state, c.ok ? 1 : 0);
        EXPECT_EQ(r.x, static_cast<int32_t>(c.x));
        for (size_t l = 0; l < 3; ++l)
            EXPECT_EQ(r.segs[l], c.segs[l]) << "level " << l;
        EXPECT_EQ(r.firstLevel, c.first);
        EXPECT_EQ(r.lastLevel, c.last);
        if (c.ok) {
            EXPECT_EQ(r.side, c.side);
            EXPECT_EQ(binio::GetText(r.name), "Par.1 x=" + std::to_string(static_cast<int>(c.x)));
        } else {
            EXPECT_EQ(binio::GetText(r.name), "mia");
        }
    }
}

TEST_F(RibTest, SetUpWithoutTheAnalysisModelOrOnAMissingWall) {
    RibRec r{};
    binio::SetText(r.name, "mia");
    r.wall = 1;
    r.x = 7;
    for (int wall : {-1, 2, 30000}) {
        SCOPED_TRACE(wall);
        RibRec before = r;
        EXPECT_FALSE(InitRibSection(&r, wall, 100));
        EXPECT_EQ(r.wall, before.wall); // nothing of the record changes
        EXPECT_EQ(r.x, before.x);
    }
    EXPECT_FALSE(InitRibSection(nullptr, 0, 100));

    modelState[5] = 0;
    EXPECT_TRUE(InitRibSection(&r, 0, 123.9));
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.x, 123);
    EXPECT_EQ(r.firstLevel, 4);
    EXPECT_EQ(r.lastLevel, -1);
    EXPECT_EQ(binio::GetText(r.name), "mia");
}

TEST_F(RibTest, DeleteLeavesTheElementsOfTheDeletedSectionWithoutOne) {
    ThreeSections();
    RibRec out{};
    modelState[0] = 1;
    ASSERT_TRUE(DeleteRib(2, &out));
    EXPECT_EQ(binio::GetText(out.name), "Par.1 x=500");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=100", "Par.2 x=200"}));
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{0, -1, 1}));
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{0}));
    EXPECT_EQ(currentRib, 1);
    EXPECT_EQ(modelState[0], 0); // the project is to be saved
    EXPECT_EQ(modelState[6], 1); // and the analysis stands

    // The last section: its elements name no slot past the count.
    ASSERT_TRUE(DeleteRib(2, nullptr));
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{0, -1, -1}));
    ASSERT_TRUE(DeleteRib(1, nullptr));
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{-1, -1, -1}));
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{-1}));
    EXPECT_EQ(modelCounts.ribCount, 0);
    EXPECT_FALSE(DeleteRib(1, nullptr));
}

TEST_F(RibTest, InsertMovesTheElementsWithTheirSections) {
    ThreeSections();
    RibRec r{};
    ASSERT_TRUE(InitRibSection(&r, 1, 50));
    ASSERT_TRUE(InsertRib(1, &r));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.2 x=50", "Par.1 x=100", "Par.1 x=500",
                                                 "Par.2 x=200"}));
    // Every element follows its section. The pier of wall 1 the new one shares with the old
    // third section shows the one further along the wall, as an analysis of the table in wall
    // and abscissa order leaves it, not the one computed last.
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{1}));
    EXPECT_EQ(currentRib, 1);
    // A section of the table itself can be copied; at one abscissa the later one shows.
    ASSERT_TRUE(InsertRib(5, &ribTable[2]));
    EXPECT_EQ(Names().back(), "Par.1 x=500");
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{1, 4, 3}));
}

// After a change that dropped the analysis, sections are inserted and deleted all the same,
// whether or not the analysis state is still allocated; one inserted then is not computed, and
// no pier shows it.
TEST_F(RibTest, InsertAndDeleteWithoutACompletedAnalysis) {
    ThreeSections();
    modelState[6] = 0;
    RibRec r{};
    ASSERT_TRUE(InsertRib(1, &r));
    ASSERT_TRUE(DeleteRib(3, nullptr));
    EXPECT_EQ(ribTable[0].state, 1);
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{1, -1, 2}));
    EXPECT_EQ(modelCounts.ribCount, 3);

    DeleteAnalysisObjects();
    ASSERT_TRUE(InsertRib(1, &r));
    ASSERT_TRUE(DeleteRib(4, nullptr));
    EXPECT_EQ(modelCounts.ribCount, 3);
}

// A new analysis model unsets the user's sections and keeps them; the next analysis sets each
// up again on the model it finds and keeps the name it had, the user's own included, which the
// set-up replaced by its own label. The table is the user's: the analysis adds none of its own
// beside them ("Par.1 x=450" was added on the segment the user left without a section).
TEST_F(RibTest, SectionsUnsetByANewAnalysisModelAreSetUpAgainWithTheirNames) {
    ThreeSections();
    binio::SetText(ribTable[1].name, "sezione A");
    UnsetRibSections();
    for (const RibRec& r : ribTable)
        EXPECT_EQ(r.state, 0);
    RunOverturningChecks();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=100", "sezione A", "Par.2 x=200"}));
    for (const RibRec& r : ribTable)
        EXPECT_EQ(r.state, 2);
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(RibTest, InsertIntoAnUnallocatedTable) {
    FreeRibTable();
    ASSERT_FALSE(ribTable.allocated());
    RibRec r{};
    r.x = 5;
    ASSERT_TRUE(InsertRib(1, &r));
    EXPECT_EQ(modelCounts.ribCount, 1);
    EXPECT_EQ(ribTable[0].x, 5);
    for (int k : {0, 3, -1}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(InsertRib(k, &r));
        EXPECT_EQ(modelCounts.ribCount, 1);
    }
    EXPECT_FALSE(InsertRib(1, nullptr));
    EXPECT_FALSE(DeleteRib(2, nullptr));
    EXPECT_FALSE(DeleteRib(0, nullptr));
    EXPECT_EQ(modelCounts.ribCount, 1);
}

TEST_F(RibTest, ModifySetsTheSectionUpAgainOrSaysWhyNot) {
    ThreeSections();
    // Moved into the opening of level 1: refused, and left to be set up again.
    ribTable[1].x = 250;
    statusText.clear();
    EXPECT_FALSE(ModifyRib(2));
    EXPECT_EQ(statusText, " Operazione annullata [Sezione non assoggettabile a verifica]");
    EXPECT_EQ(ribTable[1].state, 0);

    // Moved over the level-2 pier too: set up and, the analysis being done, computed.
    ribTable[1].x = 400;
    EXPECT_TRUE(ModifyRib(2));
    EXPECT_EQ(statusText, " Operazione effettuata");
    EXPECT_EQ(binio::GetText(ribTable[1].name), "Par.1 x=400");
    EXPECT_EQ(ribTable[1].state, 2);
    EXPECT_EQ(ribTable[1].segs[1], 1);
    EXPECT_EQ(ribTable[1].segs[2], 0);
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{1}));

    // A negative wall is refused before it could be stored as an index.
    ribTable[0].wall = -3;
    EXPECT_FALSE(ModifyRib(1));
    EXPECT_EQ(ribTable[0].wall, -3);
    EXPECT_FALSE(ModifyRib(4));
    EXPECT_FALSE(ModifyRib(0));
}

// A moved section keeps each wall's sections in increasing abscissa order, as insertion does,
// and never lands on an abscissa another section of its wall has.
TEST_F(RibTest, MoveKeepsTheWallsSectionsOrderedAndDistinct) {
    ThreeSections();
    modelState[0] = 1;
    statusText.clear();
    int at = 0;
    EXPECT_FALSE(MoveRib(2, 0, 100, &at));
    EXPECT_EQ(statusText, LoadStr(9301));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=100", "Par.1 x=500", "Par.2 x=200"}));
    EXPECT_EQ(modelState[0], 1);

    // Past its neighbour: it moves after it, and the section of wall 1 keeps its elements. The
    // piers it left show no section; the one it joined shows the later of its two.
    EXPECT_TRUE(MoveRib(1, 0, 550, &at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(currentRib, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=500", "Par.1 x=550", "Par.2 x=200"}));
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{-1, 1, 2}));
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{-1}));
    EXPECT_EQ(modelState[0], 0);

    // Onto another wall, before that wall's sections; within its place it stays put.
    EXPECT_TRUE(MoveRib(3, 0, 50, &at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=50", "Par.1 x=500", "Par.1 x=550"}));
    EXPECT_TRUE(MoveRib(2, 0, 520, &at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Par.1 x=50", "Par.1 x=520", "Par.1 x=550"}));
}

} // namespace
