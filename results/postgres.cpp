/*
 * Implements TSql over a single libpq connection. The constructor connects and forces UTF-8. Query
 * sends every parameter as text through PQexecParams and returns each cell as a string. Check
 * turns any failed status into TStoreError and resets a dropped connection. Migration uses a
 * transaction-scoped advisory lock and a one-row version table; the lock lasts only until the
 * surrounding transaction ends, so LockSchema belongs after Begin. Instances are made through
 * ConnectPostgres.
 */
#include <libpq-fe.h>

#include <memory>

#include "results/sql.h"
#include "results/store.h"

namespace brikolo::site {

namespace {

// TResult frees a PGresult with PQclear when it leaves scope, including when Check throws.
struct TResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};
using TResult = std::unique_ptr<PGresult, TResultCloser>;

class TPostgres final : public TSql {
  public:
    // A failed connection is freed here, because a constructor that throws gets no destructor
    // call.
    explicit TPostgres(const std::string& url) : Conn_(PQconnectdb(url.c_str())) {
        if (Conn_ == nullptr || PQstatus(Conn_) != CONNECTION_OK) {
            const std::string error = Conn_ ? PQerrorMessage(Conn_) : "out of memory";
            PQfinish(Conn_);
            Conn_ = nullptr;
            throw TStoreError("postgresql: " + error);
        }
        Execute("SET client_encoding TO 'UTF8'");
    }
    ~TPostgres() override { PQfinish(Conn_); }
    TPostgres(const TPostgres&) = delete;
    TPostgres& operator=(const TPostgres&) = delete;

    bool IsPostgres() const override { return true; }

    void Execute(const std::string& sql) override { Check(TResult(PQexec(Conn_, sql.c_str()))); }

    // Integers are sent as decimal text and strings as they are. Every parameter is in text
    // format, and result format 0 asks for text back. The pointers point into texts, which stays
    // alive until PQexecParams returns.
    std::vector<TSqlRow> Query(const std::string& sql,
                               const std::vector<TSqlValue>& values) override {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const TSqlValue& v : values) {
            if (const auto* n = std::get_if<std::int64_t>(&v))
                texts.push_back(std::to_string(*n));
            else
                texts.push_back(std::get<std::string>(v));
        }
        std::vector<const char*> pointers;
        std::vector<int> lengths, formats;
        for (const std::string& t : texts) {
            pointers.push_back(t.c_str());
            lengths.push_back(static_cast<int>(t.size()));
            formats.push_back(0);
        }
        TResult result(PQexecParams(Conn_, sql.c_str(), static_cast<int>(texts.size()), nullptr,
                                    pointers.data(), lengths.data(), formats.data(), 0));
        Check(result);
        std::vector<TSqlRow> rows;
        const int count = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            TSqlRow row;
            // A SQL NULL comes back as an empty string, since PQgetvalue returns "" with length 0
            // for it.
            for (int c = 0; c < columns; ++c)
                row.emplace_back(PQgetvalue(result.get(), r, c),
                                 static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Begin() override { Execute("BEGIN"); }
    void Commit() override { Execute("COMMIT"); }
    // ROLLBACK is sent only when a transaction is open or has failed. Its result is discarded, so
    // Rollback never throws.
    void Rollback() override {
        if (PQtransactionStatus(Conn_) != PQTRANS_IDLE) TResult(PQexec(Conn_, "ROLLBACK"));
        // A connection the server dropped is made again for the next use.
        if (PQstatus(Conn_) == CONNECTION_BAD) PQreset(Conn_);
    }
    void LockSchema() override {
        // Several processes may start at once; one migrates, the others wait.
        Execute("SELECT pg_advisory_xact_lock(7305330)");
        Execute(
            "CREATE TABLE IF NOT EXISTS schema_version (only_row BOOLEAN PRIMARY KEY "
            "DEFAULT TRUE CHECK (only_row), version BIGINT NOT NULL)");
    }
    std::int64_t SchemaVersion() override {
        // The only_row key, with its CHECK constraint, allows at most one row. No row yet means
        // version 0.
        const auto rows = Query("SELECT version FROM schema_version", {});
        return rows.empty() ? 0 : std::stoll(rows[0][0]);
    }
    // This is an upsert on that single row. It goes through Query because only Query passes
    // parameters.
    void SetSchemaVersion(std::int64_t version) override {
        Query(
            "INSERT INTO schema_version (only_row, version) VALUES (TRUE, $1) "
            "ON CONFLICT (only_row) DO UPDATE SET version = EXCLUDED.version",
            {version});
    }

  private:
    // A null result, which libpq gives when out of memory, counts as a fatal error. The message is
    // read before PQreset can change the connection's error text.
    void Check(const TResult& result) {
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const std::string error = PQerrorMessage(Conn_);
        if (PQstatus(Conn_) == CONNECTION_BAD) PQreset(Conn_);
        throw TStoreError("postgresql: " + error);
    }

    PGconn* Conn_ = nullptr;
};

}  // namespace

std::unique_ptr<TSql> ConnectPostgres(const std::string& url) {
    return std::make_unique<TPostgres>(url);
}

}  // namespace brikolo::site
