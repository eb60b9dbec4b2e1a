// The game behind the main window. The host owns the engine, the renderer,
// the sounds and the game's timers, and it is the engine's board view and
// shell: it draws the side panel and the pause panel, keeps the pause and
// the language's texts, and runs the menu commands. It makes no window of its
// own; what must appear on screen or be asked of the player goes through
// IGameWindow, which the main window implements.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "platform/inifile.h"
#include "presentation/boardrenderer.h"
#include "presentation/boardview.h"
#include "presentation/sidepanel.h"
#include "presentation/skins.h"
#include "shell/gameservices.h"
#include "shell/language.h"
#include "shell/settings.h"
#include "shell/settingsfile.h"
#include "shell/soundplayer.h"

class QWidget;

namespace brikolo {

struct TFinishedGame;

// The menu items whose enabled state follows the game and the pause.
struct TMenuStates {
    bool NewGame = true;
    bool Save = false;
    bool GameOver = false;
    bool Mix = false;
    bool MixSkin = false;
    bool BuyBomb = false;
};

// The pictures the host draws and the window shows.
enum class TGamePicture { Score, Elements, Bombs, Bonus, ProgressBar, PausePanel };
// The side panel's texts beside its pictures.
enum class TSideText { Level, LineLength, ElementCount };

// What the host asks of the window it plays in.
class IGameWindow {
  public:
    virtual ~IGameWindow() = default;

    // ---- showing ----
    virtual void ShowPicture(TGamePicture picture, const QImage& image) = 0;
    virtual void ShowSideText(TSideText text, const QString& value) = 0;
    virtual void ShowBonus(bool shown) = 0;
    virtual void AlignSidePanel() = 0;
    virtual void ShowPausePanel(bool shown) = 0;
    virtual void ShowPauseChecked(bool paused) = 0;
    virtual void ShowMenuStates(const TMenuStates& states) = 0;
    virtual void ShowSkinChecked(int index) = 0;
    virtual void RepaintWindow() = 0;
    // Where the bomb strip may reach: the pixels right of its start.
    virtual int BombStripRoom() const = 0;
    // The widget holding the field, under which floating messages rise.
    virtual QWidget* FieldPanel() = 0;
    // The names the player sees for a style, a side of incoming lines and a
    // cube set, in the language chosen.
    virtual QString StyleName(int style) const = 0;
    virtual QString DirectionName(int direction) const = 0;
    virtual QString SkinName(int index) const = 0;

    // ---- asking ----
    virtual int RunMessageBox(TMsgKind kind, const QString& text, std::uint8_t buttons,
                              bool* reminder) = 0;
    // The file chosen in the save or open dialog; empty when cancelled.
    virtual QString RunFileDialog(bool save, const QString& folder, const QString& title,
                                  const QString& filter) = 0;
    // True when a style was chosen; it is then in typeGame.
    virtual bool RunNewGameDialog(int& typeGame) = 0;
    // True when the options were confirmed; they are then stored.
    virtual bool RunOptionsDialog(TSettings& settings, TEngineOptions& engine,
                                  TOneGame& custom) = 0;
    // The player dialog for a result that makes the hall of fame.
    virtual void OfferResult(const TFinishedGame& game) = 0;
    // False when the help file or the topic is missing.
    virtual bool OpenHelpTopic(const QString& topic) = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
};

class TGameHost : public TRendererBoardView, public IGameShell {
  public:
    // Reads the settings file; draws nothing until Start.
    TGameHost(IGameWindow& window, TGameServices services, QStringList args);
    ~TGameHost() override;
    TGameHost(const TGameHost&) = delete;
    TGameHost& operator=(const TGameHost&) = delete;

    // Once the window's controls exist: the buffers, the side panel and the
    // pause panel as a game without a field shows them.
    void Start();

    const TGameServices& Services() const { return Services_; }
    const QString& GameDir() const { return Services_.GameDir; }
    QString LanguageDir() const {
        return Services_.LanguageDir.isEmpty() ? Services_.GameDir + QStringLiteral("Language/")
                                               : Services_.LanguageDir;
    }
    QString HelpDir() const {
        return Services_.HelpDir.isEmpty() ? Services_.GameDir + QStringLiteral("Help/")
                                           : Services_.HelpDir;
    }
    const QString& IniPath() const { return File_.Path(); }
    TSettings& Settings() { return Settings_; }
    const TSettings& Settings() const { return Settings_; }
    TEngine& Engine() { return Engine_; }
    const TEngine& Engine() const { return Engine_; }
    TBoardRenderer& Renderer() { return Renderer_; }
    TRandom& Random() { return Random_; }
    const TSkins& Skins() const { return Skins_; }
    const QTimer& ScoreTimer() const { return ScoreTimer_; }
    const QTimer& MessageTimer() const { return MessageTimer_; }
    // What the timers are there for: digits still rolling, messages still
    // fading.
    bool ScoreRolling() const { return ScoreDisplay_.Rolling(Engine_.ScoreDigits()); }
    int MessagesShown() const { return Messages_ ? Messages_->Count() : 0; }
    TSoundPlayer& Sounds() { return Sounds_; }
    // The tiled background every window of the game paints.
    const QImage& Background() const { return Background_; }
    // The texts of the pause panel as last drawn, each where its ink lies.
    const QList<TPanelText>& PausePanelTexts() const { return PausePanelTexts_; }
    QSize PausePanelSize() const { return PauseImage_.size() / PauseImage_.devicePixelRatio(); }

    // Writes the settings file; a file that cannot be written gets the
    // game's write-error message.
    void SaveSettings();

    // ---- commands ----
    void NewGame();
    void SaveGame();
    void LoadGame();
    void GameOver();
    // Asks whether to end a running game (unless silenced) and ends it;
    // false when the player keeps it.
    bool EndRunningGame();
    void Shuffle();
    void BuyBomb();
    void ChooseSkin(int index);
    void MixSkin();
    void EditOptions();
    // The pause as the menu item's check mark now says.
    void SetPaused(bool paused);
    void ResumeGame();
    bool ApplyPause(bool paused);
    // A press or release on the field, in its pixels.
    void FieldMouse(Qt::MouseButton button, int px, int py, bool press);
    void ScorePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void KeyPressed(int key);
    // The texts of the pause panel and the progress bar follow a new language.
    void RedrawPanels();

    // ---- language ----
    void ApplyLanguage(const platform::TIniFile& language);
    const TLanguageFlags& LanguageFlags() const { return LanguageFlags_; }
    const TEndpoints& Endpoints() const { return Endpoints_; }
    // The results site the settings file names, endpoint by endpoint.
    TResultsSite ResultsSite() const {
        return {Settings_.ResultsSitePage, Settings_.ResultsInfoUrl, Settings_.ResultsMailServer,
                Settings_.ResultsAddress};
    }
    const QString& ProductName() const { return ProductName_; }
    // A text of section Messages, or the built-in one.
    QString Msg(const QString& key, const QString& builtin) const;
    // Title and filter of the save or open dialog, in the language chosen.
    std::pair<QString, QString> GameFileDialogTexts(bool save) const;

    // Silenced questions, for the rest of the run.
    bool DontAskEndGame = false;
    bool DontAskOverwrite = false;

    // ---- drawing ----
    // The whole factor every picture is drawn at: the buffers, the cube set
    // and the side panel are made anew from the art drawn for it, and what
    // the window shows is drawn again.
    int Scale() const { return Scale_; }
    void SetScale(int factor);
    void SetSkin(int index);
    void UpdateLabels();
    void DrawScore();
    void DrawProgressBar();
    void DrawPausePanel();
    int BombCapacityValue() const { return BombCapacity_; }

    // ---- IGameShell ----
    void PauseGame() override;
    bool IsPaused() const override { return Paused_; }
    void UpdateMenuStates() override;
    void ClearSidePanelTexts() override;
    void SizeBombStrip() override;
    int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) override;
    int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                        bool& reminder) override;
    void ShowHelpTopic(std::string_view topic) override;
    std::string Text(std::string_view key, std::string_view builtin) override;

    // ---- IBoardView: the board through the renderer, the side panel here ----
    void ReloadSkin() override { SetSkin(Skins_.Index()); }
    void RefreshSidePanel() override;
    void DrawBombs() override;
    void DrawBonus() override;
    void ClearBonus() override;
    void PrepareScoreDisplay() override;
    void ShowScoreNow() override { DrawScore(); }
    void ScoreChanged() override;
    void StartGameTimers() override;
    void StopGameTimers() override;
    void ShowGameMessage(int x, int y, const std::string& text, TGameMessageKind kind) override;
    void ClearGameMessages() override;

  private:
    int ShowBox(TMsgKind kind, const std::string& text, std::uint8_t buttons, bool* reminder);
    QString AskGameFile(bool save, const QString& folder);
    void DrawElements();
    // The side panel's pictures, blank, at the factor.
    void MakePictures();
    void DrawElements(int kinds);
    // Each timer runs exactly while its setting asks for it.
    void ApplyGameTimers();

    IGameWindow& Window_;
    const TGameServices Services_;
    const QStringList Args_;
    TSettingsFile File_;
    TSettings Settings_;
    bool Paused_ = false;

    TRandom Random_;
    TBoardRenderer Renderer_;
    TSoundPlayer Sounds_;
    TEngine Engine_;
    TSkins Skins_;
    TScoreDisplay ScoreDisplay_;
    std::unique_ptr<TGameMessages> Messages_;
    QTimer ScoreTimer_;
    QTimer MessageTimer_;

    TLanguageFlags LanguageFlags_;
    TEndpoints Endpoints_ = EndpointsFor(TLanguageFlags{});
    QString ProductName_ = QStringLiteral("Brikolo");
    QHash<QString, QString> Texts_;  // "Section/Key" -> text

    // The pictures behind the side panel and the pause panel.
    QImage Background_, Dynamite_;
    QImage ScoreImage_, ElementsImage_, BombsImage_, BonusImage_, ProgressImage_, PauseImage_;
    QList<TPanelText> PausePanelTexts_;
    int BombCapacity_ = 1;
    int Scale_ = 1;
    bool Started_ = false;
};

}  // namespace brikolo
