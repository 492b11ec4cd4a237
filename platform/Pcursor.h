#pragma once
// The screen's cursor table: cursors by id as the drawing windows ask for them, and the one
// screen cursor that overrides every window while a long command runs.
#include <QCursor>

enum PCursorId : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crHourGlass = -11,
    crHandPoint = -21,
    // The program's own cursors, registered by the main window.
    crHandFlat = 1,
    crHandGrab = 2,
    crHandPick = 3,
    crZoomPan = 4,
    crZoomFont = 5
};

// Registers (or replaces) a cursor under an id.
void RegisterCursor(int id, const QCursor& cursor);
// The cursor of an id; the arrow for an id never registered.
QCursor CursorOf(int id);
// Registers the program's cursors 1..5: open and closed hand, pointing hand, zoom and text zoom.
void RegisterProgramCursors();

// The id of the screen cursor; crDefault while every window shows its own.
int ScreenCursor();
void SetScreenCursor(int id);

// Shows the hourglass for its lifetime and then puts the previous screen cursor back.
class PWaitCursor {
public:
    PWaitCursor();
    ~PWaitCursor();
    PWaitCursor(const PWaitCursor&) = delete;
    PWaitCursor& operator=(const PWaitCursor&) = delete;

private:
    int m_saved;
};
