// Copying panels and floors between levels on a three-level building: one batch edit with one
// notification, the question before a replacement, openings kept on their own panels when an
// insert is refused, and the target's own floors still listed at their nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Ucopia.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

// Level 1, the storey to copy: an extra spoke from the hub C (with an opening), seven of the
// eight spokes of the hub, and a 4 m x 4 m room of four walls, two with an opening, under a
// floor. Level 0 holds the room's foundation strips; level 2 the eight spokes, so that the hub
// is full there and the extra spoke's copy is refused.
class CopyFloorsTest : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        LivRec rec;
        DefaultLiv(rec, 3.0);
        while (modelCounts.livCount < 3)
            ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec), 1);
        FlatLintelAprType(800, 1200);

        hub = Nod(0, 0);
        for (int k = 0; k < 8; ++k) spokes.push_back(NodAt(3000, 45.0 * k));
        extra = NodAt(3000, 22.5);
        room = {Nod(10000, 0), Nod(14000, 0), Nod(14000, 4000), Nod(10000, 4000)};

        Pan(1, hub, extra);
        ASSERT_TRUE(Apr(1, 1, 0));
        for (int k = 0; k < 7; ++k) Pan(1, hub, spokes[static_cast<size_t>(k)]);
        for (int e = 0; e < 4; ++e) {
            Pan(0, room[static_cast<size_t>(e)], room[static_cast<size_t>((e + 1) % 4)]);
            Pan(1, room[static_cast<size_t>(e)], room[static_cast<size_t>((e + 1) % 4)]);
        }
        ASSERT_TRUE(Apr(1, 9, -500));
        ASSERT_TRUE(Apr(1, 11, 700));
        Sol(1, room);
        for (int s : spokes) Pan(2, hub, s);
        currentLiv = 2;
    }

    int Nod(int32_t x, int32_t y) {
        NodRec rec{};
        rec.x = x;
        rec.y = y;
        EXPECT_TRUE(InsertNod(nodTable.count() + 1, &rec));
        return nodTable.count();
    }
    int NodAt(double r, double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return Nod(static_cast<int32_t>(std::lround(r * std::cos(a))),
                   static_cast<int32_t>(std::lround(r * std::sin(a))));
    }
    static void Pan(int level, int a, int b) {
        ASSERT_NE(InsertPan(panTables[level].count() + 1, level, a, b, panTemplate),
                  PanInsert::Refused)
            << a << "-" << b << " on " << level;
    }
    static bool Apr(int level, int k, int32_t centre) {
        AprEntry e{};
        e.centre = centre;
        e.sill = 800;
        return AddAprToPan(-1, k, &e, level);
    }
    static void Sol(int level, const std::vector<int>& nodes) {
        std::vector<int16_t> list;
        for (int n : nodes) list.push_back(static_cast<int16_t>(n - 1));
        ASSERT_TRUE(InsertSol(level, solTables[level].count() + 1, solTemplate, list.data(),
                              static_cast<int>(list.size())));
    }

    // The panel of the level between nodes a and b (numbers), or null.
    static const PanRec* PanOn(int level, int a, int b) {
        for (const PanRec& p : panTables[level]) {
            const AlignRec* al = alignTable.at(p.align);
            if (al && ((al->nodA == a - 1 && al->nodB == b - 1) ||
                       (al->nodA == b - 1 && al->nodB == a - 1)))
                return &p;
        }
        return nullptr;
    }
    // Centres of the openings of a panel.
    static std::vector<int32_t> Openings(const PanRec* p) {
        std::vector<int32_t> out;
        for (int j = 0; p && j < p->openingCount; ++j) out.push_back(p->aprs[j].centre);
        return out;
    }
    static int SolsAt(int node, int level) { return nodTable[node - 1].solCount[level]; }
    // Every node's floor entries of a level.
    static std::vector<int32_t> RaiseEntries(int level) {
        std::vector<int32_t> out;
        for (const NodRec& n : nodTable) {
            out.push_back(n.solCount[level]);
            out.insert(out.end(), n.solRaise[level].begin(), n.solRaise[level].end());
        }
        return out;
    }

    int hub = 0, extra = 0;
    std::vector<int> spokes, room;
};

} // namespace

TEST_F(CopyFloorsTest, AddingKeepsOpeningsOffTheWrongPanelsAndIsOneBatch) {
    ScriptedHost host;
    FakeForm summary(&tbQst);
    const auto level1 = RaiseEntries(1);
    CopyFloors copy;
    copy.Add(1);

    // The extra spoke is refused at the full hub: no spoke of level 2 took its opening.
    EXPECT_EQ(PanOn(2, hub, extra), nullptr);
    for (int s : spokes) {
        ASSERT_NE(PanOn(2, hub, s), nullptr);
        EXPECT_TRUE(Openings(PanOn(2, hub, s)).empty()) << "spoke to node " << s;
    }
    // The spokes already there are skipped; the room's walls come with their own openings.
    EXPECT_EQ(panTables[2].count(), 12);
    EXPECT_EQ(Openings(PanOn(2, room[0], room[1])), std::vector<int32_t>{-500});
    EXPECT_EQ(Openings(PanOn(2, room[2], room[3])), std::vector<int32_t>{700});
    EXPECT_TRUE(Openings(PanOn(2, room[1], room[2])).empty());
    ASSERT_EQ(solTables[2].count(), 1);
    for (int n : room) EXPECT_EQ(SolsAt(n, 2), 1);
    EXPECT_EQ(RaiseEntries(1), level1);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_FALSE(batchEditActive);
    EXPECT_EQ(summary.invalidations, 1);

    // A second "Aggiungi" finds everything in place: it changes nothing, the results
    // included, and says so.
    copy.Add(1);
    EXPECT_EQ(panTables[2].count(), 12);
    EXPECT_EQ(solTables[2].count(), 1);
    EXPECT_EQ(Openings(PanOn(2, room[0], room[1])), std::vector<int32_t>{-500});
    EXPECT_EQ(summary.invalidations, 1);
    EXPECT_EQ(statusText, FillText(LoadStr(65507), {"1"}));
}

TEST_F(CopyFloorsTest, AddingFloorsKeepsTheTargetsOwnFloorsListed) {
    Sol(2, {hub, spokes[0], spokes[2]});
    CopyFloors copy;
    copy.copyPans = false;
    copy.Add(1);
    ASSERT_EQ(solTables[2].count(), 2);
    for (int n : {hub, spokes[0], spokes[2]}) EXPECT_EQ(SolsAt(n, 2), 1) << "node " << n;
    for (int n : room) EXPECT_EQ(SolsAt(n, 2), 1) << "node " << n;
    // Each node lists the floors it carries, by their place in the table.
    for (int k = 0; k < 2; ++k) {
        const SolRec& f = solTables[2][k];
        const SolPolyRec& poly = solPolyTable[f.poly];
        for (int i = 0; i < poly.count; ++i) EXPECT_EQ(nodTable[poly.nodes[i]].sols[2][0], k);
    }
}

TEST_F(CopyFloorsTest, CloningAsksThenReplacesTheTarget) {
    ScriptedHost host;
    FakeForm summary(&tbQst);
    CopyFloors copy;

    host.answer = false;
    copy.Clone(1);
    ASSERT_EQ(host.questions.size(), 1u);
    // Only the panels exist on level 2, so only they are named.
    EXPECT_EQ(host.questions[0], "Attenzione!|Leggi dal liv. 1 e copia sul liv. 2.\nTutti i "
                                 "pannelli del livello corrente saranno eliminati e sostituiti."
                                 "\nVuoi procedere? ");
    EXPECT_EQ(panTables[2].count(), 8);
    EXPECT_EQ(solTables[2].count(), 0);
    EXPECT_EQ(summary.invalidations, 0); // No changes nothing: nothing to report again

    host.answer = true;
    copy.Clone(1);
    EXPECT_EQ(panTables[2].count(), 12);
    EXPECT_EQ(Openings(PanOn(2, hub, extra)), std::vector<int32_t>{0});
    EXPECT_EQ(PanOn(2, hub, spokes[7]), nullptr);
    EXPECT_EQ(Openings(PanOn(2, room[2], room[3])), std::vector<int32_t>{700});
    ASSERT_EQ(solTables[2].count(), 1);
    for (int n : room) EXPECT_EQ(SolsAt(n, 2), 1);
    EXPECT_EQ(summary.invalidations, 1);

    // Both kinds on the target now: both are named.
    host.answer = false;
    copy.Clone(1);
    EXPECT_EQ(host.questions.back(), "Attenzione!|Leggi dal liv. 1 e copia sul liv. 2.\nTutti i "
                                     "pannelli e i solai del livello corrente saranno eliminati "
                                     "e sostituiti.\nVuoi procedere? ");
    copy.copyPans = false;
    EXPECT_EQ(copy.ReplaceQuestion(2), "Tutti i solai del livello corrente saranno eliminati e "
                                       "sostituiti.\nVuoi procedere? ");
}

TEST_F(CopyFloorsTest, CloningOntoTheFoundationsAndBack) {
    ScriptedHost host;
    host.answer = true;
    CopyFloors copy;
    currentLiv = 0;
    copy.Clone(1);
    ASSERT_EQ(panTables[0].count(), 12);
    for (const PanRec& p : panTables[0]) {
        EXPECT_EQ(p.kind, pkFoundation);
        EXPECT_EQ(p.type, 0);
        EXPECT_EQ(p.openingCount, 0);
    }
    ASSERT_EQ(solTables[0].count(), 1);
    for (int32_t r : solTables[0][0].raises) EXPECT_EQ(r, 0);
    for (const NodRec& n : nodTable)
        for (int32_t r : n.solRaise[0]) EXPECT_EQ(r, 0);

    // Foundation strips copied above level 0 become walls of their web masonry.
    currentLiv = 2;
    const int16_t web = PanMurIndex(&panTables[0][0]);
    copy.Clone(0);
    ASSERT_EQ(panTables[2].count(), 12);
    for (const PanRec& p : panTables[2]) {
        EXPECT_EQ(p.kind, pkWall);
        EXPECT_EQ(p.type, web);
    }
}

TEST_F(CopyFloorsTest, SameLevelDoesNothing) {
    FakeForm summary(&tbQst);
    CopyFloors copy;
    copy.Clone(2);
    copy.Add(2);
    copy.Add(7);
    EXPECT_EQ(panTables[2].count(), 8);
    EXPECT_EQ(summary.invalidations, 0);
}

// The room's floor raised on level 1 and copied by Aggiungi onto level 2, then raised there and
// cloned back from the level above: each copy keeps the raises, which the storey holds. With
// level 2 lowered to 2,5 m, a floor of level 1 lowered 2,8 m does not fit it: Aggiungi names it
// first, No copies nothing and Yes copies it flat. The copies had no raises at all.
TEST_F(CopyFloorsTest, RaisedFloorsKeepTheirRaisesWhereTheTargetHoldsThem) {
    ScriptedHost host;
    CopyFloors copy;
    copy.copyPans = false;
    auto raise = [](int level, int32_t by) {
        SolRec& s = solTables[level][0];
        const SolPolyRec& poly = solPolyTable[s.poly];
        for (size_t i = 0; i < 3; ++i) {
            s.raiseNodes[i] = poly.nodes[i];
            s.raises[i] = by;
        }
        ASSERT_TRUE(SetSolRaises(s, level));
    };
    auto raises = [](int level) {
        const SolRec& s = solTables[level][0];
        return std::vector<int32_t>(s.raises.begin(),
                                    s.raises.begin() + solPolyTable[s.poly].count);
    };

    raise(1, 500);
    copy.Add(1);
    EXPECT_TRUE(host.questions.empty());
    ASSERT_EQ(solTables[2].count(), 1);
    EXPECT_EQ(raises(2), std::vector<int32_t>(4, 500));
    for (int n : room) EXPECT_EQ(nodTable[n - 1].solRaise[2][0], 500) << "node " << n;

    raise(2, 700);
    currentLiv = 1;
    host.answer = true;
    copy.Clone(2);
    EXPECT_EQ(host.questions, std::vector<std::string>{
                                  "Attenzione!|Leggi dal liv. 2 e copia sul liv. 1.\nTutti i solai "
                                  "del livello corrente saranno eliminati e sostituiti.\nVuoi "
                                  "procedere? "});
    ASSERT_EQ(solTables[1].count(), 1);
    EXPECT_EQ(raises(1), std::vector<int32_t>(4, 700));

    raise(1, -2800);
    livTable[2].height = 2500;
    UpdateLivElevations();
    currentLiv = 2;
    ASSERT_TRUE(DeleteSol(2, 1, nullptr));
    host.questions.clear();
    host.answer = false;
    copy.Add(1);
    const std::string flat = "Attenzione!|Leggi dal liv. 1 e copia sul liv. 2.\nI solai n. 1 del "
                             "liv. 1 saranno copiati senza quote: il liv. 2 non ne ha "
                             "l'altezza.\nVuoi procedere?";
    EXPECT_EQ(host.questions, std::vector<std::string>{flat});
    EXPECT_EQ(solTables[2].count(), 0);
    host.answer = true;
    copy.Add(1);
    EXPECT_EQ(host.questions, (std::vector<std::string>{flat, flat}));
    ASSERT_EQ(solTables[2].count(), 1);
    EXPECT_EQ(raises(2), std::vector<int32_t>(4, 0));
    EXPECT_EQ(raises(1), std::vector<int32_t>(4, -2800));
}

// What a copy cannot bring is told once it is over: the extra spoke, refused at the full hub of
// level 2, with its opening; walls copied onto the foundations, without their openings. The
// status said only "Operazione effettuata".
TEST_F(CopyFloorsTest, WhatACopyCouldNotBringIsTold) {
    ScriptedHost host;
    host.answer = true;
    CopyFloors copy;
    copy.Add(1);
    EXPECT_EQ(statusText, " Operazione effettuata [Non copiati dal liv. 1: 1 pannello e 1 apertura]");
    currentLiv = 0;
    copy.copySols = false;
    copy.Clone(1);
    EXPECT_EQ(statusText, " Operazione effettuata [Non copiati dal liv. 1: 3 aperture]");
    // Everything copied, nothing is named.
    currentLiv = 2;
    copy.Clone(0);
    EXPECT_EQ(statusText, " Operazione effettuata");
}
