/*
 * Implements the recording fakes and the rig that wires them to a TEngine. Each view call becomes
 * one text line in TFakeView::Calls. Sounds and shell calls also write into the view whenever
 * their Log is set, so one list shows the order across all three. TEngineRig points Log and
 * View.Engine at its own members, which lets animation calls snapshot the field. Setup writes
 * options and state directly, rebuilds the bonus chain, calls Renew, loads the board and score,
 * and finally clears every log.
 */
#include "tests/engine/fakes.h"

namespace brikolo {

// Each cube is written as "x,y:K", with kind 0 as 'A' and EmptyCell as '.', separated by single
// spaces. For example, {3,5,kind 0} becomes "3,5:A".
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
    return testing_support::BoardText(TEngineTestAccess::Field(e));
}

// In Quiet mode nothing is stored, but OnCall still runs so hooks keep working.
void TFakeView::Record(std::string call) {
    if (Quiet) {
        if (OnCall) OnCall(call);
        return;
    }
    Calls.push_back(call);
    // The snapshot is taken before OnCall runs, so it shows the model at the moment of the
    // request, even if a hook then changes the game.
    if (Engine && call.rfind("Animate", 0) == 0) FieldAtCall.push_back(BoardText(*Engine));
    if (OnCall) OnCall(call);
}

// Keeps recorded order; prefix matching lets "ShowGameMessage" select every message call.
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
// Any kind other than LongCut is written as " bonus step".
void TFakeView::ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) {
    Record("ShowGameMessage " + Pt(x, y) + ' ' + text +
           (kind == TGameMessageKind::LongCut ? " long cut" : " bonus step"));
}

// Played keeps the bare name, while the shared log gets a "Sound " prefix, as tests expect in
// "Sound WAV_CLICK".
void TFakeSounds::Play(std::string_view name) {
    Played.emplace_back(name);
    if (Log) Log->Record("Sound " + std::string(name));
}

void TFakeShell::PauseGame() {
    Paused = true;
    Calls.push_back("PauseGame");
    if (Log) Log->Record("PauseGame");
}

// Boxes with only an OK button answer mrOk whatever Answer holds.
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
    // The reminder tick is reported whatever the answer is.
    reminder = TickReminder;
    return Answer;
}

std::string TFakeShell::Text(std::string_view key, std::string_view builtin) {
    const auto it = Texts.find(std::string(key));
    return it == Texts.end() ? std::string(builtin) : it->second;
}

// Members initialise in declaration order, so the fakes and Random exist before Engine takes them.
TEngineRig::TEngineRig(std::uint64_t seed) : Random(seed), Engine(View, Sounds, Shell, Random) {
    Random.Pin(true);
    View.Engine = &Engine;
    Sounds.Log = &View;
    Shell.Log = &View;
}

void TEngineRig::SetBoard(const TBoard& rows) {
    testing_support::PutBoard(Field(), rows);
}

TBoard TEngineRig::Board() const {
    return testing_support::BoardRows(TEngineTestAccess::Field(Engine));
}

// Kinds and LineLength are written after LoadLevel, so the test's values are the ones left in the
// state. Score is set after the board.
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
    // Drops whatever setup itself recorded, so tests see only their own actions.
    ClearLogs();
}

// Shell.Paused and the fakes' hooks are left as they are.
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
    return Rows(R"(
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
        CDCDCDCDCD
        DCDCDCDCDC
    )");
}

TBoard DeadBoard() {
    return Rows(R"(
        ABCDABCDAB
        CDABCDABCD
        ABCDABCDAB
        CDABCDABCD
        ABCDABCDAB
        CDABCDABCD
        ABCDABCDAB
        CDABCDABCD
        ABCDABCDAB
        CDABCDABCD
    )");
}

TBoard Filler() {
    return Rows(R"(
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
        CDEFCDEFCD
        EFCDEFCDEF
    )");
}

// Takes x as the column and y as the row, both from 1, and returns a changed copy. For example,
// Put(Filler(), 1, 1, 'A') replaces the top-left C.
TBoard Put(TBoard b, int x, int y, char kind) {
    b[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = kind;
    return b;
}

}  // namespace brikolo
