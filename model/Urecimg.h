#pragma once
// Image helpers for the geometry values that model records embed: a plane is three doubles, a
// point two 32-bit integers, each at the record's own offsets.
#include <array>
#include <cstddef>

#include "model/Ungmtry.h"

namespace binio {

template <class IO, class P> void PlaneAt(IO& io, size_t off, P& plane) {
    io.F64(off, plane.z0);
    io.F64(off + 8, plane.sx);
    io.F64(off + 16, plane.sy);
}

template <class IO, class P> void PointAt(IO& io, size_t off, P& point) {
    io.I32(off, point.x);
    io.I32(off + 4, point.y);
}

template <class IO, class A> void PointsAt(IO& io, size_t off, A& points) {
    for (size_t i = 0; i < points.size(); ++i)
        PointAt(io, off + 8 * i, points[i]);
}

template <class IO, class A> void F32sAt(IO& io, size_t off, A& values) {
    for (size_t i = 0; i < values.size(); ++i)
        io.F32(off + 4 * i, values[i]);
}

} // namespace binio
