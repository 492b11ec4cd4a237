#include "shell/Uoptwin.h"

#include <algorithm>
#include <cstdint>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "shell/Uwatch.h"
#include "view3d/U3dmdl.h"

FormHandle* tbOp3d;

namespace {

constexpr int kDrawCaptions = 23650;
// Names and units of the boxes in the notes on a typed value.
constexpr int kTitleName = 61252, kTextName = 61253, kGridName = 61254, kSnapName = 61255,
              kGridFontName = 61256, kMm = 61295, kTenthsOfMm = 61296;

struct EditRule {
    int16_t min, max;
};

// Bounds of the six edits, in the order of DrawOptEdit.
constexpr std::array<EditRule, 6> editRules = {
    {{30, 150}, {30, 120}, {20, 90}, {20, 60}, {50, 1000}, {1, 200}}};

// String ids of the three text captions and eight element captions of each kind; 0 for none.
struct KindTexts {
    std::array<int, 3> texts;
    std::array<int, 8> elements;
};
constexpr std::array<KindTexts, kDrawOptKinds> kindTexts = {{
    {{23660, 23661, 23662}, {23663, 23664, 23665, 23666, 23667, 23668, 23669, 23670}},
    {{0, 23680, 23681}, {23682, 23683, 23684, 23685, 23686, 23687, 0, 0}},
    {{23690, 23691, 0}, {23692, 23693, 23694, 23695, 0, 0, 0, 0}},
    {{23690, 23691, 0}, {23692, 23693, 23694, 23695, 0, 0, 0, 0}},
    {{23700, 23701, 23702}, {23703, 23704, 23705, 23706, 23707, 0, 0, 0}},
    {{23710, 23711, 23712}, {23713, 23714, 23715, 23716, 0, 0, 0, 0}},
    {{23720, 23721, 23722}, {23723, 23724, 23725, 23726, 23727, 23728, 0, 0}},
    {{23730, 23731, 23732}, {23733, 23734, 23735, 0, 0, 0, 0, 0}},
    {{23740, 23741, 23742}, {23743, 23744, 0, 0, 0, 0, 0, 0}},
}};

std::string Text(int id) { return id ? LoadStr(id) : std::string(); }

DrawOptRec* Options(int kind) {
    return IsDrawOptKind(kind) ? &drawOptTable[static_cast<size_t>(kind)] : nullptr;
}

int16_t& EditField(DrawOptRec& r, DrawOptEdit edit) {
    switch (edit) {
    case DrawOptEdit::Grid: return r.gridStep;
    case DrawOptEdit::Snap: return r.snapStep;
    default: return r.textHeights[static_cast<size_t>(edit)];
    }
}

uint8_t* BoxByte(DrawOptRec& r, int box) {
    if (box >= dbTitle && box <= dbText2) return &r.showTexts[static_cast<size_t>(box)];
    if (box == dbGrid) return &r.showGrid;
    if (box == dbSnap) return &r.snapOn;
    if (box >= dbElement0 && box < dbFill)
        return &r.showElements[static_cast<size_t>(box - dbElement0)];
    if (box == dbFill) return &r.fills;
    return nullptr;
}

// The option blocks are saved with the project: a change is one to save. No analysis reads
// them, so nothing else is dropped.
void MarkModified() { InvalidateModel(cdEdit); }

// A list's choice into its field, and the drawings redrawn when the field is drawn.
void SetListField(int kind, int16_t DrawOptRec::*field, int index, bool redraw) {
    DrawOptRec* r = Options(kind);
    if (!r || !SetShortIfChanged(r->*field, static_cast<int16_t>(index))) return;
    MarkModified();
    if (redraw) RefreshDrawingWindows();
}

// Stores a font height and rescales the open grids when it changed.
bool StoreGridFont(int value) {
    const auto v = static_cast<int16_t>(std::clamp<int>(value, kGridFontMin, kGridFontMax));
    if (!SetShortIfChanged(tableOptions.gridFontHeight, v)) return false;
    MarkModified();
    RescaleOpenGrids();
    return true;
}

int16_t& TrackField(View3dTrack track) {
    switch (track) {
    case View3dTrack::Ambient: return ambientLightPct;
    case View3dTrack::Floors: return floorOpacityPct;
    case View3dTrack::Fog: break;
    }
    return fogDensityPct;
}

// The grid font height box as the reader of typed values knows it.
TypedField GridFontField() {
    return {LoadStr(kGridFontName), kGridFontMin, kGridFontMax, true, 0, {}};
}

} // namespace

void SetUnitSystemChoice(int choice) {
    if (SetShortIfChanged(unitSystem, static_cast<int16_t>(choice))) MarkModified();
    RefreshGridWindows();
}

bool CommitGridFontText(const std::string& text) {
    double v = 0;
    std::string note;
    const bool read = ReadTypedField(GridFontField(), text, host().DecimalSeparator(), v, note) !=
                      TypedRead::Refused;
    // A text that is no whole number is told in a message box too.
    TellTypedValue(note);
    if (read) StoreGridFont(static_cast<int>(v));
    return read;
}

bool StepGridFont(const std::string& text, int step) {
    // An emptied box is 0, as typed; the stepped number is then read as if typed, so that a
    // height brought back within 9..16 is told.
    double v = 0;
    const bool blank = text.find_first_not_of(" \t") == std::string::npos;
    if (!blank && !ReadTypedNumber(text, true, v)) return false;
    return CommitGridFontText(FormatFixed(v + step, 0));
}

void DefaultTableOptions() {
    SetUnitSystemChoice(1);
    StoreGridFont(gridFontDefault);
}

std::array<std::string, 8> TableUnitLabels() {
    return {UnitLabel(ucMetre),     UnitLabel(ucCentimetre), ForceUnitLabel(),
            MomentUnitLabel(),      LineLoadUnitLabel(),     AreaLoadUnitLabel(),
            UnitWeightUnitLabel(),  StressUnitLabel()};
}

std::string NotAnIntegerText(const std::string& text) {
    // What the status says of the text, as the tables' error box shows it.
    const std::string note = NotANumberText(GridFontField(), text);
    return note.substr(std::min(note.size(), note.find_first_not_of(' ')));
}

bool IsDrawOptKind(int kind) { return kind >= 0 && kind < kDrawOptKinds; }

std::string DrawOptCaption(int kind) {
    return IsDrawOptKind(kind) ? LoadStr(kDrawCaptions + kind) : std::string();
}

std::array<std::string, 3> DrawOptTextCaptions(int kind) {
    std::array<std::string, 3> out;
    if (!IsDrawOptKind(kind)) return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Text(kindTexts[static_cast<size_t>(kind)].texts[i]);
    return out;
}

std::array<std::string, 8> DrawOptElementCaptions(int kind) {
    std::array<std::string, 8> out;
    if (!IsDrawOptKind(kind)) return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Text(kindTexts[static_cast<size_t>(kind)].elements[i]);
    return out;
}

std::string DrawOptEditText(int kind, DrawOptEdit edit) {
    DrawOptRec* r = Options(kind);
    return r ? std::to_string(EditField(*r, edit)) : std::string();
}

bool CommitDrawOptEdit(int kind, DrawOptEdit edit, const std::string& text) {
    DrawOptRec* r = Options(kind);
    if (!r) return false;
    const EditRule rule = editRules[static_cast<size_t>(edit)];
    // Told by the box's caption and unit: the text heights in tenths of a millimetre, the
    // steps in millimetres.
    std::string name;
    switch (edit) {
    case DrawOptEdit::Title: name = LoadStr(kTitleName); break;
    case DrawOptEdit::Grid: name = LoadStr(kGridName); break;
    case DrawOptEdit::Snap: name = LoadStr(kSnapName); break;
    default: {
        std::string caption = DrawOptTextCaptions(kind)[static_cast<size_t>(edit) - 1];
        while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
            caption.pop_back();
        name = FillText(LoadStr(kTextName), {caption});
        break;
    }
    }
    const bool height = edit != DrawOptEdit::Grid && edit != DrawOptEdit::Snap;
    const TypedField field{name, double(rule.min), double(rule.max), true, 0,
                           LoadStr(height ? kTenthsOfMm : kMm)};
    if (!CommitWholeSetting(EditField(*r, edit), field, text)) return false;
    MarkModified();
    RefreshDrawingWindows();
    return true;
}

bool DrawOptBoxChecked(int kind, int box) {
    DrawOptRec* r = Options(kind);
    const uint8_t* b = r ? BoxByte(*r, box) : nullptr;
    return b && *b != 0;
}

bool CommitDrawOptBox(int kind, int box, bool checked) {
    DrawOptRec* r = Options(kind);
    uint8_t* b = r ? BoxByte(*r, box) : nullptr;
    if (!b || !SetCharIfChanged(*b, checked ? 1 : 0)) return false;
    MarkModified();
    RefreshDrawingWindows();
    return true;
}

void CommitDrawOptFont(int kind, int index) {
    SetListField(kind, &DrawOptRec::fontIndex, index, true);
}

void CommitDrawOptDetail(int kind, int index) {
    SetListField(kind, &DrawOptRec::detail, index, true);
}

void CommitDrawOptArrangement(int kind, int index) {
    SetListField(kind, &DrawOptRec::arrangement, index, false);
}

void DefaultDrawOptions(int kind) {
    if (!IsDrawOptKind(kind)) return;
    {
        DrawOptRec& r = drawOptTable[static_cast<size_t>(kind)];
        const SavedBlockWatch watch(r);
        r = drawOptDefaults[static_cast<size_t>(kind)];
    }
    RefreshDrawingWindows();
}

bool MoveView3dTrack(View3dTrack track, int position) {
    if (position % 5 != 0) return false;
    TrackField(track) = static_cast<int16_t>(position);
    PostFormRequest(d3Mdl, rqRefresh);
    return true;
}

int View3dTrackValue(View3dTrack track) { return TrackField(track); }

int View3dShownValue(View3dTrack track) {
    const int v = TrackField(track);
    return track == View3dTrack::Floors ? 200 - 2 * v : v;
}

void DefaultView3dOptions() {
    ambientLightPct = 50;
    floorOpacityPct = 60;
    fogDensityPct = 15;
    PostFormRequest(d3Mdl, rqRefresh);
}
