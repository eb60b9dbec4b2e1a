/*
 * Holds three tables of ten result entries and moves them to and from a file of string records.
 * The file has a header ("VAR1" for twelve items per entry, "VAR" for the older ten), then every
 * entry of tables 0, 1 and 2 in order. Each entry carries two sums over its name and score.
 * Reading empties any entry whose numbers fail to parse or whose sums fail, and sorts each table
 * highest first; writing always uses the twelve-item form. TResultsFile pairs one TResults with
 * its path: Load notes whether anything was lost, and Save copies that original aside before
 * replacing it.
 */
#include "halloffame/results.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/records.h"
#include "platform/fileops.h"
#include "platform/savefile.h"

namespace brikolo {

namespace {

// Little-endian bytes of the value: 258 gives 02 01 00 00.
std::string Bytes32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

// Keeps the low 32 bits, read as signed: 0x100000005 gives 5.
std::int32_t Wrap(std::uint64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::string Cut(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, max));
}

std::string Upper(std::string_view text) {
    std::string s(text);
    // Only ASCII letters are raised, which is enough to match "true" or "True" against "TRUE".
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void Seal(TResultEntry& e) {
    // Name and Score must be final before sealing, and Sum2 is derived from Sum1, so this order is
    // needed.
    e.Sum1 = ResultSum1(e.Name, e.Score);
    e.Sum2 = ResultSum2(e.Sum1);
}

bool ValidTable(int t) {
    return t >= 0 && t < ResultTableCount;
}

}  // namespace

std::int32_t ResultSum1(std::string_view name, std::int32_t score) {
    return Wrap(ByteSum(name) + ByteSum(Bytes32(score)));
}

std::int32_t ResultSum2(std::int32_t sum1) {
    // Sum2 depends on Sum1 alone: the byte sum of Sum1's four bytes plus Sum1 itself.
    return Wrap(ByteSum(Bytes32(sum1)) + static_cast<std::uint32_t>(sum1));
}

void SortResultTable(TResultTable& table) {
    // Each pair i<j swaps when the later score is higher, so after pass i, position i holds the
    // highest remaining score.
    for (int i = 0; i < ResultPositions - 1; ++i)
        for (int j = i + 1; j < ResultPositions; ++j)
            if (table[static_cast<std::size_t>(i)].Score < table[static_cast<std::size_t>(j)].Score)
                std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
}

void TResults::Clear() {
    Tables_ = {};
}

const TResultTable& TResults::Table(int table) const {
    // at() throws std::out_of_range for an index outside 0..2.
    return Tables_.at(static_cast<std::size_t>(table));
}

TResultTable& TResults::Table(int table) {
    return Tables_.at(static_cast<std::size_t>(table));
}

TResultsLoadReport TResults::LoadResults(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        Clear();
        return {TResultsFileState::Missing, 0};
    }
    // Opened in binary mode, so the record bytes pass through unchanged.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in) {
        Clear();
        return {TResultsFileState::Unreadable, 0};
    }
    return ReadResults(in);
}

namespace {

using TResultItems = std::array<std::string, 12>;

// One entry's text items; false when the file ends first.
bool ReadItems(std::istream& in, int items, TResultItems& item) {
    for (int k = 0; k < items; ++k) {
        const auto rec = ReadStringRecord(in);
        if (!rec) return false;
        item[static_cast<std::size_t>(k)] = DecodeText(*rec);
    }
    return true;
}

// The entry the items describe, or nothing when a number is damaged or the
// sums fail: a damaged number is beyond the sums' reach.
std::optional<TResultEntry> EntryFromItems(const TResultItems& item, int items) {
    // The older form has no sent flag and no level.
    const std::size_t o = items == 12 ? 2 : 0;
    // Items are face, reserved, name, message, e-mail, city and cheat; the twelve-item form then
    // has sent and level. Score, sum1 and sum2 come last, so o shifts score to index 9 or leaves
    // it at 7.
    const auto face = ParseInt32(item[0]);
    const auto reserved = ParseInt32(item[1]);
    const auto level = items == 12 ? ParseInt32(item[8]) : std::optional<std::int32_t>(0);
    const auto score = ParseInt32(item[7 + o]);
    const auto sum1 = ParseInt32(item[8 + o]);
    const auto sum2 = ParseInt32(item[9 + o]);
    TResultEntry read;
    read.Name = Cut(item[2], MaxNameLength);
    read.Message = Cut(item[3], MaxMessageLength);
    read.EMail = Cut(item[4], MaxEMailLength);
    read.City = Cut(item[5], MaxCityLength);
    read.Cheat = Upper(item[6]) == "TRUE";
    // Entries of the ten-item form read as unsent.
    read.Sent = items == 12 && Upper(item[7]) == "TRUE";
    if (!face || !reserved || !level || !score || !sum1 || !sum2) return std::nullopt;
    // Both sums are recomputed from the cut name and the parsed score, and they must match the
    // stored ones.
    if (*sum1 != ResultSum1(read.Name, *score) || *sum2 != ResultSum2(*sum1)) return std::nullopt;
    // The face picks a portrait; one outside the picture shows the first.
    read.Face = *face >= 0 && *face < FaceCount ? *face : 0;
    read.Reserved = *reserved;
    read.Level = *level;
    read.Score = *score;
    read.Sum1 = *sum1;
    read.Sum2 = *sum2;
    return read;
}

}  // namespace

TResultsLoadReport TResults::ReadResults(std::istream& in) {
    TResultsLoadReport report{TResultsFileState::Loaded, 0};
    const auto header = ReadStringRecord(in);
    int items = 0;
    // With no header record the file is Truncated; any other header text is BadHeader.
    if (header && *header == "VAR1") {
        items = 12;
    } else if (header && *header == "VAR") {
        items = 10;
    } else {
        Clear();
        return {header ? TResultsFileState::BadHeader : TResultsFileState::Truncated, 0};
    }

    // Entries are filled into a local copy, so Tables_ changes only after the whole file has been
    // read; each failure path clears it instead.
    std::array<TResultTable, ResultTableCount> tables;
    for (TResultTable& table : tables) {
        for (TResultEntry& e : table) {
            TResultItems item;
            if (!ReadItems(in, items, item)) {
                Clear();
                return {TResultsFileState::Truncated, 0};
            }
            std::optional<TResultEntry> read = EntryFromItems(item, items);
            if (read) {
                e = std::move(*read);
            } else {
                ++report.EntriesEmptied;
                // A rejected entry becomes a default entry with score 0, which the sort below
                // moves beneath every positive score.
                e = TResultEntry{};
            }
        }
        SortResultTable(table);
    }
    Tables_ = std::move(tables);
    return report;
}

std::string TResults::WriteResults() const {
    std::ostringstream out(std::ios::binary);
    // Always the twelve-item form, in the item order EntryFromItems reads.
    WriteStringRecord(out, "VAR1");
    const auto put = [&out](const std::string& text) { WriteStringRecord(out, EncodeText(text)); };
    const auto flag = [](bool b) { return std::string(b ? "TRUE" : "FALSE"); };
    for (const TResultTable& table : Tables_) {
        for (const TResultEntry& e : table) {
            put(std::to_string(e.Face));
            put(std::to_string(e.Reserved));
            put(e.Name);
            put(e.Message);
            put(e.EMail);
            put(e.City);
            put(flag(e.Cheat));
            put(flag(e.Sent));
            put(std::to_string(e.Level));
            put(std::to_string(e.Score));
            put(std::to_string(e.Sum1));
            put(std::to_string(e.Sum2));
        }
    }
    return std::move(out).str();
}

bool TResults::SaveResults(const QString& path) const {
    return WriteBytes(path, WriteResults());
}

bool TResults::Qualifies(int style, std::int32_t score) const {
    if (!ValidTable(style)) return false;
    // The score must beat the tenth score strictly: with 500 in last place, 500 fails and 501
    // qualifies.
    return score > Table(style)[ResultPositions - 1].Score;
}

int TResults::InsertResult(int style, std::int32_t score, std::int32_t level, std::int32_t face,
                           std::string_view name, std::string_view message, std::string_view eMail,
                           std::string_view city, bool cheat) {
    if (!ValidTable(style)) return ResultPositions;
    TResultTable& table = Table(style);
    int p = 0;
    while (p < ResultPositions && table[static_cast<std::size_t>(p)].Score >= score) ++p;
    if (p == ResultPositions) return ResultPositions;
    // Entries shift down from the bottom, and the old tenth entry is overwritten.
    for (int i = ResultPositions - 1; i > p; --i)
        table[static_cast<std::size_t>(i)] = std::move(table[static_cast<std::size_t>(i - 1)]);
    TResultEntry e;
    e.Face = face >= 0 && face < FaceCount ? face : 0;
    e.Reserved = 0;
    e.Name = Cut(name, MaxNameLength);
    e.Message = Cut(message, MaxMessageLength);
    e.EMail = Cut(eMail, MaxEMailLength);
    e.City = Cut(city, MaxCityLength);
    e.Cheat = cheat;
    e.Sent = false;
    e.Level = level;
    e.Score = score;
    Seal(e);
    table[static_cast<std::size_t>(p)] = std::move(e);
    return p;
}

bool TResults::ClearLowerPositions(int table) {
    if (!ValidTable(table)) return false;
    bool cleared = false;
    // Positions 0 to 2 are kept. Only entries with a positive score count as cleared, so the
    // result tells whether anything changed.
    for (int i = 3; i < ResultPositions; ++i) {
        TResultEntry& e = Table(table)[static_cast<std::size_t>(i)];
        if (e.Score > 0) {
            e = TResultEntry{};
            cleared = true;
        }
    }
    return cleared;
}

std::int32_t TResults::BestUnsentScore(int table) const {
    if (!ValidTable(table)) return 0;
    // Tables are kept highest first, so the first unsent entry holds the best unsent score. The
    // result is 0 when every entry is sent.
    for (const TResultEntry& e : Table(table))
        if (!e.Sent) return e.Score;
    return 0;
}

bool TResults::AnyUnsent() const {
    // Only tables 0 and 1 take part; table 2 is never checked or marked.
    for (int t = 0; t < 2; ++t)
        for (const TResultEntry& e : Table(t))
            if (!e.Sent) return true;
    return false;
}

void TResults::MarkAllSent() {
    for (int t = 0; t < 2; ++t)
        for (TResultEntry& e : Table(t)) e.Sent = true;
}

bool WriteBytes(const QString& path, std::string_view bytes) {
    return platform::WriteWholeFile(path,
                                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TResultsFile::TResultsFile(QString path) : Path_(std::move(path)) {}

const TResultsLoadReport& TResultsFile::Load() {
    Report_ = Results_.LoadResults(Path_);
    // Any load other than a clean read of an existing path calls for a copy aside, including a
    // path that exists but is not a plain file.
    KeepAside_ = QFileInfo::exists(Path_) &&
                 (Report_.State != TResultsFileState::Loaded || Report_.EntriesEmptied > 0);
    KeptAside_.clear();
    return Report_;
}

bool TResultsFile::CopyOriginalAside() {
    const QFileInfo info(Path_);
    // Returns early only when nothing, not even a link, sits at the path.
    if (!info.exists() && !info.isSymLink()) return true;  // nothing left to lose
    platform::TFolder folder;
    if (platform::TFolder::Open(info.absolutePath(), folder) != 0) {
        FailedPath_ = Path_ + QStringLiteral(".damaged");
        return false;
    }
    // A copy, not a rename: the original keeps its name until the new
    // tables have safely taken it. An earlier copy is never replaced.
    const QString base = info.fileName() + QStringLiteral(".damaged");
    for (int i = 1; i < 1000; ++i) {
        // Candidate names are "<name>.damaged", then "<name>.damaged2" up to "<name>.damaged999".
        const QString name = i == 1 ? base : base + QString::number(i);
        // A name already taken, by a file, a folder or a planted link, is
        // stepped over.
        if (folder.Entry(name) != platform::TFolder::TEntry::Missing) continue;
        const platform::FileError error = folder.CopyFile(Path_, name, platform::TFileKind::Data,
                                                          /*replace=*/false);
        if (error == 0) {
            KeptAside_ = QDir(info.absolutePath()).filePath(name);
            return true;
        }
        // EEXIST means the name was taken between the check and the copy, so the next name is
        // tried; any other error stops the search.
        if (error != EEXIST) {
            FailedPath_ = QDir(info.absolutePath()).filePath(name);
            return false;
        }
    }
    FailedPath_ = Path_ + QStringLiteral(".damaged");
    return false;
}

bool TResultsFile::Save() {
    FailedPath_.clear();
    // KeepAside_ is cleared only after a successful copy. A failed copy therefore writes nothing
    // and is tried again on the next Save.
    if (KeepAside_) {
        if (!CopyOriginalAside()) return false;
        KeepAside_ = false;
    }
    if (Results_.SaveResults(Path_)) return true;
    FailedPath_ = Path_;
    return false;
}

}  // namespace brikolo
