#pragma once
// The long work of a command, run away from the user-interface thread so that the windows keep
// painting (the progress meter above all) while it runs. Meanwhile no user input reaches the
// program: clicks, keys, closes and activations are dropped, except in the windows marked to
// stay live (the meter) and in a modal box the work asks for; the windows' requests and the
// other work that reads the model wait until the command is over.
#include <functional>

class QObject;
class QWidget;

// Runs work on a thread of its own and returns when it is over, the user-interface thread
// painting meanwhile; an exception the work throws comes out here, and what waited for the
// work (WhenIdle) then runs from the event loop, once the failure has been told. Called while
// busy already, it runs the work at once.
void RunWhileUiPaints(const std::function<void()>& work);
// The same for work that must stay on the user-interface thread (OpenGL): it runs here, and
// keeps the windows painted by calling KeepUiPainting often, at least every few milliseconds.
void RunHereWhileUiPaints(const std::function<void()>& work);
// Within RunHereWhileUiPaints: handles what waits for the user-interface thread (paints,
// exposes, timers; user input is dropped) when it has waited long enough; true when it did,
// which may have made another OpenGL context current.
bool KeepUiPainting();
// True while a command's work runs: what reads the model waits.
bool UiBusy();
// Runs f now, or once the command's work is over while it runs; nothing when context is gone.
void WhenIdle(QObject* context, std::function<void()> f);
// A window that takes its events while the work runs (the meter).
void StayLiveWhileBusy(QWidget* window);

// Runs f on the user-interface thread: at once when called there, else queued in order.
void OnUiThread(std::function<void()> f);
// The same, returning once f has run.
void OnUiThreadAndWait(const std::function<void()>& f);
