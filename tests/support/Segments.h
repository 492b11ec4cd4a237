#pragma once
// Wall segments placed by hand for the storey-model and modal tests.
#include <vector>

#include "analysis/Unmdl.h"

// A wall or beam segment centred at (x, y) cm with direction (c, s), measured from the
// reference point (ox, oy) as the analysis model measures it.
inline SegmentRec MakeSegment(double x, double y, double c, double s, double k1, double k2,
                              double ox = 0, double oy = 0) {
    SegmentRec seg{};
    seg.isWallOrBeam = 1;
    seg.dirCos = c;
    seg.dirSin = s;
    seg.dx = x - ox;
    seg.dy = y - oy;
    seg.r1 = seg.dy * c - seg.dx * s;
    seg.r2 = seg.dx * c + seg.dy * s;
    seg.k1 = k1;
    seg.k2 = k2;
    return seg;
}

// One wall holding the given segments.
inline ParModelRec WallOf(std::vector<SegmentRec> segments) {
    ParModelRec par{};
    par.segmentCount = static_cast<int16_t>(segments.size());
    par.segments.assign(segments.begin(), segments.end());
    return par;
}
