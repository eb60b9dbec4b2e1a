// The three result tables of the hall of fame and their file "scores.dat".
// Texts are held as the file holds them: bytes of Windows-1251.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>

#include <QString>

namespace brikolo {

constexpr int ResultTableCount = 3;  // classic, big, own: the style index
constexpr int ResultPositions = 10;
constexpr int FaceCount = 210;  // 7 columns by 30 rows of portraits
constexpr std::size_t MaxNameLength = 25;
constexpr std::size_t MaxMessageLength = 50;
constexpr std::size_t MaxEMailLength = 40;
constexpr std::size_t MaxCityLength = 50;

struct TResultEntry {
    std::int32_t Face = 0;
    std::int32_t Reserved = 0;
    std::string Name;
    std::string Message;
    std::string EMail;
    std::string City;
    bool Cheat = false;
    bool Sent = false;
    std::int32_t Level = 0;
    std::int32_t Score = 0;
    std::int32_t Sum1 = 0;
    std::int32_t Sum2 = 0;

    bool operator==(const TResultEntry&) const = default;
};

using TResultTable = std::array<TResultEntry, ResultPositions>;

std::int32_t ResultSum1(std::string_view name, std::int32_t score);
std::int32_t ResultSum2(std::int32_t sum1);
// Highest score first; equal scores may change places, as they always have.
void SortResultTable(TResultTable& table);

enum class TResultsFileState {
    Loaded,
    Missing,     // no such file, or not a plain file
    Unreadable,  // could not be opened
    BadHeader,   // neither form of the file
    Truncated,   // ended inside the tables
};

struct TResultsLoadReport {
    TResultsFileState State = TResultsFileState::Missing;
    int EntriesEmptied = 0;  // entries whose sums or numbers did not hold
};

class TResults {
  public:
    TResultsLoadReport LoadResults(const QString& path);
    TResultsLoadReport ReadResults(std::istream& in);
    bool SaveResults(const QString& path) const;
    std::string WriteResults() const;  // the bytes of the file, new form

    void Clear();
    const TResultTable& Table(int table) const;
    TResultTable& Table(int table);

    bool Qualifies(int style, std::int32_t score) const;
    // Position 0..9 of the new entry, or 10 when it did not make the table.
    int InsertResult(int style, std::int32_t score, std::int32_t level, std::int32_t face,
                     std::string_view name, std::string_view message, std::string_view eMail,
                     std::string_view city, bool cheat);
    bool ClearLowerPositions(int table);

    std::int32_t BestUnsentScore(int table) const;
    bool AnyUnsent() const;
    void MarkAllSent();

  private:
    std::array<TResultTable, ResultTableCount> Tables_;
};

// Replaces the file whole or not at all.
bool WriteBytes(const QString& path, std::string_view bytes);

// "scores.dat" and the tables read from it. Whatever reading could not keep
// (a file not read whole, an entry whose sums failed) is the player's only
// copy of those results, so the original is copied aside, once, before the
// first write replaces it.
class TResultsFile {
  public:
    explicit TResultsFile(QString path);

    const TResultsLoadReport& Load();
    TResults& Results() { return Results_; }
    const TResults& Results() const { return Results_; }
    const QString& Path() const { return Path_; }
    const TResultsLoadReport& LoadReport() const { return Report_; }
    // True while the file as read still waits to be copied aside.
    bool OriginalAtRisk() const { return KeepAside_; }
    // Where the original went; empty until it did.
    const QString& KeptAside() const { return KeptAside_; }

    // Copies a damaged original aside when it must, then writes the tables
    // whole. On failure nothing was replaced, and FailedPath names the file
    // that could not be written.
    [[nodiscard]] bool Save();
    const QString& FailedPath() const { return FailedPath_; }

  private:
    bool CopyOriginalAside();

    QString Path_;
    TResults Results_;
    TResultsLoadReport Report_;
    bool KeepAside_ = false;
    QString KeptAside_;
    QString FailedPath_;
};

}  // namespace brikolo
