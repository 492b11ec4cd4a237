#include "shell/Uhost.h"

namespace {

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

} // namespace

Host& host() { return *currentHost; }

Host* SetHost(Host* h) {
    Host* old = currentHost == &silentHost ? nullptr : currentHost;
    currentHost = h ? h : &silentHost;
    return old;
}

void ShowMeter(const std::string& caption) { host().ShowMeter(caption); }
void StepMeter(int n) { host().StepMeter(n); }
