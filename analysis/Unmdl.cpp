/*
 * Builds the analysis model from the wall stretches: for each level and wall, a ParModelRec whose
 * segments (full-height piers) and spandrels are sized and then filled from that wall's stretches.
 * GenerateModel drives the work. It frees the old model, runs CheckModel, gives every wall of
 * every level a zeroed record, sizes every wall's arrays in one pass and fills them in a second
 * pass. Segment numbers come from the counts of earlier walls on the level (FirstSegmentNumber),
 * so all counts must be known before any wall is filled. BuildSegments also adds the
 * active-stitching shear increment to the level's panel table. Any allocation failure frees the
 * whole model.
 */
#include "analysis/Unmdl.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <span>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

ParModelTables parModelTable;
std::vector<int32_t> elementIndexList;

namespace {

// Clamped to the 12 slots of parModelTable, so loops over levels never index past the array.
int LivCount() { return std::clamp<int>(modelCounts.livCount, 0, 12); }

// Null for a level or wall outside the tables. GenerateModel dereferences it without a check only
// for indices it has just sized the tables for.
ParModelRec* ParModel(int level, int par) {
    if (level < 0 || level >= 12) return nullptr;
    auto& t = parModelTable[static_cast<size_t>(level)];
    if (par < 0 || static_cast<size_t>(par) >= t.size()) return nullptr;
    return &t[static_cast<size_t>(par)];
}

// Set while a generation runs: a model edit that notifies from inside it must not start another.
bool generating = false;

} // namespace

// Example: h=300, l=100, hp=hn=200. Then he=min(200, 200+28.9)=200, and the result is min(300,
// 200+100·0.5/3)=216.7. With no openings on either side (hp=hn=0), he=h and the result is h. The
// result is never below 20.
double PierEffectiveHeight(double h, double l, double hp, double hn) {
    const double h1 = std::max(h, 1.0);
    if (hp == 0.0) hp = h1;
    if (hn == 0.0) hn = h1;
    const double tan30 = 1.0 / std::numbers::sqrt3;
    double he = std::min((hp + hn) / 2.0, std::min(hp, hn) + l * tan30 / 2.0);
    he = std::max(he, 1.0);
    const double hn2 = std::min(h1, he + l * (h1 / he - 1.0) / 3.0);
    return std::max(hn2, 20.0);
}

// Swapping with an empty vector releases the memory; clear alone would keep the capacity.
void FreeAnalysisModel() {
    modelState[5] = 0;
    modelState[6] = 0;
    for (auto& level : parModelTable)
        std::vector<ParModelRec>().swap(level);
    std::vector<int32_t>().swap(elementIndexList);
    UnsetRibSections();
}

// On bad_alloc the levels already assigned are freed too, so no half-allocated table remains.
bool AllocParModelTable() {
    const int walls = std::max<int>(modelCounts.parCount, 0);
    try {
        for (int l = 0; l < LivCount(); ++l)
            parModelTable[static_cast<size_t>(l)].assign(static_cast<size_t>(walls), ParModelRec{});
    } catch (const std::bad_alloc&) {
        FreeAnalysisModel();
        return false;
    }
    return true;
}

// Walls without a record add nothing. Example: walls 0 and 1 with 3 and 2 segments give wall 2 the
// number 6.
int16_t FirstSegmentNumber(int level, int par) {
    int16_t n = 1;
    for (int w = 0; w < par; ++w)
        if (const ParModelRec* r = ParModel(level, w)) n = static_cast<int16_t>(n + r->segmentCount);
    return n;
}

// Negative counts are ignored. If allocation fails the list stays empty instead of failing the
// generation.
void AllocElementIndexList() {
    if (!elementIndexList.empty()) return;
    int most = 0;
    for (const auto& level : parModelTable) {
        int sum = 0;
        for (const ParModelRec& r : level) sum += std::max<int>(r.segmentCount, 0);
        most = std::max(most, sum);
    }
    if (most <= 0) return;
    try {
        elementIndexList.assign(static_cast<size_t>(most), 0);
    } catch (const std::bad_alloc&) {
        elementIndexList.clear();
    }
}

bool LevelModelExists(int level) {
    return level >= 0 && level < 12 && !parModelTable[static_cast<size_t>(level)].empty();
}

int FirstSegmentOfPar(int level, int par) {
    return FirstSegmentNumber(level, std::max(par, 0));
}

bool IsSegmentStretch(const TrtRec& t) { return t.openHeight == 0 && t.kind == tkPier; }

namespace {

// The stretches in use of wall par at the level; empty without a wall model.
std::span<const TrtRec> StretchesOf(int level, int par) {
    // trtCount is clamped to the array's size, so the span never reaches past trts.
    const ParRec* r = FindParRec(level, par);
    if (!r) return {};
    const int n = std::clamp<int>(r->trtCount, 0, static_cast<int>(r->trts.size()));
    return {r->trts.data(), static_cast<size_t>(n)};
}

// The active-stitching bars of a strengthening type: A2 (cm2), vertical and horizontal
// spacing (cm) and pretension (kgf/cm2). False for any other kind.
struct Stitching {
    double a2, sz, sx, pretension, strength;
};
bool StitchingOf(const PanRec& p, Stitching& out) {
    // A missing strengthening type reads as null and counts as no stitching. Only kind 4 is active
    // stitching.
    const RipRec* rip = ripTable.at(p.ripType);
    if (!rip || rip->ripKind != 4) return false;
    // The stored integers are scaled into the cm2 and cm of the fields. The rib area is doubled.
    out.a2 = 2.0 * rip->ribArea * 0.0001;
    out.sz = rip->spacingV * 0.1;
    out.sx = rip->spacingH * 0.1;
    out.pretension = Unscale10000(rip->pretension);
    out.strength = Unscale10000(rip->strength);
    return true;
}

} // namespace

bool AllocParSegments(ParModelRec& rec, int level, int par) {
    const auto trts = StretchesOf(level, par);
    // Every stretch starts as a segment, and each non-segment is moved to the spandrel count, so
    // the two counts always add up to the stretch count.
    rec.segmentCount = static_cast<int16_t>(trts.size());
    rec.spandrelCount = 0;
    for (const TrtRec& t : trts) {
        if (IsSegmentStretch(t)) continue;
        --rec.segmentCount;
        ++rec.spandrelCount;
    }
    try {
        rec.segments.assign(static_cast<size_t>(rec.segmentCount), SegmentRec{});
        rec.spandrels.assign(static_cast<size_t>(rec.spandrelCount), SpandrelRec{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void BuildSegments(ParModelRec& rec, int level, int par) {
    const auto trts = StretchesOf(level, par);
    auto& pans = panTables[static_cast<size_t>(std::clamp(level, 0, 11))];
    // s0 is the 0-based number of the wall's first segment; each segment's number is s0 plus its
    // order among the wall's segments.
    const int s0 = FirstSegmentNumber(level, par) - 1;
    size_t c = 0, sp = 0;
    for (size_t k = 0; k < trts.size(); ++k) {
        const TrtRec& t = trts[k];
        const PanRec* pan = pans.at(t.pan);
        if (!IsSegmentStretch(t)) {
            // The index guards keep the fill inside the arrays sized by AllocParSegments, even if
            // the stretches no longer match their counts.
            if (sp < rec.spandrels.size()) {
                SpandrelRec& s = rec.spandrels[sp++];
                s.trt = static_cast<int16_t>(k);
                s.thickness = Unscale10(t.thickness);
                s.belowOpening = Unscale10(SaturateToInt32(int64_t{t.sill} - t.base));
                s.length = Unscale10(t.length);
                s.zero4.fill(0);
            }
        } else if (c < rec.segments.size()) {
            SegmentRec& g = rec.segments[c];
            g.level = static_cast<int16_t>(level);
            g.pan = t.pan;
            g.par = static_cast<int16_t>(par);
            g.trt = static_cast<int16_t>(k);
            g.corType = pan ? pan->corType : 0;
            g.number = static_cast<int16_t>(s0 + static_cast<int>(c));
            g.mid = Unscale10(t.mid);
            g.thickness = Unscale10(t.thickness);
            g.length = Unscale10(t.length);
            g.height = Unscale10(t.height);
            g.dirCos = t.cos;
            g.dirSin = t.sin;
            const double tk = g.thickness, l = g.length, h = g.height;
            // The prestress forces are the pretension stress times the horizontal section t·H and
            // the vertical section L·t.
            g.prestressH = pan ? Unscale10000(pan->pretensionH) * tk * h : 0.0;
            g.prestressV = pan ? Unscale10000(pan->pretensionV) * l * tk : 0.0;
            g.isShort = l < 5.0 ? 1 : 0;
            Stitching st{};
            if (pan && StitchingOf(*pan, st)) {
                if (st.sz > 0.0) g.prestressH += st.pretension * st.a2 * h / st.sz;
                if (st.sx > 0.0) g.prestressV += st.pretension * st.a2 * l / st.sx;
            }
            // Clears the pushover state flags. pastLimit2 and failureMode stay as the zeroed
            // record left them.
            g.reserved3 = g.pastLimit1 = g.pastLimit3 = g.pastLimit4 = g.collapsed = 0;
            g.isWallOrBeam = pan && IsWallOrBeamPan(pan) ? 1 : 0;
            const MurRec* mur = pan ? murTable.at(PanMurIndex(pan)) : nullptr;
            g.isRc = mur && mur->elementKind == 17 ? 1 : 0;
            g.armType = mur ? mur->armType : 0;
            ++c;
        }
        // Counts every stretch on a foundation panel, spandrels included. It adds to the record's
        // value, which AllocParModelTable zeroed.
        if (pan && pan->kind == pkFoundation) ++rec.foundationStretches;
    }
    for (SegmentRec& g : rec.segments) {
        const size_t k = static_cast<size_t>(g.trt);
        // The first and last segment of a wall see 0 for the missing neighbour, which counts as a
        // full-height neighbour.
        const double hp = k > 0 ? Unscale10(trts[k - 1].openHeight) : 0.0;
        const double hn = k + 1 < trts.size() ? Unscale10(trts[k + 1].openHeight) : 0.0;
        g.effHeight = PierEffectiveHeight(g.height, g.length, hp, hn);
    }
    // Active stitching raises the shear strength of its panel by the mean increment of its
    // piers, weighted by their sections. The panel values are recomputed from their types
    // before every build, so the increment is added once. The sums are kept for the wall's own
    // panels only, in panel order: one array the size of the level's panels for every wall
    // made the build grow with the square of the model.
    struct Increment {
        int16_t pan;
        double sum, weight;
    };
    std::vector<Increment> increments;
    for (const SegmentRec& g : rec.segments) {
        const PanRec* pan = pans.at(g.pan);
        Stitching st{};
        if (!pan || !StitchingOf(*pan, st) || st.sz <= 0.0 || st.sx <= 0.0) continue;
        const double tp = Unscale10(pan->coreThick);
        const double l = g.length, h = g.height, hn = g.effHeight;
        if (tp <= 0.0 || l <= 0.0 || hn <= 0.0) continue;
        const double fd = 0.85 * st.strength;
        const double rh = st.a2 / st.sz, rv = st.a2 / st.sx;
        // r reduces the horizontal-bar term when the pier is taller than long. Example: l=100 and
        // hn=200 give r=0.5.
        const double r = hn > l ? l / hn : 1.0;
        const double tau1 = fd * (rh * r * h / l + 0.4 * rv) / tp;
        const double tau2 = 0.5 * fd * (rh * h / l + rv * l / hn) / tp;
        // The weight is proportional to the pier's cross-section L·t.
        const double w = 0.01 * l * g.thickness;
        auto at = std::find_if(increments.begin(), increments.end(),
                               [&](const Increment& i) { return i.pan == g.pan; });
        // The search is linear but runs only over the few panels of this wall.
        if (at == increments.end()) at = increments.insert(increments.end(), {g.pan, 0.0, 0.0});
        at->sum += std::min(tau1, tau2) * w;
        at->weight += w;
    }
    // Sorting makes the panel table get updated in panel order.
    std::sort(increments.begin(), increments.end(),
              [](const Increment& a, const Increment& b) { return a.pan < b.pan; });
    for (const Increment& i : increments) {
        PanRec& p = pans[i.pan];
        // Panels with lockMech keep their stored shear strength. Others get the weighted mean of
        // tau over their piers, scaled back to the stored integer.
        if (i.weight > 0.0 && !p.lockMech) p.ownFv += ScaleRound10000(i.sum / i.weight);
    }
}

void SetSegmentOrigin(ParModelRec& rec, int level, int par, int x0, int y0) {
    const auto trts = StretchesOf(level, par);
    for (SegmentRec& g : rec.segments) {
        if (g.trt < 0 || static_cast<size_t>(g.trt) >= trts.size()) continue;
        const TrtRec& t = trts[static_cast<size_t>(g.trt)];
        // Stretch coordinates are truncated, divided by 10, then taken relative to the reference
        // point. r1 and r2 are the rotated coordinates in the wall's direction.
        g.dx = std::trunc(t.x) / 10.0 - x0;
        g.dy = std::trunc(t.y) / 10.0 - y0;
        g.r1 = g.dy * g.dirCos - g.dx * g.dirSin;
        g.r2 = g.dx * g.dirCos + g.dy * g.dirSin;
    }
}

int CheckAndGenerationSteps() {
    // The steps of CheckModel, nine and one a storey, of the wall model it builds, three and
    // one a storey, and two a storey of the generation.
    return 12 + 4 * LivCount();
}

bool GenerateModel() {
    // The Done guard clears the flag on every return path, including the early ones.
    if (generating) return false;
    generating = true;
    struct Done {
        ~Done() { generating = false; }
    } done;
    FreeAnalysisModel();
    // Without nodes or alignments there is nothing to model. The old model is already freed at
    // this point.
    if (nodTable.count() <= 0 || alignTable.count() <= 0) return false;
    modelState[4] = CheckModel() ? 1 : 0;
    if (!modelState[4]) return false;
    if (!AllocParModelTable()) return false;
    const int walls = std::max<int>(modelCounts.parCount, 0);
    for (int l = 0; l < LivCount(); ++l) {
        StepShare();
        for (int w = 0; w < walls; ++w) {
            // This dereference is safe only because AllocParModelTable just sized each level below
            // LivCount to walls.
            ParModelRec& rec = *ParModel(l, w);
            rec.firstSegment = FirstSegmentNumber(l, w);
            bool ok = false;
            try {
                ok = AllocParSegments(rec, l, w);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            if (!ok) {
                FreeAnalysisModel();
                return false;
            }
        }
    }
    // The second pass runs only after every wall's counts are known, because FirstSegmentNumber
    // sums the earlier walls.
    for (int l = 0; l < LivCount(); ++l) {
        for (int w = 0; w < walls; ++w) BuildSegments(*ParModel(l, w), l, w);
        StepShare();
    }
    AllocElementIndexList();
    // The interface cursors are clamped to the new model's counts, so none points past a wall,
    // panel or stretch that no longer exists.
    currentPar = std::min<int32_t>(currentPar, modelCounts.parCount);
    const int lv = std::clamp<int>(currentLiv, 0, 11);
    currentMcp = std::min<int32_t>(currentMcp, modelCounts.mcpCounts[static_cast<size_t>(lv)]);
    currentTrt = std::min<int32_t>(currentTrt, TrtCount(lv, currentPar - 1));
    currentElemCheck = 1;
    currentMode = 0;
    return true;
}
