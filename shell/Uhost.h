#pragma once
// What the core asks of the user: questions, message boxes, the progress meter and the refresh
// of the current-panel property panel. Texts are Windows-1252. The program installs a host
// over its windows; tests install a scripted one.
#include <chrono>
#include <functional>
#include <string>

class Host {
public:
    enum class Icon { Information, Warning, Error, Question };
    virtual ~Host() = default;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    // An OK box.
    virtual void ShowMessage(const std::string& caption, const std::string& text, Icon icon) = 0;
    // Opens the progress meter with a caption, or closes it for an empty caption.
    virtual void ShowMeter(const std::string& caption) = 0;
    // A negative n sets the range 0..-n, a positive n advances.
    virtual void StepMeter(int n) = 0;
    // Reloads the current-panel property panel when it is open.
    virtual void RefreshPanelProperties() = 0;
    // Whether the current-panel property panel is open.
    virtual bool PanelPropertiesOpen() { return false; }
    // The decimal separator of the user's locale, for the numbers of the report.
    virtual char DecimalSeparator() { return '.'; }
    // Whether the meter repaints the screen at every call: its steps then reach it gathered,
    // at most once every MeterThrottle::kInterval.
    virtual bool MeterRepaints() const { return false; }
    // Runs the long work of a command, which steps the meter; the program runs it away from the
    // user-interface thread, which keeps painting meanwhile and takes no user input.
    virtual void RunLongWork(const std::function<void()>& work) { work(); }
};

// The steps of a meter that repaints at every call, gathered so that it repaints at most once
// an interval: a long loop that steps it thousands of times would spend more time painting
// than working.
class MeterThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{30};
    // The meter has just been painted: opened, retitled or given a new range.
    void Painted(Clock::time_point now);
    // What to pass on of a step of n (> 0) now: the steps gathered when an interval has gone
    // by since the meter was last painted, else 0.
    int Step(int n, Clock::time_point now);
    // The steps gathered and not passed on, which leave the throttle.
    int TakePending();

private:
    Clock::time_point m_painted{};
    int m_pending = 0;
};

// The installed host; a silent one (answering No) until the program or a test installs its own.
Host& host();
// Installs a host (null restores the silent one); returns the previous one.
Host* SetHost(Host* h);

void ShowMeter(const std::string& caption);
void StepMeter(int n);
// A part of the open meter's range, handed to work that steps it from inside (the model check
// and the generation of the analysis model, storey by storey): StepShare advances the meter
// within the part's steps and never past them, and the steps the work did not take are taken
// when the part ends; a part made inside another is taken out of it. Outside a part StepShare
// does nothing, so the same work run with no meter of its own (an edit, a view's check) steps
// nothing.
class MeterShare {
public:
    explicit MeterShare(int steps);
    ~MeterShare();
    MeterShare(const MeterShare&) = delete;
    MeterShare& operator=(const MeterShare&) = delete;

private:
    friend void StepShare();
    int m_left;
    MeterShare* m_outer;
};
void StepShare();

// Runs a command's long work through the host (in the program away from the user-interface
// thread, which keeps the meter painted); should the work fail, the meter it leaves open is
// closed before the failure goes on.
void RunLongWork(const std::function<void()>& work);
// The same under the meter: a meter already open goes on (its command's caption), else one
// opens with the caption and closes after.
void RunLongWorkUnderMeter(const std::string& caption, const std::function<void()>& work);

// "cannot write file X: reason", the one text of every file the program fails to write; the
// path is the file system's own name, the reason the system's words.
std::string WriteFailureText(const std::string& path, const std::string& reason);
// Tells the user, in a warning box with the command's caption, that the file was not written.
void ShowWriteFailure(const std::string& caption, const std::string& path,
                      const std::string& reason);
// "cannot open file X:\nreason", the one text of every file the program fails to open; the path
// is the file system's own name, the reason Windows-1252.
std::string OpenFailureText(const std::string& path, const std::string& reason);
// Tells the user that the printer (named in Windows-1252, or unnamed) did not start printing.
void ShowPrintFailure(const std::string& caption, const std::string& printer);
