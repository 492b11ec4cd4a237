#include "grids/Udtliv.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "view3d/U3dmdl.h"

namespace {

constexpr int kTitle = 20101;
constexpr int kQuestionCaption = 20140;
constexpr int kHeightKept = 61216;
constexpr int kRaisesQuestion = 20141;
constexpr int kFoundationRefused = 20143;
constexpr int kRaisesDropped = 65700, kRaisesAndAprsDropped = 65701;
constexpr int kTooManyLevels = 23999;
constexpr int32_t kMinHeight = kMinLivHeight;
constexpr double kDefaultStorey = 3; // m

enum LivColumn { lcIndex, lcName, lcHeight, lcWindX, lcWindY, lcPointX, lcPointY, lcPans, lcSols };

// Limits that keep every value within its stored field: a storey of at most 99 m, wind forces
// of at most 999999 kgf, points of application within the plan's 9999 m.
constexpr double kMaxHeight = 99, kMaxWind = 999999, kMaxPoint = 9999;

const std::array<ColumnDesc, 9> kLivColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 130, 0, 0, 0, 0, 0, nullptr},
    {ckReal, ucMetre, 42, 0, kMaxHeight, 2, 0, 1, nullptr},
    {ckReal, ucForce, 42, -kMaxWind, kMaxWind, 2, 0, 1, nullptr},
    {ckReal, ucForce, 42, -kMaxWind, kMaxWind, 2, 0, 1, nullptr},
    {ckReal, ucMetre, 46, -kMaxPoint, kMaxPoint, 2, 0, 1, nullptr},
    {ckReal, ucMetre, 46, -kMaxPoint, kMaxPoint, 2, 0, 1, nullptr},
    {ckCheck, 14, 24, 0, 0, 0, 0, 2, nullptr},
    {ckCheck, 14, 24, 0, 0, 0, 0, 2, nullptr},
}};

LivRec* LivAt(int row) {
    if (row < 0 || row >= modelCounts.livCount || row >= kMaxLiv) return nullptr;
    return &livTable[static_cast<size_t>(row)];
}

bool InsertLevelRow(int position) {
    // Nothing goes below the foundation level.
    if (position <= 1) {
        statusText = LoadStr(kFoundationRefused);
        return false;
    }
    // The model refuses a thirteenth level without a word.
    if (modelCounts.livCount >= kMaxLiv) {
        statusText = LoadStr(kTooManyLevels);
        return false;
    }
    // A level deleted before comes back as it was; a new one gets a storey the model check
    // accepts: the height of the level below it, or the default storey over the foundation.
    LivRec rec = livTemplate;
    if (rec.height < kMinHeight) {
        const LivRec* below = LivAt(position - 2);
        rec.height = below && position - 2 > 0 && below->height >= kMinHeight
                         ? below->height
                         : UserLengthMToStored(kDefaultStorey);
    }
    return InsertLiv(static_cast<int16_t>(position - 1), &rec) == 1;
}

bool DeleteLevelRow(int position) {
    // The only level is refused by the model with its own reason.
    if (position <= 1 && modelCounts.livCount > 1) {
        statusText = LoadStr(kFoundationRefused);
        return false;
    }
    return DeleteLiv(static_cast<int16_t>(position - 1), &livTemplate);
}

} // namespace

TdtLiv::TdtLiv() {
    SetTable(kLivColumns, modelCounts.livCount, LoadStr(kTitle), 20111, 20121);
}

void TdtLiv::PrepareColumns() {
    for (int c : {lcWindX, lcWindY}) {
        columns[static_cast<size_t>(c)].decimals = ForceDecimals();
        SetLimits(c, -KgfToUserForce(kMaxWind), KgfToUserForce(kMaxWind));
    }
}

void TdtLiv::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const LivRec* l = LivAt(row);
    if (!l) return;
    // The foundation level has no storey, so neither height nor wind.
    if (row == 0 && column >= lcHeight && column <= lcPointY) return;
    switch (column) {
    case lcIndex:
        value = int32_t{row};
        break;
    case lcName:
        value = binio::GetText(l->name);
        break;
    case lcHeight:
        value = StoredToUserLengthM(l->height);
        break;
    case lcWindX:
        value = StoredToUserForce(l->windForce[0]);
        break;
    case lcWindY:
        value = StoredToUserForce(l->windForce[1]);
        break;
    case lcPointX:
        value = StoredToUserLengthM(l->windPoint[0]);
        break;
    case lcPointY:
        value = StoredToUserLengthM(l->windPoint[1]);
        break;
    case lcPans:
        value = (l->show3d & 1) != 0;
        break;
    case lcSols:
        value = (l->show3d & 2) != 0;
        break;
    default:
        break;
    }
}

// Levels are numbered from 0: the row is the level.
LivGridRules::LivGridRules()
    : RecordGridRules({ikLiv, 0, [] { return int{modelCounts.livCount}; },
                       [] { return currentLiv + 1; }, [] { return LoadStr(kTitle); },
                       InsertLevelRow, DeleteLevelRow}) {}

int LivGridRules::SetCellValue(int column, int row, const CellValue& value) {
    LivRec* l = LivAt(row);
    if (!l) return 0;
    // Pasting bypasses the silver cells: the foundation level keeps no height and no wind.
    if (row == 0 && column >= lcHeight && column <= lcPointY) return CheckRow(row);
    int depth = 0;
    double number = 0;
    switch (column) {
    case lcName:
        binio::SetText(l->name, ValueText(value));
        depth = cdEdit;
        break;
    case lcHeight: {
        if (!ValueNumber(value, number)) break;
        const int32_t h = UserLengthMToStored(number);
        // The height is tested against the current level, which is the row being edited.
        if (currentLiv != row) SelectCurrent(ikLiv, row);
        const int16_t fit = CheckLivHeight(h);
        // The raises are asked about first; then the openings the height would remove, counted
        // on the height tried. No to either keeps the height and every record.
        if (fit == 1 &&
            !host().AskYesNo(LoadStr(kQuestionCaption), LoadStr(kRaisesQuestion))) {
            declined = true;
            statusText = LoadStr(kHeightKept);
            break;
        }
        // The height moves every level's elevation; taking the floors below back to their
        // level reshapes their panels too.
        ShapeTrial trial;
        trial.KeepLevels();
        std::vector<LevelPan> pans = LevelPans(row);
        // Yes to the raises question takes the floors below back to their level, as the
        // question says, and the openings that no longer fit over them go too.
        if (fit == 1) {
            trial.KeepLevelSols(row - 1);
            trial.KeepLevelNodRaises(row - 1);
            trial.KeepLevelPans(row - 1);
            ClearFloorRaises(row - 1);
            RebuildLivPans(row - 1);
            const std::vector<LevelPan> below = LevelPans(row - 1);
            pans.insert(pans.begin(), below.begin(), below.end());
        }
        l->height = h;
        UpdateLivElevations();
        const std::optional<Misfits> went = SettleMisfits(trial, pans, Reshape::Height);
        if (!went) {
            declined = true;
            statusText = LoadStr(kHeightKept);
            break;
        }
        const int dropped = went->openings;
        SetLivHeight(l, h);
        if (fit == 1)
            statusText = FillText(LoadStr(dropped > 0 ? kRaisesAndAprsDropped : kRaisesDropped),
                                  {std::to_string(row - 1), std::to_string(dropped)});
        else if (dropped > 0)
            statusText = MisfitAprsDroppedText(dropped);
        depth = cdTopology;
        break;
    }
    case lcWindX:
    case lcWindY:
        if (!ValueNumber(value, number)) break;
        l->windForce[column == lcWindX ? 0 : 1] = UserForceToStored(number);
        depth = cdModel;
        break;
    case lcPointX:
    case lcPointY:
        if (!ValueNumber(value, number)) break;
        l->windPoint[column == lcPointX ? 0 : 1] = UserLengthMToStored(number);
        depth = cdModel;
        break;
    case lcPans:
    case lcSols: {
        const int bit = column == lcPans ? 1 : 2;
        const auto flags =
            static_cast<int16_t>(ValueChecked(value) ? (l->show3d | bit) : (l->show3d & ~bit));
        // Display flags only, but saved with the project.
        if (flags != l->show3d) depth = cdEdit;
        l->show3d = flags;
        PostFormRequest(d3Mdl, rqRefresh);
        break;
    }
    default:
        break;
    }
    if (depth > 0) NotifyDataChanged(ccLiv, depth);
    return CheckRow(row);
}

bool LivGridRules::ConfirmDeletion(int position) {
    // The foundation level and the only level are refused by the deletion itself.
    if (position <= 1 || modelCounts.livCount <= 1) return true;
    return ConfirmLevelDeletion(position - 1);
}

int LivGridRules::CheckRow(int row) {
    const LivRec* l = LivAt(row);
    if (!l || row == 0) return 0;
    return l->height < kMinHeight ? lcHeight + 1 : 0;
}
