// The report's two masonry tables: each column shows the matching column of the editable
// masonry table, under either code, with its lists filled from the catalogues.
#include <gtest/gtest.h>

#include "grids/Udtmur.h"
#include "grids/Udtreport.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "tests/support/ModelFixture.h"

namespace {

class MasonryReportTables : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        // Row 0 an existing unlocked stone masonry, row 1 a concrete type with no masonry values.
        ASSERT_GE(murTable.count(), 1);
        MurRec m = murTable[0];
        DefaultMur(m, 13);
        m.newMasonry = 0;
        m.lockMechanical = 0;
        m.qualityIndex = 40;
        m.armType = 0;
        MurDefaultsExistingNtc08(m);
        m.tanFriction = 55;
        murTable[0] = m;
        MurRec c = m;
        c.elementKind = 17;
        ASSERT_TRUE(InsertMur(2, c));
    }
    void TearDown() override {
        projectSettings.normativeCode = 0;
        NewModelTest::TearDown();
    }
    // Every cell of the part equals the source column's cell of the editable table.
    static void ExpectMirrors(zkData& part, const std::vector<int>& source) {
        TdtMur whole;
        ASSERT_EQ(part.columnCount, static_cast<int32_t>(source.size()));
        ASSERT_EQ(part.rowCount, murTable.count());
        for (int row = 0; row < part.rowCount; ++row)
            for (int c = 0; c < part.columnCount; ++c) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
                EXPECT_EQ(part.Cell(c, row), whole.Cell(source[static_cast<size_t>(c)], row));
                EXPECT_EQ(part.columns[static_cast<size_t>(c)].unit,
                          whole.columns[static_cast<size_t>(source[static_cast<size_t>(c)])].unit);
            }
    }
};

} // namespace

TEST_F(MasonryReportTables, GeneralColumnsMirrorTheMasonryTable) {
    TdtMurGen gen;
    EXPECT_EQ(gen.title, "Tipi murature: caratteristiche generali");
    ExpectMirrors(gen, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    EXPECT_EQ(gen.HeaderText(1), "Blocchi resistenti");
    EXPECT_EQ(gen.HeaderText(11), "fbo");
    // The concrete type has no reinforcement, mortar, categories or block strengths.
    for (int c : {3, 4, 5, 6, 7, 8, 10, 11}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(IsAssigned(gen.Cell(c, 1)));
        EXPECT_TRUE(IsAssigned(gen.Cell(c, 0)));
    }
    EXPECT_TRUE(IsAssigned(gen.Cell(9, 1))); // its unit weight stays
    // The lists print their item texts, the reinforcement names once the columns are prepared.
    gen.PrepareColumns();
    ASSERT_TRUE(gen.columns[3].list);
    EXPECT_EQ(gen.columns[3].list->items.size(), static_cast<size_t>(armTable.count()));
    EXPECT_EQ(ReportCellText(gen.columns[2], gen.Cell(2, 0)), "esist.");
    EXPECT_EQ(ReportCellText(gen.columns[4], gen.Cell(4, 1)), "-");
}

TEST_F(MasonryReportTables, MechanicalColumnsFollowTheCode) {
    struct Case {
        int code;
        std::vector<int> source;
        const char* lastHeader;
    };
    for (const Case& k : {Case{0, {2, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, "duf"},
                          Case{1, {2, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}, "du"}}) {
        SCOPED_TRACE(k.code);
        projectSettings.normativeCode = static_cast<int16_t>(k.code);
        TdtMurMec mec;
        EXPECT_EQ(mec.title, "Tipi murature: caratteristiche meccaniche");
        ExpectMirrors(mec, k.source);
        EXPECT_EQ(mec.HeaderText(1), "iq%");
        EXPECT_EQ(mec.HeaderText(mec.columnCount - 1), k.lastHeader);
        EXPECT_EQ(std::get<int32_t>(mec.Cell(1, 0)), 40);
        EXPECT_EQ(mec.HintText(0), "Nome della muratura");
    }
    // Under NTC 2008 the friction tangent: 55 hundredths.
    projectSettings.normativeCode = 0;
    TdtMurMec ntc;
    EXPECT_EQ(ntc.HeaderText(10), "tga");
    EXPECT_DOUBLE_EQ(std::get<double>(ntc.Cell(10, 0)), 0.55);
}

TEST_F(MasonryReportTables, EmptyCatalogueHasNoValues) {
    modelCounts.murCount = 0;
    murTable.Free();
    TdtMurGen gen;
    TdtMurMec mec;
    for (zkData* t : {static_cast<zkData*>(&gen), static_cast<zkData*>(&mec)})
        for (int c = 0; c < t->columnCount; ++c)
            EXPECT_FALSE(IsAssigned(t->Cell(c, 0)));
}
