#pragma once
// Walls of the analysis model placed by hand for the overturning and vulnerability tests: a
// segment per pier, each on a wall panel of its own with a wall stretch carrying its loads,
// and an analysis state whose element records point at the segments.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unrib.h"
#include "analysis/Unset.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"

// One pier: its wall, its span [from, to) along the wall (cm), its section and the floors that
// bear on its panel from each side; plan centre (cm) and direction for the storey sums.
struct PierSpec {
    int level = 1, wall = 0;
    double from = 0, to = 100;
    double thickness = 40, height = 300;
    int floorsLeft = 0, floorsRight = 0;
    double x = 0, y = 0, c = 1, s = 0;
};

class SectionTest : public NewModelTest {
protected:
    // Unit weight of the masonry of every pier, kgf/cm3.
    static constexpr double kUnitWeight = 0.0018;

    void SetUp() override {
        NewModelTest::SetUp();
        Reset();
        for (auto& c : loadCategories)
            c.used = 0;
        loadCategories[0].used = 1;
        corTable[0].constraint = 0;
        corTable[0].limitTransverseForce = 0;
    }
    void TearDown() override {
        Reset();
        NewModelTest::TearDown();
    }

    // Levels 0..levels-1 (each 3 m high) with walls 0..walls-1, no piers yet.
    void Walls(int levels, int walls) {
        modelCounts.livCount = static_cast<int16_t>(levels);
        for (int l = 2; l < levels; ++l)
            DefaultLiv(livTable[static_cast<size_t>(l)], 3.0);
        UpdateLivElevations();
        modelCounts.parCount = modelCounts.parCapacity = static_cast<int16_t>(walls);
        for (int l = 0; l < levels; ++l) {
            parTables[static_cast<size_t>(l)].assign(static_cast<size_t>(walls), ParRec{});
            parModelTable[static_cast<size_t>(l)].assign(static_cast<size_t>(walls), ParModelRec{});
        }
    }

    // Adds a pier after the others of its wall; its own weight is the vertical load at its
    // base until the test sets the stretch's loads.
    void AddPier(const PierSpec& p) {
        PanRec& pan = AddPan(p.level, 1, 0);
        pan.floorsLeft = static_cast<int16_t>(p.floorsLeft);
        pan.floorsRight = static_cast<int16_t>(p.floorsRight);
        ParRec& wall = parTables[static_cast<size_t>(p.level)][static_cast<size_t>(p.wall)];
        ParModelRec& model =
            parModelTable[static_cast<size_t>(p.level)][static_cast<size_t>(p.wall)];
        SegmentRec g{};
        g.isWallOrBeam = 1;
        g.level = static_cast<int16_t>(p.level);
        g.pan = static_cast<int16_t>(panTables[static_cast<size_t>(p.level)].count() - 1);
        g.par = static_cast<int16_t>(p.wall);
        g.trt = static_cast<int16_t>(wall.trts.size());
        g.mid = (p.from + p.to) / 2;
        g.length = p.to - p.from;
        g.thickness = p.thickness;
        g.height = p.height;
        g.dirCos = p.c;
        g.dirSin = p.s;
        g.weightPerHeight = g.length * g.thickness * kUnitWeight;
        TrtRec t{};
        t.pan = g.pan;
        t.x = p.x * 10;
        t.y = p.y * 10;
        t.cos = p.c;
        t.sin = p.s;
        t.loads[0][0] = g.weightPerHeight * g.height;
        wall.trts.push_back(t);
        wall.trtCount = wall.trtCapacity = static_cast<int16_t>(wall.trts.size());
        model.segments.push_back(g);
        model.segmentCount = static_cast<int16_t>(model.segments.size());
    }

    // Numbers the segments of every level, walls in order, and marks the wall model and the
    // analysis model built.
    void Generate() {
        for (int l = 0; l < modelCounts.livCount; ++l) {
            int16_t n = 0;
            for (ParModelRec& w : parModelTable[static_cast<size_t>(l)]) {
                w.firstSegment = static_cast<int16_t>(n + 1);
                for (SegmentRec& g : w.segments)
                    g.number = n++;
            }
        }
        modelState[3] = modelState[5] = 1;
        SnapshotWallCounts();
    }

    // A fresh analysis state with one element record per segment, as the analysis builds it,
    // and the analysis marked done.
    void Analyse() {
        DeleteAnalysisObjects();
        analisi = new cAnalisi;
        for (int l = 0; l < modelCounts.livCount; ++l) {
            auto& records = analisi->elementChecks[static_cast<size_t>(l)];
            size_t k = 0;
            for (ParModelRec& w : parModelTable[static_cast<size_t>(l)]) {
                for (SegmentRec& g : w.segments) {
                    ElementCheckRec& e = records[k];
                    e.index = static_cast<int16_t>(k++);
                    e.level = g.level;
                    e.par = g.par;
                    e.pan = g.pan;
                    e.trt = g.trt;
                    e.storedRib = -1;
                    e.segment = &g;
                }
            }
        }
        modelState[6] = 1;
    }

    // The stretch of pier i (in order of addition) of a wall at a level.
    static TrtRec& Stretch(int level, int wall, int i) {
        return parTables[static_cast<size_t>(level)][static_cast<size_t>(wall)]
            .trts[static_cast<size_t>(i)];
    }
    static SegmentRec& Segment(int level, int wall, int i) {
        return parModelTable[static_cast<size_t>(level)][static_cast<size_t>(wall)]
            .segments[static_cast<size_t>(i)];
    }
    static std::vector<int16_t> ElementRibs(int level) {
        std::vector<int16_t> out;
        for (const ElementCheckRec& e : analisi->elementChecks[static_cast<size_t>(level)])
            out.push_back(static_cast<int16_t>(SectionOfElement(e)));
        return out;
    }

private:
    static void Reset() {
        DeleteAnalysisObjects();
        FreeAnalysisModel();
        for (auto& t : parTables)
            t.clear();
        modelState[3] = modelState[5] = modelState[6] = 0;
    }
};
