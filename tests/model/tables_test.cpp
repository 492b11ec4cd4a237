// The common table pattern on the catalogues, and the whole-model lifecycle.
#include <gtest/gtest.h>

#include <memory>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"

using Tables = NewModelTest;

TEST_F(Tables, NewModelIsTheDefaultBuilding) {
    EXPECT_EQ(modelCounts.livCount, 2);
    EXPECT_EQ(livTable[0].height, 1000);
    EXPECT_EQ(livTable[1].height, 3000);
    EXPECT_EQ(livTemplate.height, 0);
    EXPECT_EQ(modelCounts.murCount, 18);
    EXPECT_EQ(modelCounts.fndCount, 2);
    EXPECT_EQ(modelCounts.impCount, 3);
    EXPECT_EQ(modelCounts.aprCount, 4);
    EXPECT_EQ(modelCounts.corCount, 5);
    EXPECT_EQ(modelCounts.trvCount, 5);
    EXPECT_EQ(modelCounts.ripCount, 5);
    EXPECT_EQ(modelCounts.armCount, 3);
    EXPECT_EQ(modelCounts.nodCount, 0);
    EXPECT_EQ(modelCounts.panCounts[1], 0);
    EXPECT_EQ(modelCounts.ribCount, 0);
    EXPECT_EQ(modelState[0], 1);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(modelState[i], 0);
}

// Capacity stays a multiple of the table's growth step: the apr table holds 4 records in room for
// 8, so it regrows only when a fifth extra record exceeds that room.
TEST_F(Tables, CapacityFollowsTheGrowthStep) {
    EXPECT_EQ(modelCounts.nodCapacity, 16); // count 0, step 16
    EXPECT_EQ(modelCounts.alignCapacity, 8);
    EXPECT_EQ(modelCounts.ribCapacity, 4);
    EXPECT_EQ(modelCounts.aprCapacity, 8); // count 4, step 4
    EXPECT_EQ(modelCounts.murCapacity, 20);
    AprRec r{};
    EXPECT_TRUE(InsertApr(5, r));
    EXPECT_TRUE(InsertApr(6, r));
    EXPECT_TRUE(InsertApr(7, r));
    EXPECT_TRUE(InsertApr(8, r));
    EXPECT_EQ(modelCounts.aprCapacity, 8);
    // Positions 5 to 8 fill the spare room without regrowth; the ninth record pushes capacity up
    // by one step of 4, from 8 to 12.
    EXPECT_TRUE(InsertApr(9, r));
    EXPECT_EQ(modelCounts.aprCount, 9);
    EXPECT_EQ(modelCounts.aprCapacity, 12);
}

// Positions are 1-based and references 0-based, so inserting at position 1 raises every in-use
// reference by one. Openings past openingCount are not references.
TEST_F(Tables, InsertRenumbersEveryReference) {
    PanRec& p = AddPan(1, 1, 0);
    p.openingCount = 2;
    p.aprs[0].aprType = 0;
    p.aprs[1].aprType = 3;
    p.aprs[2].aprType = 0; // not in use: left alone
    AprRec rec{};
    binio::SetText(rec.name, "nuova");
    // The new record lands at index 0, and the current selection becomes its 1-based position.
    ASSERT_TRUE(InsertApr(1, rec));
    EXPECT_EQ(panTables[1][0].aprs[0].aprType, 1);
    EXPECT_EQ(panTables[1][0].aprs[1].aprType, 4);
    EXPECT_EQ(panTables[1][0].aprs[2].aprType, 0);
    EXPECT_EQ(binio::GetText(aprTable[0].name), "nuova");
    EXPECT_EQ(currentApr, 1);
    EXPECT_EQ(modelState[0], 0); // the change cleared the saved flag

    // Appending renumbers nothing.
    ASSERT_TRUE(InsertApr(modelCounts.aprCount + 1, rec));
    // Appending at count + 1 lies past every existing index, so no reference moves.
    EXPECT_EQ(panTables[1][0].aprs[1].aprType, 4);
}

// With 4 records, inserts take positions 1 to 5 and deletes 1 to 4. Anything else returns false
// and leaves the count unchanged.
TEST_F(Tables, PositionsOutOfRangeChangeNothing) {
    AprRec r{};
    for (int k : {0, -1, 6, 1000}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(InsertApr(k, r));
    }
    EXPECT_FALSE(DeleteApr(5, nullptr));
    EXPECT_FALSE(DeleteApr(0, nullptr));
    EXPECT_EQ(modelCounts.aprCount, 4);
}

TEST_F(Tables, DeleteRefusals) {
    // Referenced records are refused with the table's text; nothing moves.
    PanRec& wall = AddPan(1, 1, 0);
    wall.openingCount = 1;
    wall.aprs[0].aprType = 2;
    // Reference 2 is position 3, so the delete is refused.
    EXPECT_FALSE(DeleteApr(3, nullptr));
    EXPECT_EQ(statusText, LoadStr(30215));
    EXPECT_EQ(modelCounts.aprCount, 4);

    AddPan(3, 2, 1); // a beam of type 1 on level 3
    statusText.clear();
    EXPECT_FALSE(DeleteTrv(2, nullptr));
    // The beam-type text ends with the level of the referencing panel.
    EXPECT_EQ(statusText, LoadStr(30541) + "3 ]");

    AddPan(1, 1, 0).ripType = 4; // panel 2 of level 1
    EXPECT_FALSE(DeleteRip(5, nullptr));
    // Strengthening position 5 is reference 4. The text names the panel's 1-based number, then its
    // level.
    EXPECT_EQ(statusText, LoadStr(30491) + "2" + LoadStr(30492) + "1]");
    EXPECT_EQ(LoadStr(30492).substr(0, 2), "  ");

    // The last remaining record is refused with the only-one text.
    while (modelCounts.fndCount > 1) ASSERT_TRUE(DeleteFnd(modelCounts.fndCount, nullptr));
    EXPECT_FALSE(DeleteFnd(1, nullptr));
    EXPECT_EQ(statusText, LoadStr(30370));
}

TEST_F(Tables, DeleteRenumbersAndSelectsTheNeighbour) {
    PanRec& wall = AddPan(1, 1, 0);
    wall.openingCount = 1;
    wall.aprs[0].aprType = 3;
    AprRec out{};
    binio::SetText(aprTable[0].name, "prima");
    // The removed record is copied out before the table closes up, and reference 3 drops to 2.
    ASSERT_TRUE(DeleteApr(1, &out));
    EXPECT_EQ(binio::GetText(out.name), "prima");
    EXPECT_EQ(panTables[1][0].aprs[0].aprType, 2);
    EXPECT_EQ(modelCounts.aprCount, 3);
    EXPECT_EQ(currentApr, 3); // position 0 wraps to the last record
}

TEST_F(Tables, MasonryDeleteRenumbersNodesAndFoundations) {
    fndTable[0].webMur = 5;
    fndTable[0].flangeMur = 7;
    fndTable[1].webMur = fndTable[1].flangeMur = 17;
    ripTable[1].ripKind = 1;
    ripTable[1].material = 9;
    ripTable[2].ripKind = 2;
    ripTable[2].material = 9; // not a leaf: not a masonry reference
    // Position 6 is index 5, which foundation 0's web uses.
    EXPECT_FALSE(DeleteMur(6, nullptr));
    EXPECT_EQ(statusText, LoadStr(40601));
    // Removing index 0 lowers every masonry index above it: foundation webs and flanges, and the
    // material of kind-1 strengthening records only.
    ASSERT_TRUE(DeleteMur(1, nullptr));
    EXPECT_EQ(fndTable[0].webMur, 4);
    EXPECT_EQ(fndTable[0].flangeMur, 6);
    EXPECT_EQ(ripTable[1].material, 8);
    EXPECT_EQ(ripTable[2].material, 9);
}

TEST_F(Tables, NoneReferencesStayNone) {
    // Reinforcement and strengthening index 0 means "none": nothing may be put before it.
    EXPECT_FALSE(InsertArm(1, ArmRec{}));
    EXPECT_FALSE(InsertRip(1, RipRec{}));
    EXPECT_EQ(modelCounts.armCount, 3);
    // Position 2 keeps index 0 at its place, so the insert is allowed.
    EXPECT_TRUE(InsertArm(2, ArmRec{}));
    EXPECT_EQ(modelCounts.armCount, 4);
}

TEST_F(Tables, RescaleSkipsZeroOldValues) {
    murTable[0].f = 200;
    murTable[0].fv = 30;
    murTable[0].G = 1000;
    murTable[0].E = 3000;
    PanRec& p = AddPan(1, 1, 0);
    p.ripType = 1;
    p.lockMech = 1;
    p.ownF = 150;
    p.ownFv = 7;
    p.ownG = 500;
    p.ownE = 999;
    // Each panel override is scaled by the type's new value over the old value passed in. Going by
    // the expected results, the old values come in the order E, G, fv, f after the type index.
    RescalePanMurParams(0, 1500, 0, 20, 100);
    EXPECT_EQ(p.ownF, 300);  // 200 * 150 / 100
    EXPECT_EQ(p.ownFv, 10);  // trunc(30 * 7 / 20) = trunc(10.5)
    EXPECT_EQ(p.ownG, 500);  // old value 0: left alone
    EXPECT_EQ(p.ownE, 1998); // 3000 * 999 / 1500
}

// NewModel must put the node template back to zero, not keep coordinates from the model just
// freed.
TEST_F(Tables, NewModelResetsTheNodeTemplate) {
    nodTemplate.x = 2500;
    nodTemplate.y = -1200;
    FreeModel();
    NewModel();
    EXPECT_EQ(nodTemplate.x, 0);
    EXPECT_EQ(nodTemplate.y, 0);
}

TEST_F(Tables, SwapContentsExchangesWholeModels) {
    auto other = std::make_unique<ModelData>();
    // The other model starts from the default counts with one apr record. SwapContents moves
    // counts and tables both ways, so the globals see the single record and the other model keeps
    // the previous four.
    other->counts = modelCountsDefaults;
    other->counts.aprCount = 1;
    ASSERT_TRUE(other->aprTable.Alloc());
    binio::SetText(other->aprTable[0].name, "altro");
    theModel.SwapContents(*other);
    EXPECT_EQ(modelCounts.aprCount, 1);
    EXPECT_EQ(binio::GetText(aprTable[0].name), "altro");
    EXPECT_EQ(other->counts.aprCount, 4);
    EXPECT_EQ(other->aprTable.count(), 4);
}
