#include "grids/Udtcar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/Unana.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int ucNone = 17;
constexpr int kCarTitle = 23601;
constexpr int kRgsTitle = 60500;
constexpr double kVariationLimit = 30; // percent

enum CarColumn { ccLevel, ccElevation, ccWeight, ccKx, ccKy, ccKr, ccXm, ccYm, ccXr, ccYr };

const std::array<ColumnDesc, 10> kCarColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 2, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucForce, 100, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucStiffness, 100, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucStiffness, 100, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucRotationalStiffness, 100, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
}};

enum RgsColumn {
    rgLevel,
    rgM,
    rgKx,
    rgKy,
    rgTux,
    rgTuy,
    rgMKx,
    rgMKy,
    rgMTux,
    rgMTuy,
    rgVk,
    rgVt,
    rgOutcome
};

const std::array<ColumnDesc, 13> kRgsColumns = {{
    {ckText, ucNone, 42, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucNone, 94, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 90, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucNone, 90, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucNone, 84, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 84, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 86, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucNone, 64, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucNone, 84, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucNone, 68, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucNone, 84, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucNone, 68, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucNone, 52, 0, 0, 0, 1, 1, nullptr},
}};

// The diagonal term i (0 x, 1 y, 2 rotation) of a level's storey stiffness before inversion;
// 0 without an analysis.
double StoreyStiffness(int level, int i) {
    if (!ResultsShown() || level < 1 || level >= kMaxLiv) return 0.0;
    return analisi->storeyStiffnessCopy[static_cast<size_t>(level)][static_cast<size_t>(4 * i)];
}

// The load distribution whose capacity curves give the storeys' ultimate shears: the linear one,
// which both codes analyse.
constexpr int kRegularityDistribution = 0;

// The peak base shear of the capacity curve of that distribution at incidence angle k.
double PeakBaseShear(int k) {
    const PushoverBlock* b = risAnalisi ? risAnalisi->Block(kRegularityDistribution, k) : nullptr;
    if (!b) return 0.0;
    double peak = 0.0;
    const int n = std::clamp<int>(b->pointCount, 0, kMaxCurvePoints);
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, b->curve[static_cast<size_t>(i)].baseShear);
    return peak;
}

// The peak base shear in direction y: of the case whose angle (360/n each) is 90 degrees, or the
// nearest to it. A count of the form 4m+2 has two cases equally near, on either side of 90
// degrees: the weaker of them stands for the direction.
double PeakBaseShearY() {
    const int n = projectSettings.incidenceAngleCount;
    if (n <= 0) return PeakBaseShear(0);
    const int below = n / 4; // its angle 360 * below / n is at or below 90 degrees
    const int offBelow = n - 4 * below, offAbove = 4 * (below + 1) - n; // distances x n/360
    if (offBelow == 0 || offBelow < offAbove) return PeakBaseShear(below);
    if (offAbove < offBelow) return PeakBaseShear(below + 1);
    return std::min(PeakBaseShear(below), PeakBaseShear(below + 1));
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

// The regularity figures of one storey, in tonnes and the matching force units.
struct StoreyFigures {
    double m = 0, kx = 0, ky = 0, tux = 0, tuy = 0;
    std::array<double, 4> ratios{}; // M/Kx, M/Ky, M/Tux, M/Tuy

    explicit StoreyFigures(int level) {
        if (level < 1 || level >= kMaxLiv) return;
        const size_t l = static_cast<size_t>(level);
        m = 0.001 * livTable[l].vulnValues[23];
        kx = 0.001 * StoreyStiffness(level, 0);
        ky = 0.001 * StoreyStiffness(level, 1);
        // The storey's share of the base shear: its storey force over that of level 1, both of
        // the distribution whose curve gives the peak (the forces are cumulative, in kgf).
        const double base = livTable[1].storeyForce[kRegularityDistribution];
        const double share =
            ResultsShown() ? Ratio(livTable[l].storeyForce[kRegularityDistribution], base) : 0.0;
        tux = 0.001 * share * PeakBaseShear(0);
        tuy = 0.001 * share * PeakBaseShearY();
        ratios = {Ratio(m, kx), Ratio(m, ky), Ratio(m, tux), Ratio(m, tuy)};
    }
};

// The largest of two relative variations from the storey below to the one above, in percent.
double Variation(const StoreyFigures& below, const StoreyFigures& above, size_t first) {
    double v = 0.0;
    for (size_t i = first; i < first + 2; ++i)
        v = std::max(v, Ratio(std::fabs(above.ratios[i] - below.ratios[i]), below.ratios[i]));
    return v * 100;
}

// With the point whatever the process locale: the grid and the report show the user's.
std::string Percent(double v) {
    return FormatFixed(v, 3);
}

} // namespace

TdtCar::TdtCar() {
    SetTable(kCarColumns, modelCounts.livCount, LoadStr(kCarTitle), 23611, 23631);
}

void TdtCar::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row >= modelCounts.livCount || row >= kMaxLiv) return;
    const LivRec& l = livTable[static_cast<size_t>(row)];
    const bool stiffness = row > 0 && ResultsShown();
    switch (column) {
    case ccLevel:
        value = int32_t{row};
        break;
    case ccElevation:
        value = StoredToUserLengthM(l.elevation);
        break;
    case ccWeight:
        value = StoredToUserForce(static_cast<int32_t>(std::trunc(l.storeyMass)));
        break;
    // The storey's stiffness is held in kgf/cm, its rotational stiffness in kgf cm/rad.
    case ccKx:
    case ccKy:
        if (stiffness) value = KgfPerCmToUserStiffness(StoreyStiffness(row, column - ccKx));
        break;
    case ccKr:
        if (stiffness) value = KgfCmToUserMoment(StoreyStiffness(row, 2));
        break;
    case ccXm:
    case ccYm:
        value = l.massCentre[static_cast<size_t>(column - ccXm)] * 0.01;
        break;
    case ccXr:
    case ccYr:
        value = l.stiffnessCentre[static_cast<size_t>(column - ccXr)] * 0.01;
        break;
    default:
        break;
    }
}

CarGridRules::CarGridRules()
    : ViewGridRules({ikLiv, [](int row) { return row; }, [] { return currentLiv + 1; },
                     [] { return static_cast<int>(modelCounts.livCount); },
                     [] { return LoadStr(kCarTitle); }}) {}

TdtRgs::TdtRgs() {
    SetTable(kRgsColumns, std::max(modelCounts.livCount - 1, 0), LoadStr(kRgsTitle), 60511, 60531);
}

void TdtRgs::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const int level = row + 1;
    const int n = std::min<int>(modelCounts.livCount, kMaxLiv);
    if (row < 0 || level >= n) return;
    const StoreyFigures s(level);
    const bool top = level + 1 >= n;
    if (column >= rgVk && top) {
        value = std::string();
        return;
    }
    switch (column) {
    case rgLevel:
        value = std::to_string(level);
        break;
    case rgM:
        value = s.m;
        break;
    case rgKx:
        value = s.kx;
        break;
    case rgKy:
        value = s.ky;
        break;
    case rgTux:
        value = s.tux;
        break;
    case rgTuy:
        value = s.tuy;
        break;
    case rgMKx:
    case rgMKy:
    case rgMTux:
    case rgMTuy:
        value = s.ratios[static_cast<size_t>(column - rgMKx)];
        break;
    case rgVk:
    case rgVt:
    case rgOutcome: {
        const StoreyFigures above(level + 1);
        const double vk = Variation(s, above, 0), vt = Variation(s, above, 2);
        if (column == rgVk)
            value = Percent(vk);
        else if (column == rgVt)
            value = Percent(vt);
        else
            value = std::string(vk > kVariationLimit || vt > kVariationLimit ? "!" : "");
        break;
    }
    default:
        break;
    }
}
