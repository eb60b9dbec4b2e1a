// The sound module is opened only when the game allows it (after its first
// paint); sounds asked for before wait and play once, in order, after it.
// With a recording module in place of the real one, and the real module
// playing into a PulseAudio null sink where such a server can be started.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "resources/gameresources.h"
#include "shell/soundplayer.h"

namespace brikolo {
namespace {

bool Mapped(const char* fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

// Runs the event loop until `done` or `ms` milliseconds have passed.
template <typename Done>
bool Await(Done done, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

QStringList& Played() {
    static QStringList* log = [] {
        QLibrary module(QStringLiteral(BRIKOLO_FAKE_SOUND_MODULE));
        using TLog = QStringList* (*)();
        auto entry = reinterpret_cast<TLog>(module.resolve("FakeSoundLog"));
        return entry ? entry() : nullptr;
    }();
    if (!log) std::abort();
    return *log;
}

class SoundModule : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Mapped("fake-sound.so")) Played().clear();
    }
    const QString Fake = QStringLiteral(BRIKOLO_FAKE_SOUND_MODULE);
};

TEST_F(SoundModule, SoundsAskedBeforeItOpensPlayOnceAfterInOrder) {
    bool on = true;
    TSoundPlayer player(on);
    player.Play("WAV_CLICK");
    player.Play("WAV_BLAST");
    player.Play("WAV_CLICK");
    EXPECT_EQ(player.Module(), TSoundPlayer::TModule::NotYet);
    EXPECT_EQ(player.Waiting(), 3);
    // Nothing of the module is loaded before it is allowed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Mapped("fake-sound.so"));

    player.AllowModule(Fake);
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_EQ(Played(), QStringList({"WAV_CLICK", "WAV_BLAST", "WAV_CLICK"}));
    EXPECT_EQ(player.Waiting(), 0);
    player.Play("WAV_YES");
    EXPECT_EQ(Played(), QStringList({"WAV_CLICK", "WAV_BLAST", "WAV_CLICK", "WAV_YES"}));
    // Nothing comes twice, however long the loop runs on.
    Await([] { return false; }, 500);
    EXPECT_EQ(Played().size(), 4);
    EXPECT_EQ(player.Played(), 4);
}

TEST_F(SoundModule, WithSoundOffNothingWaitsAndNothingIsOpened) {
    bool on = false;
    TSoundPlayer player(on);
    player.Play("WAV_CLICK");
    EXPECT_EQ(player.Waiting(), 0);
    player.AllowModule(Fake);
    QCoreApplication::processEvents();
    EXPECT_EQ(player.Module(), TSoundPlayer::TModule::Allowed);
    EXPECT_EQ(player.Played(), 0);
    // Switched on later, the first sound opens the module and is heard.
    on = true;
    player.Play("WAV_MIX");
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_EQ(Played(), QStringList({"WAV_MIX"}));
}

TEST_F(SoundModule, TheWaitingListKeepsTheLatestSounds) {
    bool on = true;
    TSoundPlayer player(on);
    QStringList asked;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "WAV_" + std::to_string(i);
        player.Play(name);
        asked.append(QString::fromStdString(name));
    }
    EXPECT_EQ(player.Waiting(), 32);
    player.AllowModule(Fake);
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_EQ(Played(), asked.mid(8));
}

TEST_F(SoundModule, WithoutTheModuleTheGameIsSilentAndGoesOn) {
    QTemporaryDir dir;
    bool on = true;
    TSoundPlayer player(on);
    player.Play("WAV_CLICK");
    player.AllowModule(dir.filePath(QStringLiteral("brikolo-sound.so")));
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Missing; }));
    EXPECT_EQ(player.Waiting(), 0);
    player.Play("WAV_BLAST");
    EXPECT_EQ(player.Waiting(), 0);
}

TEST_F(SoundModule, APlayerGoneWhileTheModuleOpensLeavesNothingBehind) {
    bool on = true;
    {
        TSoundPlayer player(on);
        player.Play("WAV_CLICK");
        player.AllowModule(Fake);
    }
    // The answer of the opening thread reaches no player.
    Await([] { return false; }, 500);
    EXPECT_TRUE(Played().isEmpty());
}

// ---- the real module -------------------------------------------------------

// The length of a 16-bit PCM WAV resource; 0 when it is none.
double WavSeconds(const char* path) {
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.readAll();
    const auto le32 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<unsigned char>(b[at])) |
               static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 8 |
               static_cast<quint32>(static_cast<unsigned char>(b[at + 2])) << 16 |
               static_cast<quint32>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    if (b.size() < 44 || !b.startsWith("RIFF")) return 0;
    const quint32 rate = le32(24);
    for (qsizetype at = 12; at + 8 <= b.size(); at += 8 + le32(at + 4))
        if (b.mid(at, 4) == "data" && rate > 0) return le32(at + 4) / 2.0 / rate;
    return 0;
}

// A private PulseAudio server with one null sink, in a folder of its own.
class TNullSinkServer {
  public:
    TNullSinkServer() {
        if (!Dir_.isValid()) return;
        chmod(QFile::encodeName(Dir_.path()).constData(), 0700);
        Socket_ = Dir_.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            env.insert(QString::fromLatin1(v), Dir_.path());
        Server_.setProcessEnvironment(env);
        Server_.setProcessChannelMode(QProcess::MergedChannels);
        Server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                      "auth-anonymous=1")
                           .arg(Socket_),
                       QStringLiteral("--load=module-null-sink sink_name=brikolo_null "
                                      "rate=22050 channels=1")});
        if (!Server_.waitForStarted(5000)) {
            Why_ = "pulseaudio cannot be started (package pulseaudio)";
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(Socket_) && !deadline.hasExpired() &&
               Server_.state() == QProcess::Running)
            QThread::msleep(20);
        if (!QFile::exists(Socket_))
            Why_ = "pulseaudio did not start: " + Server_.readAll().right(400).toStdString();
    }
    ~TNullSinkServer() {
        Server_.kill();
        Server_.waitForFinished(5000);
    }
    TNullSinkServer(const TNullSinkServer&) = delete;
    TNullSinkServer& operator=(const TNullSinkServer&) = delete;

    // Empty when the server runs.
    const std::string& Why() const { return Why_; }
    QString Address() const { return QStringLiteral("unix:") + Socket_; }
    QString File(const QString& name) const { return Dir_.filePath(name); }

  private:
    QTemporaryDir Dir_;
    QString Socket_;
    QProcess Server_;
    std::string Why_;
};

TEST(RealSoundModule, ASoundAskedBeforeItOpensReachesANullSinkOnce) {
    TNullSinkServer server;
    if (!server.Why().empty()) {
        std::printf("skipped: %s\n", server.Why().c_str());
        GTEST_SKIP() << server.Why();
    }
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    // What reaches the sink, recorded from its monitor.
    QProcess recorder;
    recorder.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QString recording = server.File(QStringLiteral("heard.raw"));
    recorder.setStandardOutputFile(recording);
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=brikolo_null.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                    QStringLiteral("--channels=1")});
    if (!recorder.waitForStarted(5000))
        GTEST_SKIP() << "parec cannot be started (pulseaudio-utils)";
    QThread::msleep(300);

    bool on = true;
    TSoundPlayer player(on);
    player.Play("WAV_BLAST");
    EXPECT_FALSE(Mapped("libpulse"));
    player.AllowModule(QStringLiteral(BRIKOLO_SOUND_MODULE));
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_TRUE(Mapped("libpulse"));
    // WAV_BLAST lasts under two seconds; the loop runs on for three.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    recorder.terminate();
    recorder.waitForFinished(5000);
    qunsetenv("PULSE_SERVER");

    QFile raw(recording);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    qsizetype first = -1, last = -1;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int v = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, v);
        if (v > 300) {
            if (first < 0) first = i;
            last = i;
        }
    }
    ASSERT_GT(peak, 3000) << "nothing was heard in " << count << " samples";
    // Heard once: the sound lasts as long as the recording of it, not twice.
    const double seconds = WavSeconds(":/WAV_BLAST");
    ASSERT_GT(seconds, 0.2);
    const double heard = static_cast<double>(last - first) / 22050;
    EXPECT_LT(heard, seconds * 1.3 + 0.1) << "heard for " << heard << " s";
    EXPECT_GT(heard, seconds * 0.5) << "heard for " << heard << " s";
}

}  // namespace
}  // namespace brikolo

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
