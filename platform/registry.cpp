/*
 * Keeps a registry-like tree of string values in one INI file, each key path turned by Section
 * into a section named hive\key. Readers open the store file directly; every writer loads it
 * through WritableStore, checks that it was read, changes it and saves it whole, so each call is
 * its own read-modify-write of the file. A key without values lives on as a section holding the
 * @key marker, and deleting keys removes the file once no section is left.
 */
#include "platform/registry.h"

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

#include "platform/fileops.h"
#include "platform/folders.h"
#include "platform/inifile.h"

namespace platform {
namespace {

// Key paths are kept with backslashes and without leading or trailing ones.
QString Section(const QString& hive, const QString& key) {
    // HKEY_CURRENT_USER with key "/Software/Game/" becomes HKEY_CURRENT_USER\Software\Game; an
    // empty key gives the hive followed by one backslash.
    QString k = key;
    k.replace(QChar('/'), QChar('\\'));
    while (k.startsWith(QChar('\\'))) k.remove(0, 1);
    while (k.endsWith(QChar('\\'))) k.chop(1);
    return hive + QChar('\\') + k;
}

// A key with no values is kept as a section with this marker entry.
const QString KeyMarker = QStringLiteral("@key");

// The store as it is written: a link in the path of its folder is the
// user's arrangement and is followed; one at the file's own name is not.
TIniFile WritableStore() {
    const QString file = TRegistry::StoreFile();
    const qsizetype slash = file.lastIndexOf(QChar('/'));
    // mid(slash) keeps the slash, so the resolved folder is joined to "/registry.ini" unchanged.
    return TIniFile(ResolvedPath(file.left(slash)) + file.mid(slash));
}

// A store without keys is no file at all, so that removing the last entry
// leaves nothing behind.
bool SaveOrRemove(TIniFile& store) {
    if (!store.Sections().isEmpty()) return store.Save();
    const QString& file = store.Path();
    const qsizetype slash = file.lastIndexOf(QChar('/'));
    TFolder folder;
    // max with 1 keeps a file directly under / from giving an empty folder path; a file already
    // gone (ENOENT) counts as removed.
    FileError error = TFolder::Open(file.left(std::max<qsizetype>(slash, 1)), folder);
    if (error == 0) error = folder.RemoveFile(file.mid(slash + 1));
    return error == 0 || error == ENOENT;
}

}  // namespace

QString TRegistry::StoreFile() {
    // An empty variable counts as unset.
    const QString over = qEnvironmentVariable(RegistryDirVariable);
    const QString dir =
        !over.isEmpty() ? over
                        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/brikolo");
    return dir + QStringLiteral("/registry.ini");
}

QString TRegistry::ReadString(const QString& hive, const QString& key, const QString& name) {
    const TIniFile store(StoreFile());
    const QString section = Section(hive, key);
    // A stored value, even an empty one, takes precedence over the RegisteredOwner fallback.
    if (store.Contains(section, name)) return store.Value(section, name);
    if (hive.compare(LocalMachine, Qt::CaseInsensitive) == 0 &&
        name.compare(QStringLiteral("RegisteredOwner"), Qt::CaseInsensitive) == 0 &&
        (section.compare(
             Section(hive, QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")),
             Qt::CaseInsensitive) == 0 ||
         section.compare(
             Section(hive, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion")),
             Qt::CaseInsensitive) == 0))
        return FullUserName();
    return QString();
}

bool TRegistry::KeyExists(const QString& hive, const QString& key) {
    return TIniFile(StoreFile()).ContainsSection(Section(hive, key));
}

bool TRegistry::WriteString(const QString& hive, const QString& key, const QString& name,
                            const QString& value) {
    // A value named like the marker, in any letter case, is refused, since it would be taken for
    // the key's own entry.
    if (name.compare(KeyMarker, Qt::CaseInsensitive) == 0) return false;
    TIniFile store = WritableStore();
    // Each writer checks ReadOk before changing anything, so a store that failed to load is never
    // saved over.
    if (!store.ReadOk()) return false;
    return store.SetValue(Section(hive, key), name, value) && store.Save();
}

bool TRegistry::CreateKey(const QString& hive, const QString& key) {
    TIniFile store = WritableStore();
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    // An existing key is left as it is, with nothing saved.
    if (store.ContainsSection(section)) return true;
    return store.SetValue(section, KeyMarker, QString()) && store.Save();
}

bool TRegistry::DeleteValue(const QString& hive, const QString& key, const QString& name) {
    TIniFile store = WritableStore();
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    // A missing value counts as already deleted.
    if (!store.Contains(section, name)) return true;
    store.RemoveKey(section, name);
    // An emptied key keeps its marker, so it still exists.
    if (store.Keys(section).isEmpty() && !store.SetValue(section, KeyMarker, QString()))
        return false;
    return store.Save();
}

bool TRegistry::DeleteKey(const QString& hive, const QString& key) {
    TIniFile store = WritableStore();
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    if (!store.ContainsSection(section)) return true;
    // Only this key's own section goes; sections of its subkeys stay, which DeleteKeyTree is for.
    store.RemoveSection(section);
    return SaveOrRemove(store);
}

bool TRegistry::DeleteKeyTree(const QString& hive, const QString& key) {
    TIniFile store = WritableStore();
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    // The trailing backslash keeps siblings that merely share a prefix out: deleting Game removes
    // Game and Game\Saves but not GameData.
    const QString prefix = section + QChar('\\');
    bool changed = false;
    for (const QString& s : store.Sections())
        if (s.compare(section, Qt::CaseInsensitive) == 0 ||
            s.startsWith(prefix, Qt::CaseInsensitive)) {
            store.RemoveSection(s);
            changed = true;
        }
    // When nothing matched, nothing is saved and the call succeeds.
    return !changed || SaveOrRemove(store);
}

QStringList TRegistry::SubKeys(const QString& hive, const QString& key) {
    const QString prefix = Section(hive, key) + QChar('\\');
    QStringList names;
    for (const QString& s : TIniFile(StoreFile()).Sections()) {
        if (!s.startsWith(prefix, Qt::CaseInsensitive)) continue;
        // Only the first level below the key is taken, so a lone section Soft\A\B still makes A a
        // subkey of Soft; names differing only in case are listed once, in their first spelling.
        const QString name = s.mid(prefix.size()).section(QChar('\\'), 0, 0);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

}  // namespace platform
