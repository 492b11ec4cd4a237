#pragma once
// The rules of the table, drawing and 3D option windows, kept apart from the window system: the
// texts their controls show, the bounds a typed value is held in, and whom a change refreshes.
// Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <string>

#include "shell/Uform.h"

// The 3D options window, held here while open.
extern FormHandle* tbOp3d;

// Table options: the unit system and the font height of the grids.
constexpr int16_t gridFontDefault = 11;
constexpr int16_t kGridFontMin = 9;
constexpr int16_t kGridFontMax = 16;

// unitSystem := choice (0 SI, 1 technical), then the grids reload.
void SetUnitSystemChoice(int choice);
// A typed font height, held within 9..16; a real change is stored and rescales the open grids.
// False when the text is no whole number, which changes nothing.
bool CommitGridFontText(const std::string& text);
// The arrows: the typed number plus step, committed as CommitGridFontText commits a typed one.
bool StepGridFont(const std::string& text, int step);
// "Impostazioni predefinite": technical units and the default font height.
void DefaultTableOptions();
// The labels of the unit pairs: global and detail lengths, forces, moments, line, area and
// volume loads, stresses.
std::array<std::string, 8> TableUnitLabels();
// The conversion error of a text typed as the grid font height that is no whole number: what
// the status says of it.
std::string NotAnIntegerText(const std::string& text);

// Drawing options of one drawing kind 0..8.
constexpr int kDrawOptKinds = 9;
bool IsDrawOptKind(int kind);
std::string DrawOptCaption(int kind);
// Captions of the text-class boxes 0..2 and of the element boxes 0..7; empty hides the box.
std::array<std::string, 3> DrawOptTextCaptions(int kind);
std::array<std::string, 8> DrawOptElementCaptions(int kind);

// The six edits: title and text heights (tenths of a mm), grid step, snap step (mm).
enum class DrawOptEdit { Title, Text0, Text1, Text2, Grid, Snap };
std::string DrawOptEditText(int kind, DrawOptEdit edit);
// Stores a typed value held within the edit's bounds; a real change redraws the drawings.
bool CommitDrawOptEdit(int kind, DrawOptEdit edit, const std::string& text);

// The check boxes: title, text classes 0..2, grid, snap, element classes 0..7, fills.
enum DrawOptBox : int {
    dbTitle = 0, dbText0, dbText1, dbText2, dbGrid, dbSnap, dbElement0,
    dbFill = dbElement0 + 8, dbCount
};
bool DrawOptBoxChecked(int kind, int box);
// Stores a box's state; a real change redraws the drawings.
bool CommitDrawOptBox(int kind, int box, bool checked);
// The lists: font and detail redraw the drawings, the arrangement on the sheet does not.
void CommitDrawOptFont(int kind, int index);
void CommitDrawOptDetail(int kind, int index);
void CommitDrawOptArrangement(int kind, int index);
// "Default": the kind's whole default record, then the drawings redrawn.
void DefaultDrawOptions(int kind);

// 3D view options, moved by the three track bars in steps of 5.
enum class View3dTrack { Ambient, Floors, Fog };
// Stores a track position and asks the 3D view to rebuild; false, changing nothing, for a
// position that is not a multiple of 5.
bool MoveView3dTrack(View3dTrack track, int position);
// The stored value of a track, and the number its label shows: the floor transparency
// 200 - 2 x opacity, the others their value.
int View3dTrackValue(View3dTrack track);
int View3dShownValue(View3dTrack track);
void DefaultView3dOptions();
