#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"

using platform::TRegistry;

namespace {

class EnvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv(platform::RegistryDirVariable, dir.filePath(QStringLiteral("reg")).toUtf8());
        qunsetenv(platform::WindowsDirVariable);
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv(platform::RegistryDirVariable);
    }
    QTemporaryDir dir;
};

const QString kKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

}  // namespace

TEST_F(EnvTest, RegistryValuesLiveInTheOverriddenStore) {
    EXPECT_EQ(TRegistry::StoreFile(), dir.filePath(QStringLiteral("reg/registry.ini")));
    EXPECT_FALSE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    EXPECT_TRUE(
        TRegistry::ReadString(platform::LocalMachine, kKey, QStringLiteral("Path")).isEmpty());
    ASSERT_TRUE(TRegistry::WriteString(platform::LocalMachine, kKey, QStringLiteral("Path"),
                                       QStringLiteral("/home/x/Games/")));
    EXPECT_TRUE(TRegistry::KeyExists(platform::LocalMachine, kKey.toLower()));
    EXPECT_EQ(TRegistry::ReadString(platform::LocalMachine, kKey.toUpper(), QStringLiteral("path")),
              QStringLiteral("/home/x/Games/"));
    EXPECT_TRUE(
        TRegistry::ReadString(platform::CurrentUser, kKey, QStringLiteral("Path")).isEmpty());
    // human-readable: one section per key
    EXPECT_EQ(platform::TIniFile(TRegistry::StoreFile())
                  .Value(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kKey, QStringLiteral("Path")),
              QStringLiteral("/home/x/Games/"));
    ASSERT_TRUE(TRegistry::DeleteValue(platform::LocalMachine, kKey, QStringLiteral("Path")));
    EXPECT_TRUE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    ASSERT_TRUE(TRegistry::DeleteKey(platform::LocalMachine, kKey));
    EXPECT_FALSE(TRegistry::KeyExists(platform::LocalMachine, kKey));
    ASSERT_TRUE(TRegistry::CreateKey(platform::CurrentUser, QStringLiteral("Empty\\Key")));
    EXPECT_TRUE(TRegistry::KeyExists(platform::CurrentUser, QStringLiteral("Empty\\Key")));
}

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
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}
