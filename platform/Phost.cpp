/*
 * Passes the core's yes/no questions, message boxes and decimal-separator query straight to the
 * platform's modal boxes and locale helper.
 */
#include "platform/Phost.h"

#include "platform/Pdialogs.h"
#include "platform/Pqt.h"

bool PHost::AskYesNo(const std::string& caption, const std::string& text) {
    return MessageYesNo(caption, text);
}

void PHost::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
    MessageOk(caption, text, icon);
}

char PHost::DecimalSeparator() { return LocaleDecimalSeparator(); }
