// The sound module is opened only when the game allows it (after its first
// paint); sounds asked for before wait and play once, in order, after it.
// What is heard follows the setting Sound and the boss key at once.
// With a recording module in place of the real one, and the real module
// playing into a PulseAudio null sink of the test's own, whose monitor is
// recorded: every game sound is found there sample for sample.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/wavefile.h"
#include "resources/gameresources.h"
#include "shell/soundoutput.h"
#include "shell/soundplayer.h"

namespace brikolo {
namespace {

// Tells whether a library whose path contains fileName is mapped into this process, by a substring
// search of /proc/self/maps. It returns false when that file cannot be read.
bool Mapped(const char* fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

// Runs the event loop until `done` or `ms` milliseconds have passed.
template <typename Done>
bool Await(Done done, int ms = 10000) {
    // Each pass lets queued events and cross-thread signals arrive for up to 20 ms, then sleeps 5
    // ms. The result is done() evaluated once more, so a condition met right at the deadline still
    // counts.
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

void Wait(int ms) {
    // The condition never holds, so this runs the event loop for the whole of ms, which gives late
    // sounds or answers time to show up.
    Await([] { return false; }, ms);
}

QStringList& Played() {
    // Reaches the recording module's log through its exported FakeSoundLog. Resolving the entry
    // point loads the module, and the QLibrary going out of scope does not unload it, so the
    // pointer is fetched once and kept. If the entry point is missing the run aborts, because
    // every SoundModule test reads this log.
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
        // Calling Played() itself loads the module, so the log is cleared only once the module is
        // already mapped. Otherwise SetUp would map it, and the check that nothing is loaded
        // before AllowModule could not hold.
        if (Mapped("fake-sound.so")) Played().clear();
    }
    // Path of the recording module, fixed at build time.
    const QString Fake = QStringLiteral(BRIKOLO_FAKE_SOUND_MODULE);
};

TEST_F(SoundModule, SoundsAskedBeforeItOpensPlayOnceAfterInOrder) {
    bool on = true;
    TSoundPlayer player(on);
    // Three sounds, one of them asked twice, wait while the module is NotYet allowed; all three
    // are kept, the duplicate included.
    player.Play("WAV_CLICK");
    player.Play("WAV_BLAST");
    player.Play("WAV_CLICK");
    EXPECT_EQ(player.Module(), TSoundPlayer::TModule::NotYet);
    EXPECT_EQ(player.Waiting(), 3);
    // Nothing of the module is loaded before it is allowed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Mapped("fake-sound.so"));

    // Allowing the module opens it outside the call, so the test runs the event loop until the
    // state is Open.
    player.AllowModule(Fake);
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_EQ(Played(), QStringList({"WAV_CLICK", "WAV_BLAST", "WAV_CLICK"}));
    EXPECT_EQ(player.Waiting(), 0);
    // Once the module is open, Play hands a sound on at once: the log has it without running the
    // loop.
    player.Play("WAV_YES");
    EXPECT_EQ(Played(), QStringList({"WAV_CLICK", "WAV_BLAST", "WAV_CLICK", "WAV_YES"}));
    // Nothing comes twice, however long the loop runs on.
    Wait(500);
    EXPECT_EQ(Played().size(), 4);
    EXPECT_EQ(player.Played(), 4);
}

TEST_F(SoundModule, WithSoundOffNothingWaitsAndNothingIsOpened) {
    bool on = false;
    // The player keeps reading the variable on rather than a copy, as switching it later shows.
    TSoundPlayer player(on);
    player.Play("WAV_CLICK");
    // With sound off, Play queues nothing, and AllowModule leaves the state at Allowed without
    // opening the module.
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
    // Forty sounds are asked for before the module opens. The waiting list holds 32 and drops the
    // oldest, so the first eight are never played.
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
    // The module path names a file that does not exist in a fresh, empty folder. Once the player
    // settles on Missing, waiting sounds are discarded and new ones are not queued.
    player.AllowModule(dir.filePath(QStringLiteral("brikolo-sound.so")));
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Missing; }));
    EXPECT_EQ(player.Waiting(), 0);
    player.Play("WAV_BLAST");
    EXPECT_EQ(player.Waiting(), 0);
}

TEST_F(SoundModule, APlayerGoneWhileTheModuleOpensLeavesNothingBehind) {
    bool on = true;
    {
        // The player is destroyed right after AllowModule, while the opening may still be under
        // way; the half-second wait lets the opening finish.
        TSoundPlayer player(on);
        player.Play("WAV_CLICK");
        player.AllowModule(Fake);
    }
    // The answer of the opening thread reaches no player.
    Wait(500);
    EXPECT_TRUE(Played().isEmpty());
}

// The boss key: silent at once, the setting untouched, and sound again
// after it.
TEST_F(SoundModule, MutedWhatPlaysStopsAndNothingIsHandedOver) {
    bool on = true;
    TSoundPlayer player(on);
    player.AllowModule(Fake);
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    // Muting with the module open records a STOP in the log, and sounds asked for while muted
    // never reach the module. After unmuting, playing resumes, and player.Played() counts the two
    // sounds that were handed over.
    player.Play("WAV_BLAST");
    player.SetMuted(true);
    EXPECT_TRUE(on);
    EXPECT_FALSE(player.Audible());
    player.Play("WAV_CLICK");
    EXPECT_EQ(Played(), QStringList({"WAV_BLAST", "STOP"}));
    player.SetMuted(false);
    EXPECT_TRUE(player.Audible());
    player.Play("WAV_YES");
    EXPECT_EQ(Played(), QStringList({"WAV_BLAST", "STOP", "WAV_YES"}));
    EXPECT_EQ(player.Played(), 2);
}

TEST_F(SoundModule, SoundsWaitingForTheModuleAreForgottenWhenMuted) {
    bool on = true;
    TSoundPlayer player(on);
    player.Play("WAV_CLICK");
    // Muting drops the sound that was waiting, so nothing is left to play when the module is
    // allowed.
    player.SetMuted(true);
    EXPECT_EQ(player.Waiting(), 0);
    // Muted, the module is not even opened for the sounds' sake.
    player.AllowModule(Fake);
    QCoreApplication::processEvents();
    EXPECT_EQ(player.Module(), TSoundPlayer::TModule::Allowed);
    // Once unmuted, the next Play opens the module itself, and only that sound is logged.
    player.SetMuted(false);
    player.Play("WAV_HIDE");
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    EXPECT_EQ(Played(), QStringList({"WAV_HIDE"}));
}

TEST_F(SoundModule, TheSettingSwitchedOffStopsWhatPlays) {
    bool on = true;
    TSoundPlayer player(on);
    player.AllowModule(Fake);
    ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    player.Play("WAV_BONUS");
    // FollowSetting is called after each change of on. While the setting stays on nothing stops;
    // once it is off a STOP is logged and WAV_CLICK is not passed on; once it is on again WAV_YES
    // plays.
    player.FollowSetting();  // still on: nothing stops
    on = false;
    player.FollowSetting();
    player.Play("WAV_CLICK");
    on = true;
    player.FollowSetting();
    player.Play("WAV_YES");
    EXPECT_EQ(Played(), QStringList({"WAV_BONUS", "STOP", "WAV_YES"}));
}

// The module beside the program wins; an installed game finds it in the
// prefix's library folder.
TEST(SoundModuleFolder, BesideTheProgramFirstThenThePrefixsLibraryFolder) {
    QTemporaryDir root;
    // The program folder is prefix/games inside a temporary root, so the prefix is the folder
    // above it.
    const QString program = root.filePath(QStringLiteral("prefix/games"));
    ASSERT_TRUE(QDir().mkpath(program));
    const QStringList candidates = TSoundPlayer::ModuleCandidates(program);
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0], program + QStringLiteral("/brikolo-sound.so"));
    // Under the prefix the program is installed in, in a folder of the game's.
    EXPECT_TRUE(candidates[1].startsWith(root.filePath(QStringLiteral("prefix/"))))
        << candidates[1].toStdString();
    EXPECT_TRUE(candidates[1].endsWith(QStringLiteral("/brikolo/brikolo-sound.so")))
        << candidates[1].toStdString();

    // Found is the index into candidates that FindModule must return for each mix of files
    // present. When neither file exists the first candidate is expected, and when both exist the
    // one beside the program wins. An empty file is enough to be found.
    struct TCase {
        bool Beside, Installed;
        int Found;
    };
    for (const TCase c : {TCase{false, false, 0}, TCase{true, false, 0}, TCase{false, true, 1},
                          TCase{true, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.Beside) + std::to_string(c.Installed));
        for (int i = 0; i < 2; ++i) {
            const bool wanted = i == 0 ? c.Beside : c.Installed;
            // Each round first removes both files, so that only the wanted ones exist.
            QFile::remove(candidates[i]);
            if (!wanted) continue;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(candidates[i]).path()));
            QFile file(candidates[i]);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(TSoundPlayer::FindModule(program), candidates[c.Found]);
    }
}

// ---- the real module -------------------------------------------------------

// The game's sounds, as the Parts name them.
const char* const GameSounds[] = {"WAV_ADD_BOMB", "WAV_BLAST", "WAV_BONUS", "WAV_CHANGE",
                                  "WAV_CLICK",    "WAV_HIDE",  "WAV_MIX",   "WAV_YES"};

// The samples of a sound, as the sink plays them.
QByteArray Pcm(const char* name) {
    // Sounds are read from the resources that main registers, under :/ followed by their name.
    QFile f(QStringLiteral(":/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const auto wave = platform::ReadWave({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          static_cast<std::size_t>(bytes.size())});
    // Only 44100 Hz mono signed 16-bit little-endian is accepted, which is the null sink's own
    // format, so the bytes can be compared with the recording unchanged. Anything else gives an
    // empty array.
    if (!wave || wave->Rate != 44100 || wave->Channels != 1 ||
        wave->Format != platform::TSampleFormat::S16LE)
        return {};
    return {reinterpret_cast<const char*>(wave->Pcm.data()),
            static_cast<qsizetype>(wave->Pcm.size())};
}

int SoundMs(const char* name) {
    // Bytes / 2 is the sample count at 44100 samples a second, so 88200 bytes make 1000 ms; the
    // division truncates.
    return static_cast<int>(Pcm(name).size() / 2 * 1000 / 44100);
}

// Where the sound begins in a recording, sample for sample; -1 when it is
// not there.
qsizetype Onset(const QByteArray& recording, const char* name, qsizetype from = 0) {
    const QByteArray pcm = Pcm(name);
    // Only the first 4096 bytes (2048 samples) are searched for, so a sound that was cut short
    // still shows where it began.
    const QByteArray head = pcm.left(4096);
    // A match at an odd byte offset would straddle two samples, so the search goes on from the
    // next byte until it finds an even offset.
    for (qsizetype at = recording.indexOf(head, from); at >= 0;
         at = recording.indexOf(head, at + 1))
        if (at % 2 == 0) return at;
    return -1;
}

// A private PulseAudio server with one null sink of the game's own format,
// in a folder of the test's.
class TNullSinkServer {
  public:
    explicit TNullSinkServer(const QString& folder) : Folder_(folder) {
        Socket_ = folder + QStringLiteral("/native");
        // Every folder the server uses for its home, runtime data and state points at the test's
        // folder, which keeps this server apart from any session server. The socket lives there
        // too.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            env.insert(QString::fromLatin1(v), folder);
        Server_.setProcessEnvironment(env);
        Server_.setProcessChannelMode(QProcess::MergedChannels);
        // -n skips the default configuration, so only the two modules loaded here exist. Anonymous
        // authentication lets the game and the recorder connect without a cookie, and the server
        // never exits when idle.
        Server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                      "auth-anonymous=1")
                           .arg(Socket_),
                       // Without rewinds each sound lies in the recording whole,
                       // sample for sample, where the sink played it.
                       QStringLiteral("--load=module-null-sink sink_name=brikolo_null "
                                      "format=s16le rate=44100 channels=1 norewinds=1")});
        if (!Server_.waitForStarted(5000)) {
            Why_ = "pulseaudio cannot be started (package pulseaudio)";
            return;
        }
        // Up once it takes a recorder.
        const QDeadlineTimer deadline(15000);
        // The server counts as up once its socket exists and a recorder is running; the loop stops
        // early if the server exits.
        while (!deadline.hasExpired() && Server_.state() == QProcess::Running) {
            if (QFile::exists(Socket_) && StartRecording()) return;
            QThread::msleep(50);
        }
        // Reached only when the deadline passed or the server quit; the last 400 characters of its
        // output say why.
        Why_ = "pulseaudio did not start: " + Server_.readAll().right(400).toStdString();
    }
    ~TNullSinkServer() {
        // The recorder is stopped before the server is killed.
        StopRecording();
        Kill();
    }
    TNullSinkServer(const TNullSinkServer&) = delete;
    TNullSinkServer& operator=(const TNullSinkServer&) = delete;

    // Empty when the server runs and its sink is recorded.
    const std::string& Why() const { return Why_; }
    QString Address() const { return QStringLiteral("unix:") + Socket_; }

    // Everything the sink played since the recording began.
    QByteArray StopRecording() {
        // The recorder is asked to end first and is killed after 5 seconds. A later call, such as
        // the one in the destructor, only reads the same file again.
        if (Recorder_.state() != QProcess::NotRunning) {
            Recorder_.terminate();
            if (!Recorder_.waitForFinished(5000)) Recorder_.kill();
            Recorder_.waitForFinished(5000);
        }
        QFile raw(Recording_);
        return raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray();
    }

    // As a crashed server: no goodbye to its clients.
    void Kill() {
        // Sends SIGKILL rather than a request to end. A second call, such as the one from the
        // destructor, returns at once.
        if (Server_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(Server_.processId()), SIGKILL);
        Server_.waitForFinished(5000);
    }

  private:
    // Returns true when waiting should end: either the recorder has written data, or parec could
    // not be started at all, in which case Why_ is set. False means the constructor should retry,
    // because the server may not accept clients yet.
    bool StartRecording() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), Address());
        Recorder_.setProcessEnvironment(env);
        // A counter keeps the file names apart, so a second server started in the same folder does
        // not overwrite a recording from the first.
        static int recordings = 0;
        Recording_ = Folder_ + QStringLiteral("/heard-%1.raw").arg(++recordings);
        Recorder_.setStandardOutputFile(Recording_);
        // Records the null sink's monitor in the same raw format as the sounds.
        Recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=brikolo_null.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        if (!Recorder_.waitForStarted(5000)) {
            Why_ = "parec cannot be started (package pulseaudio-utils)";
            return true;
        }
        // Recording once it has written its first silence.
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired() && Recorder_.state() == QProcess::Running) {
            if (QFileInfo(Recording_).size() > 0) return true;
            QThread::msleep(10);
        }
        // No data arrived within three seconds, so the recorder is killed and the constructor
        // tries again.
        Recorder_.kill();
        Recorder_.waitForFinished(3000);
        return false;
    }

    QString Folder_, Socket_, Recording_;
    QProcess Server_, Recorder_;
    // Why_ stays empty while everything runs; otherwise it names what failed, and the tests skip.
    std::string Why_;
};

std::vector<QString>& Said() {
    // Warnings logged during a test, in the order they arrived.
    static std::vector<QString> lines;
    return lines;
}

// Installed as the Qt message handler. Warnings may come from threads other than the test's, so
// the list is guarded by a mutex; other message types are dropped.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (type == QtWarningMsg) Said().push_back(message);
}

class RealSoundModule : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The folder is restricted to its owner before the server uses it as its home and runtime
        // folder. Warnings from the previous test are cleared, and collecting starts before any
        // player exists.
        chmod(QFile::encodeName(Dir.path()).constData(), 0700);
        Said().clear();
        Previous = qInstallMessageHandler(Collect);
    }
    void TearDown() override {
        qInstallMessageHandler(Previous);
        // PULSE_SERVER is removed so that the next test does not reach a server that is gone.
        qunsetenv("PULSE_SERVER");
    }

    // A server of the test's own, the game told of it.
    std::unique_ptr<TNullSinkServer> Server() {
        auto server = std::make_unique<TNullSinkServer>(Dir.path());
        // PULSE_SERVER is set only when the server came up, so a skipped test leaves the
        // environment alone.
        if (server->Why().empty()) qputenv("PULSE_SERVER", server->Address().toUtf8());
        return server;
    }

    void Open(TSoundPlayer& player) {
        // Opens the real module built alongside the tests. The Open state does not mean a server
        // answers; the tests wait for Ready separately.
        player.AllowModule(QStringLiteral(BRIKOLO_SOUND_MODULE));
        ASSERT_TRUE(Await([&] { return player.Module() == TSoundPlayer::TModule::Open; }));
    }
    static bool Ready(const TSoundPlayer& player) {
        return player.Output() && player.Output()->Status().Ready;
    }

    QTemporaryDir Dir;
    QtMessageHandler Previous = nullptr;
};

// Prints the reason as well as skipping, so it appears in plain output; GTEST_SKIP returns from
// the test body.
#define SKIP_WITHOUT(server)                                   \
    if (!(server)->Why().empty()) {                            \
        std::printf("skipped: %s\n", (server)->Why().c_str()); \
        GTEST_SKIP() << (server)->Why();                       \
    }

TEST_F(RealSoundModule, EveryGameSoundReachesTheSinkWholeAndNothingElseIsLoaded) {
    auto server = Server();
    SKIP_WITHOUT(server);
    bool on = true;
    TSoundPlayer player(on);
    Open(player);
    ASSERT_TRUE(Await([&] { return Ready(player); }));
    // The test's damaged and floating-point recordings are refused.
    EXPECT_EQ(player.Output()->Status().Sounds, static_cast<int>(std::size(GameSounds)));
    for (const char* name : GameSounds) {
        ASSERT_FALSE(Pcm(name).isEmpty()) << name;
        player.Play(name);
        // Each sound gets its own length plus 150 ms before the next one, so no two overlap in the
        // recording.
        Wait(SoundMs(name) + 150);
    }
    const QByteArray heard = server->StopRecording();
    qsizetype previous = -1;
    for (const char* name : GameSounds) {
        SCOPED_TRACE(name);
        // Each onset is searched for only after the previous one, which checks the order as well
        // as the presence; the full PCM must then follow sample for sample.
        const qsizetype at = Onset(heard, name, previous + 1);
        ASSERT_GE(at, 0) << "not heard in " << heard.size() / 2 << " samples";
        EXPECT_GT(at, previous);
        const QByteArray pcm = Pcm(name);
        EXPECT_TRUE(heard.mid(at, pcm.size()) == pcm) << "not heard whole";
        previous = at;
    }
    // All eight were played and none dropped, with no warnings logged.
    EXPECT_EQ(player.Output()->Status().Played, static_cast<long>(std::size(GameSounds)));
    EXPECT_EQ(player.Output()->Status().Dropped, 0);
    EXPECT_TRUE(Said().empty());

    // Once sounds have played, no audio, codec or network library is mapped.
    EXPECT_TRUE(Mapped("brikolo-sound.so"));
    for (const char* library :
         {"libpulse", "libQt6Multimedia", "libQt6Network", "libsndfile", "libFLAC", "libvorbis",
          "libopus", "libogg", "libmpg123", "libmp3lame", "libkrb5", "libgssapi_krb5", "libasound",
          "libSDL2", "libproxy"})
        EXPECT_FALSE(Mapped(library)) << library;
}

TEST_F(RealSoundModule, ADamagedOrMissingSoundIsSilenceForItselfOnly) {
    auto server = Server();
    SKIP_WITHOUT(server);
    bool on = true;
    TSoundPlayer player(on);
    Open(player);
    ASSERT_TRUE(Await([&] { return Ready(player); }));
    // A damaged file, a floating-point one, an unknown name and a good one: only the good one is
    // heard, and Played counts it alone.
    for (const char* name : {"WAV_TEST_DAMAGED", "WAV_TEST_FLOAT", "WAV_NOT_THERE", "WAV_CLICK"})
        player.Play(name);
    Wait(SoundMs("WAV_CLICK") + 300);
    const QByteArray heard = server->StopRecording();
    EXPECT_GE(Onset(heard, "WAV_CLICK"), 0);
    EXPECT_EQ(player.Output()->Status().Played, 1);
}

TEST_F(RealSoundModule, ASoundAskedBeforeItOpensReachesTheSinkOnce) {
    auto server = Server();
    SKIP_WITHOUT(server);
    bool on = true;
    TSoundPlayer player(on);
    player.Play("WAV_BLAST");
    // Queued before the module opens. Waiting twice its length plus 500 ms leaves room for a
    // second playing to show in the recording, and the second search starts one byte past the
    // first onset.
    EXPECT_EQ(player.Waiting(), 1);
    Open(player);
    Wait(SoundMs("WAV_BLAST") * 2 + 500);
    const QByteArray heard = server->StopRecording();
    const qsizetype at = Onset(heard, "WAV_BLAST");
    ASSERT_GE(at, 0);
    EXPECT_LT(Onset(heard, "WAV_BLAST", at + 1), 0) << "heard twice";
}

TEST_F(RealSoundModule, AServerKilledAndStartedAgainIsHeardAgain) {
    // Both servers run in the same folder, so their socket and PULSE_SERVER address are the same,
    // and the module can reconnect without being told.
    auto first = Server();
    SKIP_WITHOUT(first);
    bool on = true;
    TSoundPlayer player(on);
    Open(player);
    ASSERT_TRUE(Await([&] { return Ready(player); }));
    player.Play("WAV_CLICK");
    Wait(SoundMs("WAV_CLICK") + 150);
    EXPECT_GE(Onset(first->StopRecording(), "WAV_CLICK"), 0);

    // Killed without warning, the server's loss must show as not Ready, and the three sounds asked
    // for meanwhile count as dropped.
    first->Kill();
    ASSERT_TRUE(Await([&] { return !Ready(player); }));
    // Meanwhile the game goes on, silent.
    for (int i = 0; i < 3; ++i) player.Play("WAV_CHANGE");
    ASSERT_TRUE(Await([&] { return player.Output()->Status().Dropped == 3; }));

    auto second = Server();
    SKIP_WITHOUT(second);
    ASSERT_TRUE(Await([&] { return Ready(player); }));
    // Two connections were made, one to each server.
    EXPECT_EQ(player.Output()->Status().Connections, 2);
    player.Play("WAV_YES");
    Wait(SoundMs("WAV_YES") + 200);
    const QByteArray heard = second->StopRecording();
    EXPECT_GE(Onset(heard, "WAV_YES"), 0);
    // What was asked for while no server answered is not played late.
    EXPECT_LT(Onset(heard, "WAV_CHANGE"), 0);
    // Exactly two warnings: one when the server went away and one when the new server answered.
    ASSERT_EQ(Said().size(), 2u);
    EXPECT_TRUE(Said()[0].contains(QStringLiteral("went away"))) << Said()[0].toStdString();
    EXPECT_TRUE(Said()[1].contains(QStringLiteral("answers again"))) << Said()[1].toStdString();
}

TEST_F(RealSoundModule, WithNoServerAtAllTheGameIsSilentWithOneLine) {
    // PULSE_SERVER names a socket that does not exist in the test's folder. Ten clicks 100 ms
    // apart are all dropped, a further second shows the player still not Ready, and only one
    // warning is logged for all of it.
    qputenv("PULSE_SERVER", ("unix:" + Dir.filePath(QStringLiteral("nobody"))).toUtf8());
    bool on = true;
    TSoundPlayer player(on);
    Open(player);
    for (int i = 0; i < 10; ++i) {
        player.Play("WAV_CLICK");
        Wait(100);
    }
    ASSERT_TRUE(Await([&] { return player.Output()->Status().Dropped == 10; }));
    Wait(1000);
    EXPECT_FALSE(Ready(player));
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_TRUE(Said()[0].contains(QStringLiteral("No sound server"))) << Said()[0].toStdString();
}

TEST_F(RealSoundModule, TheBossKeyCutsAPlayingSoundShort) {
    auto server = Server();
    SKIP_WITHOUT(server);
    bool on = true;
    TSoundPlayer player(on);
    Open(player);
    ASSERT_TRUE(Await([&] { return Ready(player); }));
    player.Play("WAV_BLAST");
    // After 150 ms the blast's first 4096 bytes, about 46 ms of sound, are already in the sink, so
    // its onset can be found.
    Wait(150);
    player.SetMuted(true);
    player.Play("WAV_YES");
    // Stopped counts the sounds cut short; the muted WAV_YES is never played.
    ASSERT_TRUE(Await([&] { return player.Output()->Status().Stopped == 1; }));
    Wait(SoundMs("WAV_BLAST") + 200);
    const QByteArray heard = server->StopRecording();
    const qsizetype at = Onset(heard, "WAV_BLAST");
    ASSERT_GE(at, 0);
    // Heard for a part of it only: the rest of the recording is silence.
    const QByteArray pcm = Pcm("WAV_BLAST");
    EXPECT_FALSE(heard.mid(at, pcm.size()) == pcm);
    const auto* samples = reinterpret_cast<const qint16*>(heard.constData());
    // From the onset on, the last sample louder than 64 in magnitude marks where the sound ended,
    // and quieter samples count as silence. At 44100 samples a second, 22050 samples past the
    // onset would be 500 ms.
    const qsizetype first = at / 2;
    qsizetype last = first;
    for (qsizetype i = first; i < heard.size() / 2; ++i)
        if (std::abs(static_cast<int>(samples[i])) > 64) last = i;
    const double heardMs = static_cast<double>(last - first) * 1000 / 44100;
    EXPECT_LT(heardMs, SoundMs("WAV_BLAST") * 0.5) << heardMs << " ms";
    EXPECT_LT(Onset(heard, "WAV_YES"), 0);
    EXPECT_EQ(player.Output()->Status().Played, 1);
}

}  // namespace
}  // namespace brikolo

int main(int argc, char** argv) {
    // QCoreApplication provides the event loop that Await and QProcess rely on. The game's
    // resources are registered before any test reads them under :/.
    QCoreApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
