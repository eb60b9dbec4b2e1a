#pragma once
// Files and folders made, replaced and removed without ever following a
// symbolic link. A folder is opened by itself (O_DIRECTORY | O_NOFOLLOW) and
// every name is worked on relative to it, so a link planted anywhere below the
// folder a caller starts from is never written, renamed or removed through.
// Results are errno values, 0 for success; a link found where a file or a
// folder was to be is ELOOP.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace platform {

using FileError = int;

// The permissions of a new file, before the umask: read and write for all,
// or read, write and run for all.
enum class TFileKind { Data, Program };

// Whether a file must be on the disk before it takes its name. Work files
// that live for one run need not be.
enum class TSync { Durable, Transient };

class TNewFile;

class TFolder {
  public:
    enum class TEntry { Missing, File, Folder, Link, Other };

    TFolder() = default;
    ~TFolder();
    TFolder(TFolder&& other) noexcept;
    TFolder& operator=(TFolder&& other) noexcept;
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    // Opens the folder `path`. A link as its last name is refused; links in
    // the part above it belong to whoever chose the path and are followed.
    static FileError Open(const QString& path, TFolder& folder);
    bool IsOpen() const { return Handle >= 0; }
    int Descriptor() const { return Handle; }
    // The path the folder was opened by, without a trailing separator.
    const QString& Path() const { return FolderPath; }

    // The folder `relative` ("Language" or "Games/Puzzles") inside this one;
    // with `create` the missing levels are made. No level may be a link.
    FileError OpenBeneath(const QString& relative, bool create, TFolder& folder) const;

    // Makes the folder `name` here; a folder already there is fine.
    FileError MakeFolder(const QString& name) const;
    // Replaces or creates the file `name` whole (see TNewFile).
    FileError WriteFile(const QString& name, const QByteArray& bytes,
                        TFileKind kind = TFileKind::Data, TSync sync = TSync::Durable) const;
    // Copies the file `from` to `name` here. Without `replace`, anything
    // already at `name` stays and the copy fails with EEXIST.
    FileError CopyFile(const QString& from, const QString& name, TFileKind kind,
                       bool replace = true, TSync sync = TSync::Durable) const;
    // Removes the entry `name`; a link goes itself, its target stays.
    FileError RemoveFile(const QString& name) const;
    // Removes the folder `name` when it is empty.
    FileError RemoveFolder(const QString& name) const;
    // Removes `name` with everything in it; links inside are removed, never
    // followed.
    FileError RemoveTree(const QString& name) const;
    // Removes everything in this folder; keeps going past failures and gives
    // the first one. `failed` gets the paths that could not go.
    FileError Empty(QStringList* failed = nullptr) const;
    TEntry Entry(const QString& name) const;

    // Opens `path` after following every link in it: the folders a user
    // chooses (an install folder on another disk, a linked applications
    // folder) are theirs to arrange. What lies below is reached through
    // OpenBeneath and never through a link.
    static FileError OpenResolved(const QString& path, TFolder& folder);
    // As MakeFolder; `made` tells whether this call made the folder.
    FileError MakeFolder(const QString& name, bool& made) const;
    // Gives the regular file `name` a second, hidden name in this folder
    // (`kept`) while it stays in place, so that replacing it can be undone
    // with PutBack.
    FileError KeepAside(const QString& name, QString& kept) const;
    // Renames `kept` to `name`, replacing whatever stands there.
    FileError PutBack(const QString& kept, const QString& name) const;
    // The bytes of the regular file `name`, at most `limit` of them; a link,
    // a folder or a FIFO at the name is refused rather than followed or read.
    FileError ReadFile(const QString& name, QByteArray& bytes, qint64 limit) const;

  private:
    friend class TNewFile;
    int Handle = -1;
    QString FolderPath;
};

// A file written whole or not at all: the bytes go to a new temporary file
// (created O_EXCL | O_NOFOLLOW) beside the target, which takes the target's
// name only once everything is written and synced. A link at the target's
// name is never replaced or written through. Dropped without Commit, the
// temporary file goes and the target is untouched.
class TNewFile {
  public:
    TNewFile() = default;
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    FileError Create(const TFolder& folder, const QString& name, TFileKind kind = TFileKind::Data,
                     TSync sync = TSync::Durable);
    // Opens the folder of `path` first (its last name must not be a link).
    FileError Create(const QString& path, TFileKind kind = TFileKind::Data,
                     TSync sync = TSync::Durable);
    // False after any failure; the first failure is kept for Commit.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Gives the file its name. Without `replace`, anything already there
    // stays and Commit fails with EEXIST.
    FileError Commit(bool replace = true);
    void Discard();
    FileError Error() const { return Failure; }

  private:
    TFolder Folder;
    QString Name;
    QByteArray TempName;
    int Handle = -1;
    FileError Failure = 0;
    TSync Sync = TSync::Durable;
};

// Opens `path` for reading by its descriptor: a file open so keeps its size
// and bytes also once its name is deleted (a running program's own file).
FileError OpenForReading(const QString& path, QFile& file);

// Removes the folder `path` with everything in it, never following a link;
// `path` itself must not be one.
FileError RemoveFolderTree(const QString& path);

// True when `name` can stand for one entry of a folder: not empty, not "."
// or "..", no separator, no NUL.
bool IsPlainName(const QString& name);

// The system's text for an error number.
QString ErrorReason(FileError error);

}  // namespace platform
