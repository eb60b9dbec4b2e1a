/*
 * Tests a registry emulation kept in an INI file, and the special-folder helpers that share its
 * environment. Each test points XDG_DATA_HOME and the store's variable into a fresh temporary
 * folder, so the store's place is known and real user data is never touched. Key paths and value
 * names ignore letter case, the two root keys stay apart, and each key is an INI section named by
 * root and path. Removing the last key deletes the store file but keeps its folder; a link at the
 * folder is followed, a link at the file is refused.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"

using platform::TRegistry;

namespace {

class EnvTest : public ::testing::Test {
  protected:
    // The Windows-folder variable is unset so WindowsFolder falls back to its default under the
    // data folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv(platform::RegistryDirVariable, dir.filePath(QStringLiteral("reg")).toUtf8());
        qunsetenv(platform::WindowsDirVariable);
    }
    // The variables are unset rather than restored to any value they held before the test.
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv(platform::RegistryDirVariable);
    }
    QTemporaryDir dir;
};

const QString kKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

}  // namespace

// The store file lies at registry.ini in the overridden folder; before any write the key does not
// exist and reads return empty.
TEST_F(EnvTest, RegistryValuesLiveInTheOverriddenStore) {
    EXPECT_EQ(TRegistry::StoreFile(), dir.filePath(QStringLiteral("reg/registry.ini")));
    EXPECT_FALSE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    EXPECT_TRUE(
        TRegistry::ReadString(platform::LocalMachine, kKey, QStringLiteral("Path")).isEmpty());
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine, kKey, QStringLiteral("Path"),
                                       QStringLiteral("/home/x/Games/")));
    // Key path and value name are matched ignoring letter case, but a value under LocalMachine is
    // not seen under CurrentUser.
    EXPECT_TRUE(TRegistry::KeyExists(platform::LocalMachine, kKey.toLower()));
    EXPECT_EQ(TRegistry::ReadString(platform::LocalMachine, kKey.toUpper(), QStringLiteral("path")),
              QStringLiteral("/home/x/Games/"));
    EXPECT_TRUE(
        TRegistry::ReadString(platform::CurrentUser, kKey, QStringLiteral("Path")).isEmpty());
    // human-readable: one section per key
    EXPECT_EQ(platform::TIniFile(TRegistry::StoreFile())
                  .Value(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kKey, QStringLiteral("Path")),
              QStringLiteral("/home/x/Games/"));
    // Deleting the only value keeps the key; deleting the key removes it, and CreateKey makes a
    // key with no values that still exists.
    ASSERT_TRUE(TRegistry::DeleteValue(platform::LocalMachine, kKey, QStringLiteral("Path")));
    EXPECT_TRUE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    ASSERT_TRUE(TRegistry::DeleteKey(platform::LocalMachine, kKey));
    EXPECT_FALSE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    ASSERT_TRUE(TRegistry::CreateKey(platform::CurrentUser, QStringLiteral("Empty\\Key")));
    EXPECT_TRUE(TRegistry::KeyExists(platform::CurrentUser, QStringLiteral("Empty\\Key")));
}

// SubKeys lists direct children once each: "Kubo" appears though only "Kubo\Deep" holds a value,
// while the CurrentUser key "Other" does not.
TEST_F(EnvTest, SubKeysAndAStoreLeftWithoutKeys) {
    const QString uninstall =
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine, kKey, QStringLiteral("Path"),
                                       QStringLiteral("/a/")));
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine,
                                       uninstall + QStringLiteral("\\Kubo\\Deep"),
                                       QStringLiteral("x"), QStringLiteral("y")));
    ASSERT_TRUE(TRegistry::WriteString(platform::CurrentUser, uninstall + QStringLiteral("\\Other"),
                                       QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_EQ(TRegistry::SubKeys(platform::LocalMachine, uninstall),
              (QStringList{QStringLiteral("Brikolo"), QStringLiteral("Kubo")}));
    EXPECT_EQ(TRegistry::SubKeys(platform::LocalMachine, kKey), QStringList{});
    ASSERT_TRUE(TRegistry::DeleteKeyTree(platform::CurrentUser, uninstall));
    ASSERT_TRUE(
        TRegistry::DeleteKeyTree(platform::LocalMachine, uninstall + QStringLiteral("\\Kubo")));
    // The store file stays while kKey still holds a value.
    EXPECT_TRUE(QFile::exists(TRegistry::StoreFile()));
    // The last key gone, no empty store is left behind.
    ASSERT_TRUE(TRegistry::DeleteKeyTree(platform::LocalMachine, kKey));
    EXPECT_FALSE(QFile::exists(TRegistry::StoreFile()));
    // The store's folder remains after its file is deleted.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("reg"))).exists());
}

// "reg" is a link to "elsewhere"; the write goes through it, and removing the last key deletes the
// file in the link's target while the link stays.
TEST_F(EnvTest, TheStoresFolderMayBeALinkItsFileMayNot) {
    QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            dir.filePath(QStringLiteral("reg"))));
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine, kKey, QStringLiteral("Path"),
                                       QStringLiteral("/a/")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("reg"))).isSymLink());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("elsewhere/registry.ini"))));
    ASSERT_TRUE(TRegistry::DeleteKeyTree(platform::LocalMachine, kKey));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere/registry.ini"))));

    // A link at the file's own name is neither written through nor removed.
    QFile victim(dir.filePath(QStringLiteral("victim")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("the victim's bytes");
    victim.close();
    ASSERT_TRUE(
        QFile::link(victim.fileName(), dir.filePath(QStringLiteral("elsewhere/registry.ini"))));
    // Once registry.ini is a link to another file, the write fails and the linked file keeps its
    // bytes.
    EXPECT_FALSE(TRegistry::WriteString(platform::LocalMachine, kKey, QStringLiteral("Path"),
                                        QStringLiteral("/a/")));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("the victim's bytes"));
}

// The expected name comes from getent: the fifth colon field of the passwd line, up to its first
// comma, trimmed. RegisteredOwner reads that name until a stored value replaces it;
// RegisteredOrganization reads empty.
TEST_F(EnvTest, RegisteredOwnerIsTheAccountsFullName) {
    QProcess getent;
    getent.start(QStringLiteral("getent"), {QStringLiteral("passwd"), QString::number(getuid())});
    ASSERT_TRUE(getent.waitForFinished());
    const QString gecos =
        QString::fromUtf8(getent.readAllStandardOutput()).trimmed().section(QChar(':'), 4, 4);
    const QString expected = gecos.section(QChar(','), 0, 0).trimmed();
    EXPECT_EQ(platform::FullUserName(), expected);
    const QString nt = QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    EXPECT_EQ(TRegistry::ReadString(platform::LocalMachine, nt, QStringLiteral("RegisteredOwner")),
              expected);
    EXPECT_TRUE(
        TRegistry::ReadString(platform::LocalMachine, nt, QStringLiteral("RegisteredOrganization"))
            .isEmpty());
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine, nt,
                                       QStringLiteral("RegisteredOwner"),
                                       QStringLiteral("Stored Owner")));
    EXPECT_EQ(TRegistry::ReadString(platform::LocalMachine, nt, QStringLiteral("RegisteredOwner")),
              QStringLiteral("Stored Owner"));
}

// With no override, WindowsFolder lies under the data folder and ProgramsFolder is its
// "applications"; an override with a trailing slash comes back without it. TempFolder follows
// TMPDIR only when that folder exists, else "/tmp".
TEST_F(EnvTest, SpecialFolders) {
    EXPECT_EQ(platform::WindowsFolder(), dir.filePath(QStringLiteral("data/brikolo/windows")));
    EXPECT_EQ(platform::ProgramsFolder(), dir.filePath(QStringLiteral("data/applications")));
    qputenv(platform::WindowsDirVariable, dir.filePath(QStringLiteral("win/")).toUtf8());
    EXPECT_EQ(platform::WindowsFolder(), dir.filePath(QStringLiteral("win")));
    qunsetenv(platform::WindowsDirVariable);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    EXPECT_EQ(platform::TempFolder(), dir.path());
    qputenv("TMPDIR", dir.filePath(QStringLiteral("missing")).toUtf8());
    EXPECT_EQ(platform::TempFolder(), QStringLiteral("/tmp"));
    // TMPDIR is put back; an empty former value is treated as unset.
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}
