#pragma once
// The long work of a command, run away from the user-interface thread so that the windows keep
// painting (the progress meter above all) while it runs. Meanwhile no user input reaches the
// program: clicks, keys, and the closes and activations the user asks of the window manager
// are dropped, except in the windows marked to stay live (the meter), the windows that take
// the user's close themselves, and a modal box the work asks for; the windows' requests and
// the other work that reads the model wait until the command is over.
#include <functional>

class QObject;
class QWidget;

// Runs work on a thread of its own and returns when it is over, the user-interface thread
// painting meanwhile; an exception the work throws, or a call it handed the user-interface
// thread throws, comes out here, and what waited for the work (WhenIdle) then runs from the
// event loop, once the failure has been told. A thread that cannot be made is such a failure.
// Called while busy already, it runs the work at once.
void RunWhileUiPaints(const std::function<void()>& work);
// The same for work that must stay on the user-interface thread: it runs here, the user's
// input dropped as above; the windows paint again once it is over.
void RunHereWhileUiPaints(const std::function<void()>& work);
// True while a command's work runs: what reads the model waits.
bool UiBusy();
// Runs f now, or once the command's work is over while it runs; nothing when context is gone.
void WhenIdle(QObject* context, std::function<void()> f);
// A window that takes its events while the work runs (the meter).
void StayLiveWhileBusy(QWidget* window);
// A window that is given the user's close while the work runs, to carry it out later.
void TakeClosesWhileBusy(QWidget* window);

// Runs f on the user-interface thread: at once when called there, else queued in order; the
// user-interface thread wakes for it. An exception it throws there is the running work's
// failure, or is told in a box when no work runs.
void OnUiThread(std::function<void()> f);
// The same, returning once f has run; what f throws comes out here.
void OnUiThreadAndWait(const std::function<void()>& f);
