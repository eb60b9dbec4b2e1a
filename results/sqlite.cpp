/*
 * Implements TSql on one SQLite connection, throwing every failure as TStoreError. The constructor
 * creates the file and its directory when missing, then sets a busy timeout and WAL journaling.
 * Query prepares each distinct SQL text once, caches it, and binds values by position, so $1, $2 …
 * must first appear in the order of the values. Rows come back as text. The connection is opened
 * without SQLite's own mutex, so one object must not be used by two threads at once.
 */
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "results/sql.h"
#include "results/store.h"

namespace brikolo::site {

namespace {

class TSqlite final : public TSql {
  public:
    explicit TSqlite(const std::string& path) {
        // Directory errors are ignored; a real problem shows up as the open failing.
        std::error_code ignored;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        if (sqlite3_open_v2(path.c_str(), &Db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even on failure, which must still be closed;
            // a null handle means allocation failed.
            const std::string error = Db_ ? sqlite3_errmsg(Db_) : "out of memory";
            sqlite3_close(Db_);
            throw TStoreError("sqlite: cannot open " + path + ": " + error);
        }
        // Another connection's lock is waited on for up to 15 seconds before a statement fails as
        // busy.
        sqlite3_busy_timeout(Db_, 15000);
        // WAL: readers never wait for the writer. A commit is in the log
        // before it returns, so a killed process loses nothing it answered;
        // only a power cut can take the last commits (synchronous=FULL
        // would spend a disk flush on every one).
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
    }
    ~TSqlite() override {
        // Cached statements are finalized first, or sqlite3_close would refuse to close.
        for (auto& [sql, statement] : Statements_) sqlite3_finalize(statement);
        sqlite3_close(Db_);
    }
    TSqlite(const TSqlite&) = delete;
    TSqlite& operator=(const TSqlite&) = delete;

    bool IsPostgres() const override { return false; }

    void Execute(const std::string& sql) override {
        char* error = nullptr;
        // Runs one or more statements with no bound values and no rows; sqlite3_exec's own message
        // is preferred, the connection's message is the fallback.
        if (sqlite3_exec(Db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : sqlite3_errmsg(Db_);
            sqlite3_free(error);
            throw TStoreError("sqlite: " + text);
        }
    }

    std::vector<TSqlRow> Query(const std::string& sql,
                               const std::vector<TSqlValue>& values) override {
        sqlite3_stmt* statement = Prepared(sql);
        // A cached statement may still hold the last call's state and bindings; clearing them
        // makes any unbound parameter NULL.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
                rc = sqlite3_bind_int64(statement, index, *n);
            } else {
                const std::string& s = std::get<std::string>(values[i]);
                // SQLITE_TRANSIENT makes SQLite copy the text before this call returns.
                rc = sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) Fail();
        }
        std::vector<TSqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Reset before throwing leaves the cached statement ready for the next call.
                sqlite3_reset(statement);
                Fail();
            }
            TSqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // Every column is read as text: an integer comes back in decimal, NULL as an empty
                // string.
                const auto* text = sqlite3_column_text(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<std::size_t>(size));
            }
            rows.push_back(std::move(row));
        }
        // Resetting after the last row ends the statement, so it does not hold its read open
        // between calls.
        sqlite3_reset(statement);
        return rows;
    }

    // IMMEDIATE takes the write lock at BEGIN, so a conflict waits out the busy timeout there
    // rather than at the first write.
    void Begin() override { Execute("BEGIN IMMEDIATE"); }
    void Commit() override { Execute("COMMIT"); }
    void Rollback() override {
        // Rolls back only while a transaction is open and ignores any error, so it never throws.
        if (sqlite3_get_autocommit(Db_) == 0)
            sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void LockSchema() override {}  // BEGIN IMMEDIATE already holds the write lock
    std::int64_t SchemaVersion() override {
        // user_version is an integer in the file header, 0 in a new file.
        return std::stoll(Query("PRAGMA user_version", {}).at(0).at(0));
    }
    void SetSchemaVersion(std::int64_t version) override {
        Execute("PRAGMA user_version=" + std::to_string(version));
    }

  private:
    [[noreturn]] void Fail() { throw TStoreError(std::string("sqlite: ") + sqlite3_errmsg(Db_)); }

    sqlite3_stmt* Prepared(const std::string& sql) {
        if (auto it = Statements_.find(sql); it != Statements_.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        // Keyed by the exact SQL text; SQLITE_PREPARE_PERSISTENT tells SQLite the statement will
        // be reused many times.
        if (sqlite3_prepare_v3(Db_, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            Fail();
        Statements_.emplace(sql, statement);
        return statement;
    }

    sqlite3* Db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> Statements_;
};

}  // namespace

std::unique_ptr<TSql> ConnectSqlite(const std::string& path) {
    return std::make_unique<TSqlite>(path);
}

}  // namespace brikolo::site
