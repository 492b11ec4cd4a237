#pragma once
// The windows of a command run where there are none: nothing is shown.
#include "shell/Ucommands.h"

class NoCommandWindows : public CommandWindows {
public:
    void ShowCheckWindow() override {}
    void ShowStaticSummary() override {}
    void ShowSeismicSummary() override {}
};
