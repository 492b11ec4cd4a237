#include "shell/Uhost.h"

#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace {

constexpr int sWriteFailure = 9350;
constexpr int sPrintFailure = 9351;
constexpr int sPrinterName = 9352;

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

std::string WriteFailureText(const std::string& path, const std::string& reason) {
    return FillText(LoadStr(sWriteFailure), {Utf8ToCp1252(path), reason});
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
