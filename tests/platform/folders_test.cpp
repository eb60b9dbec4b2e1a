// The user's data folder after the XDG rules, and whether a folder takes new
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/folders.h"

namespace {

// Sets or clears an environment variable for one scope.
class TEnv {
  public:
    // Records whether the variable was set and its old value before changing it; a nullopt value
    // unsets the variable rather than setting it empty.
    TEnv(const char* name, const std::optional<QByteArray>& value)
        : Name_(name), Had_(qEnvironmentVariableIsSet(name)), Old_(qgetenv(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // A variable that was absent before stays absent afterwards instead of becoming empty.
    ~TEnv() {
        if (Had_)
            qputenv(Name_, Old_);
        else
            qunsetenv(Name_);
    }

  private:
    const char* Name_;
    bool Had_;
    QByteArray Old_;
};

// HOME points at a fresh temporary folder so the fallback path is known, and each case's TEnv
// restores XDG_DATA_HOME at the end of its loop turn. Unset, empty and relative values fall back;
// absolute ones are normalized, so "/srv//data/../own" becomes "/srv/own".
TEST(UserDataFolder, FollowsTheXdgRules) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const TEnv homeVar("HOME", home.path().toLocal8Bit());
    const QString fallback = home.path() + QStringLiteral("/.local/share");
    struct {
        std::optional<QByteArray> Xdg;
        QString Expected;
    } const cases[] = {
        {std::nullopt, fallback},
        {QByteArray(""), fallback},
        {QByteArray("relative/data"), fallback},  // relative paths are invalid
        {QByteArray("/srv/data/"), QStringLiteral("/srv/data")},
        {QByteArray("/srv//data/../own"), QStringLiteral("/srv/own")},
    };
    for (const auto& c : cases) {
        const TEnv xdg("XDG_DATA_HOME", c.Xdg);
        EXPECT_EQ(platform::UserDataFolder(), c.Expected)
            << "XDG_DATA_HOME=" << (c.Xdg ? c.Xdg->toStdString() : "(unset)");
    }
}

TEST(FolderWritable, OnlyAFolderThatTakesNewFiles) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString file = scratch.filePath(QStringLiteral("plain"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString locked = scratch.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0555 gives read and execute but no write, so the expected result follows the effective
    // uid; mode 0755 is set back at the end so the temporary folder can be deleted.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // Root writes into a folder without write permission all the same.
    const bool root = ::geteuid() == 0;

    EXPECT_TRUE(platform::FolderWritable(scratch.path()));
    EXPECT_FALSE(platform::FolderWritable(scratch.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(platform::FolderWritable(file));
    EXPECT_FALSE(platform::FolderWritable(QString()));
    EXPECT_EQ(platform::FolderWritable(locked), root);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

}  // namespace
