// brikolo-results: the results site of the game. See README, "Running a
// results site".
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "results/desk.h"
#include "results/pages.h"
#include "results/server.h"
#include "results/store.h"

namespace {

using namespace brikolo::site;

// The exit codes a mail server's pipe transport understands (sysexits).
constexpr int ExitTaken = 0;
// 65 tells the mail server to bounce the mail for good; 75 tells it to keep the mail and try
// again.
constexpr int ExitUsage = 64;
constexpr int ExitRefused = 65;
constexpr int ExitTryLater = 75;

// Printed on stderr for help, for a bad option and for an unknown command or wrong positional
// arguments.
const char* const Usage =
    "usage:\n"
    "  brikolo-results serve [--database URL] [--http ADDR:PORT] [--smtp ADDR:PORT]\n"
    "                        [--lmtp ADDR:PORT] [--address RESULTS-ADDRESS]\n"
    "                        [--hourly-limit N] [--top N] [--threads N] [--timeout SECONDS]\n"
    "                        [--hostname NAME] [--max-connections N]\n"
    "  brikolo-results ingest [--database URL] [--address RESULTS-ADDRESS]\n"
    "                         [--sender ADDRESS] [--recipient ADDRESS] [--hourly-limit N]\n"
    "                         < message\n"
    "  brikolo-results hide|show ENTRY [--database URL]\n"
    "  brikolo-results export [--database URL]\n"
    "URL: sqlite:PATH (default sqlite:$XDG_DATA_HOME/brikolo-results/results.db)\n"
    "     or postgresql://USER@HOST:PORT/DATABASE\n";

// `Ok` turns false at the first bad option, but parsing goes on, so every bad option is reported.
struct TArgs {
    std::string Command;
    std::vector<std::string> Positional;
    TServeConfig Serve;
    std::string Sender, Recipient;
    bool Ok = true;
};

// The whole text must be a decimal number within [low, high]: "12x" and "+5" fail, and overflow
// fails through `ec`. `out` is written before the range test, so a false result may leave it out
// of range; callers stop on `Ok` being false.
bool ToInt(const std::string& text, int low, int high, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// `argv[1]` is the command. Each later argument is an option, an option's value or a positional
// argument. The default database is set first, so `--database` replaces it; a repeated option
// keeps its last value.
TArgs ParseArgs(int argc, char** argv) {
    TArgs a;
    a.Serve.Database = DefaultDatabaseUrl();
    if (argc < 2) {
        a.Ok = false;
        return a;
    }
    a.Command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and advances `i` so it is not read as an option. It
        // fails when the option is the last argument.
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        const auto number = [&](int low, int high, int& into) {
            std::string text;
            return value(text) && ToInt(text, low, high, into);
        };
        bool ok = true;
        if (arg == "--database")
            ok = value(a.Serve.Database);
        else if (arg == "--http")
            ok = value(a.Serve.Http);
        else if (arg == "--smtp")
            ok = value(a.Serve.Smtp);
        else if (arg == "--lmtp")
            ok = value(a.Serve.Lmtp);
        else if (arg == "--address")
            ok = value(a.Serve.Address);
        else if (arg == "--hostname")
            ok = value(a.Serve.Hostname);
        else if (arg == "--sender")
            ok = value(a.Sender);
        else if (arg == "--recipient")
            ok = value(a.Recipient);
        else if (arg == "--hourly-limit")
            ok = number(0, 1'000'000, a.Serve.HourlyLimit);
        else if (arg == "--top")
            ok = number(1, 1'000'000, a.Serve.Top);
        else if (arg == "--threads")
            ok = number(1, 256, a.Serve.Threads);
        else if (arg == "--timeout")
            ok = number(1, 3600, a.Serve.TimeoutSeconds);
        else if (arg == "--max-connections")
            ok = number(1, 100'000, a.Serve.MaxConnections);
        else if (!arg.starts_with("--"))
            a.Positional.push_back(arg);
        else
            ok = false;
        // Reached for an unknown "--" option, a missing value or a number that fails `ToInt`.
        if (!ok) {
            std::cerr << "brikolo-results: bad or incomplete option " << arg << '\n';
            a.Ok = false;
        }
    }
    return a;
}

// The pipe-transport path: reads the message from stdin, checks the recipient, then the sender's
// rate, then delivers. It maps the desk's verdict to the exit codes above. A store error at any
// point ends as `ExitTryLater`.
int Ingest(const TArgs& a) {
    // One byte past the limit tells a mail too large; the rest is not read.
    std::string message(MaxMailBytes + 1, '\0');
    // Reads at most `MaxMailBytes + 1` bytes and keeps the count from `gcount`. A full read means
    // the mail is too large, and the rest of stdin is left unread.
    std::cin.read(message.data(), static_cast<std::streamsize>(message.size()));
    message.resize(static_cast<std::size_t>(std::cin.gcount()));
    TMetrics metrics;
    try {
        const TStoreFactory factory(a.Serve.Database);
        // The desk is built before the recipient check, so an unusable database gives
        // `ExitTryLater` even for a wrong recipient.
        TDesk desk(factory, metrics, TDeskConfig{a.Serve.Address, a.Serve.HourlyLimit});
        // With no `--recipient` the check is skipped.
        if (!a.Recipient.empty() && !SameAddress(a.Recipient, a.Serve.Address)) {
            std::cerr << RefusalText(TRefusal::WrongRecipient) << '\n';
            return ExitRefused;
        }
        // There is no peer on a pipe, so only the sender address is rate-limited here.
        if (!desk.CheckSenderNow(a.Sender, std::string())) {
            std::cerr << RefusalText(TRefusal::RateLimited) << '\n';
            return ExitTryLater;
        }
        TMail mail;
        mail.Via = "pipe";
        mail.Sender = a.Sender;
        mail.Size = static_cast<std::int64_t>(message.size());
        // An oversized mail is still handed to the desk, with its size but an empty message, so
        // the desk decides the refusal.
        mail.TooLarge = message.size() > MaxMailBytes;
        if (!mail.TooLarge) mail.Message = std::move(message);
        const TDeskReply reply = desk.DeliverNow(std::move(mail));
        switch (reply.Verdict) {
            case TVerdict::Taken:
                std::cout << "taken, " << reply.NewEntries << " new entries\n";
                return ExitTaken;
            case TVerdict::Refused:
                std::cerr << RefusalText(reply.Reason) << '\n';
                return ExitRefused;
            case TVerdict::TryLater:
                std::cerr << "the results cannot be stored now; try later\n";
                return ExitTryLater;
        }
    } catch (const TStoreError& e) {
        std::cerr << "brikolo-results: " << e.what() << '\n';
    }
    return ExitTryLater;
}

// Needs exactly one positional argument, a positive integer entry id; anything else prints the
// usage.
int Moderate(const TArgs& a, bool hide) {
    std::int64_t id = 0;
    const std::string& text = a.Positional.size() == 1 ? a.Positional[0] : std::string();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // For example "0", "-3", "12a", an empty text, or two ids all end here.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id <= 0) {
        std::cerr << Usage;
        return ExitUsage;
    }
    try {
        auto store = TStoreFactory(a.Serve.Database).Open();
        store->Migrate();
        // False means no entry has that id, which gives exit 1.
        if (!store->SetHidden(id, hide)) {
            std::cerr << "brikolo-results: no entry " << id << '\n';
            return 1;
        }
        std::cout << (hide ? "hidden " : "shown ") << id << '\n';
        return 0;
    } catch (const TStoreError& e) {
        std::cerr << "brikolo-results: " << e.what() << '\n';
        return 1;
    }
}

// Decodes UTF-8 with an explicit length, so the whole string is kept even if it holds a zero byte.
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Writes one compact JSON object per line for each stored entry, as the store hands the entries to
// the callback; `City` goes out under the key "town".
int Export(const TArgs& a) {
    try {
        auto store = TStoreFactory(a.Serve.Database).Open();
        store->Migrate();
        store->Export([](const TStoredEntry& e) {
            QJsonObject o;
            o.insert(QStringLiteral("id"), static_cast<qint64>(e.Id));
            o.insert(QStringLiteral("table"), QLatin1String(TableName(e.Entry.Table)));
            o.insert(QStringLiteral("face"), e.Entry.Face);
            o.insert(QStringLiteral("name"), Q(e.Entry.Name));
            o.insert(QStringLiteral("message"), Q(e.Entry.Message));
            o.insert(QStringLiteral("email"), Q(e.Entry.EMail));
            o.insert(QStringLiteral("town"), Q(e.Entry.City));
            o.insert(QStringLiteral("cheat"), e.Entry.Cheat);
            o.insert(QStringLiteral("level"), e.Entry.Level);
            o.insert(QStringLiteral("score"), e.Entry.Score);
            o.insert(QStringLiteral("received"), static_cast<qint64>(e.Received));
            o.insert(QStringLiteral("hidden"), e.Hidden);
            std::cout << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << '\n';
        });
        // The stream state is checked after the flush, so a failed write gives exit 1.
        std::cout.flush();
        return std::cout ? 0 : 1;
    } catch (const TStoreError& e) {
        std::cerr << "brikolo-results: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

// Help goes to stderr with exit 0, and bad options give 64. `serve`, `ingest` and `export` refuse
// positional arguments, while `hide` and `show` check their own.
int main(int argc, char** argv) {
    const TArgs a = ParseArgs(argc, argv);
    if (!a.Ok || a.Command == "--help" || a.Command == "help") {
        std::cerr << Usage;
        return a.Ok ? 0 : ExitUsage;
    }
    if (a.Command == "serve" && a.Positional.empty()) return Serve(a.Serve);
    if (a.Command == "ingest" && a.Positional.empty()) return Ingest(a);
    if (a.Command == "hide") return Moderate(a, true);
    if (a.Command == "show") return Moderate(a, false);
    if (a.Command == "export" && a.Positional.empty()) return Export(a);
    std::cerr << Usage;
    return ExitUsage;
}
