#include "platform/registry.h"

#include <QStandardPaths>

#include "platform/folders.h"
#include "platform/inifile.h"

namespace platform {
namespace {

// Key paths are kept with backslashes and without leading or trailing ones.
QString Section(const QString& hive, const QString& key) {
    QString k = key;
    k.replace(QChar('/'), QChar('\\'));
    while (k.startsWith(QChar('\\'))) k.remove(0, 1);
    while (k.endsWith(QChar('\\'))) k.chop(1);
    return hive + QChar('\\') + k;
}

// A key with no values is kept as a section with this marker entry.
const QString KeyMarker = QStringLiteral("@key");

}  // namespace

QString TRegistry::StoreFile() {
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
    if (name.compare(KeyMarker, Qt::CaseInsensitive) == 0) return false;
    TIniFile store(StoreFile());
    if (!store.ReadOk()) return false;
    return store.SetValue(Section(hive, key), name, value) && store.Save();
}

bool TRegistry::CreateKey(const QString& hive, const QString& key) {
    TIniFile store(StoreFile());
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    if (store.ContainsSection(section)) return true;
    return store.SetValue(section, KeyMarker, QString()) && store.Save();
}

bool TRegistry::DeleteValue(const QString& hive, const QString& key, const QString& name) {
    TIniFile store(StoreFile());
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    if (!store.Contains(section, name)) return true;
    store.RemoveKey(section, name);
    // An emptied key keeps its marker, so it still exists.
    if (store.Keys(section).isEmpty() && !store.SetValue(section, KeyMarker, QString()))
        return false;
    return store.Save();
}

bool TRegistry::DeleteKey(const QString& hive, const QString& key) {
    TIniFile store(StoreFile());
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    if (!store.ContainsSection(section)) return true;
    store.RemoveSection(section);
    return store.Save();
}

bool TRegistry::DeleteKeyTree(const QString& hive, const QString& key) {
    TIniFile store(StoreFile());
    if (!store.ReadOk()) return false;
    const QString section = Section(hive, key);
    const QString prefix = section + QChar('\\');
    bool changed = false;
    for (const QString& s : store.Sections())
        if (s.compare(section, Qt::CaseInsensitive) == 0 ||
            s.startsWith(prefix, Qt::CaseInsensitive)) {
            store.RemoveSection(s);
            changed = true;
        }
    return !changed || store.Save();
}

}  // namespace platform
