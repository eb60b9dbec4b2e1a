#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/registry.h"

using platform::Registry;

namespace {

class EnvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv(platform::kRegistryDirVariable, dir.filePath(QStringLiteral("reg")).toUtf8());
        qunsetenv(platform::kWindowsDirVariable);
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv(platform::kRegistryDirVariable);
    }
    QTemporaryDir dir;
};

const QString kKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brikolo");

}  // namespace

TEST_F(EnvTest, RegistryValuesLiveInTheOverriddenStore) {
    EXPECT_EQ(Registry::StoreFile(), dir.filePath(QStringLiteral("reg/registry.ini")));
    EXPECT_FALSE(Registry::KeyExists(platform::kLocalMachine, kKey));
    EXPECT_TRUE(
        Registry::ReadString(platform::kLocalMachine, kKey, QStringLiteral("Path")).isEmpty());
    ASSERT_TRUE(Registry::WriteString(platform::kLocalMachine, kKey, QStringLiteral("Path"),
                                      QStringLiteral("/home/x/Games/")));
    EXPECT_TRUE(Registry::KeyExists(platform::kLocalMachine, kKey.toLower()));
    EXPECT_EQ(Registry::ReadString(platform::kLocalMachine, kKey.toUpper(), QStringLiteral("path")),
              QStringLiteral("/home/x/Games/"));
    EXPECT_TRUE(
        Registry::ReadString(platform::kCurrentUser, kKey, QStringLiteral("Path")).isEmpty());
    // human-readable: one section per key
    EXPECT_EQ(platform::IniFile(Registry::StoreFile())
                  .Value(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kKey, QStringLiteral("Path")),
              QStringLiteral("/home/x/Games/"));
    ASSERT_TRUE(Registry::DeleteValue(platform::kLocalMachine, kKey, QStringLiteral("Path")));
    EXPECT_TRUE(Registry::KeyExists(platform::kLocalMachine, kKey));
    ASSERT_TRUE(Registry::DeleteKey(platform::kLocalMachine, kKey));
    EXPECT_FALSE(Registry::KeyExists(platform::kLocalMachine, kKey));
    ASSERT_TRUE(Registry::CreateKey(platform::kCurrentUser, QStringLiteral("Empty\\Key")));
    EXPECT_TRUE(Registry::KeyExists(platform::kCurrentUser, QStringLiteral("Empty\\Key")));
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
    EXPECT_EQ(Registry::ReadString(platform::kLocalMachine, nt, QStringLiteral("RegisteredOwner")),
              expected);
    EXPECT_TRUE(
        Registry::ReadString(platform::kLocalMachine, nt, QStringLiteral("RegisteredOrganization"))
            .isEmpty());
    ASSERT_TRUE(Registry::WriteString(platform::kLocalMachine, nt,
                                      QStringLiteral("RegisteredOwner"),
                                      QStringLiteral("Stored Owner")));
    EXPECT_EQ(Registry::ReadString(platform::kLocalMachine, nt, QStringLiteral("RegisteredOwner")),
              QStringLiteral("Stored Owner"));
}

TEST_F(EnvTest, SpecialFolders) {
    EXPECT_EQ(platform::WindowsFolder(), dir.filePath(QStringLiteral("data/brikolo/windows")));
    EXPECT_EQ(platform::ProgramsFolder(), dir.filePath(QStringLiteral("data/applications")));
    qputenv(platform::kWindowsDirVariable, dir.filePath(QStringLiteral("win/")).toUtf8());
    EXPECT_EQ(platform::WindowsFolder(), dir.filePath(QStringLiteral("win")));
    qunsetenv(platform::kWindowsDirVariable);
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
