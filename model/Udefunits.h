#pragma once
// Stored-unit conversions of the catalogue defaults. The values of the default tables are in
// technical units (cm, kgf, kgf/cm2) or in N/cm2 and kN where so stated, whatever unit system
// the project shows, so none of these depends on it.
#include <cmath>
#include <cstdint>

namespace defunits {

// Rounded half away from zero in extended precision, as every stored value is.
inline int32_t Round(long double x, long double k) {
    long double v = x * k + (x > 0 ? 0.5L : -0.5L);
    return static_cast<int32_t>(static_cast<int64_t>(std::trunc(v)));
}

constexpr long double kKgfPerN = 0.10197162129779283L;

inline int32_t CmToMm(double cm) { return Round(cm, 10); }
inline int32_t Centi(double v) { return Round(v, 100); }
inline int32_t KgfCm2ToStored(double v) { return Round(v, 10000); } // stress to kgf/m2
inline int32_t KgfCm3ToStored(double v) { return Round(v, 1000000); } // subgrade to kgf/m3
inline int32_t NPerCm2ToStored(double v) { return Round(v, 10000 * kKgfPerN); }
inline int32_t KnToStored(double v) { return Round(v, 1000 * kKgfPerN); }
inline double StoredToNPerCm2(int32_t v) { return v * 0.0001 * 9.80665; }

} // namespace defunits
