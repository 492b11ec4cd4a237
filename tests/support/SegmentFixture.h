#pragma once
// A fresh default model under NTC 2008 (existing building, half the transverse strength
// counted, only permanent loads in use) with piers built on wall panels of level 1.
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "tests/support/ModelFixture.h"

class SegmentTest : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        projectSettings.normativeCode = 0;
        projectSettings.newBuilding = 0;
        projectSettings.transverseParticipation = 50;
        for (auto& c : loadCategories)
            c.used = 0;
        loadCategories[0].used = 1;
    }

    // A pier of masonry type mur on a new wall panel of level 1 (own values from the type),
    // with the overturning axial force n, which the pushover combination adds at load factor
    // 1, the weight per unit height of its masonry and the unreduced elastic stiffness, so
    // that the stiffness ratio of the strength update is 1.
    static SegmentRec Pier(int mur, double l, double t, double h, double hn, double n = 0) {
        PanRec& p = AddPan(1, 1, static_cast<int16_t>(mur));
        p.coreThick = static_cast<int16_t>(t * 10);
        p.totalThick = p.coreThick;
        UpdatePanMechanics(&p);
        SegmentRec s{};
        s.isWallOrBeam = 1;
        s.isRc = MurKind(murTable[mur]) == 17;
        s.level = 1;
        s.pan = static_cast<int16_t>(panTables[1].count() - 1);
        s.armType = murTable[mur].armType;
        s.thickness = t;
        s.length = l;
        s.height = h;
        s.effHeight = hn;
        s.dirCos = 1.0;
        s.overturningAxial = n;
        s.weightPerHeight = l * t * p.ownWeight * 1e-6;
        s.k1 = ElasticStiffness(s);
        return s;
    }

    static double ElasticStiffness(const SegmentRec& s) {
        const double e = SegmentElasticModulus(s), g = SegmentShearModulus(s);
        const double l = s.length, t = s.thickness, hn = s.effHeight;
        const double kf = e * t * l * l * l / (hn * hn * hn), ks = g * l * t / hn * 5.0 / 6.0;
        return 1.0 / (1.0 / ks + 1.0 / kf);
    }
};
