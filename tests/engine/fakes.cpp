#include "tests/engine/fakes.h"

namespace brikolo {

std::string CubsText(const TCubs& cubs) {
    std::string s;
    for (const TCub& c : cubs) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c.x) + ',' + std::to_string(c.y) + ':' +
             (c.kind == EmptyCell ? std::string(".") : std::string(1, char('A' + c.kind)));
    }
    return s;
}

std::string BoardText(const TEngine& e) {
    std::string s;
    for (int y = 1; y <= 10; ++y) {
        for (int x = 1; x <= 10; ++x) {
            const int k = e.GetCell(x, y);
            s += k == EmptyCell ? '.' : char('A' + k);
        }
        if (y < 10) s += '\n';
    }
    return s;
}

void TFakeView::Record(std::string call) {
    if (Quiet) {
        if (OnCall) OnCall(call);
        return;
    }
    Calls.push_back(call);
    if (Engine && call.rfind("Animate", 0) == 0) FieldAtCall.push_back(BoardText(*Engine));
    if (OnCall) OnCall(call);
}

std::vector<std::string> TFakeView::Named(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : Calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

static std::string Pt(int x, int y) {
    return std::to_string(x) + ',' + std::to_string(y);
}

void TFakeView::DrawCell(int x, int y) {
    Record("DrawCell " + Pt(x, y));
}
void TFakeView::AnimateSelect(int x, int y) {
    Record("AnimateSelect " + Pt(x, y));
}
void TFakeView::AnimateDeselect(int x, int y) {
    Record("AnimateDeselect " + Pt(x, y));
}
void TFakeView::AnimateReselect(int x1, int y1, int x2, int y2) {
    Record("AnimateReselect " + Pt(x1, y1) + ' ' + Pt(x2, y2));
}
void TFakeView::AnimateSwap(int x1, int y1, int x2, int y2) {
    Record("AnimateSwap " + Pt(x1, y1) + ' ' + Pt(x2, y2));
}
void TFakeView::AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) {
    Record("AnimateShiftIn " + std::to_string(side) + " holes " + CubsText(holes) + " line " +
           CubsText(line));
}
void TFakeView::AnimateRotateColumn(int x, bool down) {
    Record("AnimateRotateColumn " + std::to_string(x) + (down ? " down" : " up"));
}
void TFakeView::AnimateRotateRow(int y, bool right) {
    Record("AnimateRotateRow " + std::to_string(y) + (right ? " right" : " left"));
}
void TFakeView::ShowGameMessage(int px, int py, const std::string& text, std::uint32_t colour) {
    Record("ShowGameMessage " + Pt(px, py) + ' ' + text + (colour == clRed ? " red" : " blue"));
}

void TFakeSounds::Play(std::string_view name) {
    Played.emplace_back(name);
    if (Log) Log->Record("Sound " + std::string(name));
}

void TFakeShell::PauseGame() {
    Paused = true;
    Calls.push_back("PauseGame");
    if (Log) Log->Record("PauseGame");
}

int TFakeShell::ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) {
    Boxes.push_back({kind, text, buttons, false});
    if (Log) Log->Record("ShowMessageBox");
    if (OnBox) OnBox();
    return buttons == mbOK ? mrOk : Answer;
}

int TFakeShell::AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                                bool& reminder) {
    Boxes.push_back({kind, text, buttons, true});
    if (Log) Log->Record("AskWithReminder");
    if (OnBox) OnBox();
    reminder = TickReminder;
    return Answer;
}

std::string TFakeShell::Text(std::string_view key, std::string_view builtin) {
    const auto it = Texts.find(std::string(key));
    return it == Texts.end() ? std::string(builtin) : it->second;
}

TEngineRig::TEngineRig(std::uint64_t seed) : Random(seed), Engine(View, Sounds, Shell, Random) {
    Random.Pin(true);
    View.Engine = &Engine;
    Sounds.Log = &View;
    Shell.Log = &View;
}

void TEngineRig::SetBoard(const TBoard& rows) {
    TGameField& f = Field();
    f.Width = f.Height = 10;
    f.Cells.assign(100, EmptyCell);
    for (std::size_t y = 0; y < 10 && y < rows.size(); ++y)
        for (std::size_t x = 0; x < 10 && x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            f.Cells[y * 10 + x] = c == '.' ? EmptyCell : static_cast<std::uint8_t>(c - 'A');
        }
}

TBoard TEngineRig::Board() const {
    TBoard rows;
    std::string s = BoardText(Engine);
    for (std::size_t start = 0; start <= s.size();) {
        const std::size_t nl = s.find('\n', start);
        rows.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return rows;
}

void TEngineRig::Setup(const TBoard& rows, int kinds, int lineLength, int style, int level,
                       int score) {
    Engine.Options.TypeGame = style;
    TGameState& s = State();
    s.Style = static_cast<std::uint8_t>(style);
    s.Level = level;
    s.GameRunning = true;
    s.LevelStartScore = 0;
    Engine.LoadLevel(Engine.Tables.ForStyle(s.Style));
    s.Kinds = kinds;
    s.LineLength = lineLength;
    Engine.BuildBonusChain(kinds, lineLength);
    TEngineTestAccess::Renew(Engine);
    SetBoard(rows);
    Engine.SetScore(score);
    ClearLogs();
}

void TEngineRig::Click(int x, int y, TMouseButton b) {
    Engine.imageGameMouseDown(b, (x - 1) * 32 + 5, (y - 1) * 32 + 7);
}

void TEngineRig::Release(TMouseButton b) {
    Engine.imageGameMouseUp(b);
}

void TEngineRig::ClearLogs() {
    View.Calls.clear();
    View.FieldAtCall.clear();
    Sounds.Played.clear();
    Shell.Calls.clear();
    Shell.Boxes.clear();
}

}  // namespace brikolo

namespace brikolo {

TBoard CheckerBoard() {
    TBoard b(10, std::string(10, 'C'));
    for (std::size_t y = 0; y < 10; ++y)
        for (std::size_t x = 0; x < 10; ++x) b[y][x] = (x + y) % 2 ? 'D' : 'C';
    return b;
}

TBoard DeadBoard() {
    TBoard b(10, std::string(10, 'A'));
    for (std::size_t y = 0; y < 10; ++y)
        for (std::size_t x = 0; x < 10; ++x) b[y][x] = static_cast<char>('A' + (x + 2 * y) % 4);
    return b;
}

TBoard Filler() {
    TBoard b = DeadBoard();
    for (auto& row : b)
        for (char& c : row) c = static_cast<char>(c + 2);
    return b;
}

TBoard Put(TBoard b, int x, int y, char kind) {
    b[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = kind;
    return b;
}

}  // namespace brikolo
