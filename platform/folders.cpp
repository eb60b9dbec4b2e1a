/*
 * Answers where the per-user folders lie, each cleaned to carry no trailing separator except on
 * the root, and makes or inspects a folder path one level at a time from the root down. Every call
 * goes by the path as given, so stat, mkdir, access and realpath follow any link in it.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {
QString Clean(const QString& path) {
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(QChar('/'))) p.chop(1);
    return p;
}
}  // namespace

QString WindowsFolder() {
    const QString over = qEnvironmentVariable(WindowsDirVariable);
    if (!over.isEmpty()) return Clean(over);
    return Clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/brikolo/windows"));
}

QString TempFolder() {
    // Qt answers empty when TMPDIR names a folder that does not exist.
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QStringLiteral("/tmp") : Clean(temp);
}

QString ProgramsFolder() {
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // An empty answer stays empty, so callers can tell that the folder is unknown.
    return apps.isEmpty() ? QString() : Clean(apps);
}

QString UserDataFolder() {
    // The XDG rules ignore a relative path as invalid.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home)) return Clean(home);
    return Clean(QDir::homePath() + QStringLiteral("/.local/share"));
}

bool FolderWritable(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // access() judges by the real user and group IDs; X_OK is asked with W_OK because entries can
    // be made only in a folder that can also be searched.
    return !path.isEmpty() && QFileInfo(folder).isDir() &&
           ::access(path.constData(), W_OK | X_OK) == 0;
}

QString ResolvedPath(const QString& path) {
    if (path.isEmpty()) return path;
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    // When the path cannot be resolved, for instance because it does not exist, it comes back
    // cleaned as it stands.
    if (!resolved) return Clean(path);
    QString real = QFile::decodeName(resolved);
    std::free(resolved);
    return real;
}

QStringList MissingLevels(const QString& path) {
    const QString clean = Clean(path);
    QStringList missing;
    if (!QDir::isAbsolutePath(clean)) return missing;
    QString level;
    for (const QString& name : clean.split(QChar('/'), Qt::SkipEmptyParts)) {
        level += QChar('/') + name;
        struct stat st {};
        // Once one level is missing every deeper one is too, so stat is skipped: for /a/b/c with
        // only /a present the result is /a/b and /a/b/c.
        if (!missing.isEmpty() || ::stat(QFile::encodeName(level).constData(), &st) != 0)
            missing << level;
    }
    return missing;
}

int MakeFolderPath(const QString& path, QStringList* made) {
    const QString clean = Clean(path);
    if (!QDir::isAbsolutePath(clean)) return EINVAL;
    QString level;
    for (const QString& name : clean.split(QChar('/'), Qt::SkipEmptyParts)) {
        level += QChar('/') + name;
        const QByteArray encoded = QFile::encodeName(level);
        // Mode 0777 is narrowed by the umask. EEXIST is accepted only when stat, following links,
        // shows a folder; any other failure stops at that level, with the levels already made left
        // in `made`.
        if (::mkdir(encoded.constData(), 0777) == 0) {
            if (made) *made << level;
            continue;
        }
        const int error = errno;
        struct stat st {};
        if (error != EEXIST) return error;
        if (::stat(encoded.constData(), &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    return 0;
}

QString FullUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_gecos)
        return QString();
    const QString gecos = QString::fromUtf8(found->pw_gecos);
    return gecos.section(QChar(','), 0, 0).trimmed();
}

}  // namespace platform
