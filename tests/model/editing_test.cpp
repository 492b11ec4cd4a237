// Editing levels, nodes and panels through the model operations alone, on small buildings:
// renumbering, junction corners, merging and splitting with their refusals, and ties that stay
// on their walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/PlanBuild.h"

namespace {

class Editing : public NewModelTest {
protected:
    // The operations are tested on their own: a change notice would run the model check, whose
    // repairs would hide what they left. The scenarios of the whole flow let notices through.
    void SetUp() override {
        NewModelTest::SetUp();
        changeNotificationHeld = true;
    }
    void TearDown() override {
        changeNotificationHeld = false;
        NewModelTest::TearDown();
    }

    // A node at (x, y) appended through the operation; returns its number.
    static int Nod(int32_t x, int32_t y) {
        NodRec rec{};
        rec.x = x;
        rec.y = y;
        EXPECT_TRUE(InsertNod(nodTable.count() + 1, &rec));
        return nodTable.count();
    }

    // A panel appended to the level between nodes a and b (numbers); returns its number.
    static int Pan(int level, int a, int b) {
        EXPECT_EQ(InsertPan(panTables[level].count() + 1, level, a, b, panTemplate),
                  PanInsert::Inserted)
            << a << "-" << b << " on " << level;
        return panTables[level].count();
    }

    static PanRec& P(int level, int k) { return panTables[level][k - 1]; }

    // The numbers of the nodes of panel k, first node first.
    static std::pair<int, int> Ends(int level, int k) {
        const AlignRec& al = alignTable[P(level, k).align];
        return {al.nodA + 1, al.nodB + 1};
    }

    // A floor appended to the level over the given node numbers; returns its number.
    static int Sol(int level, std::initializer_list<int> nodes) {
        std::vector<int16_t> list;
        for (int n : nodes)
            list.push_back(static_cast<int16_t>(n - 1));
        EXPECT_TRUE(InsertSol(level, solTables[level].count() + 1, solTemplate, list.data(),
                              static_cast<int>(list.size())));
        return solTables[level].count();
    }

    // A tie of the level between panels p and q (numbers) at the given abscissas.
    static int Tie(int level, int p, int q, int32_t ap, int32_t aq) {
        TirRec rec = tirTemplate;
        rec.pans = {static_cast<int16_t>(p - 1), static_cast<int16_t>(q - 1)};
        rec.abscissas = {ap, aq};
        EXPECT_TRUE(InsertTir(level, tirTables[level].count() + 1, rec));
        return tirTables[level].count();
    }

    static TirRec& T(int level, int k) { return tirTables[level][k - 1]; }

    // Levels of 3 m appended up to n.
    static void Levels(int n) {
        LivRec rec;
        DefaultLiv(rec, 3.0);
        while (modelCounts.livCount < n)
            ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec), 1);
    }

    // An opening type 800 mm wide and 1200 mm high with a flat lintel.
    static void WindowType() { FlatLintelAprType(800, 1200); }

    static bool AddApr(int level, int k, int32_t centre) {
        AprEntry e{};
        e.centre = centre;
        e.sill = 800;
        return AddAprToPan(-1, k, &e, level);
    }

    // The cross references every edit must leave sound.
    static void ExpectConsistent() {
        std::vector<int> uses(static_cast<size_t>(alignTable.count()), 0);
        for (int l = 0; l < modelCounts.livCount; ++l) {
            SCOPED_TRACE(testing::Message() << "level " << l);
            const auto& pans = panTables[l];
            for (int k = 0; k < pans.count(); ++k) {
                const AlignRec* al = alignTable.at(pans[k].align);
                ASSERT_NE(al, nullptr) << "panel " << k + 1;
                uses[static_cast<size_t>(pans[k].align)]++;
                for (int n : {al->nodA, al->nodB}) {
                    const NodRec& nod = nodTable[n];
                    const auto end = nod.pans[l].begin() + nod.panCount[l];
                    EXPECT_NE(std::find(nod.pans[l].begin(), end, k), end)
                        << "panel " << k + 1 << " at node " << n + 1;
                }
            }
            for (int n = 0; n < nodTable.count(); ++n) {
                const NodRec& nod = nodTable[n];
                ASSERT_LE(nod.panCount[l], kMaxNodPans);
                for (int j = 0; j < nod.panCount[l]; ++j) {
                    const PanRec* p = pans.at(nod.pans[l][j]);
                    ASSERT_NE(p, nullptr) << "node " << n + 1;
                    const AlignRec& al = alignTable[p->align];
                    EXPECT_TRUE(al.nodA == n || al.nodB == n) << "node " << n + 1;
                }
            }
            for (const SolRec& s : solTables[l]) {
                ASSERT_NE(solPolyTable.at(s.poly), nullptr);
                for (int e = 0; e < solPolyTable[s.poly].count; ++e)
                    EXPECT_TRUE(s.edgePans[e] == -1 || pans.at(s.edgePans[e]));
            }
            for (const TirRec& t : tirTables[l])
                for (int16_t p : t.pans)
                    EXPECT_TRUE(p == -1 || pans.at(p));
        }
        for (int a = 0; a < alignTable.count(); ++a) {
            EXPECT_LT(alignTable[a].nodA, alignTable[a].nodB);
            EXPECT_GT(alignTable[a].useCount, 0) << "alignment " << a;
            EXPECT_EQ(alignTable[a].useCount, uses[static_cast<size_t>(a)]) << "alignment " << a;
        }
        for (int i = 0; i < solPolyTable.count(); ++i) {
            bool used = false;
            for (int l = 0; l < modelCounts.livCount; ++l)
                for (const SolRec& s : solTables[l])
                    used = used || s.poly == i;
            EXPECT_TRUE(used) << "polygon " << i;
        }
    }
};

} // namespace

TEST_F(Editing, PanelsFollowTheirNodesAndAlignments) {
    for (int i = 0; i < 5; ++i)
        Nod(1000 * i, 0);
    Nod(0, 4000);
    panTemplate.fixedEdge = 1;
    panTemplate.axisOffset = 50;
    panTemplate.corAlign = 1;
    // From node 5 to node 2: stored on the alignment 2-5 with its sides swapped, the ring beam
    // ("sin", left of the drawing direction west, so south) included.
    ASSERT_EQ(InsertPan(1, 1, 5, 2, panTemplate), PanInsert::Inserted);
    EXPECT_EQ(Ends(1, 1), std::make_pair(2, 5));
    EXPECT_EQ(P(1, 1).fixedEdge, 2);
    EXPECT_EQ(P(1, 1).axisOffset, -50);
    EXPECT_EQ(P(1, 1).corAlign, 2);
    ASSERT_LT(corTable.at(P(1, 1).corType)->width, P(1, 1).coreThick);
    int64_t ringY = 0, coreY = 0;
    for (int i = 0; i < 4; ++i) {
        ringY += P(1, 1).corners[12 + i].y;
        coreY += P(1, 1).corners[i].y;
    }
    EXPECT_LT(ringY, coreY);
    DefaultPan(panTemplate);
    // A second panel on the same alignment of the level is refused; another level shares it.
    auto before = ModelSnapshot();
    EXPECT_EQ(InsertPan(2, 1, 2, 5, panTemplate), PanInsert::Refused);
    EXPECT_EQ(ModelSnapshot(), before);
    Levels(3);
    Pan(2, 2, 5);
    EXPECT_EQ(alignTable[P(2, 1).align].useCount, 2);
    // Level 0 takes foundation strips of an existing foundation type.
    panTemplate.type = 9;
    Pan(0, 1, 6);
    EXPECT_EQ(P(0, 1).kind, pkFoundation);
    EXPECT_EQ(P(0, 1).type, fndTable.count() - 1);
    DefaultPan(panTemplate);
    // Deleting the only panel on an alignment removes it and lowers the later ones.
    Pan(1, 3, 4);
    ASSERT_EQ(alignTable.count(), 3);
    ASSERT_TRUE(DeletePan(1, 0, nullptr));
    EXPECT_EQ(alignTable.count(), 2);
    EXPECT_EQ(Ends(1, 2), std::make_pair(3, 4));
    ExpectConsistent();
    // Inserting at position 1 raises the panel numbers the nodes list.
    Pan(1, 1, 2);
    ASSERT_EQ(InsertPan(1, 1, 4, 5, panTemplate), PanInsert::Inserted);
    EXPECT_EQ(Ends(1, 1), std::make_pair(4, 5));
    EXPECT_EQ(Ends(1, 2), std::make_pair(2, 5));
    ExpectConsistent();
}

TEST_F(Editing, InsertDuringABatchEditKeepsThePanel) {
    int a = Nod(0, 0), b = Nod(4000, 0);
    batchEditActive = true;
    EXPECT_EQ(InsertPan(1, 1, a, b, panTemplate), PanInsert::InsertedWallsPending);
    batchEditActive = false;
    EXPECT_EQ(panTables[1].count(), 1);
    ExpectConsistent();
}

TEST_F(Editing, InsertNodeRenumbersEveryNodeReference) {
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(6000, 4000), d = Nod(0, 4000);
    Pan(1, a, b);
    Pan(1, b, c);
    int s = Sol(1, {a, b, c, d});
    solTables[1][s - 1].raiseNodes = {0, 1, 2};
    // The caller's record carries panels and floors of its own on levels above the model.
    NodRec rec{};
    rec.x = 3000;
    rec.y = 9000;
    rec.panCount[7] = 3;
    rec.solCount[11] = 2;
    ASSERT_TRUE(InsertNod(1, &rec));
    EXPECT_EQ(currentNod, 1);
    for (int l = 0; l < kMaxLiv; ++l) {
        EXPECT_EQ(nodTable[0].panCount[l], 0);
        EXPECT_EQ(nodTable[0].solCount[l], 0);
        EXPECT_EQ(rec.panCount[l], 0);
    }
    EXPECT_EQ(Ends(1, 1), std::make_pair(2, 3));
    EXPECT_EQ(Ends(1, 2), std::make_pair(3, 4));
    const SolPolyRec& poly = solPolyTable[solTables[1][0].poly];
    EXPECT_EQ(std::vector<int16_t>(poly.nodes.begin(), poly.nodes.begin() + 4),
              (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(solTables[1][0].raiseNodes, (std::array<int16_t, 3>{1, 2, 3}));
    // Appending renumbers nothing.
    Nod(1, 1);
    EXPECT_EQ(Ends(1, 1), std::make_pair(2, 3));
    ExpectConsistent();
}

TEST_F(Editing, DeleteNodeRefusesNodesInUse) {
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(6000, 4000), e = Nod(0, 9000);
    int f = Nod(4000, 9000), lone = Nod(9000, 9000), last = Nod(1, 5000);
    Pan(1, e, f);
    Sol(1, {a, b, c});
    const struct {
        int node;
        std::string text;
    } refused[] = {{f, LoadStr(40723)}, {c, LoadStr(40722)}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.node);
        auto before = ModelSnapshot();
        EXPECT_FALSE(DeleteNod(r.node, nullptr));
        EXPECT_EQ(statusText, r.text);
        EXPECT_EQ(ModelSnapshot(), before);
    }
    NodRec out{};
    ASSERT_TRUE(DeleteNod(lone, &out));
    EXPECT_EQ(out.x, 9000);
    EXPECT_EQ(statusText, " Operazione effettuata");
    EXPECT_EQ(nodTable[last - 2].y, 5000);
    EXPECT_EQ(Ends(1, 1), std::make_pair(e, f));
    ExpectConsistent();
}

TEST_F(Editing, RightAngleJunctionIsMitredAfterAMove) {
    int b = Nod(4000, 0), c = Nod(0, 4000), a = Nod(500, 700);
    int ab = Pan(1, a, b), ac = Pan(1, a, c);
    ASSERT_TRUE(MoveNod(a, 0, 0));
    // 400 mm walls: the inner faces meet at (200, 200), the outer faces at (-200, -200).
    const PanRec &pb = P(1, ab), &pc = P(1, ac);
    ASSERT_EQ(Ends(1, ab).second, a); // node a has the highest number
    ASSERT_EQ(Ends(1, ac).second, a);
    // At its second node a panel's side-1 corner is 1 and side-2 corner is 2 (core), 5 and 6.
    auto at = [](const PanRec& p, int i) { return std::make_pair(p.corners[i].x, p.corners[i].y); };
    EXPECT_EQ(at(pb, 1), std::make_pair(200, 200));
    EXPECT_EQ(at(pb, 2), std::make_pair(-200, -200));
    EXPECT_EQ(at(pc, 1), std::make_pair(-200, -200));
    EXPECT_EQ(at(pc, 2), std::make_pair(200, 200));
    EXPECT_EQ(at(pb, 5), at(pb, 1));
    // The far ends stay square.
    EXPECT_EQ(at(pb, 0), std::make_pair(4000, 200));
    EXPECT_EQ(at(pb, 3), std::make_pair(4000, -200));
    EXPECT_EQ(alignTable[pb.align].length, 4000);
    // The junction's corners, right side first seen from the node, and their mean.
    std::array<IntPoint, 2 * kMaxNodPans> pts{};
    const NodRec& na = nodTable[a - 1];
    ASSERT_EQ(NodPanCorners(&na, static_cast<int16_t>(a - 1), 1, pts.data()), 4);
    const std::pair<int, int> seen[] = {{-200, -200}, {200, 200}, {200, 200}, {-200, -200}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::make_pair(pts[i].x, pts[i].y), seen[i]) << i;
    ASSERT_EQ(NodPanOuterCorners(&na, static_cast<int16_t>(a - 1), 1, pts.data()), 4);
    EXPECT_EQ(std::make_pair(pts[1].x, pts[1].y), seen[1]);
    IntPoint mean{1, 1};
    NodCentroid(&na, static_cast<int16_t>(a - 1), 1, &mean);
    EXPECT_EQ(mean.x, 0);
    EXPECT_EQ(mean.y, 0);
    // Deleting one panel squares the other through the node again.
    ASSERT_TRUE(DeletePan(ac, 1, nullptr));
    EXPECT_EQ(at(P(1, 1), 1), std::make_pair(0, 200));
    EXPECT_EQ(at(P(1, 1), 2), std::make_pair(0, -200));
    ExpectConsistent();
}

TEST_F(Editing, CollinearPanelsEndSquareAtTheirCommonNode) {
    int a = Nod(0, 0), m = Nod(3000, 0), b = Nod(6000, 0);
    int am = Pan(1, a, m), mb = Pan(1, m, b);
    ASSERT_TRUE(MoveNod(m, 3000, 50));
    for (int k : {am, mb}) {
        const PanRec& p = P(1, k);
        const AlignRec& al = alignTable[p.align];
        const int ends[2][2] = {{1, 2}, {0, 3}}; // corners at the second and the first node
        for (int i : ends[Ends(1, k).first == m]) {
            const double along =
                (p.corners[i].x - 3000) * al.dirCos + (p.corners[i].y - 50) * al.dirSin;
            EXPECT_NEAR(along, 0.0, 1.0) << "panel " << k << " corner " << i;
        }
    }
}

TEST_F(Editing, MasonryShownAtANodeCycles) {
    int a = Nod(0, 0), b = Nod(4000, 0), c = Nod(0, 4000), d = Nod(-4000, 0);
    P(1, Pan(1, a, b)).type = 3;
    P(1, Pan(1, a, c)).type = 5;
    NodRec& n = nodTable[a - 1];
    n.murShown[1] = 3;
    UpdateNodMur(&n, 1);
    EXPECT_EQ(n.murShown[1], 5);
    EXPECT_EQ(statusText, " Operazione effettuata [Nodo 1 modificato]");
    EXPECT_EQ(modelState[0], 0);
    UpdateNodMur(&n, 1);
    EXPECT_EQ(n.murShown[1], 3);
    // A node with beams only shows 0.
    trvTable[0].totalWidth = 3000;
    int beam = Pan(1, d, c);
    P(1, beam).kind = pkBeam;
    NodRec& e = nodTable[d - 1];
    e.murShown[1] = 4;
    UpdateNodMur(&e, 1);
    EXPECT_EQ(e.murShown[1], 0);
}

TEST_F(Editing, MergeMovesThePanelsOntoTheNearbyNode) {
    WindowType();
    for (int i = 1; i <= 9; ++i)
        Nod(i * 10000, 50000); // nodes far from the ones that matter
    NodRec& n4 = nodTable[3];
    NodRec& n7 = nodTable[6];
    NodRec& n9 = nodTable[8];
    n4.x = n4.y = 0;
    n7.x = 50;
    n7.y = 0;
    n9.x = 0;
    n9.y = 4000;
    ASSERT_TRUE(MoveNod(1, 10000, 50000)); // refits after the direct placement
    int p49 = Pan(1, 4, 9), p47 = Pan(1, 4, 7);
    int other = Pan(1, 1, 2);
    ASSERT_TRUE(AddApr(1, p49, 0));
    int t = Tie(1, p49, other, 1000, 5000);
    // Nothing within the snap step: nothing changes and the caller moves the node.
    auto before = ModelSnapshot();
    EXPECT_EQ(MergeNod(4, 500, 500), NodMerge::NothingNear);
    EXPECT_EQ(ModelSnapshot(), before);

    // The panel template is the user's next panel: the merge moves panels without it.
    panTemplate.coreThick = 777;
    panTemplate.lineLoad = 4321;
    const auto userTemplate = binio::ToImage(panTemplate);
    // The wall 4-9 leans onto node 7 and carries the tie's end with it: asked, and agreed.
    ScriptedHost host;
    EXPECT_EQ(MergeNod(4, 40, 10), NodMerge::Merged);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(binio::ToImage(panTemplate), userTemplate);
    ASSERT_EQ(nodTable.count(), 8);
    ASSERT_EQ(panTables[1].count(), 2);
    (void)p47;
    // Panel 4-9 is now 6-8 (old 7-9), with its opening; panel 4-7 is gone, as the text says.
    EXPECT_EQ(Ends(1, p49), std::make_pair(6, 8));
    EXPECT_EQ(P(1, p49).openingCount, 1);
    EXPECT_EQ(statusText, LoadStr(40716) + "6]" + LoadStr(40717) + "1]");
    // The tie stays on its wall, 1 m from the node that did not move.
    EXPECT_EQ(T(1, t).pans[0], p49 - 1);
    EXPECT_NEAR(T(1, t).ends[0].y, 1000, 30);
    ExpectConsistent();
}

TEST_F(Editing, MergeRefusalsChangeNothing) {
    int a = Nod(0, 0), m = Nod(50, 0), b = Nod(0, 4000), c = Nod(4000, 4000);
    Pan(1, a, b);
    Pan(1, m, b);
    Pan(1, a, m);
    // Merging a into m would lay two panels between m and b.
    auto before = ModelSnapshot();
    EXPECT_EQ(MergeNod(a, 50, 0), NodMerge::Refused);
    EXPECT_EQ(statusText, LoadStr(40715));
    EXPECT_EQ(ModelSnapshot(), before);
    // A node of a floor would be left behind without its panels.
    ASSERT_TRUE(DeletePan(2, 1, nullptr));
    Sol(1, {a, b, c});
    before = ModelSnapshot();
    EXPECT_EQ(MergeNod(a, 50, 0), NodMerge::Refused);
    EXPECT_EQ(statusText, LoadStr(40722));
    EXPECT_EQ(ModelSnapshot(), before);
    // Out of range.
    EXPECT_EQ(MergeNod(0, 50, 0), NodMerge::Refused);
    EXPECT_EQ(MergeNod(nodTable.count() + 1, 50, 0), NodMerge::Refused);
    EXPECT_EQ(ModelSnapshot(), before);
}

TEST_F(Editing, MergeRefusesANinthPanelAtTheNode) {
    int m = Nod(0, 0), a = Nod(30, 30);
    for (int i = 0; i < 8; ++i) {
        double ang = i * 0.785398;
        Pan(1, m,
            Nod(static_cast<int32_t>(5000 * std::cos(ang)),
                static_cast<int32_t>(5000 * std::sin(ang))));
    }
    Pan(1, a, Nod(-3000, 100));
    auto before = ModelSnapshot();
    EXPECT_EQ(MergeNod(a, 0, 0), NodMerge::Refused);
    EXPECT_EQ(statusText, LoadStr(40714));
    EXPECT_EQ(ModelSnapshot(), before);
}

TEST_F(Editing, SplitKeepsOpeningsTiesAndFloors) {
    WindowType();
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(6000, 4000), d = Nod(0, 4000);
    int n = Nod(3500, 40);
    int ab = Pan(1, a, b), cd = Pan(1, d, c);
    Pan(1, b, c);
    Pan(1, a, d);
    // Openings at 1 m, at the split node and at 5 m from node a (reference point at 3 m).
    ASSERT_TRUE(AddApr(1, ab, -2000));
    ASSERT_TRUE(AddApr(1, ab, 500));
    ASSERT_TRUE(AddApr(1, ab, 2000));
    int t1 = Tie(1, ab, cd, 1000, 1000), t2 = Tie(1, cd, ab, 5000, 5000);
    int s = Sol(1, {a, b, c, d});
    // A floor rising 300 mm toward y = 4000.
    SolRec& sol = solTables[1][s - 1];
    const SolPolyRec& poly = solPolyTable[sol.poly];
    for (int i = 0; i < 4; ++i) {
        const int node = poly.nodes[i];
        sol.raises[i] = node == c - 1 || node == d - 1 ? 300 : 0;
    }
    sol.raiseNodes = {static_cast<int16_t>(a - 1), static_cast<int16_t>(b - 1),
                      static_cast<int16_t>(c - 1)};
    ASSERT_TRUE(ModifySol(1, s));

    // The opening at the node goes only after the question that counts it.
    ScriptedHost host;
    host.answer = true;
    ASSERT_TRUE(SplitPanAtNod(&P(1, ab), n, 1));
    EXPECT_EQ(host.questions.size(), 1u);
    ASSERT_EQ(panTables[1].count(), 5);
    EXPECT_EQ(nodTable[n - 1].x, 3500);
    EXPECT_EQ(nodTable[n - 1].y, 0);
    const PanRec &first = P(1, ab), &second = P(1, ab + 1);
    EXPECT_EQ(Ends(1, ab), std::make_pair(a, n));
    EXPECT_EQ(Ends(1, ab + 1), std::make_pair(b, n)); // runs against the old direction
    EXPECT_EQ(alignTable[first.align].length, 3500);
    EXPECT_EQ(alignTable[second.align].length, 2500);
    // 1 m from a: 0.75 m before the first panel's reference point; the opening at the node goes;
    // 5 m from a is 0.25 m toward b from the second panel's reference point (4.75 m), and that
    // panel runs from b to n.
    ASSERT_EQ(first.openingCount, 1);
    EXPECT_EQ(first.aprs[0].centre, -750);
    ASSERT_EQ(second.openingCount, 1);
    EXPECT_EQ(second.aprs[0].centre, -250);
    EXPECT_EQ(statusText, LoadStr(40726) + "1]");
    // The ties stay where they were, each on the part that holds its anchor.
    EXPECT_EQ(T(1, t1).pans[0], ab - 1);
    EXPECT_EQ(T(1, t1).ends[0].x, 1000);
    EXPECT_EQ(T(1, t2).pans[1], ab);
    EXPECT_EQ(T(1, t2).ends[1].x, 5000);
    EXPECT_EQ(T(1, t2).pans[0], cd);
    // The floor now runs over the node, keeps its plane and rests on both parts.
    const SolRec& after = solTables[1][s - 1];
    const SolPolyRec& ext = solPolyTable[after.poly];
    ASSERT_EQ(ext.count, 5);
    for (int i = 0; i < 5; ++i) {
        const NodRec& node = nodTable[ext.nodes[i]];
        EXPECT_EQ(after.raises[i], node.y == 4000 ? 300 : 0) << i;
    }
    std::vector<int16_t> edges(after.edgePans.begin(), after.edgePans.begin() + 5);
    for (int k : {ab, ab + 1})
        EXPECT_NE(std::find(edges.begin(), edges.end(), k - 1), edges.end()) << k;
    ExpectConsistent();
}

TEST_F(Editing, SplitRefusalsChangeNothing) {
    int a = Nod(0, 0), b = Nod(6000, 0), n = Nod(3000, 0), far = Nod(9000, 0);
    int ab = Pan(1, a, b);
    // A node off the panel's length, the panel's own end, a node already joined to an end.
    Pan(1, a, n);
    auto before = ModelSnapshot();
    for (int node : {far, a, n}) {
        SCOPED_TRACE(node);
        EXPECT_FALSE(SplitPanAtNod(&P(1, ab), node, 1));
        EXPECT_EQ(ModelSnapshot(), before);
    }
    EXPECT_FALSE(SplitPanAtNod(&P(1, ab), 0, 1));
    EXPECT_FALSE(SplitPanAtNod(&P(1, ab), nodTable.count() + 1, 1));
    EXPECT_FALSE(SplitPanAtNod(nullptr, n, 1));
    PanRec loose = P(1, ab);
    EXPECT_FALSE(SplitPanAtNod(&loose, n, 1));
    EXPECT_EQ(ModelSnapshot(), before);
}

TEST_F(Editing, CrossingPanelsSplitIntoFour) {
    int a = Nod(0, 0), b = Nod(4000, 4000), c = Nod(0, 4000), d = Nod(4000, 0);
    Pan(1, a, b);
    Pan(1, c, d);
    IntPoint x;
    ASSERT_TRUE(PanCrossing(1, 1, 2, &x));
    EXPECT_EQ(x.x, 2000);
    EXPECT_EQ(x.y, 2000);
    ASSERT_TRUE(SplitCrossingPans(1));
    ASSERT_EQ(nodTable.count(), 5);
    EXPECT_EQ(nodTable[4].x, 2000);
    EXPECT_EQ(nodTable[4].y, 2000);
    ASSERT_EQ(panTables[1].count(), 4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Ends(1, k).second, 5) << k;
    EXPECT_EQ(nodTable[4].panCount[1], 4);
    EXPECT_FALSE(SplitCrossingPans(1));
    ExpectConsistent();
}

TEST_F(Editing, ATeeJunctionIsSplitAtTheEndOnTheWall) {
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(2000, 0), d = Nod(2000, 3000);
    Pan(1, a, b);
    Pan(1, c, d);
    ASSERT_TRUE(SplitCrossingPans(1));
    EXPECT_EQ(nodTable.count(), 4);
    EXPECT_EQ(panTables[1].count(), 3);
    EXPECT_EQ(nodTable[c - 1].panCount[1], 3);
    ExpectConsistent();
}

TEST_F(Editing, TiesStayOnTheirWallsAcrossADelete) {
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(0, 4000), d = Nod(6000, 4000);
    int e = Nod(0, 8000), f = Nod(6000, 8000);
    int ab = Pan(1, a, b), cd = Pan(1, c, d), ef = Pan(1, e, f);
    int onGone = Tie(1, ab, ef, 2000, 2000), kept = Tie(1, cd, ef, 3000, 3000);
    const TirRec was = T(1, kept);
    ASSERT_TRUE(DeletePan(ab, 1, nullptr));
    // The tie on the deleted panel loses that end instead of moving to the panel in its slot.
    EXPECT_EQ(T(1, onGone).pans[0], -1);
    EXPECT_EQ(T(1, onGone).pans[1], ef - 2);
    EXPECT_EQ(T(1, kept).pans[0], cd - 2);
    EXPECT_EQ(T(1, kept).pans[1], ef - 2);
    RefitTir(1, kept);
    EXPECT_EQ(T(1, kept).ends[0].y, was.ends[0].y);
    EXPECT_EQ(T(1, kept).ends[1].y, was.ends[1].y);
    ExpectConsistent();
}

namespace {

// Five levels over a 6 m x 4 m room: level 1 one wall, level 2 three walls with a diagonal and
// a triangular floor found on no other level, levels 3 and 4 three and four walls with a floor
// over the room and ties across it.
class Storeys : public Editing {
protected:
    void SetUp() override {
        Editing::SetUp();
        Levels(5);
        a = Nod(0, 0);
        b = Nod(6000, 0);
        c = Nod(6000, 4000);
        d = Nod(0, 4000);
        Pan(1, a, b);
        Pan(2, a, b);
        Pan(2, b, c);
        Pan(2, a, c);
        Sol(2, {a, b, c});
        for (int l : {3, 4}) {
            Pan(l, a, b);
            Pan(l, b, c);
            Pan(l, c, d);
            Sol(l, {a, b, c, d});
        }
        Pan(4, d, a);
        Tie(3, 1, 3, 2000, 4000);
        Tie(4, 1, 3, 1000, 5000);
        Tie(4, 2, 4, 2000, 2000);
        ExpectConsistent();
    }

    // The per-level data of every node at a level.
    static std::vector<std::vector<int>> NodData(int level) {
        std::vector<std::vector<int>> out;
        for (const NodRec& n : nodTable) {
            std::vector<int> row{n.panCount[level], n.murShown[level], n.solCount[level]};
            row.insert(row.end(), n.pans[level].begin(), n.pans[level].end());
            row.insert(row.end(), n.sols[level].begin(), n.sols[level].end());
            row.insert(row.end(), n.solRaise[level].begin(), n.solRaise[level].end());
            out.push_back(row);
        }
        return out;
    }

    static std::vector<uint8_t> Ties(int level) {
        std::vector<uint8_t> out;
        for (const TirRec& t : tirTables[level]) {
            auto img = binio::ToImage(t);
            out.insert(out.end(), img.begin(), img.end());
        }
        return out;
    }

    int a = 0, b = 0, c = 0, d = 0;
};

} // namespace

TEST_F(Storeys, InsertLevelThreeMovesTheLevelsAbove) {
    auto nodes3 = NodData(3), nodes4 = NodData(4);
    auto ties3 = Ties(3), ties4 = Ties(4);
    LivRec rec;
    DefaultLiv(rec, 2.5);
    ASSERT_EQ(InsertLiv(3, &rec), 1);
    EXPECT_EQ(modelCounts.livCount, 6);
    EXPECT_EQ(currentLiv, 3);
    EXPECT_EQ(livTable[3].height, 2500);
    EXPECT_EQ(livTable[5].elevation, 3000 * 4 + 2500);
    const int pans[] = {0, 1, 3, 0, 3, 4}, sols[] = {0, 0, 1, 0, 1, 1}, ties[] = {0, 0, 0, 0, 1, 2};
    for (int l = 0; l < 6; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(panTables[l].count(), pans[l]);
        EXPECT_EQ(solTables[l].count(), sols[l]);
        EXPECT_EQ(tirTables[l].count(), ties[l]);
    }
    EXPECT_EQ(NodData(4), nodes3);
    EXPECT_EQ(NodData(5), nodes4);
    EXPECT_EQ(Ties(4), ties3);
    EXPECT_EQ(Ties(5), ties4);
    for (const NodRec& n : nodTable) {
        EXPECT_EQ(n.panCount[3], 0);
        EXPECT_EQ(n.solCount[3], 0);
    }
    ExpectConsistent();
    // At the top nothing moves: the new level takes the empty tables already there.
    ASSERT_EQ(InsertLiv(6, &rec), 1);
    EXPECT_EQ(panTables[6].count(), 0);
    EXPECT_EQ(panTables[5].count(), 4);
    ExpectConsistent();
}

TEST_F(Storeys, DeleteLevelTwoReleasesWhatOnlyItUsed) {
    auto nodes3 = NodData(3);
    auto ties3 = Ties(3);
    ASSERT_EQ(alignTable.count(), 5);
    ASSERT_EQ(solPolyTable.count(), 2);
    LivRec out{};
    ASSERT_TRUE(DeleteLiv(2, &out));
    EXPECT_EQ(out.height, 3000);
    EXPECT_EQ(modelCounts.livCount, 4);
    EXPECT_EQ(currentLiv, 1);
    const int pans[] = {0, 1, 3, 4}, ties[] = {0, 0, 1, 2};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(panTables[l].count(), pans[l]);
        EXPECT_EQ(tirTables[l].count(), ties[l]);
    }
    EXPECT_EQ(Ties(2), ties3);
    EXPECT_EQ(NodData(2), nodes3);
    for (const NodRec& n : nodTable)
        EXPECT_EQ(n.panCount[4], 0);
    // The diagonal and the triangle were only on the deleted level.
    EXPECT_EQ(alignTable.count(), 4);
    EXPECT_EQ(FindAlign(static_cast<int16_t>(a), static_cast<int16_t>(c)), -1);
    EXPECT_EQ(solPolyTable.count(), 1);
    EXPECT_EQ(Ends(3, 4), std::make_pair(a, d));
    ExpectConsistent();
    // Deleting the top level leaves empty tables there.
    ASSERT_TRUE(DeleteLiv(3, nullptr));
    EXPECT_EQ(modelCounts.panCounts[3], 0);
    EXPECT_EQ(modelCounts.tirCounts[3], 0);
    ExpectConsistent();
}

TEST_F(Storeys, FloorRaisesBelowANewLevelAreClearedOnlyWhenAgreed) {
    ScriptedHost host;
    SolRec& sol = solTables[3][0];
    sol.raises[1] = 250;
    host.answer = false;
    auto before = ModelSnapshot();
    LivRec rec;
    DefaultLiv(rec, 3.0);
    EXPECT_EQ(InsertLiv(4, &rec), 0);
    EXPECT_EQ(ModelSnapshot(), before);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Vak 2000|Attenzione! Verranno azzerate le quote dei solai al "
                                 "piano 3 e le aperture non compatibili.");
    host.answer = true;
    EXPECT_EQ(InsertLiv(4, &rec), 1);
    EXPECT_FALSE(HasFloorRaises(3));
    EXPECT_EQ(modelCounts.livCount, 6);
}

TEST_F(Storeys, ATwelfthLevelIsTheLast) {
    ScriptedHost host;
    Levels(12);
    solTables[4][0].raises[0] = 100;
    auto before = ModelSnapshot();
    LivRec rec;
    DefaultLiv(rec, 3.0);
    EXPECT_EQ(InsertLiv(5, &rec), 0);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(ModelSnapshot(), before);
}

TEST_F(Storeys, HeightChecksLeaveTheHeight) {
    WindowType();
    ASSERT_TRUE(AddApr(3, 1, 0)); // top of the opening and its lintel at 2.2 m
    nodTable[a - 1].solRaise[2][0] = 500;
    nodTable[a - 1].solCount[2] = std::max<int16_t>(nodTable[a - 1].solCount[2], 1);
    const struct {
        int level;
        int32_t h;
        int16_t result;
    } rows[] = {{0, 10, 0}, {3, 400, 1}, {3, 2100, 2}, {3, 3200, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.level << " " << r.h);
        currentLiv = r.level;
        statusText = "x";
        EXPECT_EQ(CheckLivHeight(r.h), r.result);
        EXPECT_EQ(livTable[r.level].height, r.level == 0 ? 1000 : 3000);
        EXPECT_EQ(statusText, "x");
    }
}

TEST_F(Storeys, SetHeightRecomputesTheElevations) {
    WindowType();
    ASSERT_TRUE(AddApr(1, 1, 0));
    SetLivHeight(&livTable[1], 3500);
    EXPECT_EQ(livTable[1].elevation, 3500);
    EXPECT_EQ(livTable[2].elevation, 6500);
    EXPECT_EQ(livTable[2].slope.z0, 6500.0);
    EXPECT_EQ(P(1, 1).openingCount, 1);
    // A storey too low for its opening loses it.
    SetLivHeight(&livTable[1], 2000);
    EXPECT_EQ(P(1, 1).openingCount, 0);
    EXPECT_EQ(livTable[4].elevation, 2000 + 3 * 3000);
}

TEST_F(Editing, TheOnlyLevelStays) {
    ASSERT_TRUE(DeleteLiv(1, nullptr));
    auto before = ModelSnapshot();
    EXPECT_FALSE(DeleteLiv(0, nullptr));
    EXPECT_EQ(statusText, "Operazione annullata [Livello unico]");
    EXPECT_EQ(ModelSnapshot(), before);
}

TEST_F(Storeys, PositionsOutOfRangeAreRefused) {
    LivRec rec;
    DefaultLiv(rec, 3.0);
    NodRec nod{};
    PanRec& pan = P(1, 1);
    const int nods = nodTable.count(), pans = panTables[1].count();
    IntPoint at;
    int k = 0, k2 = 0;
    const struct {
        const char* what;
        std::function<bool()> done;
    } rows[] = {
        {"InsertLiv -1", [&] { return InsertLiv(-1, &rec) != 0; }},
        {"InsertLiv past the top", [&] { return InsertLiv(6, &rec) != 0; }},
        {"InsertLiv no record", [&] { return InsertLiv(2, nullptr) != 0; }},
        {"DeleteLiv -1", [&] { return DeleteLiv(-1, nullptr); }},
        {"DeleteLiv past the top", [&] { return DeleteLiv(5, nullptr); }},
        {"InsertNod 0", [&] { return InsertNod(0, &nod); }},
        {"InsertNod past the end", [&] { return InsertNod(nods + 2, &nod); }},
        {"MoveNod 0", [&] { return MoveNod(0, 1, 1); }},
        {"MoveNod past the end", [&] { return MoveNod(nods + 1, 1, 1); }},
        {"DeleteNod 0", [&] { return DeleteNod(0, nullptr); }},
        {"DeleteNod past the end", [&] { return DeleteNod(nods + 1, nullptr); }},
        {"InsertPan 0", [&] { return InsertPan(0, 1, a, d, panTemplate) != PanInsert::Refused; }},
        {"InsertPan past the end",
         [&] { return InsertPan(pans + 2, 1, a, d, panTemplate) != PanInsert::Refused; }},
        {"InsertPan level -1",
         [&] { return InsertPan(1, -1, a, d, panTemplate) != PanInsert::Refused; }},
        {"InsertPan level past the top",
         [&] { return InsertPan(1, 5, a, d, panTemplate) != PanInsert::Refused; }},
        {"InsertPan node past the end",
         [&] { return InsertPan(1, 1, a, nods + 1, panTemplate) != PanInsert::Refused; }},
        {"InsertPan negative node",
         [&] { return InsertPan(1, 1, -1, d, panTemplate) != PanInsert::Refused; }},
        {"ModifyPan past the end", [&] { return ModifyPan(pans + 1, 1); }},
        {"DeletePan 0", [&] { return DeletePan(0, 1, nullptr); }},
        {"DeletePan past the end", [&] { return DeletePan(pans + 1, 1, nullptr); }},
        {"DeletePan level 12", [&] { return DeletePan(1, 12, nullptr); }},
        {"SplitPanAtNod level", [&] { return SplitPanAtNod(&pan, c, 2); }},
        {"PanCrossing past the end", [&] { return PanCrossing(1, 1, pans + 1, &at); }},
        {"SplitCrossingPans level", [&] { return SplitCrossingPans(7); }},
        {"PickAprInPanPlan", [&] { return PickAprInPanPlan(99, 0, 0, k, k2); }},
        {"PickAprInPanElevation", [&] { return PickAprInPanElevation(-3, 0, 0, k); }},
    };
    auto before = ModelSnapshot();
    for (const auto& r : rows) {
        EXPECT_FALSE(r.done()) << r.what;
        EXPECT_EQ(ModelSnapshot(), before) << r.what;
    }
}

TEST_F(Editing, Picks) {
    WindowType();
    impTable[0].joistSpacing = 500;
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(6000, 4000), d = Nod(0, 4000);
    int on = Nod(3000, 100);
    int ab = Pan(1, a, b), cd = Pan(1, d, c);
    ASSERT_TRUE(AddApr(1, ab, -1000)); // 2 m from node a
    int s = Sol(1, {a, b, c, d});
    int t = Tie(1, ab, cd, 2000, 4000); // cd runs from c to d
    currentLiv = 1;
    int k = 0, k2 = 0, k3 = 0;
    // Nodes within twice the 100 mm resolution, the nearest first; not at 200 mm.
    EXPECT_TRUE(PickNod(130, 20, k));
    EXPECT_EQ(k, a);
    EXPECT_FALSE(PickNod(200, 0, k));
    EXPECT_EQ(k, nodTable.count() + 1);
    EXPECT_TRUE(PickNodOrNew(900, 900, 900, 900, k));
    EXPECT_EQ(k, nodTable.count() + 1);
    EXPECT_FALSE(PickNodOrNew(900, 900, 901, 900, k));
    // Panels by their outline; the node lying on a panel.
    EXPECT_TRUE(PickPan(4000, -150, k));
    EXPECT_EQ(k, ab);
    EXPECT_FALSE(PickPan(4000, -250, k));
    EXPECT_TRUE(PickPanAtLiv(1, 4000, 4150, k));
    EXPECT_EQ(k, cd);
    EXPECT_TRUE(FindPanThroughNod(on, k));
    EXPECT_EQ(k, ab);
    // Openings in plan and in elevation (seen from side 2 unless mirrored).
    EXPECT_TRUE(PickAprInPanPlan(ab, 2300, 50, k, k2));
    EXPECT_EQ(k, 1);
    EXPECT_EQ(k2, -700);
    EXPECT_FALSE(PickAprInPanPlan(ab, 2500, 50, k, k2));
    EXPECT_TRUE(PickAprInPanPlanAtLiv(ab, 1, 1700, 0, k));
    mirroredView = 0;
    EXPECT_TRUE(PickAprInPanElevation(ab, 1000, -1500 + 800 + 10, k));
    EXPECT_FALSE(PickAprInPanElevation(ab, -1000, -1500 + 800 + 10, k));
    mirroredView = 1;
    EXPECT_TRUE(PickAprInPanElevation(ab, -1000, -1500 + 800 + 10, k));
    mirroredView = 0;
    // The floor by its inner outline.
    EXPECT_TRUE(PickSol(3000, 2000, k));
    EXPECT_EQ(k, s);
    EXPECT_FALSE(PickSol(3000, 100, k));
    // Ties along their length and at their ends.
    EXPECT_TRUE(PickTir(2000, 2000, k));
    EXPECT_EQ(k, t);
    EXPECT_TRUE(PickTirEnd(2050, 3900, k, k2, k3));
    EXPECT_EQ(k, t);
    EXPECT_EQ(k2, cd);
    EXPECT_EQ(k3, 1);
    EXPECT_FALSE(PickTirEnd(2000, 3700, k, k2, k3));
    // Sections within 10 cm of an abscissa along their wall.
    modelCounts.ribCount = 2;
    ASSERT_TRUE(ribTable.Grow());
    ribTable[0].wall = 1;
    ribTable[0].x = 300;
    ribTable[1].wall = 2;
    ribTable[1].x = 300;
    EXPECT_TRUE(FindRibNearAbscissa(309, 2, k));
    EXPECT_EQ(k, 2);
    EXPECT_FALSE(FindRibNearAbscissa(310, 2, k));
}

TEST_F(Editing, JoistsAcrossAFloor) {
    impTable[0].joistSpacing = 500;
    int a = Nod(0, 0), b = Nod(6000, 0), c = Nod(6000, 4000), d = Nod(0, 4000);
    int s = Sol(1, {a, b, c, d});
    currentLiv = 1;
    int start = -1, count = -1;
    // Joists along x over a 4 m span at 0.5 m: 8 of them, the first 0.25 m in.
    EXPECT_EQ(JoistLayout(s - 1, start, count), 250);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(solTables[1][s - 1].outline[start].y, 0);
    // A floor typed in the table has no polygon and no outline yet: no joists.
    ASSERT_TRUE(InsertSol(1, 2, solTemplate, nullptr, 0));
    EXPECT_EQ(JoistLayout(1, start, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(JoistLayout(7, start, count), 0);
    EXPECT_EQ(count, 0);
}

// A building of 12 levels on a 60 m x 60 m grid of 15 m bays, every grid line walled on every
// level: edits and picks at the far corner, where products of coordinates pass 32 bits.
TEST_F(Editing, TwelveLevelsSixtyMetres) {
    changeNotificationHeld = false;
    WindowType();
    Levels(12);
    constexpr int kBays = 4, kBay = 15000;
    auto node = [](int i, int j) { return 1 + i * (kBays + 1) + j; };
    for (int i = 0; i <= kBays; ++i)
        for (int j = 0; j <= kBays; ++j)
            Nod(j * kBay, i * kBay);
    for (int l = 0; l < 12; ++l) {
        for (int i = 0; i <= kBays; ++i) {
            for (int j = 0; j < kBays; ++j) {
                Pan(l, node(i, j), node(i, j + 1));
                Pan(l, node(j, i), node(j + 1, i));
            }
        }
        Sol(l, {node(3, 3), node(3, 4), node(4, 4), node(4, 3)});
    }
    ExpectConsistent();
    currentLiv = 11;
    const int far = node(kBays, kBays);
    int k = 0;
    ASSERT_TRUE(PickNod(60000 + 120, 60000 - 120, k));
    EXPECT_EQ(k, far);
    ASSERT_TRUE(PickSol(52500, 52500, k));
    EXPECT_EQ(k, 1);

    ASSERT_TRUE(MoveNod(far, 60000, 60500));
    int top = 0, side = 0;
    for (int p = 1; p <= panTables[11].count(); ++p) {
        if (Ends(11, p) == std::make_pair(node(kBays, kBays - 1), far)) top = p;
        if (Ends(11, p) == std::make_pair(node(kBays - 1, kBays), far)) side = p;
    }
    ASSERT_GT(top, 0);
    ASSERT_GT(side, 0);
    EXPECT_EQ(alignTable[P(11, side).align].length, 15500);
    EXPECT_EQ(alignTable[P(11, top).align].length, 15008);
    ASSERT_TRUE(PickPan(52500, 60250, k));
    EXPECT_EQ(k, top);
    ASSERT_TRUE(PickSol(58000, 58000, k));

    // A window and a tie on the top wall, then a split at its middle.
    ASSERT_TRUE(AddApr(11, top, -4000));
    int across = 0;
    for (int p = 1; p <= panTables[11].count(); ++p)
        if (Ends(11, p) == std::make_pair(node(kBays - 1, kBays - 1), node(kBays - 1, kBays)))
            across = p;
    ASSERT_GT(across, 0);
    int t = Tie(11, top, across, 3000, 3000);
    const IntPoint anchor = T(11, t).ends[0];
    int mid = Nod(52500, 60250);
    ASSERT_TRUE(SplitPanAtNod(&P(11, top), mid, 11));
    EXPECT_EQ(T(11, t).ends[0].x, anchor.x);
    EXPECT_NEAR(T(11, t).ends[0].y, anchor.y, 1);
    EXPECT_EQ(P(11, top).openingCount, 1);
    EXPECT_TRUE(PickAprInPanPlanAtLiv(top, 11, 48500, 60117, k));
    ExpectConsistent();

    // A node dropped next to the split node merges into it on every level. It starts inside a
    // bay: on a grid node the model check would merge it first.
    int stray = Nod(37500, 37500);
    Pan(5, stray, node(0, 0));
    EXPECT_EQ(MergeNod(stray, 52500 + 40, 60250 - 40), NodMerge::Merged);
    ExpectConsistent();

    // Level 13 is refused; a storey taken out and put back keeps the rest in place.
    LivRec rec;
    DefaultLiv(rec, 3.0);
    EXPECT_EQ(InsertLiv(12, &rec), 0);
    ASSERT_TRUE(DeleteLiv(5, &rec));
    EXPECT_EQ(InsertLiv(5, &rec), 1);
    EXPECT_EQ(panTables[5].count(), 0);
    EXPECT_EQ(panTables[6].count(), 40);
    ExpectConsistent();
}

// Stretches of a 6 m wall with a window in its middle, in two directions: piers of 2.6 m either
// side of a 0.8 m strip through the window.
TEST_F(Editing, SegmentsUnderAPoint) {
    WindowType();
    struct Way {
        double c, s;
    };
    for (Way w : {Way{1, 0}, Way{0.6, 0.8}}) {
        SCOPED_TRACE(testing::Message() << w.c << "," << w.s);
        FreeModel();
        NewModel();
        int a = Nod(0, 0),
            b = Nod(static_cast<int32_t>(6000 * w.c), static_cast<int32_t>(6000 * w.s));
        int k = Pan(1, a, b);
        ASSERT_TRUE(AddApr(1, k, 0));
        int trt = 0;
        EXPECT_FALSE(PickSegment(1, k, 100, 100, trt)); // no wall model yet
        ASSERT_TRUE(BuildWallModel());
        const PanTrtRec* own = FindPanTrt(1, k - 1);
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(own->count, 3);
        const double mids[] = {1300, 3000, 4700}, halves[] = {1300, 400, 1300};
        for (int i = 0; i < 3; ++i) {
            for (double off : {-0.9, 0.0, 0.9}) {
                const double along = mids[i] + off * halves[i];
                trt = 0;
                EXPECT_TRUE(PickSegment(1, k, static_cast<int32_t>(along * w.c),
                                        static_cast<int32_t>(along * w.s), trt));
                EXPECT_EQ(trt, own->trts[static_cast<size_t>(i)] + 1) << i << " " << off;
            }
        }
        EXPECT_FALSE(PickSegment(1, k, static_cast<int32_t>(7000 * w.c),
                                 static_cast<int32_t>(7000 * w.s), trt));
        EXPECT_FALSE(PickSegment(1, k + 1, 0, 0, trt));
    }
}

// A wall continuing through a node with a third wall meeting it from one side, the panels drawn
// in an order that is not their angular order at the node.
TEST_F(Editing, TeeJunctionCornersFollowTheAngularOrder) {
    changeNotificationHeld = false; // the model check lists the panels at a node again
    int e = Nod(4000, 0), w = Nod(-4000, 0), n = Nod(0, 4000), o = Nod(0, 0);
    int pe = Pan(1, o, e), pw = Pan(1, o, w), pn = Pan(1, o, n);
    ASSERT_TRUE(MoveNod(o, 0, 0));
    auto at = [](int k, int i) {
        return std::make_pair(P(1, k).corners[i].x, P(1, k).corners[i].y);
    };
    // Each panel ends at o (its second node): corner 1 on its side 1, corner 2 on its side 2.
    EXPECT_EQ(at(pe, 1), std::make_pair(200, 200));
    EXPECT_EQ(at(pe, 2), std::make_pair(0, -200));
    EXPECT_EQ(at(pn, 1), std::make_pair(-200, 200));
    EXPECT_EQ(at(pn, 2), std::make_pair(200, 200));
    EXPECT_EQ(at(pw, 1), std::make_pair(0, -200));
    EXPECT_EQ(at(pw, 2), std::make_pair(-200, 200));
    const NodRec& node = nodTable[o - 1];
    EXPECT_EQ(std::vector<int16_t>(node.pans[1].begin(), node.pans[1].begin() + 3),
              (std::vector<int16_t>{static_cast<int16_t>(pe - 1), static_cast<int16_t>(pn - 1),
                                    static_cast<int16_t>(pw - 1)}));
}

TEST_F(Editing, ANodeCopiedFromTheTableItself) {
    while (nodTable.count() < nodTable.capacity())
        Nod(nodTable.count() * 1000, 0);
    const int last = nodTable.count();
    // The table grows under the record being copied.
    ASSERT_TRUE(InsertNod(1, &nodTable[last - 1]));
    EXPECT_EQ(nodTable[0].x, (last - 1) * 1000);
    EXPECT_EQ(nodTable[last].x, (last - 1) * 1000);
}
