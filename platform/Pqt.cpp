/*
 * Bridges the program's Windows-1252 texts and Qt's strings by way of UTF-8, and file names
 * through Qt's local 8-bit file-name encoding; the exact conversion checks its result by
 * converting it back.
 */
#include "platform/Pqt.h"

#include <QFile>
#include <QLocale>

#include "model/Uninout.h"
#include "resources/Cp1252.h"

QString FromCp1252(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

char LocaleDecimalSeparator() {
    return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

QString ShownNumbers(const std::string& text) {
    return FromCp1252(LocaliseNumbers(text, LocaleDecimalSeparator(), true));
}

bool ToCp1252Exact(const QString& text, std::string& out, QString& refused) {
    const QString composed = text.normalized(QString::NormalizationForm_C);
    out = ToCp1252(composed);
    // A round trip that gives back the composed text means no character was lost or replaced.
    if (FromCp1252(out) == composed) return true;
    // The first character that does not come back.
    for (qsizetype i = 0; i < composed.size();) {
        // A surrogate pair is taken as one character, so a character outside the basic plane is
        // tested and reported whole, not by its halves.
        const qsizetype n = composed[i].isHighSurrogate() && i + 1 < composed.size() ? 2 : 1;
        const QString one = composed.mid(i, n);
        if (FromCp1252(ToCp1252(one)) != one) {
            refused = one;
            return false;
        }
        i += n;
    }
    refused = composed;
    return false;
}

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToLocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
