#include "platform/Papp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <algorithm>

#include "platform/Pqt.h"

namespace {

PDocumentOpener documentOpener;

// The folder is made by the first write of the file, which tells what keeps it from being made.
std::string UserConfigFile(const char* name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return ToLocalPath(dir + "/" + name);
}

} // namespace

std::string ProgramFilePath() { return ToLocalPath(QCoreApplication::applicationFilePath()); }

std::string ProgramFolderOf(const std::string& programPath) {
    return ToLocalPath(QFileInfo(FromLocalPath(programPath)).absolutePath() + "/");
}

std::string DefaultIniPath(const std::string& programPath) {
    QFileInfo program(FromLocalPath(programPath));
    QString name = program.completeBaseName() + ".INI";
    QFileInfo folder(program.absolutePath());
    if (folder.isDir() && folder.isWritable())
        return ToLocalPath(program.absolutePath() + "/" + name);
    return UserConfigFile(ToLocalPath(name).c_str());
}

bool OpenDocument(const std::string& path) {
    if (documentOpener) return documentOpener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromLocalPath(path)));
}

void SetDocumentOpener(PDocumentOpener opener) { documentOpener = std::move(opener); }

bool InstallQtTranslations() {
    // One translator for the application's life, owned by it.
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

std::optional<QPoint> FreePlace(const QSize& size, const std::vector<QRect>& taken,
                                const QRect& area) {
    constexpr int kGap = 4;
    std::vector<QPoint> tries;
    for (const QRect& r : taken) {
        tries.emplace_back(r.right() + 1 + kGap, r.top());
        tries.emplace_back(r.left(), r.bottom() + 1 + kGap);
        tries.emplace_back(r.left() - kGap - size.width(), r.top());
        tries.emplace_back(r.left(), r.top() - kGap - size.height());
    }
    tries.push_back(area.topLeft());
    for (const QPoint& at : tries) {
        // Against the area's edge where the taken rectangle is not.
        const QRect place = ClampToArea(QRect(at, size), area);
        if (place.size() != size) return std::nullopt;
        const bool free = std::none_of(taken.begin(), taken.end(),
                                       [&](const QRect& r) { return r.intersects(place); });
        if (free) return place.topLeft();
    }
    return std::nullopt;
}

QRect ClampToArea(const QRect& window, const QRect& area) {
    int w = std::clamp(window.width(), 1, std::max(1, area.width()));
    int h = std::clamp(window.height(), 1, std::max(1, area.height()));
    int x = std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - w));
    int y = std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - h));
    return {x, y, w, h};
}
