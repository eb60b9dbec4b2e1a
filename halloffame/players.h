// The players known to the game: "players.dat", one line per player, fields
// name|message|city|e-mail|face, kept sorted without regard to letter case.
// Lines are held as the file holds them: bytes of Windows-1251.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace brikolo {

struct TPlayerLine {
    std::string Name;
    std::string Message;
    std::string City;
    std::string EMail;
    std::int32_t Face = 0;
};

// Alphabetical order without regard to letter case (Latin and Cyrillic);
// the field separator sorts before every other character.
bool PlayerLineLess(std::string_view a, std::string_view b);
// The k-th field (from 1) of a line: the text between the (k-1)-th and the
// k-th "|"; empty when the line has fewer fields.
std::string PlayerField(std::string_view line, int k);

class TPlayers {
  public:
    static constexpr int NotFound = -1;

    // False only when the file exists and cannot be read; the list is then empty.
    bool LoadPlayers(const QString& path);
    void ReadPlayers(std::string_view bytes);
    bool SavePlayers(const QString& path) const;
    std::string WritePlayers() const;

    int FindPlayer(std::string_view name) const;
    void AddPlayer(std::string_view name, std::string_view message, std::string_view city,
                   std::string_view eMail, std::int32_t face);
    bool DeletePlayer(int index);

    int Count() const { return static_cast<int>(Lines_.size()); }
    const std::vector<std::string>& Lines() const { return Lines_; }
    std::vector<std::string> Names() const;
    // The fields of a line; the face is 0 when it is no number or no portrait.
    TPlayerLine Player(int index) const;

  private:
    void Insert(std::string line);
    std::vector<std::string> Lines_;
};

}  // namespace brikolo
