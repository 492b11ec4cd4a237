#pragma once
// The segments of one storey as the loops of a pushover scan read them: each value in an array
// of its own, holding only the segments still standing, in wall order, with the displacement
// limits read once per scan. One evaluation of a segment reads about 80 bytes instead of its
// whole record, and the evaluations of a pass lie side by side for the vector unit. Between the
// elastic scaling and the end of a scan the segments' forces, displacements and flags live
// here; Store puts them back into the records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "model/Umapped.h"

struct StoreyRec;

// Displacement limit k (0..4) of a segment in direction 1 (in plane) or 2 (out of plane).
using SegmentLimitFn = std::function<double(const SegmentRec&, int k, int direction)>;

class StoreyPack {
public:
    // Takes every segment of the walls, with its limits from SegmentLimitTable or from limit.
    void Load(std::span<const ParModelRec> walls, const SegmentLimitFn* limit = nullptr);
    // Writes forces, displacements, their increments and the limit flags back into the walls
    // it was loaded from.
    void Store(std::span<ParModelRec> walls) const;
    // Segments of the storey, standing or not.
    int Size() const { return static_cast<int>(m_where.size()); }

    // residual = lambda · loadVector less the restoring forces at stepDisplacement.
    void Residual(StoreyRec& storey, double lambda);
    // The same for several storeys, packs[i] for storeys[i]: the storeys' sums are apart from
    // each other, so they are taken side by side, each in its own order.
    static void Residuals(std::span<StoreyPack* const> packs, std::span<StoreyRec* const> storeys,
                          double lambda);
    // Commits stepDisplacement in every standing segment and in the storey.
    void Commit(StoreyRec& storey);
    // Moves the standing segments and the storey back (f < 0) by f times their last increments.
    void Interpolate(StoreyRec& storey, double f);
    // Counts the segments past limits 0..4 and the collapsed ones into counts[0..5], sets their
    // flags (a segment past limit 4 collapses) and the storey's maxRatio.
    void Count(StoreyRec& storey, std::array<int, 6>& counts);

    // What the result tables take of segment i (wall order), with its limits k in both
    // directions.
    struct Result {
        uint8_t failureMode;
        double f1, d1, f2, d2;
        double limit1, limit2;
    };
    Result ResultOf(int i, int k) const;

    // The terms of the last residual, for taking them off side by side.
    struct TermsView {
        const double *t0, *t1, *t2;
        size_t n;
    };
    static constexpr size_t kGroup = 4;

private:
    // The state of a segment that changes while it stands.
    struct State {
        double f1, dF1, f2, dF2, d1, dd1, d2, dd2;
        uint8_t past; // bit k - 1: past limit k = 1..4
    };
    State StandingState(size_t j) const;
    // The restoring-force terms of the standing segments at stepDisplacement.
    void Terms(const StoreyRec& storey);
    // Drops the segments that have collapsed from the standing arrays, keeping their state.
    void SetDown();

    // The arrays are made in a pushover worker's mappings (ArenaScope).
    // By segment: its place among the standing ones (-1 once collapsed), its failure mode and
    // limits, and the state it collapsed in.
    ArenaVector<int32_t> m_where;
    ArenaVector<uint8_t> m_failureMode;
    ArenaVector<SegmentLimits> m_limits;
    ArenaVector<State> m_fallen;

    // By standing segment, in wall order. Constant while it stands:
    ArenaVector<int32_t> m_number;
    ArenaVector<double> m_c, m_s, m_r1, m_r2, m_k1, m_k2, m_f1Max, m_f2Max;
    // A displacement is past limit j exactly when it exceeds threshold j: the limit when it is
    // positive, else 0 (any displacement exceeds a limit that is not positive).
    ArenaVector<SegmentLimits> m_thresholds;
    // The state:
    ArenaVector<double> m_f1, m_dF1, m_f2, m_dF2, m_d1, m_dd1, m_d2, m_dd2;
    ArenaVector<uint8_t> m_past, m_collapsing;
    // The three restoring-force terms of each standing segment in the last residual.
    ArenaVector<double> m_t0, m_t1, m_t2;
};
