/*
 * Keeps player lines as raw Windows-1251 bytes in a vector kept sorted by PlayerLineLess, and
 * every addition goes through Insert at its ordered place. Loading splits the whole file into
 * lines and drops nameless lines and exact repeats. Saving writes each line back. Fields are never
 * stored apart: PlayerField cuts them out of a line on demand, and FindPlayer, Names and Player
 * build on it.
 */
#include "halloffame/players.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "engine/records.h"
#include "halloffame/codepage.h"
#include "halloffame/results.h"

namespace brikolo {

namespace {

// Sort weight of one character: case folded, "ё" right after "е", the
// separator first of all.
std::uint32_t Weight(QChar ch) {
    // The separator weighs 0, so a shorter name sorts first: "Ann|x" comes before "Anna|x" because
    // '|' beats 'a'.
    if (ch == QLatin1Char('|')) return 0;
    char16_t c = ch.toCaseFolded().unicode();
    // Other characters weigh twice their case-folded code, which leaves the odd value after е free
    // for ё: е weighs 0x086A, ё 0x086B and ж 0x086C.
    if (c == 0x0451) return 0x0435u * 2 + 1;
    return static_cast<std::uint32_t>(c) * 2;
}

}  // namespace

bool PlayerLineLess(std::string_view a, std::string_view b) {
    const QString qa = FromCp1251(a);
    const QString qb = FromCp1251(b);
    const qsizetype n = std::min(qa.size(), qb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint32_t wa = Weight(qa[i]);
        const std::uint32_t wb = Weight(qb[i]);
        if (wa != wb) return wa < wb;
    }
    return qa.size() < qb.size();
}

std::string PlayerField(std::string_view line, int k) {
    std::size_t start = 0;
    for (int i = 1; i < k; ++i) {
        const std::size_t bar = line.find('|', start);
        // Fewer than k-1 bars gives an empty field: "Ann|hi" with k=3 gives "". A k of 1 or less
        // skips the loop and yields the first field.
        if (bar == std::string_view::npos) return {};
        start = bar + 1;
    }
    const std::size_t end = line.find('|', start);
    // The last field runs to the end of the line, so "Ann|hi|Kyiv" with k=3 gives "Kyiv".
    return std::string(
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

bool TPlayers::LoadPlayers(const QString& path) {
    Lines_.clear();
    const QFileInfo info(path);
    // A missing file is an empty list, not an error.
    if (!info.exists()) return true;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    ReadPlayers(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return true;
}

void TPlayers::ReadPlayers(std::string_view bytes) {
    Lines_.clear();
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line(bytes.substr(pos, end - pos));
        pos = end;
        // CRLF, lone CR and lone LF each end a line. "\n\r" leaves an empty line between them,
        // which has no name and is dropped below.
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        // A line without a name is no player.
        if (!PlayerField(line, 1).empty()) Insert(std::move(line));
    }
}

std::string TPlayers::WritePlayers() const {
    std::string out;
    for (const std::string& line : Lines_) {
        out += line;
        // Every line ends with CRLF, the last one included.
        out += "\r\n";
    }
    return out;
}

bool TPlayers::SavePlayers(const QString& path) const {
    return WriteBytes(path, WritePlayers());
}

int TPlayers::FindPlayer(std::string_view name) const {
    for (std::size_t i = 0; i < Lines_.size(); ++i)
        if (PlayerField(Lines_[i], 1) == name) return static_cast<int>(i);
    return NotFound;
}

void TPlayers::AddPlayer(std::string_view name, std::string_view message, std::string_view city,
                         std::string_view eMail, std::int32_t face) {
    const int old = FindPlayer(name);
    // Only the first line with this name is removed. The face is stored as given and is clamped
    // only when Player reads it back.
    if (old != NotFound) Lines_.erase(Lines_.begin() + old);
    std::string line;
    line.append(name).append("|").append(message).append("|").append(city).append("|");
    line.append(eMail).append("|").append(std::to_string(face));
    Insert(std::move(line));
}

bool TPlayers::DeletePlayer(int index) {
    if (index < 0 || index >= Count()) return false;
    Lines_.erase(Lines_.begin() + index);
    return true;
}

std::vector<std::string> TPlayers::Names() const {
    std::vector<std::string> names;
    names.reserve(Lines_.size());
    for (const std::string& line : Lines_) names.push_back(PlayerField(line, 1));
    return names;
}

TPlayerLine TPlayers::Player(int index) const {
    TPlayerLine p;
    if (index < 0 || index >= Count()) return p;
    const std::string& line = Lines_[static_cast<std::size_t>(index)];
    p.Name = PlayerField(line, 1);
    p.Message = PlayerField(line, 2);
    p.City = PlayerField(line, 3);
    p.EMail = PlayerField(line, 4);
    const auto face = ParseInt32(PlayerField(line, 5));
    p.Face = face && *face >= 0 && *face < FaceCount ? *face : 0;
    return p;
}

void TPlayers::Insert(std::string line) {
    // upper_bound places the line after every line that compares equal. Lines equal only up to
    // letter case, such as "ann|x" and "Ann|x", are both kept in arrival order.
    const auto at = std::upper_bound(
        Lines_.begin(), Lines_.end(), line,
        [](const std::string& a, const std::string& b) { return PlayerLineLess(a, b); });
    // The same line twice is kept once.
    for (auto it = std::lower_bound(
             Lines_.begin(), Lines_.end(), line,
             [](const std::string&a, const std::string&b) { return PlayerLineLess(a, b); });
         it != at; ++it)
        if (*it == line) return;
    Lines_.insert(at, std::move(line));
}

}  // namespace brikolo
