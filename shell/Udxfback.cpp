/*
 * Loads a drawing file as a background for the plan drawing and keeps its settings: the unit
 * scale, the offsets, the quadrant and the colour. OpenDxfBackground and ToggleDxfBackground both
 * read the controls through TakeDxfControls, place the lines on the plan and post a refresh of the
 * plan window. The loaded background is owned through the global dxfBackground, and dxfFileName
 * names its file.
 */
#include "shell/Udxfback.h"

#include <cmath>
#include <memory>

#include "drawings/Udrawings.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"

FormHandle* tbDxfRead;
std::string dxfFileName = LoadStr(24010);

namespace {

constexpr int kNone = 24010;
constexpr int kCaption = 26520;
constexpr int kKeptText = 26566;
constexpr int kNoLinesText = 26567;
constexpr int kKeptNote = 26568;
constexpr size_t kDxfClass = 7;
constexpr int kUnitDecimals = 7; // metres: the least unit is 1e-7 m
constexpr int kUnitName = 61257, kShiftName = 61258, kMetres = 9400;

DrawOptRec& Plan() { return drawOptTable[dkPlan]; }

} // namespace

// Ten to the power of unitIndex, by repeated multiplication: index 3 gives 1000, and zero or a
// negative index gives 1.
double DxfUnitScale(int unitIndex) {
    double scale = 1.0;
    for (int i = 0; i < unitIndex; ++i) scale *= 10;
    return scale;
}

std::string DxfMetresText(double metres) { return FormatSetting(metres, 3); }

std::string DxfUnitText(double metres) { return FormatFixedTrimmed(metres, kUnitDecimals, 3); }

bool DxfBackgroundShown() { return Plan().showElements[kDxfClass] != 0; }

void TakeDxfLength(int which, const std::string& text) {
    DxfBackgroundSettings& s = dxfBackgroundSettings;
    const std::string metres = LoadStr(kMetres);
    // which selects the field: 0 is the unit, and 1 and 2 are the X and Y offsets, whose names are
    // the consecutive strings from kShiftName.
    const TypedField field =
        which == 0
            ? TypedField{LoadStr(kUnitName), 1e-7, 1000000, false, -kUnitDecimals, metres}
            : TypedField{LoadStr(kShiftName + which - 1), -1000000, 1000000, false, 3, metres};
    double v = 0;
    std::string note;
    const bool read =
        ReadTypedField(field, text, host().DecimalSeparator(), v, note) != TypedRead::Refused;
    // The note is told even when the text is refused; a refused text leaves the setting as it was.
    TellTypedValue(note);
    if (!read) return;
    // Kept to the decimals the edit shows, so that what it shows is what is kept.
    if (which == 0) s.scale = std::round(v * 1e7) / 1e4;
    else (which == 1 ? s.offsetX : s.offsetY) = RoundScaled(v, 1000);
}

void TakeDxfControls(const DxfControls& c) {
    DxfBackgroundSettings& s = dxfBackgroundSettings;
    const TypedValueRound round;
    // A unit picked from the list overrides any typed unit, and a null text leaves its setting
    // unchanged.
    s.unitMode = c.unitFromList ? 1 : 0;
    if (c.unitFromList) s.scale = DxfUnitScale(c.unitIndex);
    else if (c.unitText) TakeDxfLength(0, *c.unitText);
    s.quadrant = c.quadrant;
    if (c.xText) TakeDxfLength(1, *c.xText);
    if (c.yText) TakeDxfLength(2, *c.yText);
    s.colour = c.colour;
}

void ReplaceDxfBackground() {
    if (!dxfBackground || !DxfBackgroundShown()) return;
    dxfBackground->PlaceOnPlan();
    PostFormRequest(frmDisPia, rqRefresh);
}

std::string DxfNameOfPath(const std::string& path) {
    // The name is what follows the last slash or backslash: "C:\a/b.dxf" gives "b.dxf", and a path
    // with neither comes back whole.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OpenDxfBackground(const std::string& path, const DxfControls& controls) {
    // The background there is stays until the new file has given its lines.
    auto reader = std::make_unique<cDxfReader>();
    std::string reason;
    const bool loaded = reader->Load(path, &reason);
    if (loaded) {
        // The new reader replaces the old one only after it has loaded; on failure the unique_ptr
        // frees it and the old background stays.
        delete dxfBackground;
        dxfBackground = reader.release();
        dxfFileName = DxfNameOfPath(path);
        // The controls are taken before the lines are placed, so the first placement already uses
        // the new scale and offsets.
        TakeDxfControls(controls);
        dxfBackground->PlaceOnPlan();
        Plan().showElements[kDxfClass] = 1;
        Plan().fills = 0;
    } else {
        // A file that could not be read is told as the project's opener tells it, with the
        // reason; one read whole holds no line.
        const std::string text =
            !reason.empty() ? OpenFailureText(path, reason) +
                                  (dxfBackground ? "\n" + LoadStr(kKeptNote) : std::string())
                            : LoadStr(dxfBackground ? kKeptText : kNoLinesText);
        host().ShowMessage(LoadStr(kCaption), text, Host::Icon::Warning);
        // With no background left, the name and the shown flag are reset so that the plan holds no
        // stale entry.
        if (!dxfBackground) {
            dxfFileName = LoadStr(kNone);
            Plan().showElements[kDxfClass] = 0;
        }
    }
    PostFormRequest(frmDisPia, rqRefresh);
    return loaded;
}

void ToggleDxfBackground(const DxfControls& controls) {
    // Hides the background when it is shown, or when nothing is loaded; showing it turns the
    // plan's fills off only when a file is opened, not here.
    if (DxfBackgroundShown() || !dxfBackground) {
        Plan().showElements[kDxfClass] = 0;
        Plan().fills = 1;
    } else {
        Plan().showElements[kDxfClass] = 1;
    }
    TakeDxfControls(controls);
    if (dxfBackground && DxfBackgroundShown()) dxfBackground->PlaceOnPlan();
    PostFormRequest(frmDisPia, rqRefresh);
}
