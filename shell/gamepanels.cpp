// The host's drawing around the field: the side panel, the score, the
// progress bar, the pause panel and the floating messages, with the timers
// that move the last two.
#include <algorithm>

#include "resources/gameresources.h"
#include "shell/gamehost.h"

namespace brikolo {

// The random-sequence setting is copied into Skins_ before SetSkin runs so the choice uses it;
// Settings_.Skin then stores what Skins_ reports rather than the argument.
void TGameHost::SetSkin(int index) {
    Skins_.RandomSequence = Settings_.DefaultRandomSequenceCubes;
    Skins_.SetSkin(index, Renderer_.SkinStrip());
    Settings_.Skin = Skins_.Index();
}

// Clears the three side texts and hides the bonus before drawing the empty kinds picture and
// aligning the panel.
void TGameHost::ClearSidePanelTexts() {
    Window_.ShowSideText(TSideText::LineLength, QString());
    Window_.ShowSideText(TSideText::Level, QString());
    Window_.ShowSideText(TSideText::ElementCount, QString());
    Window_.ShowBonus(false);
    // Without a game the kinds' picture shows only what lies behind it.
    DrawElements(0);
    Window_.AlignSidePanel();
}

// BombCapacity_ comes from the room the window has, and the strip is 16 pixels wide per bomb and
// 16 high before Scale_. For example, a capacity of 5 gives 80 by 16. It is filled white and shown
// at once, so a strip with no bombs is blank.
void TGameHost::SizeBombStrip() {
    BombCapacity_ = BombCapacity(Window_.BombStripRoom());
    BombsImage_ = ScaledImage(16 * BombCapacity_, 16, QImage::Format_RGB32, Scale_);
    BombsImage_.fill(Qt::white);
    Window_.ShowPicture(TGamePicture::Bombs, BombsImage_);
}

void TGameHost::DrawElements() {
    DrawElements(Engine_.State().Kinds);
}

void TGameHost::DrawElements(int kinds) {
    brikolo::DrawElements(ElementsImage_, Renderer_.SkinStrip(), kinds);
    // The transparent colour shows the background through.
    Window_.ShowPicture(TGamePicture::Elements, KeyedOut(ElementsImage_, SidePanelTransparent));
}

// Relies on BombCapacity_ and BombsImage_ from SizeBombStrip, so SizeBombStrip must have run
// first.
void TGameHost::DrawBombs() {
    brikolo::DrawBombs(BombsImage_, Dynamite_, Engine_.State().Bombs, BombCapacity_);
    Window_.ShowPicture(TGamePicture::Bombs, BombsImage_);
}

// When the engine has no current bonus step, nothing is drawn and the panel keeps what it shows. A
// negative Count leaves the count text empty; a Count of 3 shows "x3".
void TGameHost::DrawBonus() {
    const auto step = Engine_.CurrentBonusStep();
    if (!step) return;
    DrawBonusImage(BonusImage_, Renderer_.SkinStrip(), step->Kind);
    Window_.ShowPicture(TGamePicture::Bonus, KeyedOut(BonusImage_, SidePanelTransparent));
    Window_.ShowSideText(TSideText::ElementCount,
                         step->Count >= 0 ? QStringLiteral("x%1").arg(step->Count) : QString());
    Window_.ShowBonus(true);
}

void TGameHost::ClearBonus() {
    BonusImage_.fill(Qt::white);
    Window_.ShowBonus(false);
    Window_.ShowSideText(TSideText::ElementCount, QString());
}

// The engine's Level counts from zero, so a Level of 0 is shown as "1". The cube word is picked by
// CubeWord from n and three texts.
void TGameHost::UpdateLabels() {
    const int n = Engine_.State().LineLength;
    Window_.ShowSideText(TSideText::LineLength,
                         QStringLiteral("%1 %2").arg(n).arg(
                             CubeWord(n, Msg(QStringLiteral("OneCube"), QStringLiteral("кубик")),
                                      Msg(QStringLiteral("TwoCubs"), QStringLiteral("кубика")),
                                      Msg(QStringLiteral("FiveCubs"), QStringLiteral("кубиков")))));
    Window_.ShowSideText(TSideText::Level, QString::number(Engine_.State().Level + 1));
}

// Each part only sets its picture or text, so the window is repainted once at the end.
void TGameHost::RefreshSidePanel() {
    DrawElements();
    UpdateLabels();
    DrawBombs();
    DrawBonus();
    Window_.RepaintWindow();
}

void TGameHost::PrepareScoreDisplay() {
    ScoreDisplay_.Prepare(GamePicture(QStringLiteral("DIGITAL"), Scale_));
    DrawScore();
}

void TGameHost::DrawScore() {
    ScoreDisplay_.DrawScore(Engine_.ScoreDigits(), ScoreImage_);
    Window_.ShowPicture(TGamePicture::Score, ScoreImage_);
}

// With score animation off, the new score is drawn at once. With it on, drawing is left to
// ScoreTimer_, which is started only while a game runs and not already ticking. The progress bar
// is redrawn in both cases.
void TGameHost::ScoreChanged() {
    if (!Settings_.AnimationScore)
        DrawScore();
    else if (Engine_.State().GameRunning && !ScoreTimer_.isActive())
        ScoreTimer_.start();
    DrawProgressBar();
}

// The rolling score starts over before the timers are set from the settings.
void TGameHost::StartGameTimers() {
    ScoreDisplay_.ResetRolling();
    ApplyGameTimers();
}

// Can be called again when settings change: each timer is started or stopped to match its setting.
// MessageTimer_ runs only while messages are being shown.
void TGameHost::ApplyGameTimers() {
    if (Settings_.AnimationScore)
        ScoreTimer_.start();
    else
        ScoreTimer_.stop();
    if (Settings_.ShowGameMsg && Messages_ && Messages_->Count() > 0)
        MessageTimer_.start();
    else
        MessageTimer_.stop();
}

void TGameHost::StopGameTimers() {
    ScoreTimer_.stop();
    MessageTimer_.stop();
}

// Does nothing when the tempo bar is off. Outside a game, task and missing stay 0 and the bar is
// drawn with them.
void TGameHost::DrawProgressBar() {
    if (!Settings_.DefaultShowTempo) return;
    long long task = 0, missing = 0;
    if (Engine_.State().GameRunning) {
        task = Engine_.State().Threshold;
        missing = Engine_.PointsToNextLevel();
    }
    brikolo::DrawProgressBar(ProgressImage_, task, missing);
    // White is the bar's transparent colour.
    Window_.ShowPicture(TGamePicture::ProgressBar, KeyedOut(ProgressImage_, qRgb(255, 255, 255)));
}

// Each text starts as the default held in TPausePanelTexts and is replaced by Msg under its key.
// The panel is redrawn whether or not the game is paused; only its visibility follows IsPaused.
void TGameHost::DrawPausePanel() {
    DrawProgressBar();
    TPausePanelTexts t;
    auto text = [this](QString& value, const char* key) { value = Msg(QLatin1String(key), value); };
    text(t.Title, "GamePause");
    text(t.GameLevel, "GameLevel");
    text(t.Task, "Task");
    text(t.Take, "Take");
    text(t.LeftTake, "LeftTake");
    text(t.Scores, "Scores");
    text(t.Facilities, "Facilities");
    text(t.AmountElement, "AmountElement");
    text(t.LengthCutLines, "LengthCutLines");
    text(t.Direction, "DirectionOfTheAppearanceNewElements");
    text(t.Cubes, "Vavev");
    text(t.Bonus, "Bonus");
    TPausePanelData d;
    d.Running = Engine_.State().GameRunning;
    if (d.Running) {
        const TLevelTask task = Engine_.LevelTask();
        // Style is clamped to 2 and Direction to 5, so a Style of 7 asks for name 2.
        t.StyleName = Window_.StyleName(std::min<int>(task.Style, 2));
        t.DirectionName = Window_.DirectionName(std::min<int>(task.Direction, 5));
        t.SkinName = Window_.SkinName(task.CubeSet);
        d.LevelShown = task.LevelShown;
        d.Task = task.Threshold;
        d.Missing = task.PointsLeft;
        d.Kinds = task.Kinds;
        d.LineLength = task.LineLength;
        if (task.LevelBonus) d.LevelBonus = *task.LevelBonus;
    }
    brikolo::DrawPausePanel(PauseImage_, Background_, t, d, &PausePanelTexts_);
    Window_.ShowPicture(TGamePicture::PausePanel, PauseImage_);
    Window_.ShowPausePanel(IsPaused());
}

// Ignored when messages are turned off or there is no Messages_. The timer is started only if it
// is idle, because starting an active QTimer restarts its interval.
void TGameHost::ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) {
    if (!Settings_.ShowGameMsg || !Messages_) return;
    Messages_->ShowAtCell(x, y, QString::fromStdString(text), kind);
    if (!MessageTimer_.isActive()) MessageTimer_.start();
}

void TGameHost::ClearGameMessages() {
    if (Messages_) Messages_->Clear();
}

}  // namespace brikolo
