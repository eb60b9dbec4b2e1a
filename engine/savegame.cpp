// Saving a running game to a file and loading it back.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/records.h"

namespace brikolo {

namespace fs = std::filesystem;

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

std::string BaseName(const std::string& fileName) {
    return fs::path(fileName).filename().string();
}

// Time of day as H:MM:SS, the way the game writes its play time.
std::string FormatTimeOfDay(double days) {
    double fraction = days - static_cast<double>(static_cast<long long>(days));
    if (fraction < 0) fraction += 1;
    long long seconds = static_cast<long long>(fraction * 86400.0 + 0.5) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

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

// Writes the bytes to a new file and waits until they are on the disk, so
// the name never points at a file whose data was lost with the power.
bool WriteFileDurably(const std::string& path, const std::string& bytes) {
    ::unlink(path.c_str());  // what a save that was cut short left behind
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

enum class TLoadFault { None, Open, Header, Structure, Conversion };

struct TLoadResult {
    TLoadFault Fault = TLoadFault::None;
    std::string BadText;  // the text that is not a number or a time
    TSavedGame Game;
};

TLoadResult ReadSavedGame(const std::string& fileName, const TLevelTables& tables) {
    TLoadResult r;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        r.Fault = TLoadFault::Open;
        return r;
    }
    auto record = [&in]() { return ReadStringRecord(in); };
    auto fail = [&r](TLoadFault f) {
        r.Fault = f;
        return r;
    };
    auto number = [&r](const std::string& decoded) -> std::optional<std::int32_t> {
        auto v = ParseInt32(decoded);
        if (!v) r.BadText = decoded;
        return v;
    };

    const auto header = record();
    if (!header || *header != "SAVE") return fail(TLoadFault::Header);

    const auto fieldRec = record();
    const auto sumRec = record();
    if (!fieldRec || !sumRec) return fail(TLoadFault::Structure);
    const std::string cells = DecodeText(*fieldRec);
    const auto sum = number(DecodeText(*sumRec));
    if (!sum) return fail(TLoadFault::Conversion);
    if (static_cast<std::int64_t>(*sum) != static_cast<std::int64_t>(ByteSum(cells)))
        return fail(TLoadFault::Structure);

    const auto levelRec = record(), styleRec = record(), startRec = record(), check1Rec = record();
    if (!levelRec || !styleRec || !startRec || !check1Rec) return fail(TLoadFault::Structure);
    const auto level = number(DecodeText(*levelRec));
    if (!level) return fail(TLoadFault::Conversion);
    const auto style = number(DecodeText(*styleRec));
    if (!style) return fail(TLoadFault::Conversion);
    const auto start = number(DecodeText(*startRec));
    if (!start) return fail(TLoadFault::Conversion);
    const auto check1 = number(DecodeText(*check1Rec));
    if (!check1) return fail(TLoadFault::Conversion);
    if (static_cast<std::int64_t>(*check1) != static_cast<std::int64_t>(*sum) + *start)
        return fail(TLoadFault::Structure);

    const auto timeRec = record(), bombsRec = record(), scoreRec = record(), check2Rec = record();
    if (!timeRec || !bombsRec || !scoreRec || !check2Rec) return fail(TLoadFault::Structure);
    const std::string timeText = DecodeText(*timeRec);
    const auto playTime = ParseTimeOfDay(timeText);
    if (!playTime) {
        r.BadText = timeText;
        return fail(TLoadFault::Conversion);
    }
    const auto bombs = number(DecodeText(*bombsRec));
    if (!bombs) return fail(TLoadFault::Conversion);
    const auto score = number(DecodeText(*scoreRec));
    if (!score) return fail(TLoadFault::Conversion);
    const auto check2 = number(DecodeText(*check2Rec));
    if (!check2) return fail(TLoadFault::Conversion);
    if (static_cast<std::int64_t>(*check2) !=
        static_cast<std::int64_t>(*sum) + *start + static_cast<std::int64_t>(*score))
        return fail(TLoadFault::Structure);

    // The sums cannot catch a field or a level the game could never hold.
    const std::uint8_t styleByte = static_cast<std::uint8_t>(*style & 0xFF);
    if (styleByte > gsCustom) return fail(TLoadFault::Structure);
    const TArOneGames& table = tables.ForStyle(styleByte);
    if (*level < 0 || *level >= static_cast<std::int32_t>(table.size()))
        return fail(TLoadFault::Structure);
    if (cells.size() != FieldWidth * FieldHeight) return fail(TLoadFault::Structure);
    const int kinds = table[static_cast<std::size_t>(*level)].Kinds;
    for (const char c : cells)
        if (static_cast<unsigned char>(c) >= kinds) return fail(TLoadFault::Structure);
    if (*score < 0 || *score > MaxScore || *start < 0 || *start > MaxScore || *bombs < 0)
        return fail(TLoadFault::Structure);

    r.Game.Cells.assign(cells.begin(), cells.end());
    r.Game.Level = *level;
    r.Game.Style = styleByte;
    r.Game.LevelStartScore = *start;
    r.Game.PlayTime = *playTime;
    r.Game.Bombs = *bombs;
    r.Game.Score = *score;
    return r;
}

}  // namespace

void TEngine::SaveGame(const std::string& fileName) {
    if (!Field_.Exists() || MoveInProgress_) return;
    VerifyIntegrity();
    AddScore(0);
    std::string cells(Field_.Cells.begin(), Field_.Cells.end());
    const std::uint64_t s = ByteSum(cells);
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
    rec(std::to_string(static_cast<std::int64_t>(s) + start));
    rec(FormatTimeOfDay(State_.PlayTime));
    rec(std::to_string(State_.Bombs));
    rec(std::to_string(score));
    rec(std::to_string(static_cast<std::int64_t>(s) + start + score));

    // Written beside the target and renamed over it, so a failure halfway
    // leaves the old file whole.
    const std::string temp = fileName + ".tmp~";
    bool ok = WriteFileDurably(temp, out.str());
    std::error_code ec;
    if (ok) {
        fs::rename(temp, fileName, ec);
        ok = !ec;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Shell_.ShowMessageBox(
            TMsgKind::Error,
            ReplaceAll(Msg(msg::ErrorWritingTheFile.Key, msg::ErrorWritingTheFile.Builtin), "###",
                       BaseName(fileName)),
            mbOK);
    }
}

void TEngine::LoadGame(const std::string& fileName) {
    if (MoveInProgress_) return;
    const TLoadResult r = ReadSavedGame(fileName, Tables);
    const std::string name = BaseName(fileName);
    switch (r.Fault) {
        case TLoadFault::None:
            ApplyLoadedGame(r.Game);
            return;
        case TLoadFault::Open:
            Shell_.ShowMessageBox(
                TMsgKind::Error,
                ReplaceAll(Msg(msg::ErrorOpeningTheFile.Key, msg::ErrorOpeningTheFile.Builtin),
                           "###", name),
                mbOK);
            return;
        case TLoadFault::Header:
            Shell_.ShowMessageBox(
                TMsgKind::Error,
                ReplaceAll(Msg(msg::InvalidHeaderFile.Key, msg::InvalidHeaderFile.Builtin), "###",
                           name),
                mbOK);
            return;
        case TLoadFault::Structure:
            Shell_.ShowMessageBox(
                TMsgKind::Error,
                ReplaceAll(Msg(msg::InvalidStructureFile.Key, msg::InvalidStructureFile.Builtin),
                           "###", name),
                mbOK);
            return;
        case TLoadFault::Conversion:
            // The run time's own conversion message, as the file gives no better one.
            Shell_.ShowMessageBox(TMsgKind::Error,
                                  "'" + r.BadText + "' is not a valid integer or time value", mbOK);
            return;
    }
}

void TEngine::ApplyLoadedGame(const TSavedGame& saved) {
    ++GameSerial_;
    const std::uint32_t serial = GameSerial_;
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
    MoveInProgress_ = true;
    SetScore(saved.Score);
    View_.StartGameTimers();
    ResolveChains();
    if (serial != GameSerial_) return;
    Shell_.UpdateMenuStates();
    MoveInProgress_ = false;
    IdleClicks_ = 0;
    if (!State_.GameRunning) return;
    Shell_.PauseGame();
    CheckNoMoves();
}

}  // namespace brikolo
