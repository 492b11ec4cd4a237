#include "platform/Papp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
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

bool IsInstalledFolder(const std::string& folder) {
    // Symbolic links are followed (/bin is /usr/bin on a merged system).
    const QFileInfo info(FromLocalPath(folder));
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
    // Where the install and the package put the program, under whatever prefix.
    if (path.endsWith(QStringLiteral("/" VAK_INSTALL_FOLDER))) return true;
    // The hierarchies the package manager owns: a file the program made there would outlive
    // the package.
    for (const char* top : {"/usr", "/opt", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                            "/etc", "/snap"}) {
        const QString t = QString::fromLatin1(top);
        if (path == t || path.startsWith(t + "/")) return true;
    }
    return false;
}

std::string DefaultIniPath(const std::string& programPath) {
    QFileInfo program(FromLocalPath(programPath));
    QString name = program.completeBaseName() + ".INI";
    QFileInfo folder(program.absolutePath());
    // Beside the program in a build or a copy of its own; an installed program keeps it in the
    // user's configuration folder, even where root could write beside it.
    if (folder.isDir() && folder.isWritable() && !IsInstalledFolder(ToLocalPath(folder.filePath())))
        return ToLocalPath(program.absolutePath() + "/" + name);
    return UserConfigFile(ToLocalPath(name).c_str());
}

void OpenDocument(const std::string& path, QObject* owner, std::function<void()> failed) {
    if (documentOpener) {
        if (!documentOpener(path)) failed();
        return;
    }
    // Qt starts xdg-open and lets it go, so a desktop without a browser (xdg-open ends with 3)
    // would pass for one that shows the page: its end is awaited here, with the loop running.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(FromLocalPath(path)))) failed();
        return;
    }
    auto* process = new QProcess(owner);
    // The browser xdg-open starts inherits its outputs: none that close under it.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QPointer<QObject> alive(owner);
    auto done = [process, alive, failed](bool opened) {
        process->disconnect();
        process->deleteLater();
        if (!opened && alive) failed();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [done](int code, QProcess::ExitStatus status) {
                         done(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) done(false);
    });
    // xdg-open may wait for the browser it started: closing the window does not stop it.
    QObject::connect(owner, &QObject::destroyed, process, [process] {
        process->disconnect();
        process->setParent(nullptr);
    });
    process->start(opener, {FromLocalPath(path)});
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
