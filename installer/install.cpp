/*
 * Helpers shared by the installation and the uninstaller that write nothing to disk. They turn
 * package list entries and program group names into paths, name the menu entries, find the
 * Programs folder and the folders an installation writes in, decide whether a product folder may
 * be emptied, quote paths for a command line, and format failure texts. Fields treats backslashes
 * and slashes alike, and NoSlash trims trailing slashes, so the joined paths never double a
 * separator.
 */
#include "installer/install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "installer/archive.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace brikolo::installer {

namespace {
// Backslashes become slashes first so one split handles both. Empty fields stay in the result
// ("a//b" gives "a", "", "b"), and each caller rejects or drops them.
QStringList Fields(const QString& text) {
    QString t = text;
    t.replace(QChar('\\'), QChar('/'));
    return t.split(QChar('/'));
}

// The size check keeps a lone "/" so the root never becomes empty; "/opt//" gives "/opt".
QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}
}  // namespace

// Unlike GroupLevels, one field failing IsBareFileName rejects the whole entry rather than being
// dropped. Example: "\Language\russian.lng" loses its first character, splits into "Language" and
// "russian.lng" and joins to "Language/russian.lng". An entry of one character, or one not
// starting with a separator, gives empty.
QString EntryRelative(const QString& entry) {
    if (entry.size() < 2) return {};
    if (entry[0] != QChar('\\') && entry[0] != QChar('/')) return {};
    const QStringList fields = Fields(entry.mid(1));
    for (const QString& f : fields)
        if (!IsBareFileName(f)) return {};
    return fields.join(QChar('/'));
}

QString EntryPath(const QString& folder, const QString& entry) {
    const QString relative = EntryRelative(entry);
    if (folder.isEmpty() || relative.isEmpty()) return {};
    return NoSlash(folder) + QChar('/') + relative;
}

QStringList GroupLevels(const QString& group) {
    QStringList levels;
    for (const QString& f : Fields(group))
        if (IsBareFileName(f)) levels << f;
    return levels;
}

// With no usable level the result is the Programs folder itself, without a trailing slash.
QString GroupFolder(const QString& programs, const QString& group) {
    QString path = NoSlash(programs);
    for (const QString& level : GroupLevels(group)) path += QChar('/') + level;
    return path;
}

QString GroupMenuStem(const QString& product, const QString& group) {
    const QStringList levels = GroupLevels(group);
    if (levels.isEmpty()) return {};
    // Example: product "Cubes" with group "Games\Logic" gives "Cubes-Games-Logic".
    return product + QChar('-') + levels.join(QChar('-'));
}

QString GameEntryName(const QString& product) {
    return product + QStringLiteral(".desktop");
}

QString UninstallEntryName(const QString& product) {
    return product + QStringLiteral("-uninstall.desktop");
}

bool IsGroupName(const QString& group) {
    if (group.trimmed().isEmpty() || group == QStringLiteral(".") || group == QStringLiteral(".."))
        return false;
    for (const QChar c : group)
        if (c == QChar('/') || c == QChar('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString ProgramIconRelative(const QStringList& fileList, const QString& exeName) {
    QString wanted = ExeRelativePath(exeName) + QStringLiteral(".png");
    for (const QString& entry : fileList)
        if (EntryRelative(entry) == wanted) return wanted;
    return {};
}

QStringList InstallationRoots(const QString& windowsFolder, const QString& programsFolder) {
    // The registry store's folder is the store file's path up to its last slash. Empty roots, such
    // as a platform query with no answer, are removed.
    const QString store = platform::TRegistry::StoreFile();
    QStringList roots = {NoSlash(windowsFolder), programsFolder,
                         platform::DesktopDirectoriesFolder(), platform::MergedMenusFolder(),
                         store.left(store.lastIndexOf(QChar('/')))};
    roots.removeAll(QString());
    return roots;
}

QString LookUpProgramsFolder() {
    QString programs = platform::ProgramsFolder();
    // Falls back to the per-user shell-folder values, the NT key first; empty when none answers.
    if (programs.isEmpty())
        programs = platform::TRegistry::ReadString(
            platform::CurrentUser,
            QStringLiteral(
                "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Explorer\\Shell Folders"),
            QStringLiteral("Programs"));
    if (programs.isEmpty())
        programs = platform::TRegistry::ReadString(
            platform::CurrentUser,
            QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
            QStringLiteral("Programs"));
    return programs;
}

QString ExeRelativePath(const QString& exeName) {
    return Fields(exeName).join(QChar('/'));
}

QString ExeFolderPart(const QString& exeName) {
    // The split always yields at least one field, so there is a last one to remove: "bin\cubes"
    // gives "bin", and "cubes" gives empty.
    QStringList fields = Fields(exeName);
    fields.removeLast();
    return fields.join(QChar('/'));
}

bool IsRemovableProductFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
    const QString clean = QDir::cleanPath(folder);
    // Any path that cleaning would change, such as "/opt/../x" or "/opt//x", is refused, and so is
    // the root.
    if (clean != NoSlash(folder) || clean == QStringLiteral("/")) return false;
    const QString home = QDir::cleanPath(QDir::homePath());
    // The home folder and each folder above it are refused: with home "/home/u", both "/home/u"
    // and "/home" fail.
    if (clean == home || home.startsWith(clean + QChar('/'))) return false;
    return !QFileInfo(clean).isSymLink();
}

QString CommandLineArgument(const QString& path) {
    static const QString special = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`[]{}!");
    // An empty path is quoted so it stays an argument. Inside double quotes only ", \, $ and `
    // keep a meaning, so only they are escaped: a b$ becomes "a b\$".
    bool quote = path.isEmpty();
    for (const QChar c : path)
        if (special.contains(c)) quote = true;
    if (!quote) return path;
    QString out = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QChar('"') || c == QChar('\\') || c == QChar('$') || c == QChar('`'))
            out += QChar('\\');
        out += c;
    }
    return out + QChar('"');
}

QString ErrorText(const QString& prefix, int code) {
    QString p = prefix;
    // Prefix "Error:" with code 5 gives "Error: 5", not "Error:: 5".
    if (p.endsWith(QChar(':'))) p.chop(1);
    return p + QStringLiteral(": ") + QString::number(code);
}

QString FailureLine(const QString& prefix, int code, const QString& what) {
    return ErrorText(prefix, code) + QChar(' ') + what;
}

QString Shortened(const QString& text, int limit) {
    if (text.size() <= limit) return text;
    // With the default limit of 120, half is 59, so the first 59 characters, an ellipsis and the
    // last 60 make exactly 120.
    const int half = (limit - 1) / 2;
    return text.left(half) + QChar(0x2026) + text.right(limit - 1 - half);
}

QString ProgramAsStarted(const char* argv0) {
    const QString started = QFile::decodeName(argv0);
    // A name with a slash was started by path and is resolved against the current folder. A bare
    // name was found through the search path, so the system's own answer is used, or the name as
    // typed if there is none.
    if (started.contains(QChar('/')))
        return QDir::cleanPath(QDir::current().absoluteFilePath(started));
    const QString running = QCoreApplication::applicationFilePath();
    return running.isEmpty() ? started : running;
}

}  // namespace brikolo::installer
