#pragma once
// What the program asks of the X window system itself, where Qt offers no way: nothing on other
// window systems.
class QWidget;

// Gives a window about to be shown (created, not yet mapped) its own picture as the background
// the X server fills it with when it maps it: its very first frame on the screen is the window
// painted, not what lay under it until the program paints. True when done.
bool ShowPaintedFromTheFirstFrame(QWidget* window);
// After the window's first paint: what the server fills in (a part uncovered as the window
// grows) is the window's plain background colour, no longer a tile of the old picture.
void KeepPlainBackground(QWidget* window);
// Brings a shown window that the window manager keeps iconified (minimised) back on the screen:
// asked of Qt, and of the X server by mapping it again, which every window manager takes for
// a restore, whatever Qt was told of the iconified state.
void RestoreFromIcon(QWidget* window);
// Whether a shown window is minimised, as Qt was told or as the window manager keeps it.
bool IsIconic(QWidget* window);
