/*
 * Makes and cleans up per-run work folders. Create builds the folder with mkdtemp under a name
 * that carries the pid, keeps a descriptor on it and takes an exclusive flock on that descriptor.
 * The descriptor stays open in Lock until Release, so the lock lasts as long as the object or the
 * process. RemoveStale lists a parent folder and deletes the matching folders whose pid no longer
 * exists, which belong to this user and whose lock it can take.
 */
#include "platform/workfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

QString Joined(const QString& folder, const QString& name) {
    // Avoids a doubled separator when the folder already ends in '/'.
    return folder.endsWith(QChar('/')) ? folder + name : folder + QChar('/') + name;
}

bool ProcessGone(qint64 pid) {
    if (pid <= 0 || pid > 0x7FFFFFFF) return false;
    // Signal 0 only checks whether the process exists. Only ESRCH counts as gone; EPERM, a live
    // process of another user, keeps the folder. A ten-digit pid above 0x7FFFFFFF, which the name
    // pattern allows, is never taken as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

TWorkFolder::~TWorkFolder() {
    Release();
}

void TWorkFolder::Release() {
    if (Lock >= 0) ::close(Lock);
    Lock = -1;
}

FileError TWorkFolder::Create(const QString& parent, const QString& prefix) {
    Release();
    FolderPath.clear();
    // A single plain name keeps the pattern inside the parent.
    if (!IsPlainName(prefix)) return EINVAL;
    QByteArray pattern =
        QFile::encodeName(Joined(parent, prefix + QStringLiteral("-%1-XXXXXX").arg(::getpid())));
    // mkdtemp fills in the XXXXXX inside the buffer and creates the folder readable by its owner
    // alone. On failure FolderPath stays empty.
    if (!::mkdtemp(pattern.data())) return errno;
    const int fd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const FileError error = errno;
        ::rmdir(pattern.constData());
        return error;
    }
    // Held until this process ends, however it ends.
    ::flock(fd, LOCK_EX | LOCK_NB);
    Lock = fd;
    FolderPath = QFile::decodeName(pattern);
    return 0;
}

FileError TWorkFolder::Remove() {
    if (FolderPath.isEmpty()) return 0;
    const FileError error = RemoveFolderTree(FolderPath);
    Release();
    FolderPath.clear();
    // A folder that is already gone counts as removed.
    return error == ENOENT ? 0 : error;
}

int TWorkFolder::RemoveStale(const QString& parent, const QString& prefix) {
    TFolder folder;
    // An unreadable parent removes nothing.
    if (TFolder::Open(parent, folder) != 0) return 0;
    const QRegularExpression name(
        QStringLiteral("^%1-(\\d{1,10})-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix)));
    std::vector<QString> names;
    // A duplicate is listed because closedir closes the descriptor it wraps, while the folder's
    // own descriptor is still needed for openat and RemoveTree. Names are collected first so that
    // removing entries does not disturb readdir.
    if (const int listing = ::dup(folder.Descriptor()); listing >= 0) {
        if (DIR* dir = ::fdopendir(listing)) {
            while (const dirent* e = ::readdir(dir)) names.push_back(QFile::decodeName(e->d_name));
            ::closedir(dir);
        } else {
            ::close(listing);
        }
    }
    int removed = 0;
    for (const QString& entry : names) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch() || !ProcessGone(match.captured(1).toLongLong())) continue;
        const QByteArray encoded = QFile::encodeName(entry);
        const int fd = ::openat(folder.Descriptor(), encoded.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Another user's folder, or one a live run holds (a process of
        // another pid namespace sharing the folder), stays.
        const bool ours =
            ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (ours && folder.RemoveTree(entry) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace platform
