/*
 * Runs the game for a window it does not own. The constructor reads the settings file and builds
 * the engine, renderer, sounds and timers. Start then makes the floating messages and draws the
 * empty panels. Menu commands check the engine's state, ask the player through IGameWindow (or
 * through BoxAnswer and FileAnswer when the services give them), and then drive the engine. The
 * engine calls back through the shell and board-view overrides for questions, texts and drawing,
 * and Texts_ holds the language's texts with built-in fallbacks.
 */
#include "shell/gamehost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>

#include "halloffame/gloryform.h"
#include "presentation/geometry.h"
#include "presentation/pictures.h"
#include "resources/gameresources.h"
#include "shell/savedgame.h"

namespace brikolo {

namespace {

QString FromStd(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString ProgramName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

TGameHost::TGameHost(IGameWindow& window, TGameServices services, QStringList args)
    : TRendererBoardView(Renderer_),
      Window_(window),
      Services_(std::move(services)),
      Args_(std::move(args)),
      File_(Services_.GameDir + ProgramName() + QStringLiteral(".ini")),
      Sounds_(Settings_.Sound),
      Engine_(*this, Sounds_, *this, Random_) {
    // The generator is seeded only when the services give a clock; otherwise TRandom's own initial
    // state is used.
    if (Services_.Clock) Random_.Seed(Services_.Clock());
    Renderer_.SetField(&Engine_.Field());
    Skins_.Random = [this](int bound) { return Random_.Below(bound); };
    Background_ = GamePicture(QStringLiteral("BG"));
    Dynamite_ = GamePicture(QStringLiteral("DYNAMITE"));

    // Folders that cannot be made are left to the dialogs that use them.
    QDir().mkpath(HelpDir());
    QDir().mkpath(Services_.GameDir + QStringLiteral("Save"));
    QDir().mkpath(LanguageDir());
    // A read-only mark would lose the settings at the end of the run.
    const QString ini = File_.Path();
    if (QFileInfo::exists(ini))
        QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::WriteOwner);

    // Both file dialogs start in the game's Save folder, set before LoadSettings reads the file
    // into the same settings.
    Settings_.LastSaveDir = Settings_.LastOpenDir = Services_.GameDir + QStringLiteral("Save/");
    Engine_.Tables = BuildLevelTables();
    File_.LoadSettings(Settings_, Engine_.Options, Engine_.Tables.CustomLevels[0]);
    // Computed after loading because ResultsSite reads the results fields just loaded;
    // ApplyLanguage computes it again for each new language.
    Endpoints_ = WithResultsSite(EndpointsFor(LanguageFlags_), ResultsSite());
    Skins_.RandomSequence = Settings_.DefaultRandomSequenceCubes;
    Skins_.Saturation = Settings_.SaturationSkin;
    Renderer_.Settings = Settings_.Animation;

    // Every 10 ms the score digits move on; once Tick reports nothing drawn, the timer stops.
    ScoreTimer_.setInterval(10);
    // Both timers run only while something moves: a waiting game wakes
    // nothing up. ScoreChanged and ShowGameMessage start them again.
    QObject::connect(&ScoreTimer_, &QTimer::timeout, [this] {
        if (ScoreDisplay_.Tick(Engine_.ScoreDigits(), ScoreImage_))
            Window_.ShowPicture(TGamePicture::Score, ScoreImage_);
        else
            ScoreTimer_.stop();
    });
    // Every 50 ms the messages advance; the timer stops once none are shown, and also before
    // Start, when Messages_ does not exist yet.
    MessageTimer_.setInterval(50);
    QObject::connect(&MessageTimer_, &QTimer::timeout, [this] {
        if (Messages_) Messages_->Tick();
        if (!Messages_ || Messages_->Count() == 0) MessageTimer_.stop();
    });
    MakePictures();
}

// Each picture is made anew at the current factor, so whatever was drawn into the old ones is
// gone; SetScale draws everything again afterwards.
void TGameHost::MakePictures() {
    const int k = Scale_;
    Background_ = GamePicture(QStringLiteral("BG"), k);
    Dynamite_ = GamePicture(QStringLiteral("DYNAMITE"), k);
    ScoreImage_ = ScaledImage(126, 22, QImage::Format_RGB32, k);
    ElementsImage_ = ScaledImage(128, 96, QImage::Format_ARGB32, k);
    BonusImage_ = ScaledImage(32, 32, QImage::Format_ARGB32, k);
    ProgressImage_ = ScaledImage(8, 329, QImage::Format_RGB32, k);
    PauseImage_ = ScaledImage(275, 275, QImage::Format_RGB32, k);
}

void TGameHost::SetScale(int factor) {
    // A factor of 0 becomes 1, and so does a factor above 1 that lacks its art; if the game
    // already runs at 1, nothing happens.
    factor = std::clamp(factor, 1, MaxScale);
    // Only art drawn for the factor is shown; without it the game stays at 1,
    // whose art the game always carries (not read through here: every
    // picture read is memory the start does not need).
    if (factor > 1 && !ArtDrawnAt(factor)) factor = 1;
    if (factor == Scale_) return;
    Scale_ = factor;
    Renderer_.SetScale(factor);
    MakePictures();
    if (Messages_) Messages_->SetScale(factor);
    // Before Start only the blank pictures are made, since Start draws them; after it, each panel
    // is refilled and drawn again.
    if (!Started_) return;
    ElementsImage_.fill(SidePanelTransparent);
    BonusImage_.fill(Qt::white);
    Skins_.ReapplySkin(Settings_.SaturationSkin, Renderer_.SkinStrip());
    ScoreDisplay_.SetDigits(GamePicture(QStringLiteral("DIGITAL"), factor));
    SizeBombStrip();
    if (Engine_.State().GameRunning) {
        RefreshSidePanel();
    } else {
        Window_.ShowPicture(TGamePicture::Elements, ElementsImage_);
        Window_.ShowBonus(false);
    }
    DrawScore();
    DrawPausePanel();
    DrawField();
    Window_.RepaintWindow();
}

TGameHost::~TGameHost() {
    // The engine may still hold a move on the stack of a nested event loop
    // when the window goes; nothing is drawn after this point.
    Renderer_.OnRefresh = nullptr;
    ScoreTimer_.stop();
    MessageTimer_.stop();
}

void TGameHost::Start() {
    Started_ = true;
    // Made here because the field panel it floats over exists only once the window's controls do.
    // Presses and releases on a message are passed on to FieldMouse with the message's point.
    Messages_ = std::make_unique<TGameMessages>(Window_.FieldPanel(), QPoint(4, 4), Scale_);
    Messages_->OnFieldMouse = [this](QMouseEvent* e, QPoint p, bool press) {
        FieldMouse(e->button(), p.x(), p.y(), press);
    };
    UpdateMenuStates();
    Renderer_.CellBuffer().SetSize(32, 32);
    Renderer_.SpareCellBuffer().SetSize(32, 32);
    ClearGameMessages();
    Renderer_.ClearFieldImage();
    SizeBombStrip();
    BonusImage_.fill(Qt::white);
    Window_.ShowBonus(false);
    ClearSidePanelTexts();
    SetSkin(Settings_.Skin);
    // Marked once the set is loaded: the check mark follows the saved skin.
    Window_.ShowSkinChecked(Skins_.Index());
    PrepareScoreDisplay();
    Engine_.ResetScore();
    DrawProgressBar();
    DrawPausePanel();
}

void TGameHost::SaveSettings() {
    // When the file reports a failed write, the error box names the settings path.
    if (File_.SaveSettings(Settings_, Engine_.Options, Engine_.Tables.CustomLevels[0], Args_))
        return;
    ShowMessageBox(TMsgKind::Error, WriteErrorText(*this, File_.Path()), mbOK);
}

// ---------------------------------------------------------------- texts

void TGameHost::ApplyLanguage(const platform::TIniFile& language) {
    // The flags decide the endpoints, so both follow the new file; the caption replaces the
    // product name only when the file gives one.
    LanguageFlags_ = ReadLanguageFlags(language);
    Endpoints_ = WithResultsSite(EndpointsFor(LanguageFlags_), ResultsSite());
    ProductName_ =
        language.Value(QStringLiteral("MainForm"), QStringLiteral("Caption"), ProductName_);
    // A key the file lacks keeps the text an earlier file gave.
    const QString dialogs = QStringLiteral("Dialogs");
    // Only these four dialog keys are taken, each only when present; GameFileDialogTexts reads
    // them back as "Dialogs/OpenGame", "Dialogs/OpenGameFilter" and so on.
    for (const char* key : {"OpenGame", "OpenGameFilter", "SaveGame", "SaveGameFilter"}) {
        const QString id = dialogs + QLatin1Char('/') + QLatin1String(key);
        if (language.Contains(dialogs, QLatin1String(key)))
            Texts_[id] = language.Value(dialogs, QLatin1String(key));
    }
    const QString messages = QStringLiteral("Messages");
    // Every key of section Messages is copied, replacing the text an earlier file gave for the
    // same key.
    for (const QString& key : language.Keys(messages))
        Texts_[messages + QLatin1Char('/') + key] = language.Value(messages, key);
}

QString TGameHost::Msg(const QString& key, const QString& builtin) const {
    // For key "FinishCurrentPlay" this looks up "Messages/FinishCurrentPlay"; a key that no loaded
    // file gave yields builtin.
    return Texts_.value(QStringLiteral("Messages/") + key, builtin);
}

std::string TGameHost::Text(std::string_view key, std::string_view builtin) {
    return Msg(FromStd(key), FromStd(builtin)).toStdString();
}

std::pair<QString, QString> TGameHost::GameFileDialogTexts(bool save) const {
    // The filter's key is the title's key plus "Filter". The built-in filter, a name and a pattern
    // split by '|', goes through DialogFilter just as a loaded one does.
    const QString key =
        save ? QStringLiteral("Dialogs/SaveGame") : QStringLiteral("Dialogs/OpenGame");
    return {Texts_.value(
                key, save ? QStringLiteral("Сохранение игры") : QStringLiteral("Загрузка игры")),
            DialogFilter(Texts_.value(key + QStringLiteral("Filter"),
                                      QStringLiteral("Файлы с игрой|*.sav")))};
}

// ---------------------------------------------------------------- questions

int TGameHost::AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                               bool& reminder) {
    return ShowBox(kind, text, buttons, &reminder);
}

int TGameHost::ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) {
    return ShowBox(kind, text, buttons, nullptr);
}

int TGameHost::ShowBox(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                       bool* reminder) {
    const QString message = QString::fromStdString(text);
    // A BoxAnswer from the services answers in place of the window, which then shows no box;
    // reminder is null for boxes that silence nothing.
    if (Services_.BoxAnswer) return Services_.BoxAnswer(kind, message, buttons, reminder);
    return Window_.RunMessageBox(kind, message, buttons, reminder);
}

void TGameHost::ShowHelpTopic(std::string_view topic) {
    Window_.OpenHelpTopic(FromStd(topic));
}

QString TGameHost::AskGameFile(bool save, const QString& folder) {
    // A FileAnswer replaces the dialog in the same way; an empty name means cancelled, and every
    // caller then does nothing.
    if (Services_.FileAnswer) return Services_.FileAnswer(save, folder);
    const auto [title, filter] = GameFileDialogTexts(save);
    return Window_.RunFileDialog(save, folder, title, filter);
}

// ---------------------------------------------------------------- pause and menus

void TGameHost::SetPaused(bool paused) {
    Paused_ = paused;
    Window_.ShowPauseChecked(paused);
    UpdateMenuStates();
    DrawProgressBar();
    DrawPausePanel();
}

void TGameHost::PauseGame() {
    SetPaused(true);
}

void TGameHost::ResumeGame() {
    SetPaused(false);
}

bool TGameHost::ApplyPause(bool paused) {
    // Returns the state from before the change.
    const bool was = IsPaused();
    SetPaused(paused);
    return was;
}

void TGameHost::UpdateMenuStates() {
    const bool field = Engine_.Field().Exists();
    TMenuStates m;
    m.NewGame = !Paused_;
    m.Save = field;
    m.GameOver = field;
    m.Mix = !Paused_ && field;
    m.MixSkin = field && Settings_.DefaultRandomSequenceCubes;
    m.BuyBomb = field;
    Window_.ShowMenuStates(m);
}

// ---------------------------------------------------------------- commands

bool TGameHost::EndRunningGame() {
    // Returns true without asking when no game runs or the question was silenced; DontAskEndGame
    // goes by reference so the box can silence it for the rest of the run.
    if (!Engine_.State().GameRunning || DontAskEndGame) return true;
    const int answer = AskWithReminder(
        TMsgKind::Question,
        Msg(QStringLiteral("FinishCurrentPlay"), QStringLiteral("Закончить текущую игру?"))
            .toStdString(),
        mbYes | mbNo, DontAskEndGame);
    // Only No keeps the game; the close box of the question counts as consent.
    if (answer == mrNo) return false;
    GameOver();
    return true;
}

void TGameHost::NewGame() {
    // When the question is silenced, EndRunningGame returns true without ending anything. A game
    // still running is then ended below without GameOver's result offer. A cancelled style dialog
    // leaves an ended game ended.
    if (!EndRunningGame()) return;
    if (!Window_.RunNewGameDialog(Engine_.Options.TypeGame)) return;
    if (Engine_.State().GameRunning) Engine_.EndGame();
    Engine_.StartNewGame();
}

void TGameHost::GameOver() {
    Engine_.AddScore(0);
    if (!Engine_.State().GameRunning) return;
    Window_.OfferResult(TFinishedGame{Engine_.State().Style, Engine_.GetScore(),
                                      Engine_.State().Level, Engine_.CheatUsed()});
    // The dialogs let events through; the game may have ended meanwhile.
    if (Engine_.State().GameRunning) Engine_.EndGame();
}

void TGameHost::SaveGame() {
    // With no field, or with a move still under way, the command does nothing.
    if (!Engine_.Field().Exists() || Engine_.MoveInProgress()) return;
    const QString file = AskGameFile(true, Settings_.LastSaveDir);
    if (file.isEmpty()) return;
    // Unlike the end-game question, only Yes goes on here: No or closing the box keeps the old
    // file.
    if (QFileInfo::exists(file) && !DontAskOverwrite) {
        const QString text = Msg(QStringLiteral("FileAlreadyExists"),
                                 QStringLiteral("Файл ### уже существует. Заменить его?"))
                                 .replace(QStringLiteral("###"), QFileInfo(file).fileName());
        if (AskWithReminder(TMsgKind::Warning, text.toStdString(), mbYes | mbNo,
                            DontAskOverwrite) != mrYes)
            return;
    }
    SaveGameFile(Engine_, *this, file);
    // The chosen file's folder, with a trailing slash, becomes the next save dialog's start.
    Settings_.LastSaveDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
}

void TGameHost::LoadGame() {
    if (!EndRunningGame()) return;
    const QString file = AskGameFile(false, Settings_.LastOpenDir);
    if (file.isEmpty()) return;
    // As in NewGame, a silenced question leaves the game running until this point.
    if (Engine_.State().GameRunning) Engine_.EndGame();
    LoadGameFile(Engine_, *this, file);
    Settings_.LastOpenDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
}

void TGameHost::EditOptions() {
    TOneGame& custom = Engine_.Tables.CustomLevels[0];
    // The custom level's kinds and line length from before the dialog are handed to
    // ApplyCustomSettings; a cancelled dialog applies nothing at all.
    const int kindsBefore = custom.Kinds, linesBefore = custom.LineLength;
    const bool fullScreenBefore = Settings_.FullScreenMode;
    if (!Window_.RunOptionsDialog(Settings_, Engine_.Options, custom)) return;
    Sounds_.FollowSetting();
    Renderer_.Settings = Settings_.Animation;
    Engine_.ApplyCustomSettings(kindsBefore, linesBefore);
    Skins_.ReapplySkin(Settings_.SaturationSkin, Renderer_.SkinStrip());
    if (Engine_.State().GameRunning) {
        RefreshSidePanel();
        ApplyGameTimers();
        DrawScore();
        ClearGameMessages();
    }
    DrawField();
    if (Settings_.FullScreenMode != fullScreenBefore)
        Window_.SetFullScreen(Settings_.FullScreenMode);
}

void TGameHost::Shuffle() {
    Engine_.Shuffle();
}

void TGameHost::BuyBomb() {
    Engine_.BuyBomb();
}

void TGameHost::ChooseSkin(int index) {
    // Choosing the current set loads nothing; only the check mark is set again on it.
    if (index == Skins_.Index()) {
        Window_.ShowSkinChecked(Skins_.Index());
        return;
    }
    SetSkin(index);
    Window_.ShowSkinChecked(Skins_.Index());
    if (!Engine_.State().GameRunning) return;
    RefreshSidePanel();
    Renderer_.DrawField();
    // Cells taking part in a move are drawn by the move; a zoom put on them
    // now would stay behind when it ends.
    if (Engine_.Field().FirstX != 0 && !Engine_.MoveInProgress())
        Renderer_.AnimateSelect(Engine_.Field().FirstX, Engine_.Field().FirstY);
    Renderer_.Refresh();
    // Redraws the progress bar and pause panel over the new set without changing the pause.
    ApplyPause(IsPaused());
}

void TGameHost::MixSkin() {
    SetSkin(Skins_.Index());
    RefreshSidePanel();
    DrawField();
}

void TGameHost::RedrawPanels() {
    DrawProgressBar();
    DrawPausePanel();
}

// ---------------------------------------------------------------- input

void TGameHost::FieldMouse(Qt::MouseButton button, int px, int py, bool press) {
    if (!press) {
        // A left release exchanges the selected cells wherever the pointer is, even outside the
        // field; other releases do nothing.
        if (button == Qt::LeftButton) Engine_.ExchangeSelected();
        return;
    }
    if (px < 0 || py < 0 || px >= FieldPixelWidth || py >= FieldPixelHeight) return;
    // Cells count from 1: a press at px = 2 * CellPixels + 5 lands in column 3.
    const int x = px / CellPixels + 1, y = py / CellPixels + 1;
    if (button == Qt::LeftButton)
        Engine_.SelectCell(x, y);
    else if (button == Qt::RightButton)
        Engine_.FireBombAt(x, y);
}

void TGameHost::ScorePressed(Qt::MouseButton button, Qt::KeyboardModifiers m) {
    if (button != Qt::LeftButton) return;
    // All three modifiers must be held; another one, such as Meta, held with them does not stop
    // the cheat.
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((m & all) == all) Engine_.ScoreCheat();
}

void TGameHost::KeyPressed(int key) {
    Engine_.OnKeyCode(key);
}

}  // namespace brikolo
