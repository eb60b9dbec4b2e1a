// How soon a sound the game asks for reaches the sound server's sink. The
// game's own player and sound module play every game sound in turn, several
// rounds, into the server named by PULSE_SERVER, whose null sink (without
// rewinds, so each sound lies in its output whole) is recorded by `parec`
// from its monitor with a small latency. Each read of the recording is
// stamped with the time it arrived; a sound's onset is found sample for
// sample, and its latency is the time from the request until the read that
// brought the onset arrived: what reached the sink and came back out of it,
// an upper bound of what the sink itself saw.
//
//   sound_latency [--rounds N] [--sink NAME]
//
// prints one line per sound and a summary line:
//
//   soundlatency count=.. missing=.. median_ms=.. p95_ms=.. max_ms=..
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/wavefile.h"
#include "resources/gameresources.h"
#include "shell/soundoutput.h"
#include "shell/soundplayer.h"

namespace {

using TClock = std::chrono::steady_clock;

const char* const GameSounds[] = {"WAV_ADD_BOMB", "WAV_BLAST", "WAV_BONUS", "WAV_CHANGE",
                                  "WAV_CLICK",    "WAV_HIDE",  "WAV_MIX",   "WAV_YES"};

std::string Pcm(const char* name) {
    QFile f(QStringLiteral(":/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const auto wave = platform::ReadWave({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          static_cast<std::size_t>(bytes.size())});
    if (!wave) return {};
    return {reinterpret_cast<const char*>(wave->Pcm.data()), wave->Pcm.size()};
}

// `parec` writing the sink's monitor into a pipe read here, every read
// stamped with its arrival.
class TRecorder {
  public:
    explicit TRecorder(const std::string& sink) {
        int fds[2];
        if (pipe(fds) != 0) return;
        Pid_ = fork();
        if (Pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            const std::string device = "--device=" + sink + ".monitor";
            execlp("parec", "parec", device.c_str(), "--raw", "--format=s16le", "--rate=44100",
                   "--channels=1", "--latency-msec=5", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        Fd_ = fds[0];
        Reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t got = read(Fd_, buffer, sizeof buffer);
                if (got <= 0) return;
                const auto now = TClock::now();
                std::lock_guard lock(Lock_);
                Bytes_.append(buffer, static_cast<std::size_t>(got));
                Reads_.push_back({now, Bytes_.size()});
            }
        });
    }
    ~TRecorder() { Stop(); }

    void Stop() {
        if (Pid_ > 0) {
            kill(Pid_, SIGTERM);
            waitpid(Pid_, nullptr, 0);
            Pid_ = -1;
        }
        if (Reader_.joinable()) Reader_.join();
        if (Fd_ >= 0) close(Fd_);
        Fd_ = -1;
    }

    std::size_t Received() const {
        std::lock_guard lock(Lock_);
        return Bytes_.size();
    }

    // Where the bytes from `from` on hold `head`, and when the read holding
    // its first byte arrived.
    bool Find(const std::string& head, std::size_t from, std::size_t& at,
              TClock::time_point& arrived) const {
        std::lock_guard lock(Lock_);
        for (at = Bytes_.find(head, from); at != std::string::npos; at = Bytes_.find(head, at + 1))
            if (at % 2 == 0) break;
        if (at == std::string::npos) return false;
        for (const auto& [when, total] : Reads_)
            if (total > at) {
                arrived = when;
                return true;
            }
        return false;
    }

  private:
    pid_t Pid_ = -1;
    int Fd_ = -1;
    std::thread Reader_;
    mutable std::mutex Lock_;
    std::string Bytes_;
    std::vector<std::pair<TClock::time_point, std::size_t>> Reads_;
};

void Pump(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    brikolo::InitGameResources();
    int rounds = 5;
    std::string sink = "brikolo_null";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--sink") == 0) sink = argv[i + 1];
    }

    bool on = true;
    brikolo::TSoundPlayer player(on);
    player.AllowModule(brikolo::TSoundPlayer::FindModule(QCoreApplication::applicationDirPath()));
    const QDeadlineTimer ready(15000);
    while (!ready.hasExpired() && !(player.Output() && player.Output()->Status().Ready)) Pump(10);
    if (!player.Output() || !player.Output()->Status().Ready) {
        std::fprintf(stderr, "no sound server answers (PULSE_SERVER)\n");
        return 2;
    }

    TRecorder recorder(sink);
    const QDeadlineTimer recording(5000);
    while (!recording.hasExpired() && recorder.Received() == 0) Pump(10);
    Pump(300);

    struct TAsked {
        const char* Name;
        TClock::time_point When;
        std::size_t From;
    };
    std::vector<TAsked> asked;
    // Requests land at every phase of the sink's blocks.
    std::mt19937 random(28);
    for (int round = 0; round < rounds; ++round)
        for (const char* name : GameSounds) {
            const std::size_t from = recorder.Received();
            asked.push_back({name, TClock::now(), from});
            player.Play(name);
            const auto ms = static_cast<int>(Pcm(name).size() / 2 * 1000 / 44100);
            Pump(ms + 150 + static_cast<int>(random() % 40));
        }
    Pump(300);
    recorder.Stop();

    std::vector<double> latencies;
    int missing = 0;
    for (const TAsked& a : asked) {
        const std::string head = Pcm(a.Name).substr(0, 4096);
        std::size_t at = 0;
        TClock::time_point arrived;
        // The recording may run a little ahead of the request's moment.
        const std::size_t from = a.From > 44100 ? a.From - 44100 : 0;
        if (head.empty() || !recorder.Find(head, from, at, arrived)) {
            ++missing;
            std::printf("%-12s not heard\n", a.Name);
            continue;
        }
        const double ms = std::chrono::duration<double, std::milli>(arrived - a.When).count();
        latencies.push_back(ms);
        std::printf("%-12s %.1f ms\n", a.Name, ms);
    }
    if (latencies.empty()) {
        std::printf("soundlatency count=0 missing=%d\n", missing);
        return 1;
    }
    std::printf("soundlatency count=%zu missing=%d median_ms=%.2f p95_ms=%.2f max_ms=%.2f\n",
                latencies.size(), missing, Percentile(latencies, 0.5), Percentile(latencies, 0.95),
                Percentile(latencies, 1.0));
    return missing ? 1 : 0;
}
