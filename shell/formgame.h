// The main window: menu, field, side panel and pause panel; it turns menu
// commands, keys and mouse events into calls on the engine and implements
// the engine's board view and shell.
#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "formabout.h"
#include "language.h"
#include "presentation/boardrenderer.h"
#include "presentation/boardview.h"
#include "presentation/fieldview.h"
#include "presentation/sidepanel.h"
#include "presentation/skins.h"
#include "settings.h"
#include "soundplayer.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace brikolo {

class TFormMsgBox;
class TFormNewGame;
class TFormOptions;
class TFormLanguage;
class TFormGlory;
class TFormPlayer;
class TSingleInstance;
class TFullScreenBackdrop;
class THelpViewer;
class TKeepOnScreen;
class TTrayIcon;

// A picture that reports presses (the score, the pause panel).
class TClickLabel : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void(QMouseEvent*)> OnPress;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (OnPress) OnPress(e);
    }
};

class TFormGame : public QMainWindow, public TRendererBoardView, public IGameShell {
  public:
    // args: the command line without the program name.
    explicit TFormGame(const QStringList& args = {}, QWidget* parent = nullptr);
    ~TFormGame() override;

    // False when another instance already runs; this one should end.
    bool StartedAlone() const { return StartedAlone_; }

    static constexpr int ClientWidth = 486;
    static constexpr int ClientHeight = 357;

    // ---- state ----
    QString ExeDir;   // with a trailing slash
    QString IniPath;  // the executable's path with ".ini"
    QString HelpFile;
    QSize WindowedClientSize;
    QImage Background;
    TSettings Settings;
    bool DontAskEndGame = false;
    bool DontAskOverwrite = false;
    bool FirstActivationDone = false;
    int BombCapacityValue = 1;
    QHash<QString, QString> LanguageTexts;  // "Section/Key" -> text

    TRandom Random;
    TBoardRenderer Renderer;
    TSoundPlayer Sounds;
    TEngine Engine;
    TSkins SkinSet;
    TScoreDisplay ScoreDisplay;
    std::unique_ptr<TGameMessages> Messages;
    TFormMsgBox* FormMsgBox = nullptr;
    TFormNewGame* FormNewGame = nullptr;
    TFormOptions* FormOptions = nullptr;
    TFormLanguage* FormLanguage = nullptr;
    TFormPlayer* FormPlayer = nullptr;
    TFormGlory* FormGlory = nullptr;
    // Section Player of the settings: the last portrait and name.
    int PlayerPicture = 0;
    QString PlayerName;

    // ---- language ----
    QString ProductName = QStringLiteral("Brikolo");
    TLanguageFlags LanguageFlags;
    TEndpoints Endpoints = EndpointsFor(TLanguageFlags{});
    // Windows that live elsewhere take their texts from the file here.
    std::vector<std::function<void(const platform::IniFile&)>> LanguageHooks;
    QString LanguageDir() const { return ExeDir + QStringLiteral("Language/"); }
    void LoadLanguage(const QString& path);
    void ApplyLanguageToMainWindow();

    TFormAbout* FormAbout = nullptr;
    QPointer<THelpViewer> HelpViewer;
    TTrayIcon* TrayIcon = nullptr;
    // Help pages in English rather than Russian.
    bool EnglishHelp = false;
    // How the site and mail links are opened; tests look instead.
    std::function<void(const QUrl&)> OpenUrl;

    // ---- controls ----
    QWidget* Client = nullptr;
    QFrame* Panel1 = nullptr;
    TFieldView* imageGame = nullptr;
    QFrame* Panel2 = nullptr;
    TClickLabel* imageBG1 = nullptr;
    QLabel* imageTemp = nullptr;
    QLabel* labScore = nullptr;
    TClickLabel* imageScore = nullptr;
    QLabel* labLevel = nullptr;
    QLabel* lab_Level = nullptr;
    QLabel* labGameElement = nullptr;
    QLabel* imageElements = nullptr;
    QLabel* labLenLine = nullptr;
    QLabel* lab_LenLine = nullptr;
    QLabel* labBombs = nullptr;
    QLabel* imageBombs = nullptr;
    QLabel* labBonus = nullptr;
    QLabel* imageBonus = nullptr;
    QLabel* labElementCount = nullptr;
    QTimer* timerScore = nullptr;
    QTimer* timerMsg = nullptr;

    QMenu *mGame = nullptr, *mCubes = nullptr, *mService = nullptr, *N4 = nullptr;
    QAction *mNewGame = nullptr, *mSave = nullptr, *mLoad = nullptr, *mGlory = nullptr,
            *mGameOver = nullptr, *mPause = nullptr, *mQuit = nullptr, *mMix = nullptr,
            *mBossGoes = nullptr, *mMixSkin = nullptr, *mBuyBomb = nullptr, *mOptions = nullptr,
            *mLanguage = nullptr, *mHelp = nullptr, *mMySite = nullptr, *mAbout = nullptr;
    std::array<QAction*, SkinCount> SkinItems{};

    // Pictures behind the side-panel controls.
    QImage ScoreImage, ElementsImage, BombsImage, BonusImage, TempImage, PauseImage, Dynamite;

    // ---- menu commands ----
    void mNewGameClick();
    void mSaveClick();
    void mLoadClick();
    void mGameOverClick();
    void mPauseClick();
    void mQuitClick();
    void mMixClick();
    void mBuyBombClick();
    void mClassicalClick(int tag);
    void mMixSkinClick();
    void mGloryClick();
    void mOptionsClick();
    void mLanguageClick();
    void mBossGoesClick();
    void mHelpClick();
    void mAboutClick();
    void mMySiteClick();
    void imageBG1Click() { ResumeGame(); }
    // The field image's mouse, in its pixels.
    void imageGameMouseDown(Qt::MouseButton button, int px, int py);
    void imageGameMouseUp(Qt::MouseButton button);

    // ---- full screen, boss key, help ----
    void EnterFullScreen();
    void LeaveFullScreen();
    void ToggleFullScreen();
    void HideFromBoss();
    void ShowAfterBoss();
    bool HiddenFromBoss() const { return HiddenFromBoss_; }
    TFullScreenBackdrop* FullScreenBackdrop() const { return Backdrop_; }
    // Keeps a dialog inside the screen while the game fills it.
    void KeepDialogOnScreen(QWidget* dialog);
    // Chooses the Russian or the English help pages.
    void SetHelpLanguage(bool english);
    // False when the help file or the topic is missing.
    bool OpenHelpTopic(const QString& topic);

    // Asks whether to end a running game (unless silenced) and ends it;
    // false when the player keeps it.
    bool EndRunningGame();

    // ---- pause and menus ----
    void ResumeGame();
    bool ApplyPause(bool paused);
    void AlignSidePanel();

    // ---- skins and side panel ----
    void SetSkin(int index);
    void CheckSkinMenu();
    QString SkinCaption(int index) const;
    void DrawElements();
    void UpdateLabels();
    void DrawScore();
    void DrawProgressBar();
    void DrawPausePanel();
    void timerScoreTimer();
    // Each timer runs exactly while its setting asks for it.
    void ApplyGameTimers();
    void timerMsgTimer();
    QString Msg(const QString& key, const QString& builtin) const;

    // ---- IGameShell ----
    void PauseGame() override;
    bool IsPaused() const override;
    void UpdateMenuStates() override;
    void ClearSidePanelTexts() override;
    void SizeBombStrip() override;
    int ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) override;
    int AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                        bool& reminder) override;
    void ShowHelpTopic(std::string_view topic) override;
    std::string Text(std::string_view key, std::string_view builtin) override;

    // ---- IBoardView: the board through the renderer, the side panel here ----
    void ReloadSkin() override { SetSkin(SkinSet.Index()); }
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

    // When set, message boxes are answered by this instead of the player.
    std::function<int(TMsgKind, const QString&, std::uint8_t, bool*)> BoxAnswer;
    // When set, the save and open dialogs are answered by this instead of the
    // player: given whether it saves and the folder offered, the file chosen;
    // an empty name cancels.
    std::function<QString(bool save, const QString& folder)> FileAnswer;
    // Title and filter of the save or open dialog, in the language chosen.
    std::pair<QString, QString> GameFileDialogTexts(bool save) const;

    // Runs the fade hooks of DefaultShowAlphaBlend.
    void FadeIn();
    void FadeOut();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int ShowBox(TMsgKind kind, const std::string& text, std::uint8_t buttons, bool* reminder);
    void CreateControls();
    void CreateMenu();
    void ShowPicture(QLabel* label, const QImage& image);
    void CreateAboutAndHelp();
    // Writes the about box's settings when asked; always takes the tray icon away.
    void SaveAboutAndHelp(bool save);

    bool StartedAlone_ = true;
    QStringList Args_;
    TSingleInstance* Instance_ = nullptr;
    TFullScreenBackdrop* Backdrop_ = nullptr;
    TKeepOnScreen* KeepOnScreen_ = nullptr;
    Qt::WindowFlags WindowedFlags_;
    bool HiddenFromBoss_ = false;
    bool SoundBeforeBoss_ = true;
    bool HelpHiddenFromBoss_ = false;
};

}  // namespace brikolo
