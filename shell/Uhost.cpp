/*
 * Routes the core's questions, messages and progress meter to the installed host, falling back to
 * a silent one that answers No and shows nothing. When the host repaints at every call, the free
 * ShowMeter and StepMeter send their steps through one shared throttle, so they reach the meter
 * gathered. MeterShare parts form a stack through currentShare, and StepShare advances only the
 * innermost part. RunLongWork closes the meter should the work throw, and the failure texts fill
 * loaded strings with the path and reason.
 */
#include "shell/Uhost.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace {

constexpr int sWriteFailure = 9350;
constexpr int sPrintFailure = 9351;
constexpr int sPrinterName = 9352;
constexpr int sOpenFailure = 9360;

class SilentHost : public Host {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowMessage(const std::string&, const std::string&, Icon) override {}
    void ShowMeter(const std::string&) override {}
    void StepMeter(int) override {}
    void RefreshPanelProperties() override {}
};

SilentHost silentHost;
Host* currentHost = &silentHost;
MeterThrottle meterThrottle;
// Whether a caption opened the meter and no empty one closed it; the work may set it.
std::atomic<bool> meterOpen{false};

} // namespace

Host& host() { return *currentHost; }

Host* SetHost(Host* h) {
    // The silent host is returned as null, so a caller that passes the returned value back to
    // SetHost restores the silent one.
    Host* old = currentHost == &silentHost ? nullptr : currentHost;
    currentHost = h ? h : &silentHost;
    return old;
}

void MeterThrottle::Painted(Clock::time_point now) {
    m_painted = now;
    m_pending = 0;
}

int MeterThrottle::Step(int n, Clock::time_point now) {
    if (n <= 0) return 0;
    // The sum is widened to long long and capped at INT_MAX, so a huge gathered count cannot
    // overflow the int.
    m_pending =
        static_cast<int>(std::min<long long>(static_cast<long long>(m_pending) + n, INT_MAX));
    // Example: with kInterval at 30 ms, a step 10 ms after the last paint is only gathered; at 30
    // ms or later the whole sum goes out and the clock restarts from now.
    if (now - m_painted < kInterval) return 0;
    m_painted = now;
    return TakePending();
}

int MeterThrottle::TakePending() {
    const int n = m_pending;
    m_pending = 0;
    return n;
}

void ShowMeter(const std::string& caption) {
    Host& h = host();
    // A new caption shows the position the steps so far have reached.
    if (h.MeterRepaints() && !caption.empty())
        if (const int n = meterThrottle.TakePending()) h.StepMeter(n);
    h.ShowMeter(caption);
    // RunLongWorkUnderMeter reads this to tell whether a command's meter is already up.
    meterOpen = !caption.empty();
    meterThrottle.Painted(MeterThrottle::Clock::now());
}

void StepMeter(int n) {
    Host& h = host();
    if (!h.MeterRepaints()) {
        h.StepMeter(n);
        return;
    }
    if (n < 0) {
        // A new range starts from 0: what was gathered is past.
        h.StepMeter(n);
        meterThrottle.Painted(MeterThrottle::Clock::now());
        return;
    }
    if (const int m = meterThrottle.Step(n, MeterThrottle::Clock::now())) h.StepMeter(m);
}

namespace {

MeterShare* currentShare = nullptr;

} // namespace

MeterShare::MeterShare(int steps) : m_left(std::max(steps, 0)), m_outer(currentShare) {
    // A part inside a part is taken out of it.
    if (m_outer) {
        // Example: an inner part of 50 steps inside an outer part with 20 left takes 20 and leaves
        // the outer 0, so together they cannot step past the outer's range.
        m_left = std::min(m_left, m_outer->m_left);
        m_outer->m_left -= m_left;
    }
    currentShare = this;
}

MeterShare::~MeterShare() {
    currentShare = m_outer;
    // Unused steps go straight to StepMeter rather than through StepShare, so the outer part,
    // already restored above, is not charged for them again.
    if (m_left > 0) StepMeter(m_left);
}

void StepShare() {
    if (!currentShare || currentShare->m_left <= 0) return;
    --currentShare->m_left;
    StepMeter(1);
}

void RunLongWork(const std::function<void()>& work) {
    try {
        host().RunLongWork(work);
    } catch (...) {
        ShowMeter("");
        throw;
    }
}

void RunLongWorkUnderMeter(const std::string& caption, const std::function<void()>& work) {
    // Inside a command that opened the meter, the work steps that meter and leaves its opening and
    // closing to the command.
    if (meterOpen) {
        RunLongWork(work);
        return;
    }
    ShowMeter(caption);
    RunLongWork(work);
    ShowMeter("");
}

std::string WriteFailureText(const std::string& path, const std::string& reason) {
    return FillText(LoadStr(sWriteFailure), {Utf8ToCp1252(path), reason});
}

std::string OpenFailureText(const std::string& path, const std::string& reason) {
    return FillText(LoadStr(sOpenFailure), {Utf8ToCp1252(path), reason});
}

void ShowWriteFailure(const std::string& caption, const std::string& path,
                      const std::string& reason) {
    host().ShowMessage(caption, WriteFailureText(path, reason), Host::Icon::Warning);
}

void ShowPrintFailure(const std::string& caption, const std::string& printer) {
    std::string text = LoadStr(sPrintFailure);
    if (!printer.empty()) text += "\n" + FillText(LoadStr(sPrinterName), {printer});
    host().ShowMessage(caption, text, Host::Icon::Warning);
}
