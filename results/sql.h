// The two databases behind one small interface: statements with bound
// values, rows read back as text. The store's queries are written once, with
// $1, $2 ... in the order of their first use, which both understand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace brikolo::site {

using TSqlValue = std::variant<std::int64_t, std::string>;
using TSqlRow = std::vector<std::string>;

class TSql {
  public:
    virtual ~TSql() = default;
    virtual bool IsPostgres() const = 0;
    // Throws TStoreError on any failure.
    virtual void Execute(const std::string& sql) = 0;
    virtual std::vector<TSqlRow> Query(const std::string& sql,
                                       const std::vector<TSqlValue>& values = {}) = 0;
    // A write transaction; SQLite takes its write lock at once.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Serialises schema changes between processes (the transaction is open).
    virtual void LockSchema() = 0;
    virtual std::int64_t SchemaVersion() = 0;
    virtual void SetSchemaVersion(std::int64_t version) = 0;
};

std::unique_ptr<TSql> ConnectSqlite(const std::string& path);
std::unique_ptr<TSql> ConnectPostgres(const std::string& url);

}  // namespace brikolo::site
