/*
 * Both functions split the target path into its folder and last name with OpenFolderOf, open that
 * folder as a TFolder and leave the writing or copying to it, so 0 means done and any other value
 * is the system's error from either step.
 */
#include "platform/savefile.h"

namespace platform {
namespace {

// The folder part of `path` and its last name.
FileError OpenFolderOf(const QString& path, TFolder& folder, QString& name) {
    const qsizetype slash = path.lastIndexOf(QChar('/'));
    name = path.mid(slash + 1);
    // A name with no slash uses the current folder; for /x, left(1) opens "/".
    const QString where = slash < 0 ? QStringLiteral(".") : path.left(slash > 0 ? slash : 1);
    return TFolder::Open(where, folder);
}

}  // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    FileError error = 0;
    return WriteWholeFile(path, bytes, error);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, FileError& error) {
    TFolder folder;
    QString name;
    error = OpenFolderOf(path, folder, name);
    if (error == 0) error = folder.WriteFile(name, bytes);
    return error == 0;
}

FileError CopyWholeFile(const QString& from, const QString& to, TFileKind kind) {
    TFolder folder;
    QString name;
    const FileError error = OpenFolderOf(to, folder, name);
    return error != 0 ? error : folder.CopyFile(from, name, kind);
}

}  // namespace platform
