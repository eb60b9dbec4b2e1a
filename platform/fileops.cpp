/*
 * File operations that work relative to open folder descriptors, so that a path is resolved once
 * and a link put in place later is refused instead of followed. TFolder owns a folder descriptor
 * and the path used in messages; its methods act through the *at system calls, accept only single
 * plain names and answer with errno values, 0 meaning success. TNewFile writes into a hidden
 * temporary name beside the target and Commit renames or links it onto the target, so the target
 * appears only complete; Discard or the destructor removes an uncommitted temporary. EmptyAt and
 * RemoveFolderAt call each other to remove a tree depth first, and KeepAside and PutBack keep an
 * existing file under a second name and restore it.
 */
#include "platform/fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Opens only a folder, refuses a link as the last component and keeps the descriptor out of
// programs started later.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray Encoded(const QString& name) {
    return QFile::encodeName(name);
}

QString Joined(const QString& folder, const QString& name) {
    // Avoids a doubled separator at the root: "/" with "etc" gives "/etc", "/a" with "b" gives
    // "/a/b".
    return folder == QStringLiteral("/") ? folder + name : folder + QChar('/') + name;
}

// open() with O_NOFOLLOW answers a link with ELOOP, but with O_DIRECTORY some
// systems say ENOTDIR first; both mean the same here when a link stands there.
FileError FolderOpenError(int dirfd, const QByteArray& name) {
    // errno is read at once because the fstatat below may overwrite it.
    const int error = errno;
    if (error == ENOTDIR || error == ELOOP) {
        struct stat st {};
        if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            return ELOOP;
    }
    return error;
}

FileError OpenSubfolder(int dirfd, const QByteArray& name, int& fd) {
    fd = ::openat(dirfd, name.constData(), FolderFlags);
    return fd >= 0 ? 0 : FolderOpenError(dirfd, name);
}

FileError MakeFolderAt(int dirfd, const QByteArray& name) {
    // An existing folder counts as success, so asking twice is harmless; an existing link gives
    // ELOOP and any other existing entry EEXIST.
    if (::mkdirat(dirfd, name.constData(), 0777) == 0) return 0;
    const int error = errno;
    if (error != EEXIST) return error;
    struct stat st {};
    if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    return S_ISDIR(st.st_mode) ? 0 : EEXIST;
}

// The names in the folder open at `fd`, without "." and "..".
FileError ListNames(int fd, std::vector<QByteArray>& names) {
    // closedir closes the descriptor it was given, so the listing uses a duplicate and the
    // caller's `fd` stays open.
    const int listing = ::dup(fd);
    if (listing < 0) return errno;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        const int error = errno;
        ::close(listing);
        return error;
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return 0;
}

// Declared ahead because EmptyAt and RemoveFolderAt call each other.
FileError EmptyAt(int fd, const QString& path, QStringList* failed);

// Removes the subfolder `name` of the folder open at `fd` with everything in
// it; `inner` gets the first failure within.
FileError RemoveFolderAt(int fd, const QString& path, const QByteArray& name, QStringList* failed,
                         FileError& inner) {
    int sub = -1;
    if (const FileError error = OpenSubfolder(fd, name, sub); error != 0) return error;
    // Emptying failures go to `inner`; the return value is only about opening and removing this
    // folder, so the caller can tell the two apart.
    inner = EmptyAt(sub, Joined(path, QFile::decodeName(name)), failed);
    ::close(sub);
    // The removal fails with ENOTEMPTY when something inside stayed.
    return ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Empties the folder open at `fd`; closes nothing of the caller's.
FileError EmptyAt(int fd, const QString& path, QStringList* failed) {
    std::vector<QByteArray> names;
    if (const FileError error = ListNames(fd, names); error != 0) return error;

    // The walk goes on past failures so that as much as possible is removed, and reports the first
    // failure.
    FileError first = 0;
    auto note = [&](FileError error, const QByteArray& name) {
        // ENOENT is ignored: an entry that vanished after the listing is as good as removed.
        if (error == 0 || error == ENOENT) return;
        if (first == 0) first = error;
        if (failed) failed->append(Joined(path, QFile::decodeName(name)));
    };
    for (const QByteArray& name : names) {
        struct stat st {};
        // Links are examined, not followed, so a link is unlinked as a file and nothing outside
        // the tree is touched.
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            note(errno, name);
        } else if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(fd, name.constData(), 0) != 0) note(errno, name);
        } else {
            FileError inner = 0;
            const FileError error = RemoveFolderAt(fd, path, name, failed, inner);
            if (inner != 0 && first == 0) first = inner;
            // A folder that kept something it could not lose is named by that
            // something already.
            if (error != ENOTEMPTY) note(error, name);
        }
    }
    return first;
}

}  // namespace

bool IsPlainName(const QString& name) {
    // True only for one path component: "a/b", "." and ".." are refused, "a.b" is accepted.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QChar('/')) && !name.contains(QChar(u'\0'));
}

QString ErrorReason(FileError error) {
    // The system's message is in the locale's encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

// ---------------------------------------------------------------- TFolder

TFolder::~TFolder() {
    if (Handle >= 0) ::close(Handle);
}

TFolder::TFolder(TFolder&& other) noexcept
    : Handle(other.Handle), FolderPath(std::move(other.FolderPath)) {
    // The moved-from object gives up its descriptor so that only one destructor closes it.
    other.Handle = -1;
}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    if (this != &other) {
        if (Handle >= 0) ::close(Handle);
        Handle = other.Handle;
        FolderPath = std::move(other.FolderPath);
        other.Handle = -1;
    }
    return *this;
}

// Strips trailing separators: "/tmp/x//" becomes "/tmp/x", while "/" stays "/" because of the size
// check. Links in the leading levels are followed; only a link at the end is refused.
FileError TFolder::Open(const QString& path, TFolder& folder) {
    QString clean = path;
    // A trailing separator would make the system follow a link at the end.
    while (clean.size() > 1 && clean.endsWith(QChar('/'))) clean.chop(1);
    if (clean.isEmpty()) return ENOENT;
    const QByteArray name = Encoded(clean);
    const int fd = ::open(name.constData(), FolderFlags);
    if (fd < 0) return FolderOpenError(AT_FDCWD, name);
    // Assigning a fresh TFolder closes any folder the target held before it takes the new
    // descriptor.
    folder = TFolder();
    folder.Handle = fd;
    folder.FolderPath = clean;
    return 0;
}

// Walks one level at a time from a duplicate of this folder's descriptor, opening each level with
// O_NOFOLLOW, so no level may be a link; "a//b/" gives the levels a and b, and an empty `relative`
// gives a second handle on this folder. With `create` each missing level is made first. A level
// such as ".." gives EINVAL.
FileError TFolder::OpenBeneath(const QString& relative, bool create, TFolder& folder) const {
    if (Handle < 0) return EBADF;
    const QStringList levels = relative.split(QChar('/'), Qt::SkipEmptyParts);
    int fd = ::dup(Handle);
    if (fd < 0) return errno;
    QString path = FolderPath;
    for (const QString& level : levels) {
        if (!IsPlainName(level)) {
            ::close(fd);
            return EINVAL;
        }
        const QByteArray name = Encoded(level);
        if (create) {
            const FileError error = MakeFolderAt(fd, name);
            if (error != 0) {
                ::close(fd);
                return error;
            }
        }
        int sub = -1;
        const FileError error = OpenSubfolder(fd, name, sub);
        ::close(fd);
        if (error != 0) return error;
        fd = sub;
        path = Joined(path, level);
    }
    folder = TFolder();
    folder.Handle = fd;
    folder.FolderPath = path;
    return 0;
}

FileError TFolder::MakeFolder(const QString& name) const {
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    return MakeFolderAt(Handle, Encoded(name));
}

FileError TFolder::WriteFile(const QString& name, const QByteArray& bytes, TFileKind kind,
                             TSync sync) const {
    TNewFile file;
    FileError error = file.Create(*this, name, kind, sync);
    if (error != 0) return error;
    // Write's result can be ignored: a failed write is kept in the TNewFile and Commit returns it.
    file.Write(bytes);
    return file.Commit();
}

FileError TFolder::CopyFile(const QString& from, const QString& name, TFileKind kind, bool replace,
                            TSync sync) const {
    // The source is opened by path, links included, and not relative to this folder.
    const int in = ::open(Encoded(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    TNewFile file;
    FileError error = file.Create(*this, name, kind, sync);
    std::vector<char> buffer(65536);
    // If Create failed the loop never runs and its error is returned; reads come in 64 KiB pieces
    // and EINTR is retried.
    while (error == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (got == 0) break;
        if (!file.Write(buffer.data(), got)) error = file.Error();
    }
    ::close(in);
    // On this early return the TNewFile destructor removes the temporary file.
    if (error != 0) return error;
    return file.Commit(replace);
}

FileError TFolder::RemoveFile(const QString& name) const {
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    return ::unlinkat(Handle, Encoded(name).constData(), 0) == 0 ? 0 : errno;
}

FileError TFolder::RemoveFolder(const QString& name) const {
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    return ::unlinkat(Handle, Encoded(name).constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

FileError TFolder::RemoveTree(const QString& name) const {
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    const QByteArray encoded = Encoded(name);
    struct stat st {};
    if (::fstatat(Handle, encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    // A non-folder, a link included, is simply unlinked.
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(Handle, encoded.constData(), 0) == 0 ? 0 : errno;
    int sub = -1;
    FileError error = OpenSubfolder(Handle, encoded, sub);
    if (error != 0) return error;
    error = EmptyAt(sub, Joined(FolderPath, name), nullptr);
    ::close(sub);
    // A failure while emptying takes precedence over the final removal's error, which then only
    // reports ENOTEMPTY.
    if (::unlinkat(Handle, encoded.constData(), AT_REMOVEDIR) != 0 && error == 0) error = errno;
    return error;
}

FileError TFolder::Empty(QStringList* failed) const {
    if (Handle < 0) return EBADF;
    // Removes everything inside and keeps the folder itself.
    return EmptyAt(Handle, FolderPath, failed);
}

TFolder::TEntry TFolder::Entry(const QString& name) const {
    struct stat st {};
    // Missing also covers a closed folder, a name that is not plain and any failed stat.
    if (Handle < 0 || !IsPlainName(name) ||
        ::fstatat(Handle, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntry::Missing;
    if (S_ISLNK(st.st_mode)) return TEntry::Link;
    if (S_ISDIR(st.st_mode)) return TEntry::Folder;
    if (S_ISREG(st.st_mode)) return TEntry::File;
    return TEntry::Other;
}

// ---------------------------------------------------------------- TNewFile

TNewFile::~TNewFile() {
    Discard();
}

// Splits at the last separator: "/a/b" gives folder "/a" and name "b", "/b" gives "/" and "b", "b"
// gives "." and "b". The opened folder closes on return; the other Create keeps a duplicate of its
// descriptor.
FileError TNewFile::Create(const QString& path, TFileKind kind, TSync sync) {
    Discard();
    const qsizetype slash = path.lastIndexOf(QChar('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(slash > 0 ? slash : 1);
    TFolder opened;
    Failure = TFolder::Open(folder, opened);
    if (Failure != 0) return Failure;
    return Create(opened, path.mid(slash + 1), kind, sync);
}

FileError TNewFile::Create(const TFolder& folder, const QString& name, TFileKind kind, TSync sync) {
    // Discard first, so a reused TNewFile drops any earlier temporary.
    Discard();
    Failure = 0;
    Sync = sync;
    if (!folder.IsOpen()) return Failure = EBADF;
    if (!IsPlainName(name)) return Failure = EINVAL;
    // A duplicate keeps the temporary's folder open however long the caller's TFolder lives.
    const int dirfd = ::dup(folder.Descriptor());
    if (dirfd < 0) return Failure = errno;
    Name = name;

    const QByteArray target = Encoded(name);
    struct stat st {};
    mode_t keep = 0;
    if (::fstatat(dirfd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            ::close(dirfd);
            return Failure = ELOOP;
        }
        if (S_ISDIR(st.st_mode)) {
            ::close(dirfd);
            return Failure = EISDIR;
        }
        // A regular data file being replaced passes its permission bits on to its successor; a
        // program gets 0777, reduced by the umask.
        if (S_ISREG(st.st_mode) && kind == TFileKind::Data) keep = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        const int error = errno;
        ::close(dirfd);
        return Failure = error;
    }

    // A short temporary name, so that a target name near the system's limit
    // still fails only where the target itself does.
    const QByteArray stem = target.left(24);
    // Up to 32 random names are tried, and only a name collision (EEXIST) causes another attempt;
    // the name has the form "." + up to 24 bytes of the target + "~" + 8 hex digits, padded so
    // that "3f" becomes "0000003f".
    for (int attempt = 0; attempt < 32; ++attempt) {
        TempName =
            "." + stem + "~" +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        Handle = ::openat(dirfd, TempName.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kind == TFileKind::Program ? 0777 : 0666);
        if (Handle >= 0 || errno != EEXIST) break;
    }
    if (Handle < 0) {
        const int error = errno;
        ::close(dirfd);
        TempName.clear();
        return Failure = error;
    }
    // fchmod sets the kept bits exactly, which the open mode reduced by the umask might not.
    if (keep != 0) ::fchmod(Handle, keep);
    // The folder is kept until Commit or Discard, which use it to rename or remove the temporary.
    Folder.Handle = dirfd;
    Folder.FolderPath = folder.Path();
    return 0;
}

bool TNewFile::Write(const char* data, qint64 size) {
    // After the first failure every later write returns false without writing; a size of 0
    // succeeds.
    if (Handle < 0 && Failure == 0) Failure = EBADF;
    if (Failure != 0) return false;
    qint64 done = 0;
    // A short write only advances `done`, so the loop ends when all bytes are written or a write
    // fails.
    while (done < size) {
        const ssize_t put = ::write(Handle, data + done, static_cast<size_t>(size - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            Failure = errno;
            return false;
        }
        done += put;
    }
    return true;
}

FileError TNewFile::Commit(bool replace) {
    if (Handle < 0 && Failure == 0) Failure = EBADF;
    // Data is flushed before the close and the rename so that a durable file never appears with
    // missing contents.
    if (Failure == 0 && Sync == TSync::Durable && ::fsync(Handle) != 0) Failure = errno;
    if (Handle >= 0) {
        if (::close(Handle) != 0 && Failure == 0) Failure = errno;
        Handle = -1;
    }
    const int dirfd = Folder.Descriptor();
    const QByteArray target = Encoded(Name);
    if (Failure == 0) {
        // The name may have become a link since Create; a rename would only
        // replace the link, but the caller is told rather than surprised.
        struct stat st {};
        if (::fstatat(dirfd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            Failure = ELOOP;
    }
    if (Failure == 0) {
        // Without `replace`, linkat fails with EEXIST on an existing target, so an existing file
        // is never overwritten.
        if (replace) {
            if (::renameat(dirfd, TempName.constData(), dirfd, target.constData()) != 0)
                Failure = errno;
        } else if (::linkat(dirfd, TempName.constData(), dirfd, target.constData(), 0) != 0) {
            Failure = errno;
        }
    }
    // After a link the temporary is a second name for the target and is removed; after a
    // successful rename it no longer exists.
    if (Failure != 0 || !replace) ::unlinkat(dirfd, TempName.constData(), 0);
    TempName.clear();
    // Flushing the folder makes the new name itself survive a crash.
    if (Failure == 0 && Sync == TSync::Durable) ::fsync(dirfd);
    Folder = TFolder();
    return Failure;
}

void TNewFile::Discard() {
    // Safe to call again: the handle and temporary name are cleared, so a second call does
    // nothing.
    if (Handle >= 0) {
        ::close(Handle);
        Handle = -1;
    }
    if (!TempName.isEmpty() && Folder.IsOpen())
        ::unlinkat(Folder.Descriptor(), TempName.constData(), 0);
    TempName.clear();
    Folder = TFolder();
}

FileError OpenForReading(const QString& path, QFile& file) {
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // With AutoCloseHandle the QFile closes the descriptor; only when opening fails is it closed
    // here, and EIO stands for that failure.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

FileError RemoveFolderTree(const QString& path) {
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(QChar('/'))) clean.chop(1);
    const qsizetype slash = clean.lastIndexOf(QChar('/'));
    // The path must contain a separator: "x" and "/" give EINVAL, "/a/b/" gives parent "/a" and
    // name "b", "/a" gives parent "/" and name "a".
    if (slash < 0 || clean == QStringLiteral("/")) return EINVAL;
    TFolder parent;
    const FileError error =
        TFolder::Open(slash == 0 ? QStringLiteral("/") : clean.left(slash), parent);
    if (error != 0) return error;
    const QString name = clean.mid(slash + 1);
    // A link is refused here because RemoveTree would unlink it without complaint.
    if (parent.Entry(name) == TFolder::TEntry::Link) return ELOOP;
    return parent.RemoveTree(name);
}

// ---------------------------------------------------------------- chosen folders, undo

FileError TFolder::OpenResolved(const QString& path, TFolder& folder) {
    if (path.isEmpty()) return ENOENT;
    // realpath resolves every link, the last one included, so the opened folder is the real one.
    char* resolved = ::realpath(Encoded(path).constData(), nullptr);
    if (!resolved) return errno;
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    TFolder opened;
    const FileError error = Open(real, opened);
    if (error != 0) return error;
    // Messages name the folder as the user knows it.
    QString shown = path;
    while (shown.size() > 1 && shown.endsWith(QChar('/'))) shown.chop(1);
    opened.FolderPath = shown;
    folder = std::move(opened);
    return 0;
}

FileError TFolder::MakeFolder(const QString& name, bool& made) const {
    // `made` is true only when this call created the folder; an existing folder succeeds with
    // `made` false, so the caller knows what to remove when undoing.
    made = false;
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    const QByteArray encoded = Encoded(name);
    if (::mkdirat(Handle, encoded.constData(), 0777) == 0) {
        made = true;
        return 0;
    }
    // Repeats the mkdirat through MakeFolderAt, whose EEXIST branch decides whether the existing
    // entry is a folder.
    return MakeFolderAt(Handle, encoded);
}

FileError TFolder::KeepAside(const QString& name, QString& kept) const {
    kept.clear();
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    const QByteArray target = Encoded(name);
    struct stat st {};
    if (::fstatat(Handle, target.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    // Only regular files are kept aside; every other kind of entry gives EISDIR.
    if (!S_ISREG(st.st_mode)) return EISDIR;
    const QByteArray stem = target.left(24);
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QByteArray aside =
            "." + stem + "~kept" +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        // A second name leaves the file where it is; a system without hard
        // links gets it moved instead.
        int result = ::linkat(Handle, target.constData(), Handle, aside.constData(), 0);
        // EEXIST means only that the chosen name is taken, so another is tried; any other link
        // failure falls back to moving the file.
        if (result != 0 && errno != EEXIST)
            result = ::renameat2(Handle, target.constData(), Handle, aside.constData(),
                                 RENAME_NOREPLACE);
        if (result == 0) {
            kept = QFile::decodeName(aside);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    // 32 name collisions in a row end in EEXIST.
    return EEXIST;
}

FileError TFolder::PutBack(const QString& kept, const QString& name) const {
    if (Handle < 0) return EBADF;
    if (!IsPlainName(kept) || !IsPlainName(name)) return EINVAL;
    // Renaming replaces whatever now stands under `name` with the kept file.
    return ::renameat(Handle, Encoded(kept).constData(), Handle, Encoded(name).constData()) == 0
               ? 0
               : errno;
}

FileError TFolder::ReadFile(const QString& name, QByteArray& bytes, qint64 limit) const {
    bytes.clear();
    if (Handle < 0) return EBADF;
    if (!IsPlainName(name)) return EINVAL;
    const int fd =
        ::openat(Handle, Encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FolderOpenError(Handle, Encoded(name));
    struct stat st {};
    FileError error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    std::vector<char> buffer(65536);
    // At most `limit` bytes are read: a longer file returns its first `limit` bytes with success,
    // and a limit of 0 reads nothing.
    while (error == 0 && bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        // The append is capped at what the limit still allows: with a limit of 100000 the second
        // 64 KiB read adds only 34464 bytes.
        bytes.append(buffer.data(), std::min<qint64>(got, limit - bytes.size()));
    }
    ::close(fd);
    // A failure never leaves partial contents behind.
    if (error != 0) bytes.clear();
    return error;
}

}  // namespace platform
