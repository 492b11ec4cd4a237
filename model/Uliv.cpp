#include "model/Uliv.h"

#include <cmath>

LivRec& DefaultLiv(LivRec& rec, double heightMetres) {
    rec = LivRec{};
    rec.vulnMurType = 7;
    rec.show3d = 3;
    // Lengths are stored in millimetres; both unit systems show them in metres.
    double mm = heightMetres * 1000.0;
    rec.height = static_cast<int32_t>(mm > 0 ? std::trunc(mm + 0.5) : std::trunc(mm - 0.5));
    return rec;
}
