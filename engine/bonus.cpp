// Bombs, the bonus chain and the keyboard cheat.
#include "engine/engine.h"
#include "engine/messages.h"

namespace brikolo {

int TEngine::MaxBombs() const {
    if (State_.Style == gsCustom) return 10;
    return 2 * State_.Level + 5;
}

bool TEngine::AddBomb() {
    if (State_.Bombs < MaxBombs()) {
        ++State_.Bombs;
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
    if (State_.Bombs > MaxBombs()) State_.Bombs = 0;
    RenewState();
    View_.DrawBombs();
}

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
    for (const TCutGroup& g : groups) longer = longer || g.Count > L;
    if (longer) {
        const int px = (Field_.SecondX - 1) * CellPixels, py = (Field_.SecondY - 1) * CellPixels;
        if (AddBomb()) {
            View_.ShowGameMessage(px, py, Msg(msg::BonusBomb.Key, msg::BonusBomb.Builtin), clRed);
        } else {
            View_.ShowGameMessage(px, py, Msg(msg::BonusScore.Key, msg::BonusScore.Builtin) + "25",
                                  clRed);
            AddScore(25);
        }
    }
    CheckBonus(groups);
}

void TEngine::mBuyBombClick() {
    if (!State_.GameRunning || MoveInProgress_) return;
    VerifyIntegrity();
    if (State_.Bombs >= MaxBombs()) {
        Shell_.ShowMessageBox(TMsgKind::Warning,
                              Msg(msg::BesideYouAlreadyItIsEnoughBombs.Key,
                                  msg::BesideYouAlreadyItIsEnoughBombs.Builtin),
                              mbOK);
        return;
    }
    if (GetScore() < 25) {
        Shell_.ShowMessageBox(TMsgKind::Warning,
                              Msg(msg::BesideYouItIsNotEnoughSpectacles.Key,
                                  msg::BesideYouItIsNotEnoughSpectacles.Builtin),
                              mbOK);
        return;
    }
    if (!DontAskBuyBomb_) {
        const std::string text =
            ReplaceAll(Msg(msg::UseMixFunction.Key, msg::UseMixFunction.Builtin), "###", "25");
        if (Shell_.AskWithReminder(TMsgKind::Warning, text, mbYes | mbNo, DontAskBuyBomb_) != mrYes)
            return;
        // The question let other commands run; the purchase needs the same game.
        if (!State_.GameRunning || MoveInProgress_ || GetScore() < 25) return;
    }
    if (AddBomb()) SubScore(25);
}

TCubs TEngine::BlastArea(int x, int y) const {
    TCubs list;
    const int k = GetCell(x, y);
    if (k == EmptyCell) return list;
    std::vector<bool> inRow;  // how each listed cell was found
    auto listed = [&list](int cx, int cy) {
        for (const TCub& c : list)
            if (c.x == cx && c.y == cy) return true;
        return false;
    };
    auto add = [&](int cx, int cy, bool row) {
        if (listed(cx, cy)) return;
        list.push_back({cx, cy, k});
        inRow.push_back(row);
    };
    add(x, y, true);
    if (!Options.DefaultChainReaction) return list;
    for (int b = x + 1; b <= 10 && GetCell(b, y) == k; ++b) add(b, y, true);
    for (int b = x - 1; b >= 1 && GetCell(b, y) == k; --b) add(b, y, true);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int cx = list[i].x, cy = list[i].y;
        if (inRow[i]) {
            for (int b = cy - 1; b >= 1 && GetCell(cx, b) == k; --b) add(cx, b, false);
            for (int b = cy + 1; b <= 10 && GetCell(cx, b) == k; ++b) add(cx, b, false);
        } else {
            for (int b = cx + 1; b <= 10 && GetCell(b, cy) == k; ++b) add(b, cy, true);
            for (int b = cx - 1; b >= 1 && GetCell(b, cy) == k; --b) add(b, cy, true);
        }
    }
    return list;
}

void TEngine::FireBomb(int px, int py) {
    if (State_.Bombs <= 0 || !Field_.Exists()) return;
    if (px < 0 || py < 0 || px >= FieldWidth * CellPixels || py >= FieldHeight * CellPixels) return;
    const std::uint32_t serial = GameSerial_;
    MoveInProgress_ = true;
    if (Field_.FirstX != 0) {
        Sound("WAV_CLICK");
        View_.AnimateDeselect(Field_.FirstX, Field_.FirstY);
        // A game started or loaded meanwhile is not the one the bomb was for.
        if (!StillSameGame(serial)) {
            if (serial == GameSerial_) MoveInProgress_ = false;
            return;
        }
    }
    ClearSelection();
    const int x = px / CellPixels + 1, y = py / CellPixels + 1;
    const int k = GetCell(x, y);
    const TCubs list = BlastArea(x, y);
    Sound("WAV_BLAST");
    View_.AnimateVanish(list);
    if (!StillSameGame(serial)) {
        if (serial == GameSerial_) MoveInProgress_ = false;
        return;
    }
    CutCells(list);
    SubScore(static_cast<std::int32_t>(list.size()));
    UseBomb();
    Field_.FirstX = x;
    Field_.FirstY = y;
    CheckBonus({{k, static_cast<std::int32_t>(list.size())}});
    ClearSelection();
    AfterFieldSettled();
    if (serial == GameSerial_) MoveInProgress_ = false;
}

void TEngine::AfterFieldSettled() {
    const std::uint32_t serial = GameSerial_;
    if (StillSameGame(serial)) Refill();
    if (StillSameGame(serial)) ResolveChains();
    if (StillSameGame(serial)) CheckLevelUp();
    if (StillSameGame(serial)) CheckNoMoves();
}

std::int32_t TEngine::BonusValues(int step) {
    static constexpr std::int32_t table[16] = {0,  1,   2,   5,   10,  15,  20,  25,
                                               50, 100, 125, 150, 200, 250, 500, 1000};
    if (step < 0) return 0;
    if (step < 16) return table[step];
    return (step - 14) * 1000;
}

void TEngine::BuildBonusChain(int kinds, int lineLength) {
    Random_.ReseedFromClock();
    BonusChain_.clear();
    BonusChain_.push_back({-1, -1});
    auto addOrder = [&](int count) {
        TArByte order(static_cast<std::size_t>(kinds));
        for (int i = 0; i < kinds; ++i)
            order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        for (int i = 0; i < kinds; ++i)
            std::swap(order[static_cast<std::size_t>(i)],
                      order[static_cast<std::size_t>(Random_.Below(kinds))]);
        for (std::uint8_t k : order) BonusChain_.push_back({k, count});
    };
    addOrder(-1);
    const int last = std::min(lineLength + 1, 10);
    for (int e = lineLength; e <= last; ++e) {
        const int f = 2 * lineLength - e - 1;
        if (f > 1) BonusChain_.push_back({Random_.Below(kinds), f});
        addOrder(e);
    }
    BonusStepIndex_ = 0;
    BonusGuard_.Renew(BonusChain_);
}

std::optional<TBonusStep> TEngine::CurrentBonusStep() const {
    if (BonusChain_.empty()) return std::nullopt;
    const auto i = static_cast<std::size_t>(BonusStepIndex_);
    return BonusChain_[i < BonusChain_.size() ? i : 0];
}

void TEngine::CheckBonus(const std::vector<TCutGroup>& groups) {
    if (BonusChain_.empty()) return;
    const TBonusStep step = *CurrentBonusStep();
    bool met = false;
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
    if (v > 0) {
        View_.ShowGameMessage((Field_.FirstX - 1) * CellPixels, (Field_.FirstY - 1) * CellPixels,
                              Msg(msg::BonusScore.Key, msg::BonusScore.Builtin) + std::to_string(v),
                              clBlue);
    }
    AddScore(v);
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
    if (!State_.GameRunning || !Field_.Exists()) return;
    const std::uint32_t serial = GameSerial_;
    TCubs all;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) all.push_back({x, y, GetCell(x, y)});
    Sound("WAV_BLAST");
    View_.AnimateVanish(all);
    if (!StillSameGame(serial)) return;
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
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key <= 0 || key > 255) {
        CheatBuffer_.clear();
        return;
    }
    CheatBuffer_ += static_cast<char>(key);
    static constexpr std::string_view word = "KLOT";
    if (CheatBuffer_.size() > word.size() || word.substr(0, CheatBuffer_.size()) != CheatBuffer_) {
        CheatBuffer_.clear();
        return;
    }
    if (CheatBuffer_ == word) {
        CheatBuffer_.clear();
        CheatBlast();
        CheatUsed_ = true;
    }
}

void TEngine::CheatBlast() {
    if (!State_.GameRunning || MoveInProgress_ || !Field_.Exists()) return;
    const auto step = CurrentBonusStep();
    if (!step || step->Kind == -1) return;
    const std::uint32_t serial = GameSerial_;
    MoveInProgress_ = true;
    TCubs list;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            if (GetCell(x, y) == step->Kind) list.push_back({x, y, step->Kind});
    if (!list.empty()) {
        Sound("WAV_BLAST");
        View_.AnimateVanish(list);
        if (!StillSameGame(serial)) {
            if (serial == GameSerial_) MoveInProgress_ = false;
            return;
        }
        ScoreForCut(list);
        CutCells(list);
        BuildBonusChain(State_.Kinds, State_.LineLength);
        View_.DrawBonus();
    }
    View_.DrawSelectedPair();
    ClearSelection();
    AfterFieldSettled();
    if (serial == GameSerial_) MoveInProgress_ = false;
}

}  // namespace brikolo
