// Where the site keeps what it took: the entries of the classic and big
// tables (ranked), of the own table (kept, not ranked), and a log of every
// mail with its outcome. SQLite for one machine, PostgreSQL for several
// processes sharing one database; each query binds its values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/intake.h"

namespace brikolo::site {

// A database that cannot be reached or refused a statement.
class TStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One mail as it was received and judged.
struct TSubmission {
    std::int64_t Received = 0;  // seconds since 1970, UTC
    std::string Via;            // "smtp", "lmtp", "pipe"
    std::string Peer;           // the client's address; empty for a pipe
    std::string Sender;         // the envelope sender
    std::int64_t Size = 0;
    TRefusal Refusal = TRefusal::None;
    std::vector<TIntakeEntry> Entries;  // only when taken
};

struct TStoredEntry {
    std::int64_t Id = 0;
    std::int64_t Rank = 0;  // 0 when not ranked
    TIntakeEntry Entry;
    std::int64_t Received = 0;
    bool Hidden = false;
};

class TStore {
  public:
    virtual ~TStore() = default;

    // Brings the schema to this program's version; safe when several
    // processes start at once.
    virtual void Migrate() = 0;
    // Records the mails in one transaction, each taken entry once: an entry
    // already kept (by its own fields) is not added again. Returns the
    // number of new entries of each mail.
    virtual std::vector<int> Record(const std::vector<TSubmission>& mails) = 0;
    // Mails logged since `since` from this sender address, and from this peer.
    virtual std::int64_t MailsFromSender(const std::string& sender, std::int64_t since) = 0;
    virtual std::int64_t MailsFromPeer(const std::string& peer, std::int64_t since) = 0;

    // Ranked entries of the classic or big table, best first.
    virtual std::vector<TStoredEntry> Ranked(int table, std::int64_t offset, int limit) = 0;
    virtual std::int64_t RankedCount(int table) = 0;
    // The score at `position` (from 1) of the ranking; none while shorter.
    virtual std::optional<std::int32_t> ScoreAt(int table, std::int64_t position) = 0;
    // Every entry of this name in the classic and big tables, ranked or not.
    virtual std::vector<TStoredEntry> PlayerEntries(const std::string& name, int limit) = 0;
    // False when no such entry exists.
    virtual bool SetHidden(std::int64_t id, bool hidden) = 0;
    // Every entry, hidden and own-table ones included, in the order kept.
    virtual void Export(const std::function<void(const TStoredEntry&)>& each) = 0;
    virtual std::int64_t EntryCount() = 0;
    // Grows with every change of what the pages show (new entries, hiding).
    virtual std::int64_t Generation() = 0;
};

// "sqlite:PATH" or "postgresql://...". Each call opens a connection of its
// own: one per thread.
class TStoreFactory {
  public:
    explicit TStoreFactory(std::string url);
    const std::string& Url() const { return Url_; }
    bool IsPostgres() const;
    std::unique_ptr<TStore> Open() const;

  private:
    std::string Url_;
};

// The URL as it may be shown or logged: a password in it is left out.
std::string ShownUrl(const std::string& url);

// The default: $XDG_DATA_HOME/brikolo-results/results.db.
std::string DefaultDatabaseUrl();

std::unique_ptr<TStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<TStore> OpenPostgresStore(const std::string& url);

// The threshold an entry must beat to enter the top `n`: the score at place
// n, or 0 while the table is shorter.
std::int32_t TopThreshold(TStore& store, int table, int n);

}  // namespace brikolo::site
