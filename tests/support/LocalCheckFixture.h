#pragma once
// One wall on levels 0 and 1 of a fresh NTC 2008 model, filled by hand: piers with their panels,
// stretches (whose load blocks the tests write) and segments, and the element check records of
// an analysis over them, as the storey loads and the analysis set-up would leave them. Only
// permanent loads are in use; a wall panel has f 24, fv 0.6, E 15000 kgf/cm2 and 1800 kgf/m3.
#include <cmath>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "shell/Unflux.h"
#include "tests/support/AnalysisFixture.h"

class LocalCheckTest : public AnalysisTest {
protected:
    static constexpr int16_t kWallMur = 13;
    static constexpr int16_t kFnd = 0;

    void SetUp() override {
        AnalysisTest::SetUp();
        projectSettings.normativeCode = 0;
        projectSettings.shearPartialisation = 0;
        for (auto& c : loadCategories)
            c.used = 0;
        loadCategories[0].used = 1;
        modelCounts.parCount = modelCounts.parCapacity = 1;
        for (size_t l = 0; l < 2; ++l) {
            parTables[l].assign(1, ParRec{});
            parModelTable[l].assign(1, ParModelRec{});
        }
        modelState[3] = 1;
    }
    void TearDown() override {
        modelState = {};
        ResetCurrentItems();
        showEnvelope = false;
        AnalysisTest::TearDown();
    }

    // A pier of length l, thickness t and height h (cm) with slenderness lambda: a wall panel on
    // level 1, a foundation strip of type kFnd on level 0. Returns its index in the wall, which
    // is also its stretch and its element record.
    static int AddPier(int level, double l, double t, double h, double lambda) {
        const size_t lv = static_cast<size_t>(level);
        auto& pans = panTables[lv];
        modelCounts.panCounts[lv]++;
        EXPECT_TRUE(pans.Grow());
        const int16_t pan = static_cast<int16_t>(pans.count() - 1);
        PanRec& p = pans[pan];
        p = PanRec{};
        p.kind = level == 0 ? 0 : 1;
        p.type = level == 0 ? kFnd : kWallMur;
        p.align = -1;
        p.ownF = 240000;
        p.ownFv = 6000;
        p.ownE = 1500000;
        p.ownWeight = 1800;

        ParRec& r = parTables[lv][0];
        const int16_t k = r.trtCount;
        TrtRec trt{};
        trt.pan = pan;
        trt.entry = k;
        trt.kind = tkPier;
        r.trts.push_back(trt);
        r.entries.push_back(ParEntry{pan, 1, 0});
        r.nodes.resize(r.entries.size() + 1);
        r.trtCount = r.trtCapacity = static_cast<int16_t>(r.trts.size());
        r.entryCount = r.entryCapacity = static_cast<int16_t>(r.entries.size());

        SegmentRec s{};
        s.isWallOrBeam = level == 0 ? 0 : 1;
        s.level = static_cast<int16_t>(level);
        s.pan = pan;
        s.trt = k;
        s.number = k;
        s.thickness = t;
        s.length = l;
        s.height = h;
        s.effHeight = h;
        s.slenderness = lambda;
        s.weightPerHeight = l * t * p.ownWeight * 1e-6;
        ParModelRec& w = parModelTable[lv][0];
        w.segments.push_back(s);
        w.segmentCount = static_cast<int16_t>(w.segments.size());
        return k;
    }

    static TrtRec& Stretch(int level, int k) {
        return parTables[static_cast<size_t>(level)][0].trts[static_cast<size_t>(k)];
    }
    static SegmentRec& Segment(int level, int k) {
        return parModelTable[static_cast<size_t>(level)][0].segments[static_cast<size_t>(k)];
    }
    // Permanent vertical load (kgf), its moment about the wall axis (kgf m) and the floor
    // thrust (kgf) of a pier's stretch.
    static void Load(int level, int k, double n, double me = 0, double thrust = 0) {
        TrtRec& t = Stretch(level, k);
        t.loads[0][0] = n;
        t.loads[1][0] = me;
        t.loads[3][0] = thrust;
    }

    // The analysis over the piers: its element records as the analysis set-up fills them, then
    // the spandrels given per level (zeroed records naming no segment).
    static void Analyse(std::vector<int> spandrels = {}) {
        SnapshotWallCounts();
        modelState[5] = 1;
        DeleteAnalysisObjects();
        analisi = new cAnalisi;
        for (int l = 0; l < analisi->levelCount; ++l) {
            auto& recs = analisi->elementChecks[static_cast<size_t>(l)];
            recs.clear();
            for (SegmentRec& s : parModelTable[static_cast<size_t>(l)][0].segments) {
                ElementCheckRec r{};
                r.index = s.number;
                r.level = static_cast<int16_t>(l);
                r.pan = s.pan;
                r.trt = s.trt;
                r.corType = s.corType;
                r.storedRib = -1;
                r.segment = &s;
                r.tieForce = std::abs(Stretch(l, s.trt).tieForce);
                recs.push_back(r);
            }
            const int n =
                static_cast<size_t>(l) < spandrels.size() ? spandrels[static_cast<size_t>(l)] : 0;
            analisi->spandrelCounts[static_cast<size_t>(l)] = static_cast<int16_t>(n);
            for (int i = 0; i < n; ++i) {
                ElementCheckRec r{};
                r.index = static_cast<int16_t>(i);
                r.storedRib = -1;
                recs.push_back(r);
            }
        }
    }
    static ElementCheckRec& Rec(int level, int k) {
        return analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k)];
    }
};
