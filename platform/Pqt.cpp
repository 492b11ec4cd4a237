// Qt-side helpers shared by the windows.
#include <QString>

#include "resources/Cp1252.h"

// Windows show UTF-8; the program's texts are Windows-1252.
QString FromCp1252(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
