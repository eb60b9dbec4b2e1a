// Selecting and exchanging cubes, finding and cutting lines.
#include <algorithm>

#include "engine/engine.h"

namespace brikolo {

// Counts same-kind cubes directly above (x, y), not counting the cell itself: kinds 3, 3, 5 above
// a kind-3 cell give 2.
int TEngine::RunUp(int x, int y, int kind) const {
    int n = 0;
    for (int b = y - 1; b >= 1 && GetCell(x, b) == kind; --b) ++n;
    return n;
}

// Together with RunUp, a vertical run through (x, y) has RunUp + RunDown + 1 cubes; RunLeft and
// RunRight do the same for rows.
int TEngine::RunDown(int x, int y, int kind) const {
    int n = 0;
    for (int b = y + 1; b <= FieldHeight && GetCell(x, b) == kind; ++b) ++n;
    return n;
}

int TEngine::RunLeft(int x, int y, int kind) const {
    int n = 0;
    for (int b = x - 1; b >= 1 && GetCell(b, y) == kind; --b) ++n;
    return n;
}

int TEngine::RunRight(int x, int y, int kind) const {
    int n = 0;
    for (int b = x + 1; b <= FieldWidth && GetCell(b, y) == kind; ++b) ++n;
    return n;
}

void TEngine::SwapSelected() {
    const std::uint8_t a = GetCell(Field_.FirstX, Field_.FirstY);
    const std::uint8_t b = GetCell(Field_.SecondX, Field_.SecondY);
    // Both cells must lie in the field, or a cube would be lost.
    if (a == EmptyCell && Field_.FirstX < 1) return;
    if (b == EmptyCell && Field_.SecondX < 1) return;
    SetCell(Field_.FirstX, Field_.FirstY, b);
    SetCell(Field_.SecondX, Field_.SecondY, a);
}

bool TEngine::SwapMakesLine() {
    // With LineLength 3, a TryExchange result of 2 is enough.
    return TryExchange(Field_.FirstX, Field_.FirstY, Field_.SecondX, Field_.SecondY) >=
           State_.LineLength - 1;
}

bool TEngine::IsLegalMove() {
    const int x1 = Field_.FirstX, y1 = Field_.FirstY, x2 = Field_.SecondX, y2 = Field_.SecondY;
    // Checks run from cheapest to dearest: the same cell, a cell more than one step away, equal
    // kinds (an exchange would change nothing), a diagonal neighbour, and only then the line test.
    if (x1 == x2 && y1 == y2) return false;
    if (std::abs(x1 - x2) > 1 || std::abs(y1 - y2) > 1) return false;
    if (GetCell(x1, y1) == GetCell(x2, y2)) return false;
    if (x1 != x2 && y1 != y2) return false;
    return SwapMakesLine();
}

void TEngine::FindPartners() {
    const int x = Field_.FirstX, y = Field_.FirstY;
    // Only the four orthogonal neighbours can be exchanged with.
    const int tries[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    int partners = 0;
    int px = 0, py = 0;
    for (const auto& t : tries) {
        if (t[0] < 1 || t[0] > FieldWidth || t[1] < 1 || t[1] > FieldHeight) continue;
        // SwapMakesLine reads the second selection, so each candidate is written there before it
        // is tested.
        Field_.SecondX = t[0];
        Field_.SecondY = t[1];
        if (SwapMakesLine()) {
            ++partners;
            px = t[0];
            py = t[1];
        }
    }
    // Exactly one partner is selected for the player; with none or several the choice is left
    // open, with a click for none and the yes sound for several.
    if (partners == 1) {
        Field_.SecondX = px;
        Field_.SecondY = py;
        return;
    }
    Sound(partners == 0 ? "WAV_CLICK" : "WAV_YES");
    Field_.SecondX = Field_.SecondY = 0;
}

void TEngine::SelectCell(int x, int y) {
    if (!Accepting() || !IsFieldCell(x, y)) return;
    RunCommand([&] {
        VerifyIntegrity();
        SelectSteps(x, y);
    });
}

void TEngine::SelectSteps(int x, int y) {
    // The first click fills the first selection and the next one the second.
    if (Field_.FirstX == 0) {
        Field_.FirstX = x;
        Field_.FirstY = y;
    } else {
        Field_.SecondX = x;
        Field_.SecondY = y;
    }
    // The search runs only when just a first cube is set.
    if (Field_.SecondX == 0 && Options.AutomaticSearchSecondMove) FindPartners();
    if (Field_.SecondX == 0) {
        // With the search on, FindPartners has sounded already.
        if (!Options.AutomaticSearchSecondMove) Sound("WAV_CLICK");
        View_.AnimateSelect(Field_.FirstX, Field_.FirstY);
        return;
    }
    if (IsLegalMove()) {
        // The exchange waits for the release of the button.
        View_.AnimateSelect(Field_.SecondX, Field_.SecondY);
        return;
    }
    View_.DrawCell(Field_.FirstX, Field_.FirstY);
    // Clicking the selected cube again deselects it.
    if (Field_.SecondX == Field_.FirstX && Field_.SecondY == Field_.FirstY) {
        Sound("WAV_CLICK");
        View_.AnimateDeselect(Field_.FirstX, Field_.FirstY);
        ClearSelection();
        return;
    }
    // A second click that makes no legal move becomes the new first selection.
    View_.AnimateReselect(Field_.FirstX, Field_.FirstY, Field_.SecondX, Field_.SecondY);
    Field_.FirstX = Field_.SecondX;
    Field_.FirstY = Field_.SecondY;
    Field_.SecondX = Field_.SecondY = 0;
    if (Options.AutomaticSearchSecondMove) FindPartners();
}

void TEngine::ExchangeSelected() {
    if (!State_.GameRunning || MoveInProgress_ || Shell_.IsPaused()) return;
    RunCommand([this] {
        ++IdleClicks_;
        // Each exchange request beyond FreeIdleClicks costs a point; the count goes back to zero
        // after a real exchange and at the start of a game.
        if (IdleClicks_ > FreeIdleClicks) SubScore(1);
        const TGameField& f = Field_;
        if (f.FirstX > 0 && f.FirstY > 0 && f.SecondX > 0 && f.SecondY > 0 &&
            !(f.FirstX == f.SecondX && f.FirstY == f.SecondY))
            ExchangeSteps();
    });
}

// The selection is cleared before Refill, and chains made by refilling are resolved before the
// level and the remaining moves are checked.
void TEngine::ExchangeSteps() {
    Sound("WAV_CHANGE");
    View_.AnimateSwap(Field_.FirstX, Field_.FirstY, Field_.SecondX, Field_.SecondY);
    SwapSelected();
    View_.DrawSelectedPair();
    CutAtSelection();
    ClearSelection();
    Refill();
    ResolveChains();
    CheckLevelUp();
    CheckNoMoves();
    IdleClicks_ = 0;
}

void TEngine::CutAtSelection() {
    TCubs cut;
    // Cells already listed are skipped, so a cube where a row and a column cross, or a line
    // through both selected cells, is scored only once.
    auto add = [&cut](int x, int y, int kind) {
        const TCub c{x, y, kind};
        for (const TCub& have : cut)
            if (have.x == x && have.y == y) return;
        cut.push_back(c);
    };
    const int cells[2][2] = {{Field_.FirstX, Field_.FirstY}, {Field_.SecondX, Field_.SecondY}};
    for (const auto& cell : cells) {
        const int x = cell[0], y = cell[1];
        const int k = GetCell(x, y);
        if (k == EmptyCell) continue;
        const int u = RunUp(x, y, k), d = RunDown(x, y, k);
        // With LineLength 3, u = 1 and d = 1 give 3 cubes, from y - 1 to y + 1.
        if (u + d + 1 >= State_.LineLength)
            for (int b = y - u; b <= y + d; ++b) add(x, b, GetCell(x, b));
        const int l = RunLeft(x, y, k), r = RunRight(x, y, k);
        if (l + r + 1 >= State_.LineLength)
            for (int b = x - l; b <= x + r; ++b) add(b, y, GetCell(b, y));
    }
    if (cut.empty()) return;
    Sound("WAV_HIDE");
    View_.AnimateVanish(cut);
    // Scoring happens before CutCells, while the list still carries the kinds.
    ScoreForCut(cut);
    CutCells(cut);
    JudgeCut(cut);
}

void TEngine::CutCells(const TCubs& cut) {
    for (const TCub& c : cut) SetCell(c.x, c.y, EmptyCell);
}

namespace {

// The cells of column or row `line`, from the top or the left.
struct TFieldLine {
    int Line;
    bool Column;
    // A column runs over the height, a row over the width.
    int Length() const { return Column ? FieldHeight : FieldWidth; }
    TCub Cell(int b, int kind) const { return Column ? TCub{Line, b, kind} : TCub{b, Line, kind}; }
};

}  // namespace

// Walks one line keeping the kind and length of the current run; a run of
// the line length or more is appended from its first cell when it closes.
void TEngine::AppendLinesOf(int line, bool column, TCubs& list) const {
    const TFieldLine l{line, column};
    int runKind = -1, runStart = 1;
    // The loop goes one cell past the end, with kind -1, so a run touching the last cell also
    // closes.
    for (int b = 1; b <= l.Length() + 1; ++b) {
        const TCub c = l.Cell(b, 0);
        const int k = b <= l.Length() ? GetCell(c.x, c.y) : -1;
        if (k == runKind) continue;
        // With LineLength 3, kinds A A B B B B C C: at b = 7 the B run from 3 closes with 7 - 3 =
        // 4, and cells 3 to 6 are appended.
        if (runKind != EmptyCell && b - runStart >= State_.LineLength)
            for (int r = runStart; r < b; ++r) list.push_back(l.Cell(r, runKind));
        runKind = k;
        runStart = b;
    }
}

TCubs TEngine::ScanLines() const {
    TCubs list;
    // A cube in both a row line and a column line is listed twice, once by each pass.
    for (int x = 1; x <= FieldWidth; ++x) AppendLinesOf(x, true, list);
    for (int y = 1; y <= FieldHeight; ++y) AppendLinesOf(y, false, list);
    return list;
}

void TEngine::ResolveChains() {
    // At most MaxChainRounds rounds; each removes every line found and refills, and the loop stops
    // early once a scan finds none.
    for (int round = 0; round < MaxChainRounds; ++round) {
        const TCubs list = ScanLines();
        if (list.empty()) return;
        Sound("WAV_HIDE");
        View_.AnimateVanish(list);
        ScoreForCut(list);
        CutCells(list);
        Refill();
    }
}

}  // namespace brikolo
