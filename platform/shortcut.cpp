/*
 * Builds freedesktop desktop entries, directory entries and merged menu files as text, and writes
 * or removes them only when they carry this program's owner line. DesktopEntryText quotes the
 * command through DesktopExecLine and escapes every value through DesktopEscape; OwnerLine marks
 * the file and WrittenFor later finds that mark, so SaveOwnedFile and RemoveOwnedFile leave files
 * written by others alone. A group menu is a .menu file in the merged menus folder plus a
 * .directory file, both named from one stem, and RemoveGroupMenu deletes the pair.
 */
#include "platform/shortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

#include "platform/savefile.h"

namespace platform {

QString DesktopExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    arg.replace(QChar('%'), QStringLiteral("%%"));
    bool quote = arg.isEmpty();
    for (const QChar c : arg)
        if (reserved.contains(c)) quote = true;
    if (!quote) return arg;
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QChar('"') || c == QChar('`') || c == QChar('$') || c == QChar('\\'))
            out += QChar('\\');
        out += c;
    }
    return out + QChar('"');
}

QString DesktopExecLine(const QString& target, const QStringList& arguments) {
    QStringList parts{DesktopExecArgument(target)};
    for (const QString& a : arguments) parts << DesktopExecArgument(a);
    return parts.join(QChar(' '));
}

// Escapes a string value: backslash, newline, CR and tab become two-character sequences, and only
// a leading space becomes \s, so readers do not trim it.
QString DesktopEscape(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QChar('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QChar('\n'))
            out += QStringLiteral("\\n");
        else if (c == QChar('\r'))
            out += QStringLiteral("\\r");
        else if (c == QChar('\t'))
            out += QStringLiteral("\\t");
        else if (c == QChar(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// Owner "A-B c" gives X-Brikolo-Product=A%2DB%20c.
QString OwnerLine(const QString& owner) {
    // Percent-encoded, "-" included: the same line fits a desktop entry and
    // an XML comment, which must not hold "--".
    return QStringLiteral("X-Brikolo-Product=") +
           QString::fromLatin1(QUrl::toPercentEncoding(owner, QByteArray(), "-"));
}

// The mark counts only as a whole trimmed line, bare as in a desktop entry or wrapped as an XML
// comment as in a .menu file; an empty owner never matches, so no unmarked file is ever claimed.
bool WrittenFor(const QByteArray& bytes, const QString& owner) {
    if (owner.isEmpty()) return false;
    const QString wanted = OwnerLine(owner);
    const QString comment = QStringLiteral("<!-- ") + wanted + QStringLiteral(" -->");
    for (const QString& line : QString::fromUtf8(bytes).split(QChar('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed == wanted || trimmed == comment) return true;
    }
    return false;
}

QByteArray DesktopEntryText(const TShellLink& link) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEscape(link.Name) + QChar('\n');
    // A comment that only repeats the name tells nothing.
    if (!link.Description.isEmpty() &&
        link.Description.compare(link.Name, Qt::CaseInsensitive) != 0)
        text += QStringLiteral("Comment=") + DesktopEscape(link.Description) + QChar('\n');
    // The quoted command is escaped again as a string value, so "a\$b" is stored as "a\\$b", the
    // two levels of escaping Exec values take.
    text += QStringLiteral("Exec=") + DesktopEscape(DesktopExecLine(link.Target, link.Arguments)) +
            QChar('\n');
    if (!link.WorkingFolder.isEmpty())
        text += QStringLiteral("Path=") + DesktopEscape(link.WorkingFolder) + QChar('\n');
    if (!link.IconPath.isEmpty())
        text += QStringLiteral("Icon=") + DesktopEscape(link.IconPath) + QChar('\n');
    // The list ends with a semicolon, as desktop entry lists must.
    if (!link.Categories.isEmpty())
        text += QStringLiteral("Categories=") + link.Categories.join(QChar(';')) + QChar(';') +
                QChar('\n');
    text += QStringLiteral("Terminal=false\n");
    if (!link.Owner.isEmpty()) text += OwnerLine(link.Owner) + QChar('\n');
    return text.toUtf8();
}

FileError SaveShellLink(const TShellLink& link, const TFolder& folder, const QString& fileName) {
    return folder.WriteFile(fileName, DesktopEntryText(link), TFileKind::Program);
}

// A path with no slash also opens "/" and uses the whole path as the name.
bool SaveShellLink(const TShellLink& link, const QString& file) {
    const qsizetype slash = file.lastIndexOf(QChar('/'));
    TFolder folder;
    if (TFolder::Open(slash <= 0 ? QStringLiteral("/") : file.left(slash), folder) != 0)
        return false;
    return SaveShellLink(link, folder, file.mid(slash + 1)) == 0;
}

// Levels Games and Puzzle with pz.desktop give Games-Puzzle-pz.desktop, the id the menu file
// refers to.
QString DesktopFileId(const QStringList& groupLevels, const QString& fileName) {
    QStringList parts = groupLevels;
    parts << fileName;
    return parts.join(QChar('-'));
}

QString DesktopDirectoriesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/desktop-directories");
}

QString MergedMenusFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/menus/applications-merged");
}

QByteArray DirectoryEntryText(const TGroupMenu& menu) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Directory\nVersion=1.0\nName=") +
                   DesktopEscape(menu.Title) + QChar('\n');
    if (!menu.Owner.isEmpty()) text += OwnerLine(menu.Owner) + QChar('\n');
    return text.toUtf8();
}

QByteArray MergedMenuText(const TGroupMenu& menu) {
    auto xml = [](const QString& text) { return text.toHtmlEscaped(); };
    QString files;
    for (const QString& entry : menu.EntryFiles)
        files += QStringLiteral("      <Filename>%1</Filename>\n")
                     .arg(xml(DesktopFileId(menu.GroupLevels, entry)));
    // The same list indented two more spaces for the Include block: each line after a newline goes
    // from six spaces to eight, and the first line, with no newline before it, is widened on its
    // own.
    QString inner = files;
    inner.replace(QStringLiteral("\n      <"), QStringLiteral("\n        <"));
    if (inner.startsWith(QStringLiteral("      <"))) inner.prepend(QStringLiteral("  "));
    // Menus of one name merge, so one group shared by several programs
    // stays one submenu.
    const QString name = menu.GroupLevels.join(QChar('-'));
    // The entries are excluded from the plain Games menu and included in the group's submenu, so
    // each shows once, inside the group.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n") +
            (menu.Owner.isEmpty()
                 ? QString()
                 : QStringLiteral("<!-- ") + OwnerLine(menu.Owner) + QStringLiteral(" -->\n")) +
            QStringLiteral("<Menu>\n"
                           "  <Name>Applications</Name>\n"
                           "  <Menu>\n"
                           "    <Name>Games</Name>\n"
                           "    <Exclude>\n") +
            files +
            QStringLiteral("    </Exclude>\n"
                           "    <Menu>\n"
                           "      <Name>%1</Name>\n"
                           "      <Directory>%2</Directory>\n"
                           "      <Include>\n")
                .arg(xml(name), xml(menu.FileStem + QStringLiteral(".directory"))) +
            inner +
            QStringLiteral("      </Include>\n"
                           "    </Menu>\n"
                           "  </Menu>\n"
                           "</Menu>\n"))
        .toUtf8();
}

// The value of the first line starting exactly with Exec=, with its escapes left in; a trailing CR
// is dropped for CRLF files. Empty when there is none.
QString DesktopExecValue(const QByteArray& bytes) {
    for (const QString& line : QString::fromUtf8(bytes).split(QChar('\n'))) {
        QString l = line;
        if (l.endsWith(QChar('\r'))) l.chop(1);
        if (l.startsWith(QStringLiteral("Exec="))) return l.mid(5);
    }
    return {};
}

// An existing entry is replaced only when reading it, with a limit of 1 << 20 bytes, succeeds and
// it carries the owner's mark or alsoOurs accepts it; a link gives ELOOP, anything else EEXIST.
// The old file is first moved aside under the name returned in kept, so a failed write can put it
// back.
FileError SaveOwnedFile(const TFolder& folder, const QString& name, const QByteArray& bytes,
                        const QString& owner, TFileKind kind, QString& kept,
                        const std::function<bool(const QByteArray&)>& alsoOurs) {
    kept.clear();
    const bool replace = folder.Entry(name) != TFolder::TEntry::Missing;
    if (replace) {
        QByteArray earlier;
        // Anything but a regular file is refused by the read; a file of
        // someone else's by its missing owner line.
        const FileError read = folder.ReadFile(name, earlier, 1 << 20);
        if (read == ELOOP) return ELOOP;
        if (read != 0 || !(WrittenFor(earlier, owner) || (alsoOurs && alsoOurs(earlier))))
            return EEXIST;
        // A failure to move the old file aside returns before anything new is created.
        if (const FileError error = folder.KeepAside(name, kept); error != 0) return error;
    }
    TNewFile file;
    FileError error = file.Create(folder, name, kind);
    if (error == 0) {
        file.Write(bytes);
        // A name taken meanwhile is not replaced unless it was the owner's.
        error = file.Commit(replace);
    }
    // On any failure the old file returns to its name and kept is cleared; after success kept
    // still names the file set aside.
    if (error != 0 && !kept.isEmpty()) {
        folder.PutBack(kept, name);
        kept.clear();
    }
    return error;
}

FileError RemoveOwnedFile(const TFolder& folder, const QString& name, const QString& owner,
                          const std::function<bool(const QByteArray&)>& alsoOurs) {
    QByteArray bytes;
    const FileError read = folder.ReadFile(name, bytes, 1 << 20);
    if (read == ENOENT) return ENOENT;
    // ENOENT and ELOOP pass through, and every other read failure becomes EEXIST, like a foreign
    // file, so callers can tell missing, linked and foreign files from a failed removal.
    if (read != 0) return read == ELOOP ? ELOOP : EEXIST;
    if (!WrittenFor(bytes, owner) && !(alsoOurs && alsoOurs(bytes))) return EEXIST;
    return folder.RemoveFile(name);
}

namespace {

FileError RemoveMenuFile(const QString& folderPath, const QString& name, const QString& owner,
                         QString* failedPath) {
    TFolder folder;
    FileError error = TFolder::OpenResolved(folderPath, folder);
    if (error == 0) error = RemoveOwnedFile(folder, name, owner);
    // Gone already, or someone else's: nothing of ours is left there.
    if (error == ENOENT || error == EEXIST) return 0;
    if (error != 0 && failedPath) *failedPath = folderPath + QChar('/') + name;
    return error;
}

}  // namespace

FileError RemoveGroupMenu(const QString& fileStem, const QString& owner, QString* failedPath) {
    // A stem IsPlainName rejects gets EINVAL before any folder is opened.
    if (!IsPlainName(fileStem)) return EINVAL;
    const FileError first =
        RemoveMenuFile(MergedMenusFolder(), fileStem + QStringLiteral(".menu"), owner, failedPath);
    const FileError second = RemoveMenuFile(
        DesktopDirectoriesFolder(), fileStem + QStringLiteral(".directory"), owner, failedPath);
    // Both files are tried even when the first fails; the .menu file's error is reported ahead of
    // the .directory file's.
    return first != 0 ? first : second;
}

}  // namespace platform
