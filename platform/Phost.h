#pragma once
// The questions and message boxes the core asks for, over the platform's modal boxes. The
// progress meter and the property panels are windows of the program, which adds them.
#include "shell/Uhost.h"

class PHost : public Host {
public:
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override;
    // The separator of the default locale, which follows the user's unless the program sets it.
    char DecimalSeparator() override;
};
