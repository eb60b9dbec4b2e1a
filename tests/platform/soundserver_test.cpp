// The sound server's client against a server of the test's own that speaks
// the same protocol and can be made to refuse, fall silent, talk nonsense,
// hang up, die and come back. The client must never hold the game up, say
// one line per outage, and play again once a server answers. (The real
// server is met in tests/shell/sound_test.cpp.)
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/soundserver.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using TBytes = std::vector<std::uint8_t>;

// ---- a server of our own ---------------------------------------------------------

enum class TMode {
    // Runs TSoundServer against TFakeServer, a Unix-socket server on its own thread that takes the
    // client's framed messages, records them and answers or misbehaves as its atomic TMode says.
    // Frames on channel 0xFFFFFFFF are commands, read value by value through TValues; frames on
    // other channels are sample bytes added to that channel's upload, and a finished upload
    // becomes a sample Play can name. Tests poll the client's Status and the server's Seen copy
    // with Await, and collect the client's log lines through TLines. The last group checks which
    // addresses and cookie the client uses, setting variables through TEnvironment.
    Normal,
    Refuse,         // every client is refused at its first message
    Silent,         // reads everything, answers nothing
    Nonsense,       // answers with a frame of 2 GiB
    HangUp,         // closes every connection at once
    RefuseSamples,  // takes the client but none of its samples
};

// Reads four bytes as a big-endian number, e.g. 00 00 1F 40 gives 8000; the caller must already
// have checked that four bytes remain.
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void PutBe32(TBytes& b, std::uint32_t v) {
    // Appends the four bytes high byte first, the reverse of Be32.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The values of one message, each read with its tag checked.
class TValues {
  public:
    explicit TValues(TBytes body) : B_(std::move(body)) {}
    // Each value is a one-byte tag followed by its data; U32 takes 'L' plus four bytes, and a
    // wrong tag or a short body gives nullopt.
    std::optional<std::uint32_t> U32() {
        if (!Tag('L') || !Has(4)) return std::nullopt;
        At_ += 4;
        return Be32(B_.data() + At_ - 4);
    }
    // A string, or "" for the null string.
    std::optional<std::string> String() {
        // 'N' is taken in place of a tagged string and read as empty, which Proplist then treats
        // as its end marker.
        if (At_ < B_.size() && B_[At_] == 'N') {
            ++At_;
            return std::string();
        }
        if (!Tag('t')) return std::nullopt;
        // A 't' string runs to the next zero byte, which is skipped; with no zero byte left the
        // value is rejected.
        const auto end = std::find(B_.begin() + static_cast<std::ptrdiff_t>(At_), B_.end(), 0);
        if (end == B_.end()) return std::nullopt;
        std::string s(B_.begin() + static_cast<std::ptrdiff_t>(At_), end);
        At_ = static_cast<std::size_t>(end - B_.begin()) + 1;
        return s;
    }
    std::optional<TBytes> Arbitrary() {
        if (!Tag('x') || !Has(4)) return std::nullopt;
        // An 'x' value is a 4-byte length and then that many bytes, e.g. 'x' 00 00 00 03 'a' 'b'
        // 'c' gives three bytes.
        const std::uint32_t n = Be32(B_.data() + At_);
        At_ += 4;
        if (!Has(n)) return std::nullopt;
        TBytes out(B_.begin() + static_cast<std::ptrdiff_t>(At_),
                   B_.begin() + static_cast<std::ptrdiff_t>(At_ + n));
        At_ += n;
        return out;
    }
    // Format, channels and rate.
    std::optional<std::array<std::uint32_t, 3>> SampleSpec() {
        // After 'a' come one byte of format, one of channels and four of rate, six bytes in all.
        if (!Tag('a') || !Has(6)) return std::nullopt;
        At_ += 6;
        return std::array<std::uint32_t, 3>{B_[At_ - 6], B_[At_ - 5], Be32(B_.data() + At_ - 4)};
    }
    std::optional<TBytes> ChannelMap() {
        // 'm' is a count byte then that many channel positions; Has(1) must pass before B_[At_] is
        // read as the count.
        if (!Tag('m') || !Has(1) || !Has(1u + B_[At_])) return std::nullopt;
        TBytes map(B_.begin() + static_cast<std::ptrdiff_t>(At_ + 1),
                   B_.begin() + static_cast<std::ptrdiff_t>(At_ + 1 + B_[At_]));
        At_ += 1 + map.size();
        return map;
    }
    std::optional<std::map<std::string, std::string>> Proplist() {
        if (!Tag('P')) return std::nullopt;
        std::map<std::string, std::string> list;
        // Entries are a key, an 'L' length and 'x' bytes, up to an empty key; each value must end
        // in a zero byte counted in the length, which is dropped when stored, e.g. length 8 with
        // "Brikolo" and a zero stores "Brikolo".
        for (;;) {
            const auto key = String();
            if (!key) return std::nullopt;
            if (key->empty()) return list;
            const auto length = U32();
            const auto value = Arbitrary();
            if (!length || !value || *length != value->size() || value->empty() ||
                value->back() != 0)
                return std::nullopt;
            list[*key] = std::string(value->begin(), value->end() - 1);
        }
    }
    bool AtEnd() const { return At_ == B_.size(); }

  private:
    bool Tag(std::uint8_t t) {
        if (At_ >= B_.size() || B_[At_] != t) return false;
        ++At_;
        return true;
    }
    // Cannot wrap, since At_ moves only after Tag or Has checks, or to just past a found zero
    // byte, so At_ never exceeds the size.
    bool Has(std::size_t n) const { return B_.size() - At_ >= n; }
    TBytes B_;
    std::size_t At_ = 0;
};

class TFakeServer {
  public:
    // Starts listening at once, so a client made right after the constructor finds the socket.
    explicit TFakeServer(std::string path) : Path_(std::move(path)) { Start(); }
    ~TFakeServer() { Stop(); }
    TFakeServer(const TFakeServer&) = delete;
    TFakeServer& operator=(const TFakeServer&) = delete;

    void Start() {
        ::unlink(Path_.c_str());
        // The socket file was unlinked just above so bind succeeds over one left by a Stop or an
        // earlier run; any setup failure aborts the whole process.
        Listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The value-initialised address keeps the last byte of sun_path zero, so the copied path
        // stays terminated.
        std::strncpy(a.sun_path, Path_.c_str(), sizeof a.sun_path - 1);
        if (bind(Listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(Listen_, 8))
            std::abort();
        // Writing to this pipe is how Stop wakes Run out of its blocking poll.
        if (pipe(Stop_) != 0) std::abort();
        Thread_ = std::thread([this] { Run(); });
    }

    // As a server that dies: every connection and the socket go at once.
    void Stop() {
        // Called by a test and again by the destructor; once the thread is joined, later calls do
        // nothing.
        if (!Thread_.joinable()) return;
        const char x = 0;
        // One byte on the pipe makes poll report fds[0], and Run leaves its loop and closes every
        // client.
        if (write(Stop_[1], &x, 1) != 1) std::abort();
        Thread_.join();
        close(Listen_);
        close(Stop_[0]);
        close(Stop_[1]);
        ::unlink(Path_.c_str());
    }

    // Read by the server thread on each accept and each batch of input and set by tests at any
    // moment, hence atomic.
    std::atomic<TMode> Mode{TMode::Normal};

    // Everything the server has recorded, guarded by Lock_; Seen() returns a copy, so tests read
    // it without racing the server thread.
    struct TSeen {
        int Accepted = 0;
        std::map<std::string, TBytes> Samples;
        std::map<std::string, std::array<std::uint32_t, 3>> Specs;
        std::map<std::string, TBytes> Maps;
        std::vector<std::string> Plays;
        std::vector<std::uint32_t> PlayVolumes;
        std::vector<std::uint32_t> Kills;
        std::vector<std::uint32_t> Versions;
        std::vector<TBytes> Cookies;
        std::map<std::string, std::string> Client;
        int Malformed = 0;
    };
    TSeen Seen() const {
        std::lock_guard lock(Lock_);
        return Seen_;
    }

  private:
    struct TClient {
        int Fd;
        TBytes In;
        std::map<std::uint32_t, std::pair<std::string, TBytes>> Uploads;  // channel -> name, data
        // The byte count each upload channel declared when it began, checked when the upload ends.
        std::map<std::uint32_t, std::uint32_t> Lengths;
    };

    void Run() {
        std::vector<TClient> clients;
        for (;;) {
            // Rebuilt every round: stop pipe, listening socket, then one entry per client in the
            // order of clients, so fds[i] belongs to clients[i - 2].
            std::vector<pollfd> fds = {{Stop_[0], POLLIN, 0}, {Listen_, POLLIN, 0}};
            for (const TClient& c : clients) fds.push_back({c.Fd, POLLIN, 0});
            // A failed poll, such as one interrupted by a signal, is simply retried.
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            // The stop pipe is checked first, so pending client traffic never delays Stop.
            if (fds[0].revents) break;
            if (fds[1].revents & POLLIN) Accept(clients);
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                TClient& c = clients[i - 2];
                std::uint8_t buffer[65536];
                const ssize_t got = read(c.Fd, buffer, sizeof buffer);
                // End of file or a read error closes the client; it is marked with Fd -1 and
                // removed only after the loop, so indexes into clients stay valid meanwhile.
                if (got <= 0) {
                    close(c.Fd);
                    c.Fd = -1;
                    continue;
                }
                c.In.insert(c.In.end(), buffer, buffer + got);
                if (!Serve(c)) {
                    close(c.Fd);
                    c.Fd = -1;
                }
            }
            std::erase_if(clients, [](const TClient& c) { return c.Fd < 0; });
        }
        // Connections still open at Stop are closed, as when a server dies.
        for (const TClient& c : clients) close(c.Fd);
    }

    void Accept(std::vector<TClient>& clients) {
        const int fd = accept4(Listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        {
            std::lock_guard lock(Lock_);
            // Counted before the HangUp check, so connections closed at once still appear in
            // Seen().Accepted.
            ++Seen_.Accepted;
        }
        if (Mode == TMode::HangUp) {
            close(fd);
            return;
        }
        clients.push_back({fd, {}, {}, {}});
    }

    // Each frame is a 20-byte header of five big-endian words, body length, channel 0xFFFFFFFF and
    // three zeros, followed by the body.
    static void Send(int fd, const TBytes& body) {
        TBytes frame;
        PutBe32(frame, static_cast<std::uint32_t>(body.size()));
        PutBe32(frame, 0xFFFFFFFF);
        for (int i = 0; i < 3; ++i) PutBe32(frame, 0);
        frame.insert(frame.end(), body.begin(), body.end());
        // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE in the test
        // process; a failed send is ignored.
        if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0) return;
    }

    // A reply body is 'L' command, 'L' tag and one 'L' per value, carrying back the request's tag;
    // replies here use command 2, refusals command 0 with one error value.
    static TBytes Answer(std::uint32_t command, std::uint32_t tag,
                         const std::vector<std::uint32_t>& values = {}) {
        TBytes b;
        for (std::uint32_t v : {command, tag}) {
            b.push_back('L');
            PutBe32(b, v);
        }
        for (std::uint32_t v : values) {
            b.push_back('L');
            PutBe32(b, v);
        }
        return b;
    }

    // False when the connection is to end.
    bool Serve(TClient& c) {
        // Mode is read once, so every message in this batch is handled under the same mode.
        const TMode mode = Mode;
        if (mode == TMode::Silent) {
            // Silent throws the input away but keeps the connection, so the client waits for
            // answers that never come.
            c.In.clear();
            return true;
        }
        if (mode == TMode::Nonsense) {
            TBytes frame;
            PutBe32(frame, 0x7FFFFFFF);
            PutBe32(frame, 0xFFFFFFFF);
            // A header claiming a body of 0x7FFFFFFF bytes; resize fills the rest of the header
            // and 64 more bytes with 0xAB, and this is sent once for each read.
            frame.resize(20 + 64, 0xAB);
            return send(c.Fd, frame.data(), frame.size(), MSG_NOSIGNAL) > 0;
        }
        // Only whole frames are taken: with less than a header, or a body not yet fully arrived,
        // the bytes stay in In for the next read.
        while (c.In.size() >= 20) {
            const std::uint32_t length = Be32(c.In.data());
            const std::uint32_t channel = Be32(c.In.data() + 4);
            if (c.In.size() < 20 + length) break;
            TBytes body(c.In.begin() + 20, c.In.begin() + 20 + length);
            c.In.erase(c.In.begin(), c.In.begin() + 20 + length);
            // Any channel but 0xFFFFFFFF carries upload data, added to that channel's bytes.
            if (channel != 0xFFFFFFFF) {
                auto& upload = c.Uploads[channel].second;
                upload.insert(upload.end(), body.begin(), body.end());
                continue;
            }
            // A malformed command ends the connection, and any messages still in In are dropped
            // with it.
            if (!Command(c, TValues(std::move(body)), mode)) return false;
        }
        return true;
    }

    bool Command(TClient& c, TValues v, TMode mode) {
        const auto command = v.U32();
        const auto tag = v.U32();
        // Malformed counts the message and returns false, which makes Run close the connection.
        if (!command || !tag) return Malformed();
        // Held for the rest of the command, since every branch below may write Seen_.
        std::lock_guard lock(Lock_);
        switch (*command) {
            case 8:
                return Authorise(c, v, *tag, mode);
            case 9: {  // the client's name
                const auto list = v.Proplist();
                if (!list || !v.AtEnd()) return Malformed();
                Seen_.Client = *list;
                Send(c.Fd, Answer(2, *tag, {7}));
                return true;
            }
            case 15:
                return BeginUpload(c, v, *tag, mode);
            case 17: {  // the upload ends
                const auto channel = v.U32();
                // Ends an upload only if it was begun on this connection and exactly its declared
                // number of bytes arrived; only then does the sample become playable by name.
                if (!channel || !v.AtEnd() || !c.Uploads.count(*channel)) return Malformed();
                auto& [name, data] = c.Uploads[*channel];
                if (data.size() != c.Lengths[*channel]) return Malformed();
                Seen_.Samples[name] = data;
                Send(c.Fd, Answer(2, *tag));
                return true;
            }
            case 18:
                return Play(c, v, *tag);
            case 49: {  // stop a stream
                const auto index = v.U32();
                if (!index || !v.AtEnd()) return Malformed();
                // The stream index the client asks to stop is recorded, e.g. 102 for the second
                // play.
                Seen_.Kills.push_back(*index);
                Send(c.Fd, Answer(2, *tag));
                return true;
            }
            default:
                return Malformed();
        }
    }

    bool Authorise(TClient& c, TValues& v, std::uint32_t tag, TMode mode) {
        const auto version = v.U32();
        const auto cookie = v.Arbitrary();
        if (!version || !cookie || !v.AtEnd()) return Malformed();
        // Version and cookie are recorded even when the mode then refuses, so every attempt can be
        // inspected.
        Seen_.Versions.push_back(*version);
        Seen_.Cookies.push_back(*cookie);
        if (mode == TMode::Refuse) {
            Send(c.Fd, Answer(0, tag, {1}));  // access denied
            return true;
        }
        Send(c.Fd, Answer(2, tag, {35}));
        return true;
    }

    bool BeginUpload(TClient& c, TValues& v, std::uint32_t tag, TMode mode) {
        const auto name = v.String();
        const auto spec = v.SampleSpec();
        const auto map = v.ChannelMap();
        const auto length = v.U32();
        const auto list = v.Proplist();
        if (!name || !spec || !map || !length || !list || !v.AtEnd()) return Malformed();
        // In RefuseSamples the message is still fully checked, but no upload is opened and none is
        // recorded.
        if (mode == TMode::RefuseSamples) {
            Send(c.Fd, Answer(0, tag, {3}));  // invalid
            return true;
        }
        // Channels are numbered 0, 1, 2 and so on per connection in the order uploads begin; the
        // reply carries the channel and the declared length.
        const auto channel = static_cast<std::uint32_t>(c.Uploads.size());
        c.Uploads[channel] = {*name, {}};
        c.Lengths[channel] = *length;
        Seen_.Specs[*name] = *spec;
        Seen_.Maps[*name] = *map;
        Send(c.Fd, Answer(2, tag, {channel, *length}));
        return true;
    }

    bool Play(TClient& c, TValues& v, std::uint32_t tag) {
        const auto sink = v.U32();
        const auto sinkName = v.String();
        const auto volume = v.U32();
        const auto name = v.String();
        const auto list = v.Proplist();
        if (!sink || !sinkName || !volume || !name || !list || !v.AtEnd()) return Malformed();
        // Only a sample finished on this server can be played; Seen_ lasts across reconnects, but
        // a new TFakeServer starts with none.
        if (!Seen_.Samples.count(*name)) {
            Send(c.Fd, Answer(0, tag, {5}));  // no such entity
            return true;
        }
        Seen_.Plays.push_back(*name);
        Seen_.PlayVolumes.push_back(*volume);
        // The stream index is 100 plus the number of plays so far: 101 for the first, 102 for the
        // second, which the stop test expects.
        Send(c.Fd, Answer(2, tag, {100 + static_cast<std::uint32_t>(Seen_.Plays.size())}));
        return true;
    }

    bool Malformed() {
        ++Seen_.Malformed;
        return false;
    }

    std::string Path_;
    int Listen_ = -1;
    int Stop_[2] = {-1, -1};
    std::thread Thread_;
    mutable std::mutex Lock_;
    TSeen Seen_;
};

// ---- helpers ---------------------------------------------------------------------

bool Await(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
    // Checks every 2 ms until done holds or the deadline passes; the 10 s default bounds each
    // wait, so a stuck client fails instead of hanging.
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class TLines {
  public:
    std::function<void(const std::string&)> Sink() {
        // Captures this, so the TLines must outlive any client holding the sink; in the tests it
        // is declared before the client. The mutex lets lines arrive from any thread while Lines
        // copies them.
        return [this](const std::string& line) {
            std::lock_guard lock(Lock_);
            Lines_.push_back(line);
        };
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(Lock_);
        return Lines_;
    }

  private:
    mutable std::mutex Lock_;
    std::vector<std::string> Lines_;
};

TBytes Ramp(std::size_t n) {
    TBytes b(n);
    // Bytes vary with position and with the block of 256: i = 256 gives 1 where i = 0 gives 0, so
    // the pattern does not repeat every 256 bytes and a misplaced block changes the data.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    return b;
}

class SoundServerClient : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("native")).toStdString();
    }

    TSoundServerOptions Options() {
        TSoundServerOptions o;
        // Short retry and answer times make the reconnect and timeout cases finish well within
        // Await's limit.
        o.Addresses = {"unix:" + Path};
        o.FirstRetry = 10ms;
        o.LongestRetry = 40ms;
        o.AnswerTime = 200ms;
        o.Log = Log.Sink();
        return o;
    }

    // A mono 16-bit sound of 0.25 s, a stereo 8-bit one, and one larger than
    // the blocks it is sent in.
    std::vector<TSoundSample> Samples() {
        // Play takes an index into this list: 0 short, 1 stereo, 2 long; 4000 bytes of 16-bit mono
        // at 8000 Hz is 2000 frames, 0.25 s.
        return {{"test.short", TSampleFormat::S16LE, 1, 8000, Short},
                {"test.stereo", TSampleFormat::U8, 2, 11025, Stereo},
                {"test.long", TSampleFormat::S16LE, 1, 44100, Long}};
    }

    QTemporaryDir Dir;
    std::string Path;
    TLines Log;
    const TBytes Short = Ramp(4000);
    const TBytes Stereo = Ramp(64);
    const TBytes Long = Ramp(150000);
};

TEST_F(SoundServerClient, HandsEverySampleOverOnceAndPlaysItByName) {
    TFakeServer server(Path);
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    const auto seen = server.Seen();
    EXPECT_EQ(seen.Samples.at("test.short"), Short);
    EXPECT_EQ(seen.Samples.at("test.stereo"), Stereo);
    EXPECT_EQ(seen.Samples.at("test.long"), Long);
    // Format, channels and rate as the server parsed them; the client sends 3 for S16LE and 0 for
    // U8.
    EXPECT_EQ(seen.Specs.at("test.short"), (std::array<std::uint32_t, 3>{3, 1, 8000}));
    EXPECT_EQ(seen.Specs.at("test.stereo"), (std::array<std::uint32_t, 3>{0, 2, 11025}));
    // Mono carries position 0 and stereo positions 1 and 2.
    EXPECT_EQ(seen.Maps.at("test.short"), TBytes({0}));
    EXPECT_EQ(seen.Maps.at("test.stereo"), TBytes({1, 2}));
    EXPECT_EQ(client.Status().Samples, 3);
    // No shared memory asked for; a version whose messages all carry
    // properties.
    ASSERT_EQ(seen.Versions.size(), 1u);
    EXPECT_EQ(seen.Versions[0], 32u);
    EXPECT_EQ(seen.Client.at("application.name"), "Brikolo");
    EXPECT_EQ(seen.Client.at("media.role"), "game");
    EXPECT_EQ(seen.Malformed, 0);

    client.Play(1);
    client.Play(0);
    client.Play(1);
    // Index 7 lies beyond the three samples, so only three plays reach the server.
    client.Play(7);  // no such sample: nothing
    ASSERT_TRUE(Await([&] { return server.Seen().Plays.size() == 3; }));
    EXPECT_EQ(server.Seen().Plays,
              (std::vector<std::string>{"test.stereo", "test.short", "test.stereo"}));
    EXPECT_EQ(server.Seen().PlayVolumes, (std::vector<std::uint32_t>(3, 0x10000)));
    EXPECT_EQ(client.Status().Played, 3);
    // One connection served the whole run: uploads and plays share it.
    EXPECT_EQ(server.Seen().Accepted, 1);
    // Nothing went wrong, so nothing is logged.
    EXPECT_TRUE(Log.Lines().empty());
}

TEST_F(SoundServerClient, HalfAFrameAtTheEndIsNotSent) {
    TFakeServer server(Path);
    const TBytes odd = Ramp(101);
    TSoundServer client({{"test.odd", TSampleFormat::S16LE, 1, 8000, odd}}, Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    // 101 bytes of 16-bit mono is 50 whole frames and one stray byte; the server gets 100.
    EXPECT_EQ(server.Seen().Samples.at("test.odd"), TBytes(odd.begin(), odd.end() - 1));
}

TEST_F(SoundServerClient, ASoundAskedForAsTheClientStartsIsPlayedOnceReady) {
    TFakeServer server(Path);
    TSoundServer client(Samples(), Options());
    // Asked for before Ready: the request is kept until the uploads are done and is not counted as
    // dropped.
    client.Play(2);
    ASSERT_TRUE(Await([&] { return server.Seen().Plays.size() == 1; }));
    EXPECT_EQ(server.Seen().Plays[0], "test.long");
    EXPECT_EQ(client.Status().Dropped, 0);
}

TEST_F(SoundServerClient, StopAllStopsOnlyWhatStillPlays) {
    TFakeServer server(Path);
    // 0.25 s, and a sound too short to be playing by the time it is stopped.
    const TBytes blip = Ramp(2);
    std::vector<TSoundSample> samples = Samples();
    samples.push_back({"test.blip", TSampleFormat::S16LE, 1, 44100, blip});
    TSoundServer client(samples, Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    // Play(3) is the blip; waiting until nothing is sounding leaves only the next sound playing
    // when StopAll runs.
    client.Play(3);
    ASSERT_TRUE(
        Await([&] { return client.Status().Played == 1 && client.Status().Sounding == 0; }));
    client.Play(0);
    ASSERT_TRUE(Await([&] { return client.Status().Sounding == 1; }));
    client.StopAll();
    ASSERT_TRUE(Await([&] { return server.Seen().Kills.size() == 1; }));
    // The stream number the server gave the second sound.
    EXPECT_EQ(server.Seen().Kills, (std::vector<std::uint32_t>{102}));
    EXPECT_EQ(client.Status().Stopped, 1);
    EXPECT_EQ(client.Status().Sounding, 0);
}

TEST_F(SoundServerClient, ASoundAskedForAndStoppedAtOnceIsStoppedWhenItsNumberComes) {
    TFakeServer server(Path);
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    // Played and stopped before the server's answer can have come: either
    // never handed over, or stopped as its number comes.
    client.Play(2);
    // StopAll comes before the server can have answered Play(2), so that stream's number is not
    // yet known.
    client.StopAll();
    client.Play(0);
    ASSERT_TRUE(Await([&] {
        const auto seen = server.Seen();
        // Done once the short sound is the last play and every earlier play has been stopped; the
        // long sound may or may not have reached the server.
        return !seen.Plays.empty() && seen.Plays.back() == "test.short" &&
               seen.Kills.size() == seen.Plays.size() - 1;
    }));
    EXPECT_EQ(client.Status().Sounding, 1);
}

// Each way of failing: the game goes on silent, the client looks again with
// growing pauses, one line is said for the whole outage, and once the
// server behaves the next sound plays.
TEST_F(SoundServerClient, ABadServerIsSilenceWithOneLineUntilItBehaves) {
    // RefuseSamples connects normally and logs nothing, so it has no expected line.
    const std::pair<TMode, const char*> modes[] = {
        {TMode::Refuse, "refused"},      {TMode::Silent, "does not answer"},
        {TMode::Nonsense, "not its"},    {TMode::HangUp, "went away"},
        {TMode::RefuseSamples, nullptr},
    };
    for (const auto& [mode, said] : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        TFakeServer server(Path);
        server.Mode = mode;
        TLines lines;
        TSoundServerOptions options = Options();
        options.Log = lines.Sink();
        TSoundServer client(Samples(), options);
        if (mode == TMode::RefuseSamples) {
            // A server that takes none of our sounds: each is silence.
            ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
            EXPECT_EQ(client.Status().Samples, 0);
            client.Play(0);
            ASSERT_TRUE(Await([&] { return client.Status().Dropped == 1; }));
            EXPECT_TRUE(server.Seen().Plays.empty());
            EXPECT_TRUE(lines.Lines().empty());
            continue;
        }
        // At least four accepted connections show the client keeps trying again.
        ASSERT_TRUE(Await([&] { return server.Seen().Accepted >= 4; }));
        // Plays while not Ready are dropped, not queued.
        for (int i = 0; i < 5; ++i) client.Play(0);
        ASSERT_TRUE(Await([&] { return client.Status().Dropped >= 5; }));
        EXPECT_FALSE(client.Status().Ready);
        EXPECT_TRUE(server.Seen().Plays.empty());
        // However many attempts failed, exactly one line was logged, naming how the server failed.
        ASSERT_EQ(lines.Lines().size(), 1u);
        EXPECT_NE(lines.Lines()[0].find(said), std::string::npos) << lines.Lines()[0];

        // Mode is atomic, so it can be switched while the server thread runs; later connections
        // behave normally.
        server.Mode = TMode::Normal;
        ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
        client.Play(0);
        ASSERT_TRUE(Await([&] { return server.Seen().Plays.size() == 1; }));
        ASSERT_EQ(lines.Lines().size(), 2u);
        // A second line closes the outage once the server answers.
        EXPECT_NE(lines.Lines()[1].find("answers"), std::string::npos) << lines.Lines()[1];
        // Only one connection counts, though at least four were accepted during the outage.
        EXPECT_EQ(client.Status().Connections, 1);
    }
}

TEST_F(SoundServerClient, AServerThatDiesAndComesBackGetsEverySampleAgain) {
    TFakeServer server(Path);
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    client.Play(0);
    ASSERT_TRUE(Await([&] { return server.Seen().Plays.size() == 1; }));

    // Stop closes every connection and removes the socket, as when the server dies.
    server.Stop();
    ASSERT_TRUE(Await([&] { return !client.Status().Ready; }));
    // Sounds asked for during the outage are counted as dropped.
    for (int i = 0; i < 3; ++i) client.Play(1);
    ASSERT_TRUE(Await([&] { return client.Status().Dropped == 3; }));

    // A new server at the same path starts with no samples, so the client must upload all three
    // again.
    TFakeServer second(Path);
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    EXPECT_EQ(client.Status().Connections, 2);
    EXPECT_EQ(second.Seen().Samples.size(), 3u);
    client.Play(2);
    ASSERT_TRUE(Await([&] { return second.Seen().Plays.size() == 1; }));
    // The sounds asked for meanwhile were not kept for later.
    EXPECT_EQ(second.Seen().Plays, std::vector<std::string>{"test.long"});
    const auto lines = Log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("went away"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("answers again"), std::string::npos) << lines[1];
}

TEST_F(SoundServerClient, AServerThatStallsWhileInUseIsLeftAndFoundAgain) {
    TFakeServer server(Path);
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    server.Mode = TMode::Silent;
    client.Play(0);
    ASSERT_TRUE(Await([&] { return !client.Status().Ready; }));
    EXPECT_EQ(Log.Lines().size(), 1u);
    server.Mode = TMode::Normal;
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    client.Play(1);
    ASSERT_TRUE(Await([&] { return server.Seen().Plays.size() == 1; }));
    EXPECT_EQ(server.Seen().Plays[0], "test.stereo");
}

TEST_F(SoundServerClient, NoServerAtAllIsOneLineAndNoWait) {
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Attempts >= 5; }));
    // A hundred plays with no server at all; i % 3 cycles through the three samples.
    for (int i = 0; i < 100; ++i) client.Play(static_cast<std::size_t>(i % 3));
    ASSERT_TRUE(Await([&] { return client.Status().Dropped >= 64; }));
    // Still trying after the plays, yet still only one line, which names the address tried.
    ASSERT_TRUE(Await([&] { return client.Status().Attempts >= 8; }));
    const auto lines = Log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(Path), std::string::npos) << lines[0];
    EXPECT_FALSE(client.Status().Ready);
}

TEST_F(SoundServerClient, AClientGoneWhileTheServerStallsEndsAtOnce) {
    TFakeServer server(Path);
    server.Mode = TMode::Silent;
    {
        TSoundServerOptions options = Options();
        // An hour's answer time means the client never gives up by itself here; only leaving the
        // scope ends it.
        options.AnswerTime = 1h;
        TSoundServer client(Samples(), options);
        // Waits for the connection, so the client is destroyed while its messages go unanswered.
        ASSERT_TRUE(Await([&] { return server.Seen().Accepted == 1; }));
        client.Play(0);
    }
    // Nothing to assert beyond getting here: the destructor did not wait for
    // an answer that never comes.
    EXPECT_EQ(server.Seen().Plays.size(), 0u);
}

// ---- where the server is looked for --------------------------------------------

class TEnvironment {
  public:
    // Sets each variable, or unsets it for a null value, for the object's lifetime, remembering
    // whether it was set before.
    TEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            Saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~TEnvironment() {
        // Puts back each old value, or unsets a variable that was unset before.
        for (const auto& [name, value] : Saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};

TEST(SoundServerAddresses, FromTheEnvironmentAsTheDesktopSetsIt) {
    struct TCase {
        const char* Server;
        const char* RuntimePath;
        const char* RuntimeDir;
        std::vector<std::string> Expected;
    };
    // An address list is split on blanks, outer blanks dropped; without PULSE_SERVER the socket is
    // PULSE_RUNTIME_PATH/native or else XDG_RUNTIME_DIR/pulse/native, then /run/pulse/native; an
    // empty PULSE_SERVER counts as unset.
    const TCase cases[] = {
        {"unix:/a/native", nullptr, "/run/user/5", {"unix:/a/native"}},
        {"  tcp:host:4713 {0123}unix:/b /c ",
         nullptr,
         nullptr,
         {"tcp:host:4713", "{0123}unix:/b", "/c"}},
        {nullptr, "/p", "/run/user/5", {"/p/native", "/run/pulse/native"}},
        {nullptr, nullptr, "/run/user/5", {"/run/user/5/pulse/native", "/run/pulse/native"}},
        {nullptr, nullptr, nullptr, {"/run/pulse/native"}},
        {"", nullptr, "/r", {"/r/pulse/native", "/run/pulse/native"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Server ? c.Server : "(no PULSE_SERVER)");
        TEnvironment env({{"PULSE_SERVER", c.Server},
                          {"PULSE_RUNTIME_PATH", c.RuntimePath},
                          {"XDG_RUNTIME_DIR", c.RuntimeDir}});
        EXPECT_EQ(TSoundServer::DefaultServerAddresses(), c.Expected);
    }
}

TEST_F(SoundServerClient, RemoteAddressesArePassedOverForALocalOne) {
    TFakeServer server(Path);
    const std::string list = "tcp:localhost:4713 {machine}unix:" + Path;
    TEnvironment env({{"PULSE_SERVER", list.c_str()}});
    TSoundServerOptions options = Options();
    // Cleared so the client takes its addresses from PULSE_SERVER.
    options.Addresses.clear();
    TSoundServer client(Samples(), options);
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    // One accepted connection: the tcp entry adds no attempt at this server, and the braced prefix
    // does not stop the unix address from being used.
    EXPECT_EQ(server.Seen().Accepted, 1);
}

TEST_F(SoundServerClient, TheUsersCookieGoesWithTheFirstMessage) {
    TFakeServer server(Path);
    const std::string cookiePath = Dir.filePath(QStringLiteral("cookie")).toStdString();
    const TBytes cookie = Ramp(256);
    // A 256-byte cookie file, expected to be sent unchanged with the first message.
    std::ofstream(cookiePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(cookie.data()), 256);
    TEnvironment env({{"PULSE_COOKIE", cookiePath.c_str()}});
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    ASSERT_EQ(server.Seen().Cookies.size(), 1u);
    EXPECT_EQ(server.Seen().Cookies[0], cookie);
}

TEST_F(SoundServerClient, AShortCookieFileIsNoCookie) {
    TFakeServer server(Path);
    const std::string cookiePath = Dir.filePath(QStringLiteral("cookie")).toStdString();
    // A 5-byte file is too short to be a cookie; HOME points at the test folder and
    // XDG_CONFIG_HOME is unset, so the outcome does not depend on the user's own files, and 256
    // zero bytes go in its place.
    std::ofstream(cookiePath, std::ios::binary) << "short";
    TEnvironment env({{"PULSE_COOKIE", cookiePath.c_str()},
                      {"HOME", Dir.path().toUtf8().constData()},
                      {"XDG_CONFIG_HOME", nullptr}});
    TSoundServer client(Samples(), Options());
    ASSERT_TRUE(Await([&] { return client.Status().Ready; }));
    ASSERT_EQ(server.Seen().Cookies.size(), 1u);
    EXPECT_EQ(server.Seen().Cookies[0], TBytes(256, 0));
}

}  // namespace
}  // namespace platform
