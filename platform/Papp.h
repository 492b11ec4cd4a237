#pragma once
// The program's place on the machine: its file and folder, where its INI file lives, the
// opening of a document in the desktop's viewer and the fitting
// of a window placement to the screen. Paths are the file system's own names.
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The full path of the program file.
std::string ProgramFilePath();
// The folder of a program path, with a trailing separator.
std::string ProgramFolderOf(const std::string& programPath);
// Whether a folder is an installed program's: the install's own (<prefix>/lib/vak2000), or one in
// the system's hierarchies (/usr, /opt, ...), where packages put programs.
bool IsInstalledFolder(const std::string& folder);
// The program's path with its extension changed to ".INI" when the program's folder is
// writable and not an installed one, else the same file name in the user's configuration folder.
std::string DefaultIniPath(const std::string& programPath);

// Opens a document with the desktop's viewer, without waiting for it; `failed` is called, now or
// later while the owner lives, when the viewer cannot show it.
void OpenDocument(const std::string& path, QObject* owner, std::function<void()> failed);
// Tests replace the desktop's viewer (true: shown); an empty opener puts it back.
using PDocumentOpener = std::function<bool(const std::string&)>;
void SetDocumentOpener(PDocumentOpener opener);

// Loads the Italian texts of Qt's own dialogs and buttons (file, print and message boxes) for
// the whole program; false when they are not installed, which leaves them in English.
bool InstallQtTranslations();

// The window rectangle shrunk to the area and moved inside it.
QRect ClampToArea(const QRect& window, const QRect& area);

// The top left corner of a free place for a window of that outer size inside the area, beside
// the first of the taken rectangles where there is room (right of it, then below, left, above),
// else in the area's top left corner; none when every such place overlaps a taken one.
std::optional<QPoint> FreePlace(const QSize& size, const std::vector<QRect>& taken,
                                const QRect& area);
