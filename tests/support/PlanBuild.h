#pragma once
// Small plans made by filling the tables directly: nodes, and panels on the alignment between
// two nodes with their derived thickness, offset and outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Uliv.h"

// A node at (x, y); returns its 0-based index.
inline int16_t AddPlanNod(int32_t x, int32_t y) {
    modelCounts.nodCount++;
    EXPECT_TRUE(nodTable.Grow());
    NodRec& n = nodTable[nodTable.count() - 1];
    n = NodRec{};
    n.x = x;
    n.y = y;
    return static_cast<int16_t>(nodTable.count() - 1);
}

// A panel of the level from nodes a to b (0-based, a < b), the panel default with the given
// kind and core thickness and no ring beam, listed at both nodes; returns its 0-based index.
inline int16_t AddPlanPan(int level, int16_t a, int16_t b, int16_t kind, int16_t core) {
    int al = FindOrAddAlign(static_cast<int16_t>(a + 1), static_cast<int16_t>(b + 1));
    EXPECT_GE(al, 0);
    alignTable[al].useCount++;
    UpdateAlignGeometry(&alignTable[al]);
    const size_t l = static_cast<size_t>(level);
    modelCounts.panCounts[l]++;
    EXPECT_TRUE(panTables[l].Grow());
    const int16_t k = static_cast<int16_t>(panTables[l].count() - 1);
    PanRec& p = panTables[l][k];
    p = PanRec{};
    DefaultPan(p);
    p.kind = kind;
    p.align = static_cast<int16_t>(al);
    p.coreThick = core;
    p.corType = 0;
    UpdatePanDerived(&p);
    UpdatePanOutline(&p);
    for (int16_t n : {a, b}) {
        NodRec& nod = nodTable[n];
        EXPECT_LT(nod.panCount[l], kMaxNodPans) << "node " << n;
        if (nod.panCount[l] < kMaxNodPans) nod.pans[l][static_cast<size_t>(nod.panCount[l]++)] = k;
    }
    return k;
}

// A 6 m x 4 m room on the level: nodes 0..3 counter-clockwise from the origin, a 300 mm wall
// on every side (panel i from node i to node i + 1), with the node corners.
inline void AddPlanRoom(int level) {
    AddPlanNod(0, 0);
    AddPlanNod(6000, 0);
    AddPlanNod(6000, 4000);
    AddPlanNod(0, 4000);
    const int16_t ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
    for (const auto& e : ends)
        AddPlanPan(level, e[0], e[1], pkWall, 300);
    for (NodRec& n : nodTable)
        UpdateNodCorners(&n, level);
}

// A floor of the level over a new polygon of the given nodes (at most 16), with the given raises
// at them; returns its 0-based index.
inline int16_t AddPlanSol(int level, std::initializer_list<int16_t> nodes,
                          std::initializer_list<int32_t> raises = {}) {
    modelCounts.solPolyCount++;
    EXPECT_TRUE(solPolyTable.Grow());
    const int16_t poly = static_cast<int16_t>(solPolyTable.count() - 1);
    SolPolyRec& pr = solPolyTable[poly];
    pr = SolPolyRec{};
    std::copy_n(nodes.begin(), std::min<size_t>(nodes.size(), 16), pr.nodes.begin());
    pr.count = static_cast<int16_t>(std::min<size_t>(nodes.size(), 16));
    const size_t l = static_cast<size_t>(level);
    modelCounts.solCounts[l]++;
    EXPECT_TRUE(solTables[l].Grow());
    const int16_t k = static_cast<int16_t>(solTables[l].count() - 1);
    SolRec& s = solTables[l][k];
    s = SolRec{};
    s.poly = poly;
    std::copy_n(raises.begin(), std::min<size_t>(raises.size(), 16), s.raises.begin());
    return k;
}

// Opening type 0 as a plain opening of span x height (mm) under a flat 200 mm lintel as wide,
// without frame or splay.
inline void FlatLintelAprType(int32_t span, int32_t height) {
    AprRec& t = aprTable[0];
    t.width = t.lintelSpan = span;
    t.height = height;
    t.lintelThickness = 200;
    t.lintelRise = 0;
    t.quadro = t.sguincio = 0;
}

// The lines, the nodes lying on each panel and the profiles of every level, bottom up.
inline void DerivePlan() {
    ASSERT_TRUE(RebuildWalls());
    for (int l = 0; l < modelCounts.livCount; ++l) {
        for (PanRec& p : panTables[static_cast<size_t>(l)]) {
            p.nodsOnCount = NodsOnPan(&p, l, p.nodsOn);
            RebuildPanGeometry(&p, l);
        }
    }
}

// Levels of the given height (m) appended up to n, with their elevations.
inline void PlanLevels(int n, double heightMetres = 3.0) {
    LivRec rec;
    DefaultLiv(rec, heightMetres);
    while (modelCounts.livCount < n)
        ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec), 1);
    UpdateLivElevations();
}

// A 7 m wall along x over the levels 0..top: nodes 1, 2, 3 at 0, 4 m and 7 m, foundation strips
// of 300 mm on level 0 and 300 mm walls above, panel 1 from node 1 to node 2 on every level.
inline void StraightWall(int top) {
    AddPlanNod(0, 0);
    AddPlanNod(4000, 0);
    AddPlanNod(7000, 0);
    for (int l = 0; l <= top; ++l) {
        AddPlanPan(l, 0, 1, l == 0 ? pkFoundation : pkWall, 300);
        AddPlanPan(l, 1, 2, l == 0 ? pkFoundation : pkWall, 300);
    }
    DerivePlan();
}
