/*
 * Runs the results site. One io_context serves the HTTP, SMTP and LMTP listeners from a pool of
 * threads. Each accepted socket gets its own strand, plus a Watch coroutine that enforces its
 * deadline. HTTP requests go through Answer, which reads through a store connection owned by the
 * thread and caches answers by target until the store's generation changes. SMTP and LMTP sessions
 * feed TSmtpProtocol line by line and hand sender checks and deliveries to the desk, resuming
 * through Await. Live_ lets Shutdown close idle connections while busy ones finish within the
 * grace period.
 */
#include "results/server.h"

// Asio of Boost 1.74 uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QByteArray>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "results/desk.h"
#include "results/metrics.h"
#include "results/pages.h"
#include "results/smtp.h"
#include "results/store.h"

namespace brikolo::site {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

// The longest an HTTP connection may wait for its next request. It is re-armed before each read.
constexpr auto HttpIdle = std::chrono::seconds(30);
// How long busy connections get after a signal before Io_ is stopped outright.
constexpr auto ShutdownGrace = std::chrono::seconds(60);

// One client connection: its socket, the deadline that closes it, and
// whether a mail or request is under way (which shutdown lets finish).
struct TConnection {
    explicit TConnection(tcp::socket socket)
        : Socket(std::move(socket)), Timer(Socket.get_executor()) {}
    tcp::socket Socket;
    asio::steady_timer Timer;
    Clock::time_point Deadline = Clock::time_point::max();
    bool Busy = false;
    bool Smtp = false;

    // Cancelling the timer wakes Watch, which finds the new deadline not yet reached and waits
    // again on it.
    void Arm(Clock::duration within) {
        Deadline = Clock::now() + within;
        Timer.cancel();
    }
    // Best effort: a client that reads nothing is not waited for.
    void Say(const std::string& text) {
        error_code ec;
        // In non-blocking mode the send returns at once with an error instead of stalling the
        // strand when the peer's window is full. Errors are ignored, and only part of the text may
        // be sent.
        Socket.non_blocking(true, ec);
        Socket.send(asio::buffer(text), 0, ec);
    }
    // Cancelling the timer wakes Watch, which then sees the socket closed and ends.
    void Close() {
        error_code ec;
        Socket.shutdown(tcp::socket::shutdown_both, ec);
        Socket.close(ec);
        Timer.cancel();
    }
};

using TConnectionPtr = std::shared_ptr<TConnection>;

// The loop exists because Arm cancels the wait early. Only a wake at or after the deadline closes
// the socket, and an SMTP client is sent the timeout reply first.
asio::awaitable<void> Watch(TConnectionPtr c) {
    while (c->Socket.is_open()) {
        c->Timer.expires_at(c->Deadline);
        error_code ec;
        co_await c->Timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (!c->Socket.is_open()) break;
        if (Clock::now() >= c->Deadline) {
            if (c->Smtp) c->Say(TSmtpProtocol::Timeout());
            c->Close();
            break;
        }
    }
}

// Runs `start` (which hands its answer to the callback, on any thread) and
// resumes the waiting coroutine on its own executor with the answer. Not a
// coroutine itself: the callable is moved into the operation, never into a
// coroutine frame.
template <typename T, typename Start>
auto Await(Start start) {
    // The handler is wrapped in a shared_ptr so the callback can be copied. post brings the value
    // back to the handler's associated executor, which is the waiting coroutine's strand,
    // whichever thread the callback ran on.
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(T)>(
        [start = std::move(start)](auto handler) mutable {
            auto h = std::make_shared<decltype(handler)>(std::move(handler));
            auto executor = asio::get_associated_executor(*h);
            start([h, executor](T value) {
                asio::post(executor,
                           [h, value = std::move(value)]() mutable { (*h)(std::move(value)); });
            });
        },
        asio::use_awaitable);
}

// Returns an empty string when the peer's address cannot be read, for example after the client has
// already gone.
std::string PeerOf(const tcp::socket& socket) {
    error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? std::string() : peer.address().to_string();
}

// A pair without = gets an empty value. A pair whose key or value has a broken escape is dropped.
// For example, "page=2&page=3&x" gives page "2" and x "", since emplace keeps the first key seen.
std::map<std::string, std::string> QueryValues(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (!UrlDecode(pair.substr(0, eq), key)) continue;
        if (eq != std::string_view::npos && !UrlDecode(pair.substr(eq + 1), value)) continue;
        values.emplace(std::move(key), std::move(value));  // the first one counts
    }
    return values;
}

// A whole number within [low, high], digits only.
bool Number(const std::map<std::string, std::string>& values, const std::string& key,
            std::int64_t fallback, std::int64_t low, std::int64_t high, std::int64_t& out) {
    const auto it = values.find(key);
    if (it == values.end()) {
        out = fallback;
        return true;
    }
    const std::string& text = it->second;
    // At most 13 digits keeps the value far inside int64, so the range check always sees the true
    // number. Leading zeros are accepted, so "007" reads as 7. An empty value is rejected rather
    // than taking the fallback.
    if (text.empty() || text.size() > 13 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out >= low && out <= high;
}

struct TAnswer {
    http::status Status = http::status::ok;
    std::string Type = "text/html; charset=utf-8";
    std::string Body;
    TRoute Route = TRoute::NotFound;
};

}  // namespace

// Splits at the last colon so an IPv6 address keeps its inner colons, and strips surrounding
// brackets: "[::1]:25" gives "::1" and 25. It fails on an empty host as in ":25", on an empty or
// non-numeric port, or on a port above 65535.
bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        value > 65535)
        return false;
    port = static_cast<unsigned short>(value);
    return true;
}

namespace {

class TServer {
  public:
    // Signals_ and the Grace_ timer are bound to Io_ here, and their waits start in Run and
    // Shutdown.
    explicit TServer(const TServeConfig& config)
        : Config_(config), Factory_(config.Database), Signals_(Io_, SIGINT, SIGTERM), Grace_(Io_) {}

    int Run();

  private:
    bool Listen(const std::string& where, const char* what, int kind);
    asio::awaitable<void> Accept(tcp::acceptor& acceptor, int kind);
    asio::awaitable<void> SmtpSession(TConnectionPtr c, bool lmtp);
    asio::awaitable<void> HttpSession(TConnectionPtr c);
    asio::awaitable<std::optional<std::string>> ReadLine(TConnectionPtr c, std::string& buffer,
                                                         std::size_t limit, bool& tooLong);
    TAnswer Answer(std::string_view target);
    TAnswer AnswerWith(TStore& store, std::string_view path,
                       const std::map<std::string, std::string>& query);
    TStore& Reader();
    void Shutdown();
    void Enter(const TConnectionPtr& c);
    void Leave(const TConnectionPtr& c);

    TServeConfig Config_;
    TStoreFactory Factory_;
    TMetrics Metrics_;
    std::unique_ptr<TDesk> Desk_;
    asio::io_context Io_;
    asio::signal_set Signals_;
    asio::steady_timer Grace_;
    std::vector<std::unique_ptr<tcp::acceptor>> Acceptors_;
    std::atomic<bool> ShuttingDown_{false};
    std::mutex Mutex_;
    // Keyed by raw pointer, holding only weak pointers, so the map never keeps a connection alive.
    // Enter and Leave change it under Mutex_.
    std::map<TConnection*, std::weak_ptr<TConnection>> Live_;
    // Answers made from the database, each kept while the database's
    // generation stands: a page asked by many at once is made once.
    struct TCached {
        std::int64_t Generation = -1;
        TAnswer Answer;
    };
    std::mutex CacheMutex_;
    std::map<std::string, TCached> Cache_;
};

// Passed from Listen to Accept to choose which session each new socket runs.
enum { KindHttp, KindSmtp, KindLmtp };

// Each thread reads through a connection of its own.
thread_local std::unique_ptr<TStore> ThreadReader;

// The store connection is opened lazily on each thread's first request. Answer resets it after a
// store error, so the next request reconnects. Run resets it when the thread's run returns.
TStore& TServer::Reader() {
    if (!ThreadReader) ThreadReader = Factory_.Open();
    return *ThreadReader;
}

void TServer::Enter(const TConnectionPtr& c) {
    const std::lock_guard lock(Mutex_);
    Live_[c.get()] = c;
}

void TServer::Leave(const TConnectionPtr& c) {
    const std::lock_guard lock(Mutex_);
    Live_.erase(c.get());
}

// Any failure is printed and returns false, which makes Run exit with 1. make_address takes only a
// numeric address and does no name lookup. Printing the bound endpoint shows the real port when
// port 0 was asked for.
bool TServer::Listen(const std::string& where, const char* what, int kind) {
    std::string host;
    unsigned short port = 0;
    if (!SplitHostPort(where, host, port)) {
        std::cerr << "brikolo-results: " << what << ": not ADDR:PORT: " << where << '\n';
        return false;
    }
    error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        std::cerr << "brikolo-results: " << what << ": not an address: " << host << '\n';
        return false;
    }
    auto acceptor = std::make_unique<tcp::acceptor>(Io_);
    const tcp::endpoint endpoint(address, port);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::cerr << "brikolo-results: " << what << ": cannot listen on " << where << ": "
                  << ec.message() << '\n';
        return false;
    }
    const tcp::endpoint bound = acceptor->local_endpoint();
    std::string shown = bound.address().to_string();
    if (bound.address().is_v6()) shown = "[" + shown + "]";
    std::cout << what << " " << shown << ":" << bound.port() << std::endl;
    asio::co_spawn(Io_, Accept(*acceptor, kind), asio::detached);
    // Keeping the acceptor in Acceptors_ keeps it alive for its Accept coroutine and lets Shutdown
    // close it.
    Acceptors_.push_back(std::move(acceptor));
    return true;
}

// Each socket is accepted onto a new strand, so its Watch and session coroutines never run at the
// same time. After shutdown, a socket just accepted is dropped unopened. Errors other than
// cancellation pause for 50 ms before the next try.
asio::awaitable<void> TServer::Accept(tcp::acceptor& acceptor, int kind) {
    for (;;) {
        error_code ec;
        tcp::socket socket = co_await acceptor.async_accept(
            asio::make_strand(Io_), asio::redirect_error(asio::use_awaitable, ec));
        if (ShuttingDown_) co_return;
        if (ec) {
            if (ec == asio::error::operation_aborted) co_return;
            // Out of descriptors, say: wait a little rather than spin.
            asio::steady_timer pause(Io_, std::chrono::milliseconds(50));
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        auto c = std::make_shared<TConnection>(std::move(socket));
        c->Smtp = kind != KindHttp;
        {
            const std::lock_guard lock(Mutex_);
            if (static_cast<int>(Live_.size()) >= Config_.MaxConnections) {
                if (c->Smtp) c->Say("421 4.7.0 too many connections; try later\r\n");
                c->Close();
                continue;
            }
        }
        Enter(c);
        // Watch and the session both run on the socket's strand, sharing the connection's Deadline
        // and Busy fields without a lock.
        asio::co_spawn(c->Socket.get_executor(), Watch(c), asio::detached);
        if (kind == KindHttp)
            asio::co_spawn(c->Socket.get_executor(), HttpSession(c), asio::detached);
        else
            asio::co_spawn(c->Socket.get_executor(), SmtpSession(c, kind == KindLmtp),
                           asio::detached);
    }
}

// Returns the next line without its \n and without one trailing \r, and leaves any later bytes in
// buffer for the next call. If more than limit bytes pile up with no newline, the whole buffer
// comes back as a part with tooLong set, and later calls return the rest. A read error, including
// on a socket that Watch closed, throws.
asio::awaitable<std::optional<std::string>> TServer::ReadLine(TConnectionPtr c, std::string& buffer,
                                                              std::size_t limit, bool& tooLong) {
    tooLong = false;
    for (;;) {
        const std::size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            co_return line;
        }
        // The limit is checked only after a read that found no newline, so the buffer can exceed
        // it by up to one block.
        if (buffer.size() > limit) {
            // The caller hears of a line too long once; its rest is a part of it.
            tooLong = true;
            std::string part = std::move(buffer);
            buffer.clear();
            co_return part;
        }
        char block[16384];
        const std::size_t n =
            co_await c->Socket.async_read_some(asio::buffer(block), asio::use_awaitable);
        buffer.append(block, n);
    }
}

// The protocol object holds the session's state. Each line read is fed to it, and any reply it
// makes is written back. Sender checks and deliveries suspend on the desk through Await. Any
// exception ends the session quietly, and either way the socket is closed and removed from Live_.
asio::awaitable<void> TServer::SmtpSession(TConnectionPtr c, bool lmtp) {
    TSmtpConfig config;
    config.Lmtp = lmtp;
    config.Hostname = Config_.Hostname;
    config.Address = Config_.Address;
    TSmtpProtocol protocol(config);
    // Behind LMTP the peer is the mail server itself; the sender's address
    // alone is counted then.
    const std::string peer = lmtp ? std::string() : PeerOf(c->Socket);
    const auto commandTime = std::chrono::seconds(Config_.TimeoutSeconds);
    try {
        c->Arm(commandTime);
        co_await asio::async_write(c->Socket, asio::buffer(protocol.Greeting()),
                                   asio::use_awaitable);
        std::string buffer;
        bool skipping = false;  // the rest of a command line too long
        for (;;) {
            // Busy is true while a message body is being read, so Shutdown does not cut a mail in
            // the middle.
            c->Busy = protocol.InData();
            // Checked on every turn, so a session that finishes a mail during shutdown says
            // goodbye instead of reading another command.
            if (ShuttingDown_ && !c->Busy) {
                co_await asio::async_write(c->Socket, asio::buffer(TSmtpProtocol::ShuttingDown()),
                                           asio::use_awaitable);
                break;
            }
            const bool inData = protocol.InData();
            if (!inData) c->Arm(commandTime);
            bool tooLong = false;
            const std::optional<std::string> line =
                co_await ReadLine(c, buffer, inData ? MaxMailBytes : MaxCommandLine, tooLong);
            TSmtpStep step;
            // A long command first returns a part with tooLong set: skipping becomes true and
            // nothing is answered. Further parts also set tooLong. When the line finally ends,
            // tooLong is false while skipping was true, so LongLine answers once and skipping
            // resets. During DATA, parts go to Line unchanged.
            if (!inData && (tooLong || skipping)) {
                // Answered once, when the line ends.
                skipping = tooLong;
                if (tooLong) continue;
                step = protocol.LongLine();
            } else {
                step = protocol.Line(*line);
            }
            // Entering DATA allows five times the command timeout for the whole body, which is not
            // re-armed line by line. A TimeoutSeconds of 60 gives 300 seconds.
            if (!inData && protocol.InData()) c->Arm(commandTime * 5);
            if (step.Action == TSmtpAction::CheckSender) {
                std::string sender = protocol.Sender();
                // The lambda copies the sender and peer, because the desk may run the callback on
                // another thread. Await brings the answer back onto this strand.
                auto ask = [this, sender, peer](std::function<void(bool)> done) {
                    Desk_->CheckSender(sender, peer, std::move(done));
                };
                const bool allowed = co_await Await<bool>(std::move(ask));
                step = protocol.SenderChecked(allowed);
            } else if (step.Action == TSmtpAction::Deliver) {
                // Busy stays true until the desk replies, so shutdown waits for this mail.
                c->Busy = true;
                auto mail = std::make_shared<TMail>(protocol.TakeMail());
                mail->Peer = peer;
                auto deliver = [this, mail](std::function<void(TDeskReply)> done) {
                    Desk_->Deliver(std::move(*mail), std::move(done));
                };
                const TDeskReply reply = co_await Await<TDeskReply>(std::move(deliver));
                step = protocol.Delivered(reply);
                // The deadline is re-armed after delivery, since waiting on the desk may have used
                // up the earlier one.
                c->Arm(commandTime);
            }
            if (!step.Reply.empty())
                co_await asio::async_write(c->Socket, asio::buffer(step.Reply),
                                           asio::use_awaitable);
            if (step.Close) break;
        }
    } catch (const std::exception&) {
        // The client went, or its time ran out: nothing of its mail is kept
        // unless the desk already answered it.
    }
    c->Close();
    Leave(c);
}

// Routes by exact path and sets Route on every answer for the metrics. A store error escapes to
// Answer, which turns it into a 503.
TAnswer TServer::AnswerWith(TStore& store, std::string_view path,
                            const std::map<std::string, std::string>& query) {
    TAnswer a;
    if (path == "/vovuvizev.edi") {
        a.Route = TRoute::Thresholds;
        a.Type = "text/plain; charset=us-ascii";
        a.Body = ThresholdsFile(TopThreshold(store, ClassicTable, Config_.Top),
                                TopThreshold(store, BigTable, Config_.Top));
        return a;
    }
    if (path == "/" || path == "/classic" || path == "/big") {
        a.Route = TRoute::Page;
        TTablePage page;
        page.Table = path == "/big" ? BigTable : ClassicTable;
        page.Total = store.RankedCount(page.Table);
        const std::int64_t pages =
            std::max<std::int64_t>(1, (page.Total + PageRows - 1) / PageRows);
        // The page must lie between 1 and the page count, otherwise the answer is 404. With 250
        // ranked entries there are 3 pages, and page 3 reads from offset 200.
        if (!Number(query, "page", 1, 1, pages, page.Page)) {
            a.Status = http::status::not_found;
            a.Body = NotFoundHtml();
            return a;
        }
        page.Rows = store.Ranked(page.Table, (page.Page - 1) * PageRows, PageRows);
        a.Body = TablePageHtml(page);
        return a;
    }
    if (path.starts_with("/player/")) {
        a.Route = TRoute::Player;
        std::string name;
        // substr(8) skips "/player/". The name must decode, be 1 to 200 bytes long and be valid
        // UTF-8, otherwise the answer is 404. At most 200 of the player's entries are listed.
        if (!UrlDecode(path.substr(8), name) || name.empty() || name.size() > 200 ||
            !platform::IsValidUtf8(QByteArray(name.data(), static_cast<qsizetype>(name.size())))) {
            a.Status = http::status::not_found;
            a.Body = NotFoundHtml();
            return a;
        }
        a.Body = PlayerPageHtml(name, store.PlayerEntries(name, 200));
        return a;
    }
    if (path == "/api/v1/tables/classic" || path == "/api/v1/tables/big") {
        a.Route = TRoute::Api;
        a.Type = "application/json";
        const int table = path.ends_with("/big") ? BigTable : ClassicTable;
        std::int64_t offset = 0, limit = 0;
        // The offset may be up to 10^12. The limit runs from 1 to MaxApiLimit and defaults to
        // PageRows. A value out of range, or one that is not digits, gives 400 with a JSON error.
        if (!Number(query, "offset", 0, 0, 1'000'000'000'000, offset) ||
            !Number(query, "limit", PageRows, 1, MaxApiLimit, limit)) {
            a.Status = http::status::bad_request;
            a.Body = "{\"error\":\"offset must be 0 or more, limit 1 to 1000\"}\n";
            return a;
        }
        a.Body = TableJson(table, offset, static_cast<int>(limit), store.RankedCount(table),
                           store.Ranked(table, offset, static_cast<int>(limit)));
        return a;
    }
    if (path == "/healthz") {
        a.Route = TRoute::Health;
        a.Type = "text/plain; charset=us-ascii";
        store.RankedCount(ClassicTable);  // throws when the database is away
        a.Body = "ok\n";
        return a;
    }
    if (path == "/metrics") {
        a.Route = TRoute::Metrics;
        a.Type = "text/plain; version=0.0.4";
        a.Body = Metrics_.Text(store.RankedCount(ClassicTable), store.RankedCount(BigTable),
                               store.EntryCount());
        return a;
    }
    a.Status = http::status::not_found;
    a.Body = NotFoundHtml();
    return a;
}

// The style sheet is served before the store is touched, so it loads even when the database is
// down. /healthz and /metrics skip the cache so they always reach the database. The key is the
// whole target, so "/big?page=2" and "/big?page=02" are cached separately. The generation is read
// before the answer is built, so an answer built while data changes is stored under the older
// generation and rebuilt on the next request.
TAnswer TServer::Answer(std::string_view target) {
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const auto query =
        QueryValues(mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    if (path == "/style.css") {
        TAnswer a;
        a.Route = TRoute::Style;
        a.Type = "text/css; charset=utf-8";
        a.Body = StyleSheet();
        return a;
    }
    try {
        TStore& store = Reader();
        const bool cached = path != "/healthz" && path != "/metrics";
        if (!cached) return AnswerWith(store, path, query);
        const std::int64_t generation = store.Generation();
        const std::string key(target);
        {
            const std::lock_guard lock(CacheMutex_);
            const auto it = Cache_.find(key);
            // The cached answer is copied out while the lock is held.
            if (it != Cache_.end() && it->second.Generation == generation) return it->second.Answer;
        }
        TAnswer a = AnswerWith(store, path, query);
        const std::lock_guard lock(CacheMutex_);
        // Bounded: a crawler walking every page empties it now and then.
        if (Cache_.size() >= 4096) Cache_.clear();
        Cache_[key] = TCached{generation, a};
        return a;
    } catch (const TStoreError& e) {
        std::clog << e.what() << '\n';
        ThreadReader.reset();
        TAnswer a;
        a.Status = http::status::service_unavailable;
        a.Type = "text/plain; charset=us-ascii";
        a.Body = "the database cannot be reached\n";
        return a;
    }
}

// Each request gets a new parser, but the shared flat buffer carries pipelined bytes over to the
// next one. Busy is false while waiting, so Shutdown closes idle keep-alive connections. Headers
// are limited to 8 KiB, bodies to 4 KiB, and the buffer to 64 KiB.
asio::awaitable<void> TServer::HttpSession(TConnectionPtr c) {
    beast::flat_buffer buffer(64 * 1024);
    for (;;) {
        c->Busy = false;
        if (ShuttingDown_) break;
        c->Arm(HttpIdle);
        http::request_parser<http::string_body> parser;
        parser.header_limit(8 * 1024);
        parser.body_limit(4 * 1024);
        error_code ec;
        co_await http::async_read(c->Socket, buffer, parser,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            // A parse error gets a 400 and the connection closes. If the peer ended the stream, or
            // Watch closed the socket, the connection closes with no reply.
            if (ec != http::error::end_of_stream && c->Socket.is_open() && ec != asio::error::eof &&
                ec != asio::error::operation_aborted) {
                http::response<http::string_body> bad{http::status::bad_request, 11};
                bad.set(http::field::content_type, "text/plain; charset=us-ascii");
                bad.body() = "bad request\n";
                bad.keep_alive(false);
                bad.prepare_payload();
                co_await http::async_write(c->Socket, bad,
                                           asio::redirect_error(asio::use_awaitable, ec));
            }
            break;
        }
        c->Busy = true;
        const auto started = Clock::now();
        const auto& request = parser.get();
        TAnswer a;
        // Only GET and HEAD are answered. Any other method gets 405 with an Allow header.
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            a.Status = http::status::method_not_allowed;
            a.Type = "text/plain; charset=us-ascii";
            a.Body = "GET only\n";
        } else {
            a = Answer(std::string_view(request.target().data(), request.target().size()));
        }
        http::response<http::string_body> response{a.Status, request.version()};
        response.set(http::field::server, "brikolo-results");
        response.set(http::field::content_type, a.Type);
        response.set("X-Content-Type-Options", "nosniff");
        response.set(http::field::cache_control, "no-cache");
        // The content policy and referrer policy go only on HTML answers, the only ones a browser
        // renders as a page.
        if (a.Type.starts_with("text/html")) {
            response.set("Content-Security-Policy", ContentSecurityPolicy());
            response.set("Referrer-Policy", "no-referrer");
        }
        if (a.Status == http::status::method_not_allowed)
            response.set(http::field::allow, "GET, HEAD");
        // Keep-alive is turned off during shutdown, so the connection closes after this answer.
        response.keep_alive(request.keep_alive() && !ShuttingDown_);
        // HEAD reports the length the body would have had but sends no body.
        if (request.method() == http::verb::head) {
            response.content_length(a.Body.size());
        } else {
            response.body() = std::move(a.Body);
            response.prepare_payload();
        }
        // The measured time covers building the answer, not writing it.
        Metrics_.Request(a.Route, std::chrono::duration<double>(Clock::now() - started).count());
        co_await http::async_write(c->Socket, response,
                                   asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !response.keep_alive()) break;
    }
    c->Close();
    Leave(c);
}

// The exchange turns repeated calls into no-ops. Closing the acceptors makes each pending Accept
// end on operation_aborted. Live connections are copied under the lock, and the check on each one
// is posted to its strand, so Busy is read where the session writes it. The grace timer stops Io_
// after ShutdownGrace unless it is cancelled first.
void TServer::Shutdown() {
    if (ShuttingDown_.exchange(true)) return;
    std::clog << "brikolo-results: stopping; finishing the mails under way\n";
    for (auto& a : Acceptors_) {
        error_code ec;
        a->close(ec);
    }
    std::vector<TConnectionPtr> live;
    {
        const std::lock_guard lock(Mutex_);
        for (auto& [raw, weak] : Live_)
            if (auto c = weak.lock()) live.push_back(c);
    }
    // Idle connections go now; one with a mail or request under way ends
    // itself when that is answered.
    for (const TConnectionPtr& c : live)
        asio::post(c->Socket.get_executor(), [c] {
            if (c->Busy) return;
            if (c->Smtp) c->Say(TSmtpProtocol::ShuttingDown());
            c->Close();
        });
    Grace_.expires_after(ShutdownGrace);
    Grace_.async_wait([this](error_code ec) {
        if (!ec) Io_.stop();
    });
}

// The desk is built first, and a store error there returns 1 before anything listens. Listeners
// start in the order SMTP, LMTP, HTTP, skipping any left empty; the first failure returns 1. The
// calling thread runs the loop too, so Threads counts it, and it is never below 1. Each thread
// drops its reader after run returns, and the desk is stopped only after every thread has joined.
int TServer::Run() {
    try {
        TDeskConfig desk;
        desk.Address = Config_.Address;
        desk.HourlyLimit = Config_.HourlyLimit;
        Desk_ = std::make_unique<TDesk>(Factory_, Metrics_, desk);
    } catch (const TStoreError& e) {
        std::cerr << "brikolo-results: " << e.what() << '\n';
        return 1;
    }
    std::cout << "database " << ShownUrl(Factory_.Url()) << "\naddress " << Config_.Address
              << std::endl;
    if (!Config_.Smtp.empty() && !Listen(Config_.Smtp, "smtp", KindSmtp)) return 1;
    if (!Config_.Lmtp.empty() && !Listen(Config_.Lmtp, "lmtp", KindLmtp)) return 1;
    if (!Config_.Http.empty() && !Listen(Config_.Http, "http", KindHttp)) return 1;
    Signals_.async_wait([this](error_code ec, int) {
        if (!ec) Shutdown();
        // The grace timer keeps the loop up while the mails under way end;
        // when nothing is left it is cancelled.
        asio::co_spawn(
            Io_,
            [this]() -> asio::awaitable<void> {
                // Polls every 20 ms until no connection is left in Live_.
                for (;;) {
                    {
                        const std::lock_guard lock(Mutex_);
                        if (Live_.empty()) break;
                    }
                    asio::steady_timer tick(Io_, std::chrono::milliseconds(20));
                    co_await tick.async_wait(asio::use_awaitable);
                }
                // Cancelling the grace timer lets run return as soon as nothing else is pending,
                // without waiting out the full grace period.
                Grace_.cancel();
            },
            asio::detached);
    });
    std::vector<std::thread> threads;
    const int count = std::max(1, Config_.Threads);
    for (int i = 1; i < count; ++i)
        threads.emplace_back([this] {
            Io_.run();
            ThreadReader.reset();
        });
    Io_.run();
    ThreadReader.reset();
    for (std::thread& t : threads) t.join();
    Desk_->Stop();
    std::clog << "brikolo-results: stopped\n";
    return 0;
}

}  // namespace

// Blocks until the server stops. Returns 0 after a normal stop, and 1 when the desk or a listener
// fails at startup.
int Serve(const TServeConfig& config) {
    TServer server(config);
    return server.Run();
}

}  // namespace brikolo::site
