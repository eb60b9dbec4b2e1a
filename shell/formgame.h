// The main window: menu, field, side panel and pause panel. It is a window
// only: the game behind it is a TGameHost, which owns the engine, the
// renderer and the timers. The window forwards menu commands, keys and mouse
// presses to the host, shows what the host draws, and runs the dialogs and
// questions the host asks for.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "presentation/skins.h"
#include "shell/gamehost.h"
#include "shell/gameservices.h"
#include "shell/windowscale.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace brikolo {

class TClickLabel;
class TFieldView;
class TFormAbout;
class TFormGlory;
class TFormLanguage;
class TFormMsgBox;
class TFormNewGame;
class TFormOptions;
class TFormPlayer;
class TFullScreenBackdrop;
class THallOfFameFile;
class THelpViewer;
class TKeepOnScreen;
class TSingleInstance;
class TTrayIcon;

class TFormGame : public QMainWindow, private IGameWindow {
  public:
    static constexpr int ClientWidth = 486;
    static constexpr int ClientHeight = 357;

    // args: the command line without the program name.
    explicit TFormGame(TGameServices services = DefaultGameServices(),
                       const QStringList& args = {});
    ~TFormGame() override;

    // False when another instance already runs; this one should end.
    bool StartedAlone() const { return StartedAlone_; }
    TGameHost& Host() const { return *Host_; }

    // Applies a language file to this window and every dialog; an empty path
    // names no file, and every text stays.
    void LoadLanguage(const QString& path);

    // The game's other windows, each made when first asked for: placed as
    // the settings say and given the texts of every language applied so far.
    TFormMsgBox& MsgBox();
    TFormNewGame& NewGameDialog();
    TFormOptions& OptionsDialog();
    TFormLanguage& LanguageDialog();
    TFormPlayer& PlayerDialog();
    TFormGlory& HallOfFame();
    TFormAbout& AboutBox();
    THelpViewer* HelpViewer();
    TTrayIcon& TrayIcon() const { return *TrayIcon_; }
    // The hall of fame's results, loaded at start and written at the end.
    THallOfFameFile& HallOfFameFile() const { return *Results_; }
    // The language file chosen, as the language dialog keeps it.
    QString LanguageFile() const;
    // The words for a style of play and a side of incoming lines, as the
    // new-game and options dialogs show them, without making those dialogs.
    QString StyleName(int style) const override;
    QString DirectionName(int direction) const override;

    // ---- menu commands ----
    void mNewGameClick() { Host_->NewGame(); }
    void mSaveClick() { Host_->SaveGame(); }
    void mLoadClick() { Host_->LoadGame(); }
    void mGameOverClick() { Host_->GameOver(); }
    void mPauseClick();
    void mQuitClick() { close(); }
    void mMixClick() { Host_->Shuffle(); }
    void mBuyBombClick() { Host_->BuyBomb(); }
    void mClassicalClick(int tag) { Host_->ChooseSkin(tag); }
    void mMixSkinClick() { Host_->MixSkin(); }
    void mGloryClick();
    void mOptionsClick() { Host_->EditOptions(); }
    void mLanguageClick();
    void mBossGoesClick() { HideFromBoss(); }
    void mHelpClick();
    void mAboutClick();
    void mMySiteClick();
    void imageBG1Click() { Host_->ResumeGame(); }
    // The field image's mouse, in its pixels.
    void imageGameMouseDown(Qt::MouseButton button, int px, int py) {
        Host_->FieldMouse(button, px, py, true);
    }
    void imageGameMouseUp(Qt::MouseButton button) { Host_->FieldMouse(button, 0, 0, false); }

    // ---- window size ----
    // The player's choice (Automatic or 1..4), kept in the settings.
    void mWindowSizeClick(int choice);
    // Ctrl+Plus (1) and Ctrl+Minus (-1): the next factor from the one shown.
    void StepWindowSize(int step);
    // The factor the game is shown at now.
    int WindowScale() const { return Host_->Scale(); }
    // What the automatic choice sees of the window's screen.
    TScreenFacts ScreenFacts() const;

    // ---- play by keyboard ----
    // The cell the keyboard's cursor frame stands on; null while hidden.
    QPoint KeyCursor() const;

    // ---- full screen, boss key, help ----
    void EnterFullScreen();
    void LeaveFullScreen();
    void ToggleFullScreen();
    void HideFromBoss();
    void ShowAfterBoss();
    bool HiddenFromBoss() const { return HiddenFromBoss_; }
    TFullScreenBackdrop* FullScreenBackdrop() const { return Backdrop_; }
    // The help page in use: the language's, or the Russian one.
    const QString& HelpFile() const { return HelpFile_; }
    // Chooses the Russian or the English help pages.
    void SetHelpLanguage(bool english);
    // Chooses the pages of a language by its file's name ("francaise" for
    // "francaise.lng"); see ChooseHelpPage for a language without pages.
    void SetHelpLanguage(const QString& language, bool cyrillic);
    // False when the help file or the topic is missing.
    bool OpenHelpTopic(const QString& topic) override;

  protected:
    // Builds the host with makeHost: a test driver watches the board view
    // through a host of its own.
    using THostMaker =
        std::function<std::unique_ptr<TGameHost>(IGameWindow&, TGameServices, QStringList)>;
    TFormGame(TGameServices services, const QStringList& args, const THostMaker& makeHost);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // ---- IGameWindow ----
    void ShowPicture(TGamePicture picture, const QImage& image) override;
    void ShowSideText(TSideText text, const QString& value) override;
    void ShowBonus(bool shown) override;
    void AlignSidePanel() override;
    void ShowPausePanel(bool shown) override;
    void ShowPauseChecked(bool paused) override;
    void ShowMenuStates(const TMenuStates& states) override;
    void ShowSkinChecked(int index) override;
    void RepaintWindow() override { update(); }
    int BombStripRoom() const override;
    QWidget* FieldPanel() override;
    QString SkinName(int index) const override;
    int RunMessageBox(TMsgKind kind, const QString& text, std::uint8_t buttons,
                      bool* reminder) override;
    QString RunFileDialog(bool save, const QString& folder, const QString& title,
                          const QString& filter) override;
    bool RunNewGameDialog(int& typeGame) override;
    bool RunOptionsDialog(TSettings& settings, TEngineOptions& engine, TOneGame& custom) override;
    void OfferResult(const TFinishedGame& game) override;
    void SetFullScreen(bool fullScreen) override;

    // Shows every window at the factor; placeMain: the main window keeps
    // its place on the screen (full screen places it anew).
    void ShowAtScale(int factor, bool placeMain);
    // The factor for the choice in the settings, applied.
    void ApplyWindowSize();
    void ShowWindowSizeChecked();
    // Arrows, Space, Enter and Delete on the field; false for other keys.
    bool FieldKey(QKeyEvent* event);
    void ClaimInstance(const QString& name);
    void CreateControls();
    void CreateSidePanel();
    void CreateMenu();
    // What the windows made later share: the results, the tray icon, the
    // watch that keeps dialogs on the screen.
    void CreateShared();
    // A window just made: watched, placed, and given the texts so far.
    void Adopt(QWidget* window);
    void PlaceWindows();
    void SaveAtEnd();
    void SavePlacements();
    void ApplyLanguage(const platform::TIniFile& language);
    void ApplyLanguageToMainWindow();
    // Runs the fade hooks of DefaultShowAlphaBlend.
    void FadeIn();
    void FadeOut();

    std::unique_ptr<TGameHost> Host_;
    // The client as the window is made; full screen gives it back unchanged.
    const QSize WindowedClientSize{ClientWidth, ClientHeight};
    bool StartedAlone_ = true;
    bool FirstActivationDone_ = false;
    QString HelpFile_;
    TSingleInstance* Instance_ = nullptr;
    TFullScreenBackdrop* Backdrop_ = nullptr;
    TKeepOnScreen* KeepOnScreen_ = nullptr;
    Qt::WindowFlags WindowedFlags_;
    bool HiddenFromBoss_ = false;
    bool HelpHiddenFromBoss_ = false;
    // Where the keyboard's cursor stands, shown or not.
    QPoint KeyCell_{1, 1};

    // ---- controls, named as the player's windows name them ----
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

    QMenu *mGame = nullptr, *mCubes = nullptr, *mService = nullptr, *N4 = nullptr;
    QAction *mNewGame = nullptr, *mSave = nullptr, *mLoad = nullptr, *mGlory = nullptr,
            *mGameOver = nullptr, *mPause = nullptr, *mQuit = nullptr, *mMix = nullptr,
            *mBossGoes = nullptr, *mMixSkin = nullptr, *mBuyBomb = nullptr, *mOptions = nullptr,
            *mLanguage = nullptr, *mHelp = nullptr, *mMySite = nullptr, *mAbout = nullptr;
    std::array<QAction*, SkinCount> SkinItems{};
    QMenu* mWindowSize = nullptr;
    // Automatic, then 1x to 4x.
    std::array<QAction*, LargestWindowSize + 1> WindowSizeItems{};
    QAction *mLarger = nullptr, *mSmaller = nullptr;

    TFormMsgBox* FormMsgBox = nullptr;
    TFormNewGame* FormNewGame = nullptr;
    TFormOptions* FormOptions = nullptr;
    TFormLanguage* FormLanguage = nullptr;
    TFormPlayer* FormPlayer = nullptr;
    TFormGlory* FormGlory = nullptr;
    TFormAbout* FormAbout = nullptr;
    QPointer<THelpViewer> HelpViewer_;
    TTrayIcon* TrayIcon_ = nullptr;
    std::unique_ptr<THallOfFameFile> Results_;
    // Every language file applied so far, laid over each other, for the
    // windows made after; and whether one was applied at all (a language
    // applied copies some texts between a dialog's lists).
    mutable platform::TIniFile Language_{QString()};
    mutable std::vector<platform::TIniFile> PendingLanguages_;
    bool LanguageApplied_ = false;
    const platform::TIniFile& LanguageSoFar() const;
    bool EnglishHelp_ = false;
};

}  // namespace brikolo
