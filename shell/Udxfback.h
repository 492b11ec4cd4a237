#pragma once
// The rules of the DXF background window, kept apart from the window system: the file name
// shown, the unit scale, the taking of the settings from the controls, the opening of a file and
// the showing and hiding of the background on the plan. Texts are Windows-1252.
#include <optional>
#include <string>

#include "shell/Uform.h"

// The DXF background window, held here while open.
extern FormHandle* tbDxfRead;
// The name of the loaded file without its folders; "nessuno" while none is loaded.
extern std::string dxfFileName;

// What the window's controls hold when their values are taken into dxfBackgroundSettings. A
// length the user did not type into is none: the value stored stays, however its box rounds it.
struct DxfControls {
    bool unitFromList = true;             // "Unità Dxf" selected, else "Unità Dxf/metro"
    int unitIndex = 3;                    // selection of the unit list, -1 for none
    std::optional<std::string> unitText;  // length of one DXF unit, metres
    int quadrant = 0;
    std::optional<std::string> xText, yText; // shifts, metres
    int colour = 5;
};

// Millimetres per DXF unit of the unit list's entry: 10 to the power of the index, 1 for none.
double DxfUnitScale(int unitIndex);
// A length in metres as the edits show it: fixed, three decimals (the millimetres kept).
std::string DxfMetresText(double metres);
// The unit's length in metres as its edit shows it: three decimals, more as far as the stored
// unit has them, down to the tenth of a micrometre the edit takes.
std::string DxfUnitText(double metres);
// Whether the plan shows the background (its element class 7).
bool DxfBackgroundShown();
// Takes the controls into the settings; does not place the drawing again. A typed length is
// read as a table cell is (a blank one is 0) and held within its limits: a DXF unit of 1e-7 to
// 1000000 m, shifts of -1000000 to 1000000 m; what became of it is told in the status text.
void TakeDxfControls(const DxfControls& controls);
// The same for one length, the unit (0) or the shift along x (1) or y (2).
void TakeDxfLength(int which, const std::string& text);
// Places the background again and redraws the plan, while it is shown.
void ReplaceDxfBackground();
// The part of a path after its last folder separator.
std::string DxfNameOfPath(const std::string& path);

// Opens a file as the background: on success the new drawing replaces the old one, takes the
// settings from the controls, is placed and shown, and filled drawing is turned off. A file
// that gives no line keeps the background there was, with a message saying so. The plan is
// redrawn either way.
bool OpenDxfBackground(const std::string& path, const DxfControls& controls);
// "Applica"/"Nascondi": hides a shown background (filled drawing back on) or shows a loaded one.
void ToggleDxfBackground(const DxfControls& controls);
