/*
 * Plays the game's sounds through a local sound server's native protocol, on a thread of its own.
 * Run connects over a Unix-domain socket, authenticates with a cookie and the process's
 * credentials, and uploads every sample once. It then asks the server to play samples by name. The
 * game's thread reaches the client only through fields guarded by Lock (Asked, StopAsked, Quit,
 * Shown) and an eventfd that wakes poll. Requests are matched to answers by tag through Pending,
 * and the connection becomes Ready once every request other than plays and kills is answered. A
 * lost connection drops all state held about the server and is retried with a doubling delay.
 */
#include "platform/soundserver.h"

#include "platform/mappedbytes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// ---- the protocol's numbers ------------------------------------------------

enum TCommand : std::uint32_t {
    CommandError = 0,
    CommandReply = 2,
    CommandAuth = 8,
    CommandSetClientName = 9,
    CommandCreateUploadStream = 15,
    CommandFinishUploadStream = 17,
    CommandPlaySample = 18,
    CommandKillSinkInput = 49,
};

// The version whose messages are written here: proplists everywhere, no
// shared memory asked for.
constexpr std::uint32_t ProtocolVersion = 32;
// The server answers with a version word whose low 16 bits are compared with OldestServer. The
// high bits are masked off.
constexpr std::uint32_t VersionMask = 0x0000FFFF;
// Proplists in every message used here came with this version.
constexpr std::uint32_t OldestServer = 13;
// Channel number that marks a frame as a control message rather than stream data.
constexpr std::uint32_t ControlChannel = 0xFFFFFFFF;
constexpr std::uint32_t NoIndex = 0xFFFFFFFF;
constexpr std::uint32_t FullVolume = 0x10000;
constexpr std::size_t CookieLength = 256;
// A frame descriptor is five big-endian 32-bit words, as written by Descriptor.
constexpr std::size_t DescriptorLength = 20;
// The largest message taken from the server; ours are answers of a few bytes.
constexpr std::size_t LargestFrame = 1 << 20;
// Samples go in blocks of the server's usual pool size.
constexpr std::size_t UploadBlock = 64 * 1024;
// What a server may leave unread before it is taken as stuck.
constexpr std::size_t LargestBacklog = 4 << 20;

// Type bytes that come before each value of a control message. TReader checks them on the way in.
enum TTag : std::uint8_t {
    TagString = 't',
    TagNullString = 'N',
    TagU32 = 'L',
    TagArbitrary = 'x',
    TagSampleSpec = 'a',
    TagChannelMap = 'm',
    TagProplist = 'P',
};

// Channel positions: mono, front left, front right.
constexpr std::uint8_t PositionMono = 0, PositionLeft = 1, PositionRight = 2;

// The protocol's integers are big-endian. For example, 0x01020304 goes out as the bytes 01 02 03
// 04.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t GetBe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// One message of the control channel, as the server reads it.
class TMessage {
  public:
    // Every control message starts with its command and its tag. The tag is what the answer is
    // matched on in Pending.
    TMessage(std::uint32_t command, std::uint32_t tag) {
        U32(command);
        U32(tag);
    }
    TMessage& U32(std::uint32_t v) {
        Body.push_back(TagU32);
        PutBe32(Body, v);
        return *this;
    }
    TMessage& String(const std::string& s) {
        Body.push_back(TagString);
        Body.insert(Body.end(), s.begin(), s.end());
        Body.push_back(0);
        return *this;
    }
    TMessage& NullString() {
        Body.push_back(TagNullString);
        return *this;
    }
    TMessage& Arbitrary(std::span<const std::uint8_t> bytes) {
        Body.push_back(TagArbitrary);
        PutBe32(Body, static_cast<std::uint32_t>(bytes.size()));
        Body.insert(Body.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TMessage& SampleSpec(TSampleFormat format, std::uint8_t channels, std::uint32_t rate) {
        Body.push_back(TagSampleSpec);
        Body.push_back(static_cast<std::uint8_t>(format));
        Body.push_back(channels);
        PutBe32(Body, rate);
        return *this;
    }
    TMessage& ChannelMap(std::uint8_t channels) {
        Body.push_back(TagChannelMap);
        Body.push_back(channels);
        if (channels == 1) {
            Body.push_back(PositionMono);
        } else {
            Body.push_back(PositionLeft);
            Body.push_back(PositionRight);
        }
        return *this;
    }
    // String properties; each value goes with its closing zero.
    TMessage& Proplist(const std::vector<std::pair<std::string, std::string>>& properties) {
        Body.push_back(TagProplist);
        for (const auto& [key, value] : properties) {
            // Properties with empty values are left out entirely rather than sent empty.
            if (value.empty()) continue;
            String(key);
            const auto* text = reinterpret_cast<const std::uint8_t*>(value.c_str());
            // Each value goes out as its byte length including the closing zero, then the same
            // bytes as an arbitrary block. For example, "game" is sent with length 5.
            U32(static_cast<std::uint32_t>(value.size() + 1));
            Arbitrary({text, value.size() + 1});
        }
        return NullString();
    }

    std::vector<std::uint8_t> Body;
};

// Reads the values of a message from the server, each checked for its tag.
class TReader {
  public:
    // Each read checks both the tag and that enough bytes remain. On failure it gives nullopt and
    // stays where it was.
    explicit TReader(std::span<const std::uint8_t> body) : Body_(body) {}
    std::optional<std::uint32_t> U32() {
        if (Body_.size() < At_ + 5 || Body_[At_] != TagU32) return std::nullopt;
        const std::uint32_t v = GetBe32(Body_.data() + At_ + 1);
        At_ += 5;
        return v;
    }

  private:
    std::span<const std::uint8_t> Body_;
    std::size_t At_ = 0;
};

// The channel is ControlChannel for messages or an upload stream's number for sample data. The
// offset and flags are always zero here.
void Descriptor(std::vector<std::uint8_t>& out, std::uint32_t channel, std::size_t length) {
    PutBe32(out, static_cast<std::uint32_t>(length));
    PutBe32(out, channel);
    PutBe32(out, 0);  // offset, high and low
    PutBe32(out, 0);
    PutBe32(out, 0);  // flags: data follows what came before
}

void Frame(std::vector<std::uint8_t>& out, std::uint32_t channel,
           std::span<const std::uint8_t> body) {
    Descriptor(out, channel, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

// What waits to be sent, in order: our own messages, and the samples' bytes
// sent from where they lie rather than copied.
class TOutput {
  public:
    // All means nothing is left. Blocked means the socket is full and Run should wait for POLLOUT.
    // Gone means the connection failed.
    enum class TSent { All, Blocked, Gone };

    void Own(std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return;
        // Owned bytes are appended to the last piece only while it is still an unread owned piece.
        // This keeps their order after borrowed bytes and never writes into a piece that is partly
        // sent.
        if (Pieces_.empty() || !Pieces_.back().Borrowed.empty() || Pieces_.back().Read)
            Pieces_.emplace_back();
        auto& own = Pieces_.back().Own;
        own.insert(own.end(), bytes.begin(), bytes.end());
        Waiting_ += bytes.size();
    }
    // Bytes lying elsewhere, sent from there. Bytes of a mapped file (the
    // program's own resources) are read from the file as their turn comes,
    // rather than through the program's mapping, one piece at a time.
    void Borrow(std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return;
        Pieces_.push_back({{}, bytes, 0, false});
        Waiting_ += bytes.size();
    }
    bool Empty() const { return Pieces_.empty(); }
    std::size_t Waiting() const { return Waiting_; }
    void Clear() {
        Pieces_.clear();
        Waiting_ = 0;
    }

    TSent SendTo(int fd) {
        while (!Pieces_.empty()) {
            TPiece& piece = Pieces_.front();
            // A borrowed piece is read from its file once, when it reaches the front. If that read
            // gives nothing, the bytes are sent straight from the span.
            if (!piece.Borrowed.empty() && !piece.Read) {
                piece.Read = true;
                piece.Own = ReadMappedBytes(piece.Borrowed.data(), piece.Borrowed.size());
                if (!piece.Own.empty()) piece.Borrowed = {};
            }
            const auto bytes = piece.Bytes().subspan(piece.Sent);
            const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            // Leaves the rest queued, with Sent marking how far the front piece got, so the next
            // call resumes in the middle of it.
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return TSent::Blocked;
            if (sent <= 0) return TSent::Gone;
            piece.Sent += static_cast<std::size_t>(sent);
            Waiting_ -= static_cast<std::size_t>(sent);
            if (piece.Sent == piece.Bytes().size()) Pieces_.pop_front();
        }
        return TSent::All;
    }

  private:
    // Own holds copied bytes, or the bytes read for a borrowed piece. Bytes() picks Borrowed while
    // it is non-empty.
    struct TPiece {
        std::vector<std::uint8_t> Own;
        std::span<const std::uint8_t> Borrowed;
        std::size_t Sent = 0;
        bool Read = false;  // a borrowed piece read from its file
        std::span<const std::uint8_t> Bytes() const {
            return Borrowed.empty() ? std::span<const std::uint8_t>(Own) : Borrowed;
        }
    };
    std::deque<TPiece> Pieces_;
    std::size_t Waiting_ = 0;
};

// The cookie of the user's server, for a server that asks for one; zeros
// where there is none (a server of the same user knows us by our
// credentials).
std::vector<std::uint8_t> ReadCookie() {
    // Candidates in order: PULSE_COOKIE, then the config folder's copy, then the two places under
    // HOME. The first file that gives all 256 bytes wins.
    std::vector<std::string> files;
    if (const char* set = std::getenv("PULSE_COOKIE"); set && *set) files.emplace_back(set);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && *config) files.push_back(std::string(config) + "/pulse/cookie");
    if (home && *home) {
        files.push_back(std::string(home) + "/.config/pulse/cookie");
        files.push_back(std::string(home) + "/.pulse-cookie");
    }
    std::vector<std::uint8_t> cookie(CookieLength, 0);
    for (const std::string& name : files) {
        const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        std::size_t got = 0;
        while (got < CookieLength) {
            const ssize_t n = read(fd, cookie.data() + got, CookieLength - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        // A short or unreadable file is not used. The buffer is zeroed again before the next
        // candidate, so a part of one cookie is never sent.
        if (got == CookieLength) return cookie;
        std::fill(cookie.begin(), cookie.end(), 0);
    }
    return cookie;
}

// One byte per channel for U8 and two for any other format. For example, stereo 16-bit gives 4
// bytes per frame.
std::uint32_t FrameBytes(const TSoundSample& s) {
    return s.Channels * (s.Format == TSampleFormat::U8 ? 1u : 2u);
}

// The sample's bytes but half a frame at the end.
std::span<const std::uint8_t> WholeFrames(const TSoundSample& s) {
    const std::uint32_t frame = FrameBytes(s);
    // For example, 10 bytes of stereo 16-bit audio give 8. A sample with zero channels gives
    // nothing.
    return frame ? s.Pcm.first(s.Pcm.size() / frame * frame) : std::span<const std::uint8_t>();
}

// A local address's socket path; empty for anything else.
std::string SocketPath(std::string address) {
    // "{machine id}address" names the machine the server runs on.
    if (!address.empty() && address.front() == '{') {
        // "{id}unix:/run/x/native" becomes "/run/x/native", while "tcp:host" gives empty because
        // only absolute local paths are kept.
        const auto close = address.find('}');
        if (close == std::string::npos) return {};
        address.erase(0, close + 1);
    }
    if (address.rfind("unix:", 0) == 0) address.erase(0, 5);
    if (address.empty() || address.front() != '/') return {};
    return address;
}

}  // namespace

// ---- the client's thread ----------------------------------------------------

struct TSoundServer::TImpl {
    TImpl(std::vector<TSoundSample> samples, TSoundServerOptions options)
        : Samples(std::move(samples)), Options(std::move(options)) {
        // With no addresses given, the environment decides, as DefaultServerAddresses shows.
        if (Options.Addresses.empty()) Options.Addresses = DefaultServerAddresses();
        Delay = Options.FirstRetry;
        Held.assign(Samples.size(), false);
        // If eventfd fails, WakeFd stays negative and the constructor never starts the thread.
        WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }

    // ---- shared with the game's thread ----
    mutable std::mutex Lock;
    // Sample indices from Play waiting for the thread. TakeAsked swaps them out under the lock.
    std::vector<std::size_t> Asked;
    bool StopAsked = false;
    bool Quit = false;
    TSoundServerStatus Shown;
    int WakeFd = -1;

    // Adds one to the eventfd counter, which makes WakeFd readable and ends Run's poll.
    void Wake() const {
        const std::uint64_t one = 1;
        while (WakeFd >= 0 && write(WakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    // ---- the thread's own ----
    enum class TRequest { Auth, Name, Create, Finish, Play, Kill };
    struct TPending {
        std::uint32_t Tag;
        TRequest Kind;
        std::size_t Sample;
        TClock::time_point Sent;
        // Set by StopPlaying on a play whose answer has not come yet. Started then kills the
        // stream instead of tracking it.
        bool StopOnAnswer = false;
    };
    struct TPlaying {
        std::uint32_t Index;
        TClock::time_point Ends;
    };

    std::vector<TSoundSample> Samples;
    TSoundServerOptions Options;
    int Fd = -1;
    bool Ready = false;
    TOutput Out;
    std::vector<std::uint8_t> In;
    std::uint32_t NextTag = 0;
    std::deque<TPending> Pending;
    std::vector<TPlaying> Playing;
    // Held[i] is true once sample i's upload was confirmed on the current connection. Lost clears
    // it.
    std::vector<bool> Held;
    // Sounds asked for while the connection was being made.
    std::vector<std::size_t> Early;
    // At most this many sounds wait for readiness. Later ones are counted as Dropped.
    static constexpr std::size_t MostEarly = 32;
    TSoundServerStatus Counts;
    // LastAttempt lets an asked sound move the next attempt earlier, but only once FirstRetry has
    // passed since the last try.
    TClock::time_point NextAttempt{}, LastAttempt{};
    std::chrono::milliseconds Delay;
    bool Outage = false;
    std::thread Thread;

    void Run();
    int Timeout(TClock::time_point now) const;
    void TakeAsked(TClock::time_point now);
    void Connect(TClock::time_point now);
    bool Handshake();
    void Lost(const std::string& why, TClock::time_point now);
    void Send(TMessage message, TRequest kind, std::size_t sample, TClock::time_point now);
    void Receive(TClock::time_point now);
    void Answer(std::span<const std::uint8_t> body, TClock::time_point now);
    void Answered(const TPending& request, bool ok, TReader& reader, TClock::time_point now);
    void OfferSamples(TClock::time_point now);
    void Upload(std::size_t sample, std::uint32_t channel, TClock::time_point now);
    void Started(const TPending& request, std::uint32_t index, TClock::time_point now);
    void BecomeReady(TClock::time_point now);
    void PlayNow(std::size_t sample, TClock::time_point now);
    void StopPlaying(TClock::time_point now);
    void Flush(TClock::time_point now);
    void Publish();
    void Say(const std::string& line) const {
        if (Options.Log) Options.Log(line);
    }
};

// Each pass waits on the wake handle and, while connected, the socket, adding POLLOUT only while
// output is queued. It then handles input, a due reconnect, asked sounds, an unanswered request,
// queued output and the status, in that order.
void TSoundServer::TImpl::Run() {
    NextAttempt = TClock::now();
    for (;;) {
        pollfd fds[2] = {{WakeFd, POLLIN, 0}, {Fd, POLLIN, 0}};
        if (Fd >= 0 && !Out.Empty()) fds[1].events |= POLLOUT;
        const int count = Fd >= 0 ? 2 : 1;
        if (poll(fds, static_cast<nfds_t>(count), Timeout(TClock::now())) < 0 && errno != EINTR)
            return;
        const auto now = TClock::now();
        std::uint64_t woken = 0;
        while ((fds[0].revents & POLLIN) && read(WakeFd, &woken, sizeof woken) < 0 &&
               errno == EINTR) {
        }
        {
            std::lock_guard lock(Lock);
            if (Quit) return;
        }
        // Answers are read before new sounds are taken, so a sample confirmed in this pass can
        // already be played.
        if (Fd >= 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) Receive(now);
        if (Fd < 0 && now >= NextAttempt) Connect(now);
        TakeAsked(now);
        // Only the oldest request's age is checked. Pending is filled in send order, so its front
        // is the oldest.
        if (Fd >= 0 && !Pending.empty() && now - Pending.front().Sent >= Options.AnswerTime)
            Lost("The sound server does not answer", now);
        if (Fd >= 0) Flush(now);
        Publish();
    }
}

// Until the next thing to do: a retry, or the answer a request waits for.
// Nothing to wait for is no wake-up at all.
int TSoundServer::TImpl::Timeout(TClock::time_point now) const {
    TClock::time_point until = TClock::time_point::max();
    if (Fd < 0) until = NextAttempt;
    if (Fd >= 0 && !Pending.empty()) until = Pending.front().Sent + Options.AnswerTime;
    // Connected with nothing pending: poll waits for the wake handle or the socket alone.
    if (until == TClock::time_point::max()) return -1;
    if (until <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    // Rounds up so a wake-up never comes before the deadline, and caps the wait at a minute so it
    // fits an int.
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

void TSoundServer::TImpl::TakeAsked(TClock::time_point now) {
    std::vector<std::size_t> asked;
    bool stop = false;
    {
        std::lock_guard lock(Lock);
        asked.swap(Asked);
        // The stop is handled before the sounds taken with it, so a sound asked for after StopAll
        // in the same batch still plays.
        stop = std::exchange(StopAsked, false);
    }
    if (stop) StopPlaying(now);
    for (const std::size_t sample : asked) {
        if (sample >= Held.size()) continue;
        if (Fd >= 0 && Held[sample]) {
            PlayNow(sample, now);
            continue;
        }
        // While the server is being spoken to for the first time, or again,
        // a few milliseconds' wait is better than silence.
        if (Fd >= 0 && !Ready && Early.size() < MostEarly) {
            Early.push_back(sample);
            continue;
        }
        // Reached when there is no connection, the sample is not held, or the early queue is full.
        ++Counts.Dropped;
        // A sound asked for is worth looking for the server at once; that
        // one sound is not kept.
        if (Fd < 0 && now - LastAttempt >= Options.FirstRetry) NextAttempt = now;
    }
}

void TSoundServer::TImpl::Connect(TClock::time_point now) {
    LastAttempt = now;
    ++Counts.Attempts;
    std::string tried;
    for (const std::string& address : Options.Addresses) {
        const std::string path = SocketPath(address);
        if (path.empty()) continue;
        tried += (tried.empty() ? "" : ", ") + path;
        sockaddr_un where{};
        // Paths too long for sun_path are listed among the addresses tried but skipped.
        if (path.size() >= sizeof where.sun_path) continue;
        where.sun_family = AF_UNIX;
        std::memcpy(where.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // A failed socket() call ends the attempt. A failed connect() only moves on to the next
        // address.
        if (fd < 0) break;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
            close(fd);
            continue;
        }
        Fd = fd;
        if (Handshake()) return;
        Lost("The sound server at " + path + " went away", now);
        return;
    }
    if (tried.empty()) tried = "no local address";
    NextAttempt = now + Delay;
    // For example, with FirstRetry at 1 s and LongestRetry at 30 s, failed attempts are spaced 1,
    // 2, 4, 8, 16, 30, 30 seconds apart.
    Delay = std::min(Delay * 2, Options.LongestRetry);
    if (!Outage) {
        Outage = true;
        // Said once per outage. BecomeReady clears Outage.
        Say("No sound server answers (" + tried + "): the game is silent until one does.");
    }
}

// Who we are goes first, with our credentials beside it, so a server of the
// same user needs no cookie.
bool TSoundServer::TImpl::Handshake() {
    // Queued output and tags from an earlier connection are cleared, so this connection's requests
    // start at tag 0.
    const auto now = TClock::now();
    In.clear();
    Out.Clear();
    NextTag = 0;
    const std::vector<std::uint8_t> cookie = ReadCookie();
    TMessage auth(CommandAuth, NextTag);
    auth.U32(ProtocolVersion).Arbitrary(cookie);
    std::vector<std::uint8_t> frame;
    Frame(frame, ControlChannel, auth.Body);
    Pending.push_back({NextTag++, TRequest::Auth, 0, now});

    // The credentials go as SCM_CREDENTIALS ancillary data with the first bytes. The kernel
    // accepts only values the process is entitled to, so the server can rely on them.
    ucred credentials{getpid(), getuid(), getgid()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    iovec part{frame.data(), frame.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_CREDENTIALS;
    header->cmsg_len = CMSG_LEN(sizeof(ucred));
    std::memcpy(CMSG_DATA(header), &credentials, sizeof credentials);
    const ssize_t sent = sendmsg(Fd, &message, MSG_NOSIGNAL);
    if (sent < 0) return false;
    // Whatever sendmsg did not take is queued, so the rest of the frame follows in order.
    Out.Own(std::span<const std::uint8_t>(frame).subspan(static_cast<std::size_t>(sent)));

    std::vector<std::pair<std::string, std::string>> properties = {
        {"application.name", Options.ClientName},
        {"application.icon_name", Options.IconName},
        {"application.process.id", std::to_string(getpid())},
        // The game's own sounds, not the desktop's event sounds, whose
        // volume a player may have turned down.
        {"media.role", "game"},
    };
    // The name request is queued right behind the authentication, without waiting for its answer.
    Send(std::move(TMessage(CommandSetClientName, NextTag).Proplist(properties)), TRequest::Name, 0,
         now);
    return true;
}

void TSoundServer::TImpl::Send(TMessage message, TRequest kind, std::size_t sample,
                               TClock::time_point now) {
    std::vector<std::uint8_t> frame;
    Frame(frame, ControlChannel, message.Body);
    Out.Own(frame);
    // The tag written into the message is NextTag, and it is recorded here before being advanced.
    // Callers must build each message with NextTag just before sending it.
    Pending.push_back({NextTag++, kind, sample, now});
}

void TSoundServer::TImpl::Lost(const std::string& why, TClock::time_point now) {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    const bool wasReady = Ready;
    Ready = false;
    In.clear();
    Out.Clear();
    Pending.clear();
    Playing.clear();
    // Sounds that were waiting for readiness are lost with the connection and counted as dropped.
    Counts.Dropped += static_cast<long>(Early.size());
    Early.clear();
    std::fill(Held.begin(), Held.end(), false);
    Counts.Samples = 0;
    // A server that went away just now is most likely back soon.
    if (wasReady) Delay = Options.FirstRetry;
    NextAttempt = now + Delay;
    Delay = std::min(Delay * 2, Options.LongestRetry);
    if (!Outage) {
        Outage = true;
        Say(why + ": the game is silent until it answers again.");
    }
}

void TSoundServer::TImpl::Receive(TClock::time_point now) {
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = recv(Fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            In.insert(In.end(), buffer, buffer + got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Lost("The sound server went away", now);
        return;
    }
    std::size_t at = 0;
    // Parses only whole frames. A partial one stays in In for the next read. Each frame is 20
    // descriptor bytes (length, then channel) followed by length bytes of body.
    while (Fd >= 0 && In.size() - at >= DescriptorLength) {
        const std::uint32_t length = GetBe32(In.data() + at);
        const std::uint32_t channel = GetBe32(In.data() + at + 4);
        // A length over 1 MiB is treated as a broken stream rather than something to wait for.
        if (length > LargestFrame) {
            Lost("The sound server sent what is not its protocol", now);
            return;
        }
        if (In.size() - at - DescriptorLength < length) break;
        const std::span<const std::uint8_t> body(In.data() + at + DescriptorLength, length);
        at += DescriptorLength + length;
        // Sound data is never sent to a client that records nothing.
        if (channel == ControlChannel) Answer(body, now);
    }
    // Erasing only after the loop keeps the spans given to Answer valid while it runs. Lost has
    // already cleared In.
    if (Fd >= 0) In.erase(In.begin(), In.begin() + static_cast<std::ptrdiff_t>(at));
}

void TSoundServer::TImpl::Answer(std::span<const std::uint8_t> body, TClock::time_point now) {
    TReader reader(body);
    const auto command = reader.U32();
    const auto tag = reader.U32();
    // Anything other than a reply or an error, or an answer whose tag matches no pending request,
    // is ignored.
    if (!command || !tag || (*command != CommandReply && *command != CommandError)) return;
    const auto request = std::find_if(Pending.begin(), Pending.end(),
                                      [&](const TPending& p) { return p.Tag == *tag; });
    if (request == Pending.end()) return;
    const TPending answered = *request;
    Pending.erase(request);
    Answered(answered, *command == CommandReply, reader, now);
}

void TSoundServer::TImpl::Answered(const TPending& request, bool ok, TReader& reader,
                                   TClock::time_point now) {
    if (!ok) ++Counts.ServerErrors;
    switch (request.Kind) {
        case TRequest::Auth: {
            const auto version = reader.U32();
            // The authentication reply carries the server's version. One below OldestServer, or a
            // refusal, ends the connection. Returning here skips the readiness check, which the
            // pending name request would fail anyway.
            if (!ok || !version || (*version & VersionMask) < OldestServer)
                Lost(ok ? "The sound server is too old" : "The sound server refused us", now);
            return;
        }
        case TRequest::Name:
            if (!ok) {
                Lost("The sound server refused us", now);
                return;
            }
            // Uploads start only once the server has accepted the client's name.
            OfferSamples(now);
            break;
        case TRequest::Create:
            if (const auto channel = reader.U32(); ok && channel)
                Upload(request.Sample, *channel, now);
            break;
        case TRequest::Finish:
            // A refused upload leaves the sample unheld, so asking for it later counts as dropped.
            Held[request.Sample] = ok;
            Counts.Samples += ok ? 1 : 0;
            break;
        case TRequest::Play:
            if (const auto index = reader.U32(); ok && index) Started(request, *index, now);
            break;
        case TRequest::Kill:
            break;
    }
    // Ready once authentication, naming, every create and every finish has been answered. If no
    // sample qualifies for upload, that is right after the name reply.
    if (Fd >= 0 && !Ready && std::none_of(Pending.begin(), Pending.end(), [](const TPending& p) {
            return p.Kind != TRequest::Play && p.Kind != TRequest::Kill;
        }))
        BecomeReady(now);
}

// Every sample goes up at once; each is sent as its stream opens.
void TSoundServer::TImpl::OfferSamples(TClock::time_point now) {
    for (std::size_t i = 0; i < Samples.size(); ++i) {
        const TSoundSample& s = Samples[i];
        const auto bytes = static_cast<std::uint32_t>(WholeFrames(s).size());
        // Empty samples and anything other than mono or stereo are never uploaded, so they are
        // never held.
        if (bytes == 0 || (s.Channels != 1 && s.Channels != 2)) continue;
        TMessage create(CommandCreateUploadStream, NextTag);
        create.String(s.Name)
            .SampleSpec(s.Format, s.Channels, s.Rate)
            .ChannelMap(s.Channels)
            .U32(bytes)
            .Proplist({{"media.name", s.Name}});
        Send(std::move(create), TRequest::Create, i, now);
    }
}

// The server plays a sound of ours as its stream `index`, until the sound
// ends, or at once stopped when it was stopped before the answer came.
void TSoundServer::TImpl::Started(const TPending& request, std::uint32_t index,
                                  TClock::time_point now) {
    if (request.StopOnAnswer) {
        Send(std::move(TMessage(CommandKillSinkInput, NextTag).U32(index)), TRequest::Kill, 0, now);
        ++Counts.Stopped;
        return;
    }
    const TSoundSample& s = Samples[request.Sample];
    // For example, stereo 16-bit at 44100 Hz with 176400 whole-frame bytes gives 44100 frames, so
    // the sound ends one second after the play request was sent.
    const std::size_t frames = WholeFrames(s).size() / FrameBytes(s);
    const std::chrono::duration<double> length(static_cast<double>(frames) / s.Rate);
    Playing.push_back({index, request.Sent + std::chrono::duration_cast<TClock::duration>(length)});
}

void TSoundServer::TImpl::BecomeReady(TClock::time_point now) {
    Ready = true;
    ++Counts.Connections;
    Delay = Options.FirstRetry;
    if (Outage && Counts.Connections > 1) Say("The sound server answers again.");
    if (Outage && Counts.Connections == 1) Say("A sound server answers: the game has sound.");
    Outage = false;
    // Early is emptied before the loop, so a sample that was never held is counted as dropped
    // rather than played.
    for (const std::size_t sample : std::exchange(Early, {})) {
        if (Held[sample])
            PlayNow(sample, now);
        else
            ++Counts.Dropped;
    }
}

void TSoundServer::TImpl::Upload(std::size_t sample, std::uint32_t channel,
                                 TClock::time_point now) {
    const auto pcm = WholeFrames(Samples[sample]);
    for (std::size_t at = 0; at < pcm.size(); at += UploadBlock) {
        // For example, 150000 bytes go as blocks of 65536, 65536 and 18928 bytes. Each block gets
        // its own descriptor on the stream's channel and is borrowed, not copied.
        const auto block = pcm.subspan(at, std::min(UploadBlock, pcm.size() - at));
        std::vector<std::uint8_t> header;
        Descriptor(header, channel, block.size());
        Out.Own(header);
        Out.Borrow(block);
    }
    // The finish message is queued after all the blocks, so the server gets the whole sample
    // before it is asked to close the stream.
    Send(std::move(TMessage(CommandFinishUploadStream, NextTag).U32(channel)), TRequest::Finish,
         sample, now);
}

void TSoundServer::TImpl::PlayNow(std::size_t sample, TClock::time_point now) {
    TMessage play(CommandPlaySample, NextTag);
    // NoIndex leaves the choice of output to the server, and FullVolume plays the sample at full
    // volume. The sample is named by the same name it was uploaded under.
    play.U32(NoIndex).NullString().U32(FullVolume).String(Samples[sample].Name).Proplist({});
    Send(std::move(play), TRequest::Play, sample, now);
    ++Counts.Played;
}

// What the server is playing for us goes; a sound whose answer has not come
// yet goes as soon as it comes.
void TSoundServer::TImpl::StopPlaying(TClock::time_point now) {
    Early.clear();
    for (TPending& p : Pending)
        if (p.Kind == TRequest::Play) p.StopOnAnswer = true;
    // With no connection, pending plays have already been cleared by Lost, and nothing is playing.
    if (Fd < 0) return;
    for (const TPlaying& p : Playing) {
        // A sound that has ended may have left its number to another
        // program's stream.
        if (p.Ends <= now) continue;
        Send(std::move(TMessage(CommandKillSinkInput, NextTag).U32(p.Index)), TRequest::Kill, 0,
             now);
        ++Counts.Stopped;
    }
    // Clearing even sounds that were not killed is harmless, because those had already ended.
    Playing.clear();
}

void TSoundServer::TImpl::Flush(TClock::time_point now) {
    // Ended sounds are pruned here, so Sounding in the status counts only those still expected to
    // play.
    std::erase_if(Playing, [now](const TPlaying& p) { return p.Ends <= now; });
    if (Out.SendTo(Fd) == TOutput::TSent::Gone) {
        Lost("The sound server went away", now);
        return;
    }
    // More than 4 MiB still waiting after a send means the server has stopped reading.
    if (Out.Waiting() > LargestBacklog) Lost("The sound server takes nothing in", now);
}

void TSoundServer::TImpl::Publish() {
    std::lock_guard lock(Lock);
    // Copies the counts for Status. The game's thread only ever sees this copy.
    Shown = Counts;
    Shown.Ready = Ready;
    Shown.Sounding = static_cast<int>(Playing.size());
}

// ---- the game's side ----------------------------------------------------------

TSoundServer::TSoundServer(std::vector<TSoundSample> samples, TSoundServerOptions options)
    : Impl_(std::make_unique<TImpl>(std::move(samples), std::move(options))) {
    if (Impl_->WakeFd < 0) return;
    // Without a wake-up handle no thread runs, and Play ignores every request.
    Impl_->Thread = std::thread([impl = Impl_.get()] { impl->Run(); });
}

TSoundServer::~TSoundServer() {
    {
        std::lock_guard lock(Impl_->Lock);
        Impl_->Quit = true;
    }
    Impl_->Wake();
    // The thread is joined before the socket is closed, so Run never uses a closed descriptor.
    if (Impl_->Thread.joinable()) Impl_->Thread.join();
    if (Impl_->Fd >= 0) close(Impl_->Fd);
    if (Impl_->WakeFd >= 0) close(Impl_->WakeFd);
}

void TSoundServer::Play(std::size_t sample) {
    {
        std::lock_guard lock(Impl_->Lock);
        // A thread that never started (no wake-up handle) takes nothing.
        if (!Impl_->Thread.joinable()) return;
        // Sounds are events: a flood while the thread is held up is not
        // worth keeping whole.
        if (Impl_->Asked.size() >= 64) return;
        Impl_->Asked.push_back(sample);
    }
    Impl_->Wake();
}

void TSoundServer::StopAll() {
    {
        std::lock_guard lock(Impl_->Lock);
        Impl_->StopAsked = true;
        // Sounds not yet taken by the thread are discarded along with the stop.
        Impl_->Asked.clear();
    }
    Impl_->Wake();
}

TSoundServerStatus TSoundServer::Status() const {
    std::lock_guard lock(Impl_->Lock);
    return Impl_->Shown;
}

std::vector<std::string> TSoundServer::DefaultServerAddresses() {
    std::vector<std::string> addresses;
    if (const char* set = std::getenv("PULSE_SERVER"); set && *set) {
        const std::string list(set);
        for (std::size_t at = 0; at < list.size();) {
            // PULSE_SERVER is split on spaces and tabs, and empty pieces are skipped. For example,
            // "unix:/a  /b" gives two addresses.
            const std::size_t end = std::min(list.find_first_of(" \t", at), list.size());
            if (end > at) addresses.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return addresses;
    }
    if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"); runtime && *runtime)
        addresses.push_back(std::string(runtime) + "/native");
    else if (const char* user = std::getenv("XDG_RUNTIME_DIR"); user && *user)
        addresses.push_back(std::string(user) + "/pulse/native");
    // The system-wide socket is always tried last when PULSE_SERVER is not set.
    addresses.emplace_back("/run/pulse/native");
    return addresses;
}

}  // namespace platform
