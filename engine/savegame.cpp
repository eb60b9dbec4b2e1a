// A running game as the bytes of a saved game file, and back.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/records.h"

namespace brikolo {

// Everything a saved game file holds, checked before any of it is applied.
struct TSavedGame {
    TArByte Cells;
    std::int32_t Level = 0;
    std::uint8_t Style = 0;
    std::int32_t LevelStartScore = 0;
    double PlayTime = 0;
    std::int32_t Bombs = 0;
    std::int32_t Score = 0;
};

namespace {

// Time of day as H:MM:SS, the way the game writes its play time.
std::string FormatTimeOfDay(double days) {
    double fraction = days - static_cast<double>(static_cast<long long>(days));
    if (fraction < 0) fraction += 1;
    long long seconds = static_cast<long long>(std::floor(fraction * 86400.0 + 0.5)) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

// One to three fields of one or two digits, separated by colons.
std::optional<double> ParseTimeOfDay(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    while (count < 3) {
        const std::size_t colon = text.find(':', pos);
        const std::string_view piece = text.substr(
            pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
        if (piece.empty() || piece.size() > 2) return std::nullopt;
        for (char c : piece)
            if (c < '0' || c > '9') return std::nullopt;
        parts[count++] = std::stoi(std::string(piece));
        if (colon == std::string_view::npos) break;
        pos = colon + 1;
    }
    if (count < 2 || pos > text.size()) return std::nullopt;
    if (count == 3 && text.find(':', pos) != std::string_view::npos) return std::nullopt;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
}

enum class TLoadFault { None, Header, Structure, Conversion };

// Why a file was refused: the fault, and for a conversion the text that is
// not a number or a time.
struct TRefusal {
    TLoadFault Fault;
    std::string BadText;
};

// Reads the records group by group; the first fault found is the one told.
class TSaveReader {
  public:
    explicit TSaveReader(std::istream& in) : In_(in) {}

    bool HeaderIsSave() {
        const auto header = ReadStringRecord(In_);
        if (!header || *header != "SAVE") Refuse(TLoadFault::Header);
        return !Refused();
    }
    // The next records, decoded; a file that ends before them is damaged.
    std::vector<std::string> Group(std::size_t count) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < count && !Refused(); ++i) {
            const auto record = ReadStringRecord(In_);
            if (record)
                texts.push_back(DecodeText(*record));
            else
                Refuse(TLoadFault::Structure);
        }
        texts.resize(count);
        return texts;
    }
    std::int32_t Number(const std::string& text) {
        const auto v = Refused() ? std::optional<std::int32_t>(0) : ParseInt32(text);
        if (!v) Refuse(TLoadFault::Conversion, text);
        return v.value_or(0);
    }
    double Time(const std::string& text) {
        const auto v = Refused() ? std::optional<double>(0) : ParseTimeOfDay(text);
        if (!v) Refuse(TLoadFault::Conversion, text);
        return v.value_or(0);
    }
    // A running sum must match what the file says.
    void Expect(std::int64_t stored, std::int64_t computed) {
        if (stored != computed) Refuse(TLoadFault::Structure);
    }
    void Refuse(TLoadFault fault, const std::string& badText = {}) {
        if (!Refused()) Refusal_ = TRefusal{fault, badText};
    }
    bool Refused() const { return Refusal_.has_value(); }
    const std::optional<TRefusal>& Refusal() const { return Refusal_; }

  private:
    std::istream& In_;
    std::optional<TRefusal> Refusal_;
};

// The sums cannot catch a field or a level the game could never hold.
void CheckPlayable(TSaveReader& r, const TSavedGame& g, const TLevelTables& tables) {
    if (g.Style > gsCustom) return r.Refuse(TLoadFault::Structure);
    const TArOneGames& table = tables.ForStyle(g.Style);
    if (g.Level < 0 || g.Level >= static_cast<std::int32_t>(table.size()))
        return r.Refuse(TLoadFault::Structure);
    if (g.Cells.size() != std::size_t{FieldWidth} * FieldHeight)
        return r.Refuse(TLoadFault::Structure);
    const int kinds = table[static_cast<std::size_t>(g.Level)].Kinds;
    for (std::uint8_t c : g.Cells)
        if (c >= kinds) return r.Refuse(TLoadFault::Structure);
    if (g.Score < 0 || g.Score > MaxScore || g.LevelStartScore < 0 ||
        g.LevelStartScore > MaxScore || g.Bombs < 0)
        r.Refuse(TLoadFault::Structure);
}

// Each group of records is read whole before its numbers are taken apart,
// and each sum is compared as soon as its group is read.
std::optional<TRefusal> ReadSavedGame(std::istream& in, const TLevelTables& tables, TSavedGame& g) {
    TSaveReader r(in);
    if (!r.HeaderIsSave()) return r.Refusal();
    const auto field = r.Group(2);
    const std::int64_t sum = r.Number(field[1]);
    r.Expect(sum, static_cast<std::int64_t>(ByteSum(field[0])));
    const auto level = r.Group(4);
    g.Level = r.Number(level[0]);
    g.Style = static_cast<std::uint8_t>(r.Number(level[1]) & 0xFF);
    g.LevelStartScore = r.Number(level[2]);
    r.Expect(r.Number(level[3]), sum + g.LevelStartScore);
    const auto score = r.Group(4);
    g.PlayTime = r.Time(score[0]);
    g.Bombs = r.Number(score[1]);
    g.Score = r.Number(score[2]);
    r.Expect(r.Number(score[3]), sum + g.LevelStartScore + static_cast<std::int64_t>(g.Score));
    g.Cells.assign(field[0].begin(), field[0].end());
    if (!r.Refused()) CheckPlayable(r, g, tables);
    return r.Refusal();
}

}  // namespace

std::optional<std::string> TEngine::SaveGameBytes() {
    if (!Field_.Exists() || MoveInProgress_) return std::nullopt;
    std::optional<std::string> bytes;
    RunCommand([&] {
        VerifyIntegrity();
        // The score as the display shows it once brought up to date.
        AddScore(0);
        const std::string cells(Field_.Cells.begin(), Field_.Cells.end());
        const auto s = static_cast<std::int64_t>(ByteSum(cells));
        const std::int64_t start = State_.LevelStartScore;
        const std::int64_t score = GetScore();

        std::ostringstream out;
        auto rec = [&out](const std::string& t) { WriteStringRecord(out, EncodeText(t)); };
        WriteStringRecord(out, "SAVE");
        rec(cells);
        rec(std::to_string(s));
        rec(std::to_string(State_.Level));
        rec(std::to_string(State_.Style));
        rec(std::to_string(start));
        rec(std::to_string(s + start));
        rec(FormatTimeOfDay(State_.PlayTime));
        rec(std::to_string(State_.Bombs));
        rec(std::to_string(score));
        rec(std::to_string(s + start + score));
        bytes = out.str();
    });
    return bytes;
}

void TEngine::LoadGameBytes(std::istream& in, const std::string& name) {
    if (MoveInProgress_) return;
    TSavedGame saved;
    const std::optional<TRefusal> refusal = ReadSavedGame(in, Tables, saved);
    if (!refusal) {
        RunCommand([&] { ApplyLoadedGame(saved); });
        return;
    }
    RunCommand([&] {
        switch (refusal->Fault) {
            case TLoadFault::Header:
                ShowError(msg::InvalidHeaderFile.Key, msg::InvalidHeaderFile.Builtin, name);
                return;
            case TLoadFault::Conversion:
                // The run time's own conversion message, as the file gives no better one.
                Shell_.ShowMessageBox(
                    TMsgKind::Error,
                    "'" + refusal->BadText + "' is not a valid integer or time value", mbOK);
                return;
            default:
                ShowError(msg::InvalidStructureFile.Key, msg::InvalidStructureFile.Builtin, name);
                return;
        }
    });
}

void TEngine::ApplyLoadedGame(const TSavedGame& saved) {
    ++GameSerial_;
    AllocField();
    Field_.Cells = saved.Cells;
    Options.TypeGame = saved.Style;
    State_.GameRunning = true;
    State_.Level = saved.Level;
    State_.Style = saved.Style;
    State_.LevelStartScore = saved.LevelStartScore;
    State_.PlayTime = saved.PlayTime;
    State_.Bombs = saved.Bombs;
    LoadLevel(Tables.ForStyle(State_.Style));
    BuildBonusChain(State_.Kinds, State_.LineLength);
    View_.ReloadSkin();
    View_.DrawField();
    View_.RefreshSidePanel();
    SetScore(saved.Score);
    View_.StartGameTimers();
    ResolveChains();
    Shell_.UpdateMenuStates();
    IdleClicks_ = 0;
    Shell_.PauseGame();
    CheckNoMoves();
}

}  // namespace brikolo
