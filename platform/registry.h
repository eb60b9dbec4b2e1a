#pragma once
// The registry store: string values under hive and key paths, kept per user in
// one human-readable INI file (a section per key). Key and value names ignore
// letter case, as in the registry.
#include <QString>
#include <QStringList>

namespace platform {

inline constexpr const char* RegistryDirVariable = "BRIKOLO_REGISTRY_DIR";

inline const QString LocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString CurrentUser = QStringLiteral("HKEY_CURRENT_USER");

class TRegistry {
  public:
    // $BRIKOLO_REGISTRY_DIR/registry.ini, else <XDG data home>/brikolo/registry.ini.
    static QString StoreFile();

    // Empty when the key or the value is missing. RegisteredOwner of the
    // machine's CurrentVersion keys falls back to the account's full name.
    static QString ReadString(const QString& hive, const QString& key, const QString& name);
    static bool KeyExists(const QString& hive, const QString& key);
    static bool WriteString(const QString& hive, const QString& key, const QString& name,
                            const QString& value);
    static bool CreateKey(const QString& hive, const QString& key);
    static bool DeleteValue(const QString& hive, const QString& key, const QString& name);
    static bool DeleteKey(const QString& hive, const QString& key);
    // The key with all its subkeys. A store left without keys is removed.
    static bool DeleteKeyTree(const QString& hive, const QString& key);
    // The names of the key's direct subkeys, in the store's order.
    static QStringList SubKeys(const QString& hive, const QString& key);
};

}  // namespace platform
