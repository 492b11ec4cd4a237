#pragma once
// Small services of the tool windows: the help topic that F1 opens, and the call made when a
// window becomes or stops being the active one (the frame's active child, or the active
// top-level window for a window of its own).
#include <functional>

class PFormBase;
class QWidget;

void SetHelpContext(QWidget* window, int context);
// The context given to a window; 0 when none was.
int HelpContextOf(const QWidget* window);

// Sizes the window, and the frame of an MDI child, to what its layout shows.
void FitToContents(PFormBase* form);

// Calls changed(true) when the form becomes active and changed(false) when it stops being so.
void WatchActivation(PFormBase* form, std::function<void(bool active)> changed);
