#include "platform/Phost.h"

#include <QLocale>

#include "platform/Pdialogs.h"

bool PHost::AskYesNo(const std::string& caption, const std::string& text) {
    return MessageYesNo(caption, text);
}

void PHost::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
    MessageOk(caption, text, icon);
}

char PHost::DecimalSeparator() {
    // The report writes Windows-1252: a separator outside it reads as the point.
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}
