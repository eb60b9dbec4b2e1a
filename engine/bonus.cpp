// Bombs, the bonus chain and the keyboard cheat.
#include "engine/engine.h"
#include "engine/messages.h"

namespace brikolo {

// Custom games allow CustomMaxBombs; others allow two per level plus five, so level 3 holds 11.
int TEngine::MaxBombs() const {
    if (State_.Style == gsCustom) return CustomMaxBombs;
    return 2 * State_.Level + 5;
}

// Adds one bomb below the cap and returns true; at the cap nothing changes, but the bombs are
// still redrawn and false is returned.
bool TEngine::AddBomb() {
    if (State_.Bombs < MaxBombs()) {
        ++State_.Bombs;
        // The guarded state's shadow is renewed after each change to it, so VerifyIntegrity does
        // not take this one for an outside change.
        RenewState();
        Sound("WAV_ADD_BOMB");
        View_.DrawBombs();
        return true;
    }
    View_.DrawBombs();
    return false;
}

void TEngine::UseBomb() {
    if (State_.Bombs > 0) --State_.Bombs;
    // A count still above the cap after the use is set to zero.
    if (State_.Bombs > MaxBombs()) State_.Bombs = 0;
    RenewState();
    View_.DrawBombs();
}

// Splits the cut into the first cell's kind and one other; cells of any further kind count in the
// second group. Kinds A A B A B give {A, 3} and {B, 2}.
void TEngine::JudgeCut(const TCubs& cut) {
    if (cut.empty()) return;
    std::vector<TCutGroup> groups;
    groups.push_back({cut.front().kind, 0});
    for (const TCub& c : cut) {
        if (c.kind == groups[0].Kind) {
            ++groups[0].Count;
        } else {
            if (groups.size() == 1) groups.push_back({c.kind, 0});
            ++groups[1].Count;
        }
    }
    const int L = State_.LineLength;
    bool longer = false;
    // A cut is long when any group exceeds the line length: with lines of 3, four of one kind earn
    // a bomb, or LongCutPoints when the bombs are full.
    for (const TCutGroup& g : groups) longer = longer || g.Count > L;
    if (longer) {
        // Placed at the second cell of the exchange.
        const int x = Field_.SecondX, y = Field_.SecondY;
        if (AddBomb()) {
            View_.ShowGameMessage(x, y, Msg(msg::BonusBomb.Key, msg::BonusBomb.Builtin),
                                  TGameMessageKind::LongCut);
        } else {
            View_.ShowGameMessage(
                x, y,
                Msg(msg::BonusScore.Key, msg::BonusScore.Builtin) + std::to_string(LongCutPoints),
                TGameMessageKind::LongCut);
            AddScore(LongCutPoints);
        }
    }
    // Every cut, long or not, is then judged against the bonus chain.
    CheckBonus(groups);
}

void TEngine::BuyBomb() {
    // Ignored with no game running or while another command is resolving.
    if (!State_.GameRunning || MoveInProgress_) return;
    RunCommand([this] {
        VerifyIntegrity();
        BuyBombSteps();
    });
}

void TEngine::BuyBombSteps() {
    // Full bombs are reported before a short score.
    if (State_.Bombs >= MaxBombs()) {
        Shell_.ShowMessageBox(TMsgKind::Warning,
                              Msg(msg::BesideYouAlreadyItIsEnoughBombs.Key,
                                  msg::BesideYouAlreadyItIsEnoughBombs.Builtin),
                              mbOK);
        return;
    }
    if (GetScore() < BombPrice) {
        Shell_.ShowMessageBox(TMsgKind::Warning,
                              Msg(msg::BesideYouItIsNotEnoughSpectacles.Key,
                                  msg::BesideYouItIsNotEnoughSpectacles.Builtin),
                              mbOK);
        return;
    }
    if (!DontAskBuyBomb_) {
        const std::string text =
            ReplaceAll(Msg(msg::UseMixFunction.Key, msg::UseMixFunction.Builtin), "###",
                       std::to_string(BombPrice));
        // DontAskBuyBomb_ is passed by reference, so the reminder box can stop later questions.
        if (Shell_.AskWithReminder(TMsgKind::Warning, text, mbYes | mbNo, DontAskBuyBomb_) != mrYes)
            return;
        // The score may have changed while the player thought it over.
        if (GetScore() < BombPrice) return;
    }
    // The price is taken only when a bomb was really added.
    if (AddBomb()) SubScore(BombPrice);
}

namespace {

// The patch a bomb blasts, in the order its cells are found: a cell found
// walking a row has its column walked next, and the other way round.
class TPatchWalk {
  public:
    TPatchWalk(const TEngine& engine, int kind) : Engine_(engine), Kind_(kind) {}

    // Skips a cell already listed, by a linear scan; InRow_ stays parallel to List.
    void Add(int x, int y, bool inRow) {
        for (const TCub& c : List)
            if (c.x == x && c.y == y) return;
        List.push_back({x, y, Kind_});
        InRow_.push_back(inRow);
    }
    // From the cell (x, y) outwards by (dx, dy), while the cells hold the kind.
    void Walk(int x, int y, int dx, int dy) {
        // Stops at the first cell of another kind; cells found moving along a row are marked
        // in-row.
        for (int cx = x + dx, cy = y + dy; Engine_.GetCell(cx, cy) == Kind_; cx += dx, cy += dy)
            Add(cx, cy, dy == 0);
    }
    void WalkRow(int x, int y) {
        Walk(x, y, 1, 0);
        Walk(x, y, -1, 0);
    }
    void WalkColumn(int x, int y) {
        Walk(x, y, 0, -1);
        Walk(x, y, 0, 1);
    }
    // Every listed cell, the ones added meanwhile too, is walked across.
    void Spread() {
        // Indexes rather than iterators, since walking appends to List and may reallocate it; the
        // loop ends once no walk adds a new cell.
        for (std::size_t i = 0; i < List.size(); ++i) {
            const TCub c = List[i];
            if (InRow_[i])
                WalkColumn(c.x, c.y);
            else
                WalkRow(c.x, c.y);
        }
    }

    TCubs List;

  private:
    const TEngine& Engine_;
    int Kind_;
    std::vector<bool> InRow_;
};

}  // namespace

TCubs TEngine::BlastArea(int x, int y) const {
    const int k = GetCell(x, y);
    // An empty target blasts nothing.
    if (k == EmptyCell) return {};
    TPatchWalk patch(*this, k);
    // The target counts as in-row, so Spread walks its column as well as its row.
    patch.Add(x, y, true);
    // Without the chain reaction option the blast takes the target cell only.
    if (Options.DefaultChainReaction) {
        patch.WalkRow(x, y);
        patch.Spread();
    }
    return patch.List;
}

void TEngine::FireBombAt(int x, int y) {
    if (!Accepting() || !IsFieldCell(x, y)) return;
    RunCommand([&] {
        VerifyIntegrity();
        // The bomb count is checked after VerifyIntegrity, which may have restored it.
        if (State_.Bombs > 0) BlastSteps(x, y);
    });
}

void TEngine::BlastSteps(int x, int y) {
    DeselectFirst();
    // The kind is read before the cells are cut, while the target still holds it.
    const int k = GetCell(x, y);
    const TCubs list = BlastArea(x, y);
    Sound("WAV_BLAST");
    View_.AnimateVanish(list);
    CutCells(list);
    // A blast costs one point per cell it removes.
    SubScore(static_cast<std::int32_t>(list.size()));
    UseBomb();
    // The target is where a bonus message rises.
    Field_.FirstX = x;
    Field_.FirstY = y;
    // The blast is judged as a single group of the target's kind and size.
    CheckBonus({{k, static_cast<std::int32_t>(list.size())}});
    ClearSelection();
    AfterFieldSettled();
}

void TEngine::AfterFieldSettled() {
    // Refill runs first, so chains, level and remaining moves are judged on a filled field.
    Refill();
    ResolveChains();
    CheckLevelUp();
    CheckNoMoves();
}

// Steps 0 to 15 come from the table; later steps pay 1000 per step beyond 14, so step 16 gives
// 2000 and step 17 gives 3000; a negative step gives 0.
std::int32_t TEngine::BonusValues(int step) {
    static constexpr std::int32_t table[16] = {0,  1,   2,   5,   10,  15,  20,  25,
                                               50, 100, 125, 150, 200, 250, 500, 1000};
    if (step < 0) return 0;
    if (step < 16) return table[step];
    return (step - 14) * 1000;
}

// The chain opens with one step of any kind and count, then every kind once in random order with
// any count; then, for counts e from lineLength to lineLength plus one (at most FieldWidth), an
// optional step of a random kind and count 2L-e-1 when that exceeds 1, then every kind with count
// e. With 5 kinds and lines of 3: 1, 5, a count-2 step, 5 of count 3, then 5 of count 4, 17 steps.
void TEngine::BuildBonusChain(int kinds, int lineLength) {
    Random_.ReseedFromClock();
    BonusChain_.clear();
    BonusChain_.push_back({-1, -1});
    auto addOrder = [&](int count) {
        TArByte order(static_cast<std::size_t>(kinds));
        for (int i = 0; i < kinds; ++i)
            order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        // Shuffled by swapping each position with a random one.
        for (int i = 0; i < kinds; ++i)
            std::swap(order[static_cast<std::size_t>(i)],
                      order[static_cast<std::size_t>(Random_.Below(kinds))]);
        for (std::uint8_t k : order) BonusChain_.push_back({k, count});
    };
    addOrder(-1);
    const int last = std::min(lineLength + 1, FieldWidth);
    for (int e = lineLength; e <= last; ++e) {
        const int f = 2 * lineLength - e - 1;
        if (f > 1) BonusChain_.push_back({Random_.Below(kinds), f});
        addOrder(e);
    }
    // A new chain restarts at step 0 and renews its guard shadow.
    BonusStepIndex_ = 0;
    BonusGuard_.Renew(BonusChain_);
}

std::optional<TBonusStep> TEngine::CurrentBonusStep() const {
    if (BonusChain_.empty()) return std::nullopt;
    const auto i = static_cast<std::size_t>(BonusStepIndex_);
    // An index past the end falls back to the first step.
    return BonusChain_[i < BonusChain_.size() ? i : 0];
}

void TEngine::CheckBonus(const std::vector<TCutGroup>& groups) {
    if (BonusChain_.empty()) return;
    const TBonusStep step = *CurrentBonusStep();
    bool met = false;
    // Met when any group matches the step; -1 in kind or count matches anything, other counts must
    // be exact, so a step of count 3 is missed by a group of 4.
    for (const TCutGroup& g : groups)
        met = met || ((step.Kind == -1 || step.Kind == g.Kind) &&
                      (step.Count == -1 || step.Count == g.Count));
    if (met)
        AwardBonus();
    else
        BuildBonusChain(State_.Kinds, State_.LineLength);
    View_.DrawBonus();
}

void TEngine::AwardBonus() {
    const std::int32_t v = BonusValues(BonusStepIndex_);
    // Step 0 pays nothing and shows no message.
    if (v > 0) {
        View_.ShowGameMessage(Field_.FirstX, Field_.FirstY,
                              Msg(msg::BonusScore.Key, msg::BonusScore.Builtin) + std::to_string(v),
                              TGameMessageKind::BonusStep);
    }
    AddScore(v);
    // Before the last step the index advances; passing the last step clears the field in the
    // finale and starts a new chain.
    if (BonusStepIndex_ < static_cast<int>(BonusChain_.size()) - 1) {
        Sound("WAV_BONUS");
        ++BonusStepIndex_;
    } else {
        BonusFinale();
        BuildBonusChain(State_.Kinds, State_.LineLength);
        BonusStepIndex_ = 0;
        View_.DrawBonus();
    }
}

void TEngine::RewindBonus() {
    BonusStepIndex_ = 0;
    View_.DrawBonus();
}

void TEngine::BonusFinale() {
    // Without a running game or a field the finale does nothing, though AwardBonus still rebuilds
    // the chain.
    if (!State_.GameRunning || !Field_.Exists()) return;
    TCubs all;
    for (int x = 1; x <= FieldWidth; ++x)
        for (int y = 1; y <= FieldHeight; ++y) all.push_back({x, y, GetCell(x, y)});
    Sound("WAV_BLAST");
    View_.AnimateVanish(all);
    // The whole field scores as one cut before its cells are removed, then 1000 points more.
    ScoreForCut(all);
    CutCells(all);
    BuildBonusChain(State_.Kinds, State_.LineLength);
    View_.DrawBonus();
    AddScore(1000);
    View_.DrawSelectedPair();
    ClearSelection();
    AfterFieldSettled();
}

void TEngine::OnKeyCode(int key) {
    // Lowercase letters fold to uppercase; any key outside 1 to 255 clears the typed word.
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key <= 0 || key > 255) {
        CheatBuffer_.clear();
        return;
    }
    CheatBuffer_ += static_cast<char>(key);
    static constexpr std::string_view word = "KLOT";
    // The buffer is kept only while it is a prefix of the word; the key that breaks it is dropped
    // too, so KKLOT does not count but KLOT does.
    if (CheatBuffer_.size() > word.size() || word.substr(0, CheatBuffer_.size()) != CheatBuffer_) {
        CheatBuffer_.clear();
        return;
    }
    if (CheatBuffer_ != word) return;
    CheatBuffer_.clear();
    // Marked before the blast: a game that replaces this one during it is not cheated.
    CheatUsed_ = true;
    if (!State_.GameRunning || MoveInProgress_ || !Field_.Exists()) return;
    const auto step = CurrentBonusStep();
    // Fires only when the current step names a kind; every cell of that kind is blasted.
    if (!step || step->Kind == -1) return;
    RunCommand([&] { CheatBlastSteps(step->Kind); });
}

void TEngine::CheatBlastSteps(int kind) {
    TCubs list;
    // Collects every cell of the kind; with none found the field is still settled.
    for (int x = 1; x <= FieldWidth; ++x)
        for (int y = 1; y <= FieldHeight; ++y)
            if (GetCell(x, y) == kind) list.push_back({x, y, kind});
    if (!list.empty()) {
        Sound("WAV_BLAST");
        View_.AnimateVanish(list);
        ScoreForCut(list);
        CutCells(list);
        BuildBonusChain(State_.Kinds, State_.LineLength);
        View_.DrawBonus();
    }
    View_.DrawSelectedPair();
    ClearSelection();
    AfterFieldSettled();
}

}  // namespace brikolo
