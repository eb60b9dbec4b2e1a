/*
 * Builds the main game window and relays between its widgets and the game host. The constructor
 * claims the single-instance name, has a host maker create the host with this window as its view,
 * builds the client area, side panel and menus, and sizes and places the window before starting
 * the host. Menu actions, keys and presses on the field go to the host or to command handlers. The
 * host calls back through the Show methods to set pictures, texts, menu states and the pause
 * panel. The destructor saves settings only when this process claimed the instance, and destroys
 * the host before the widgets it draws on.
 */
#include "shell/formgame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

#include "halloffame/gloryform.h"
#include "halloffame/sendresults.h"
#include "presentation/fieldview.h"
#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"
#include "shell/controls.h"
#include "shell/formabout.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/fullscreen.h"
#include "shell/helpviewer.h"
#include "shell/singleinstance.h"
#include "shell/trayicon.h"

namespace brikolo {

namespace {

// The client area, painted with the tiled background picture.
class TClient : public QWidget {
  public:
    // The background is held by reference, so the host's image must outlive this widget.
    TClient(const QImage& bg, QWidget* parent) : QWidget(parent), Bg_(bg) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        TileImage(p, rect(), Bg_);
    }

  private:
    const QImage& Bg_;
};

// Labels on the side panel are bold at the default size and sized to their text. Their positions
// are fixed by the caller, and AlignSidePanel moves some of them later.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QRect& place) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    return l;
}

// The separators are neither named nor kept. They span the side panel's column at x 352, 126
// pixels wide.
void MakeBevel(QWidget* parent, int y) {
    auto* b = new QFrame(parent);
    b->setFrameShape(QFrame::HLine);
    b->setFrameShadow(QFrame::Sunken);
    b->setGeometry(352, y, 126, 2);
}

// The explicit size means the view needs no terminating zero.
QString FromStd(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The default maker builds a TGameHost. The second constructor lets a caller supply any host built
// from the window, the services and the arguments.
TFormGame::TFormGame(TGameServices services, const QStringList& args)
    : TFormGame(std::move(services), args, [](IGameWindow& window, TGameServices s, QStringList a) {
          return std::make_unique<TGameHost>(window, std::move(s), std::move(a));
      }) {}

TFormGame::TFormGame(TGameServices services, const QStringList& args, const THostMaker& makeHost) {
    setObjectName(QStringLiteral("FormGame"));
    setWindowTitle(QStringLiteral("Brikolo"));
    // The instance is claimed before the host exists, so StartedAlone_ is known by the time
    // anything is saved.
    ClaimInstance(services.InstanceName);
    // The host is created before the controls, and CreateControls reads its renderer and
    // background.
    Host_ = makeHost(*this, std::move(services), args);
    CreateControls();
    CreateMenu();
    CreateShared();
    // The client must exist before its colour depth can be read for the pixel buffers.
    TPixelBuffer::SetScreenBpp(TPixelBuffer::BppForScreenDepth(Client->depth()));
    // Before any window is shown or placed: all of them open at the factor.
    ApplyWindowSize();
    PlaceWindows();
    // The progress strip shows only when the tempo setting asks for it.
    imageTemp->setVisible(Host_->Settings().DefaultShowTempo);
    // The host starts only once every control it shows things in exists.
    Host_->Start();
    // A language is loaded only when a file is named.
    if (!LanguageFile().isEmpty()) LoadLanguage(Host_->LanguageDir() + LanguageFile());
    if (Host_->Settings().FullScreenMode) EnterFullScreen();
}

TFormGame::~TFormGame() {
    // The refresh callback is cleared first, so the renderer cannot call into a window being
    // destroyed.
    Host_->Renderer().OnRefresh = nullptr;
    // Only the copy that claimed the instance writes placements, results and settings; a second
    // copy leaves them alone.
    if (StartedAlone_) SaveAtEnd();
    if (TrayIcon_) TrayIcon_->RemoveTrayIcon();
    // The floating messages lie on the field's panel: the host goes first.
    Host_.reset();
}

void TFormGame::ClaimInstance(const QString& name) {
    // The instance object is parented to the window and goes with it.
    Instance_ = new TSingleInstance(name, this);
    // A second start with the same caption brings this window forward instead. If the window is
    // hidden by the boss key, it is brought back through ShowAfterBoss. A minimised window is
    // restored first.
    Instance_->OnSecondStart = [this](const QString& caption) {
        if (caption != windowTitle()) return;
        if (HiddenFromBoss_) {
            ShowAfterBoss();
            return;
        }
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    };
    StartedAlone_ = Instance_->Claim(windowTitle());
}

// Every window takes its place from the settings (the dialogs when they are
// made), and gives it back at the end together with the choices the dialogs
// keep.
void TFormGame::PlaceWindows() {
    RestorePlacement(this, Host_->Settings());
}

// The main window's place is saved first, then each dialog's place, whether or not the dialog was
// ever made.
void TFormGame::SavePlacements() {
    TSettings& s = Host_->Settings();
    SavePlacement(this, s);
    struct TDialog {
        const char* Name;
        QWidget* Made;
        // Make is the dialog's accessor, which creates the dialog on first use.
        QWidget& (*Make)(TFormGame&);
    };
    const TDialog dialogs[] = {
        {"FormOptions", FormOptions, [](TFormGame& f) -> QWidget& { return f.OptionsDialog(); }},
        {"FormNewGame", FormNewGame, [](TFormGame& f) -> QWidget& { return f.NewGameDialog(); }},
        {"FormLanguage", FormLanguage, [](TFormGame& f) -> QWidget& { return f.LanguageDialog(); }},
        {"FormPlayer", FormPlayer, [](TFormGame& f) -> QWidget& { return f.PlayerDialog(); }},
        {"FormGlory", FormGlory, [](TFormGame& f) -> QWidget& { return f.HallOfFame(); }},
        {"FormAbout", FormAbout, [](TFormGame& f) -> QWidget& { return f.AboutBox(); }},
    };
    for (const TDialog& d : dialogs) {
        QWidget* window = d.Made;
        if (!window) {
            // A window never opened keeps its place as the file has it. Only
            // a place still to be found (centred, or pulled back from beyond
            // the screen's far edge) depends on the window's size: the window
            // is made for it, as every window once was at start.
            const QString name = QLatin1String(d.Name);
            // When the stored place does not depend on the window's size, it is copied as it
            // stands and the dialog is not created.
            if (const auto kept = PlacementWithoutWindow(s, name)) {
                s.Placements[name] = *kept;
                continue;
            }
            window = &d.Make(*this);
        }
        SavePlacement(window, s);
    }
}

// The placements and the language file are written into the settings before the settings are
// saved. The about box's interval is stored only if the box was made; otherwise the stored value
// is kept.
void TFormGame::SaveAtEnd() {
    TSettings& s = Host_->Settings();
    SavePlacements();
    s.LanguageFile = LanguageFile();
    if (FormAbout) s.AboutTimerInterval = FormAbout->TimerInterval();
    Results_->SaveResultsFile();
    Host_->SaveSettings();
}

void TFormGame::CreateControls() {
    Client = new TClient(Host_->Background(), this);
    Client->setObjectName(QStringLiteral("Client"));
    // The client has a fixed size, and the window's fixed-size layout constraint then takes its
    // size from the client and the menu bar.
    Client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(Client);

    // A strip 8 pixels wide to the left of the field, as tall as the field panel, for the progress
    // picture.
    imageTemp = MakePicture(Client, "imageTemp", {4, 16, 8, 329});
    Panel1 = new QFrame(Client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(16, 16, 329, 329);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(3);
    Panel1->setAutoFillBackground(true);
    // The field view is inset 4 pixels in the sunken panel, past its 3-pixel frame.
    imageGame = new TFieldView(Host_->Renderer(), Panel1);
    imageGame->setObjectName(QStringLiteral("imageGame"));
    imageGame->move(4, 4);
    imageGame->Attach();
    // A press first resets the field view's cursor cell to (0,0) and then goes to the game
    // handler; the modifiers are dropped.
    connect(imageGame, &TFieldView::MouseDown, this,
            [this](Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers) {
                imageGame->SetCursorCell(0, 0);
                imageGameMouseDown(b, x, y);
            });
    connect(imageGame, &TFieldView::MouseUp, this,
            [this](Qt::MouseButton b, int, int, Qt::KeyboardModifiers) { imageGameMouseUp(b); });

    // The pause panel is centred in the field panel (24 + 281 + 24 = 329), and its picture sits
    // inside the 3-pixel frame (3 + 275 + 3 = 281). It stays hidden until ShowPausePanel.
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(24, 24, 281, 281);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(3);
    imageBG1 = new TClickLabel(Panel2);
    imageBG1->setObjectName(QStringLiteral("imageBG1"));
    imageBG1->setGeometry(3, 3, 275, 275);
    // Any press on the pause picture runs the same handler, whatever the button.
    imageBG1->OnPress = [this](QMouseEvent*) { imageBG1Click(); };
    Panel2->hide();
    CreateSidePanel();

    // Single border: the window keeps the size of its client and menu, and
    // offers no maximising.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void TFormGame::CreateSidePanel() {
    labScore = MakeLabel(Client, "labScore", QStringLiteral("Очки:"), 352, 12);
    imageScore = new TClickLabel(Client);
    imageScore->setObjectName(QStringLiteral("imageScore"));
    imageScore->setGeometry(352, 30, 126, 22);
    // The score picture passes the button and modifiers on, so the host can react differently to
    // each.
    imageScore->OnPress = [this](QMouseEvent* e) {
        Host_->ScorePressed(e->button(), e->modifiers());
    };
    MakeBevel(Client, 58);
    labLevel = MakeLabel(Client, "labLevel", QStringLiteral("Уровень:"), 352, 66);
    lab_Level = MakeLabel(Client, "lab_Level", QString(), 420, 66);
    labGameElement = MakeLabel(Client, "labGameElement", QStringLiteral("Элементы:"), 352, 86);
    imageElements = MakePicture(Client, "imageElements", {352, 104, 128, 96});
    MakeBevel(Client, 204);
    labLenLine = MakeLabel(Client, "labLenLine", QStringLiteral("Длина линии:"), 352, 212);
    lab_LenLine = MakeLabel(Client, "lab_LenLine", QString(), 352, 230);
    MakeBevel(Client, 252);
    labBombs = MakeLabel(Client, "labBombs", QStringLiteral("Бомбы:"), 352, 262);
    imageBombs = MakePicture(Client, "imageBombs", {400, 262, 16, 16});
    MakeBevel(Client, 286);
    labBonus = MakeLabel(Client, "labBonus", QStringLiteral("Бонус:"), 352, 304);
    imageBonus = MakePicture(Client, "imageBonus", {400, 296, 32, 32});
    // The count's x is only a start; AlignSidePanel places it to the right of the bonus picture.
    labElementCount = MakeLabel(Client, "labElementCount", QString(), 436, 304);
    AlignSidePanel();
}

void TFormGame::CreateMenu() {
    // Each handler is connected with the window as context, so the connection ends with the
    // window. An empty key sequence sets no shortcut.
    auto item = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                       auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto menu = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    mGame = menu("mGame", "Игра");
    mNewGame = item(mGame, "mNewGame", "Новая игра", QKeySequence(Qt::Key_F2),
                    [this] { mNewGameClick(); });
    mSave = item(mGame, "mSave", "Сохранить игру", QKeySequence(Qt::SHIFT | Qt::Key_F12),
                 [this] { mSaveClick(); });
    mLoad =
        item(mGame, "mLoad", "Загрузить игру", QKeySequence(Qt::Key_F3), [this] { mLoadClick(); });
    mGame->addSeparator();
    mCubes = mGame->addMenu(QStringLiteral("Кубики"));
    mCubes->setObjectName(QStringLiteral("mCubes"));
    // Each skin's action holds its index as data and in SkinItems; the check marks are set later
    // through ShowSkinChecked.
    for (int i = 0; i < SkinCount; ++i) {
        const auto& skin = Skins[static_cast<std::size_t>(i)];
        QAction* a = mCubes->addAction(FromStd(skin.Caption));
        a->setObjectName(FromStd(skin.MenuItem));
        a->setCheckable(true);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { mClassicalClick(i); });
        SkinItems[static_cast<std::size_t>(i)] = a;
    }
    // The hall of fame item comes after the skins submenu in the Game menu.
    mGlory = item(mGame, "mGlory", "Зал славы", {}, [this] { mGloryClick(); });
    mGame->addSeparator();
    mGameOver = item(mGame, "mGameOver", "Закончить игру", {}, [this] { mGameOverClick(); });
    mGame->addSeparator();
    // This shortcut is shown in the menu, but the key itself reaches the action through
    // keyPressEvent.
    mPause =
        item(mGame, "mPause", "Пауза", QKeySequence(Qt::Key_NumLock), [this] { mPauseClick(); });
    mPause->setCheckable(true);
    mGame->addSeparator();
    mQuit =
        item(mGame, "mQuit", "Выход", QKeySequence(Qt::ALT | Qt::Key_X), [this] { mQuitClick(); });

    mService = menu("mService", "Сервис");
    mMix = item(mService, "mMix", "Перемешать игровое поле", {}, [this] { mMixClick(); });
    mService->addSeparator();
    // Escape hides the game for the boss.
    mBossGoes = item(mService, "mBossGoes", "Босс идет...", QKeySequence(Qt::Key_Escape),
                     [this] { mBossGoesClick(); });
    mService->addSeparator();
    mMixSkin = item(mService, "mMixSkin", "Перемешать цвета", {}, [this] { mMixSkinClick(); });
    mBuyBomb = item(mService, "mBuyBomb", "Купить бомбу", {}, [this] { mBuyBombClick(); });
    mService->addSeparator();
    mOptions = item(mService, "mOptions", "Настройка", QKeySequence(Qt::Key_F9),
                    [this] { mOptionsClick(); });
    mWindowSize = mService->addMenu(QStringLiteral("Размер окна"));
    mWindowSize->setObjectName(QStringLiteral("mWindowSize"));
    // Choices run from 0 to LargestWindowSize, and each choice is also its index in
    // WindowSizeItems; the automatic choice gets a word instead of a factor.
    for (int choice = 0; choice <= LargestWindowSize; ++choice) {
        QAction* a = mWindowSize->addAction(choice == AutomaticWindowSize
                                                ? QStringLiteral("Автоматически")
                                                : QStringLiteral("%1×").arg(choice));
        a->setObjectName(QStringLiteral("mWindowSize%1").arg(choice));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, choice] { mWindowSizeClick(choice); });
        WindowSizeItems[static_cast<std::size_t>(choice)] = a;
    }
    mWindowSize->addSeparator();
    mLarger = item(mWindowSize, "mLarger", "Крупнее", QKeySequence(Qt::CTRL | Qt::Key_Plus),
                   [this] { StepWindowSize(1); });
    // Plus lies on the equals key of many keyboards.
    mLarger->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mSmaller = item(mWindowSize, "mSmaller", "Мельче", QKeySequence(Qt::CTRL | Qt::Key_Minus),
                    [this] { StepWindowSize(-1); });
    mLanguage = item(mService, "mLanguage", "Язык", {}, [this] { mLanguageClick(); });
    mLanguage->setIcon(GameIcon(QStringLiteral("BM_MENU_RUS")));

    N4 = menu("N4", "?");
    mHelp = item(N4, "mHelp", "Помощь", QKeySequence(Qt::Key_F1), [this] { mHelpClick(); });
    N4->addSeparator();
    mMySite = item(N4, "mMySite", "Посетить сайт", {}, [this] { mMySiteClick(); });
    N4->addSeparator();
    mAbout = item(N4, "mAbout", "Немного о программе...", {}, [this] { mAboutClick(); });

    // Most items carry a small picture, drawn afresh for every factor.
    for (auto [action, picture] :
         {std::pair{mNewGame, "MENU_NEWGAME"}, std::pair{mSave, "MENU_SAVE"},
          std::pair{mLoad, "MENU_LOAD"}, std::pair{mCubes->menuAction(), "MENU_CUBES"},
          std::pair{mGlory, "MENU_GLORY"}, std::pair{mGameOver, "MENU_GAMEOVER"},
          std::pair{mPause, "MENU_PAUSE"}, std::pair{mQuit, "MENU_QUIT"},
          std::pair{mMix, "MENU_MIX"}, std::pair{mBossGoes, "MENU_BOSS"},
          std::pair{mMixSkin, "MENU_MIXSKIN"}, std::pair{mBuyBomb, "MENU_BUYBOMB"},
          std::pair{mOptions, "MENU_OPTIONS"},
          std::pair{mWindowSize->menuAction(), "MENU_WINDOWSIZE"}, std::pair{mHelp, "MENU_HELP"},
          std::pair{mMySite, "MENU_SITE"}, std::pair{mAbout, "MENU_ABOUT"}})
        action->setIcon(GameIcon(QLatin1String(picture)));
}

// ---------------------------------------------------------------- commands

void TFormGame::mPauseClick() {
    // The menu item has already turned its check mark: that is the pause now.
    Host_->SetPaused(mPause->isChecked());
}

void TFormGame::mGloryClick() {
    // The hall of fame opens at the current game type.
    HallOfFame().ShowHallOfFame(Host_->Engine().Options.TypeGame);
}

void TFormGame::mLanguageClick() {
    LanguageDialog().ShowLanguageDialog();
    // The panels are redrawn because the dialog may have changed their language.
    Host_->RedrawPanels();
}

// ---------------------------------------------------------------- what the host shows

void TFormGame::ShowPicture(TGamePicture picture, const QImage& image) {
    // Every picture kind sets label, so the switch never leaves it null.
    QLabel* label = nullptr;
    switch (picture) {
        case TGamePicture::Score:
            label = imageScore;
            break;
        case TGamePicture::Elements:
            label = imageElements;
            break;
        case TGamePicture::Bombs:
            label = imageBombs;
            // The bomb strip takes the image's logical size, its pixel size divided by its device
            // pixel ratio: a 64×32 image at ratio 2 gives a 32×16 label.
            label->resize(image.deviceIndependentSize().toSize());
            break;
        case TGamePicture::Bonus:
            label = imageBonus;
            break;
        case TGamePicture::ProgressBar:
            label = imageTemp;
            break;
        case TGamePicture::PausePanel:
            label = imageBG1;
            break;
    }
    label->setPixmap(QPixmap::fromImage(image));
}

void TFormGame::ShowSideText(TSideText text, const QString& value) {
    // Any kind other than Level and LineLength goes to the element count.
    QLabel* label = text == TSideText::Level        ? lab_Level
                    : text == TSideText::LineLength ? lab_LenLine
                                                    : labElementCount;
    label->setText(value);
    label->adjustSize();
}

void TFormGame::ShowBonus(bool shown) {
    imageBonus->setVisible(shown);
}

void TFormGame::AlignSidePanel() {
    // After texts change, the three captions are refitted and the value widgets are placed 4 or 5
    // pixels to their right. For example, labBombs at 352 and 50 wide puts imageBombs at 406. The
    // element count follows the bonus picture.
    auto right = [](QWidget* w) { return w->x() + w->width(); };
    labLevel->adjustSize();
    labBombs->adjustSize();
    labBonus->adjustSize();
    lab_Level->move(right(labLevel) + 5, lab_Level->y());
    imageBombs->move(right(labBombs) + 4, imageBombs->y());
    imageBonus->move(right(labBonus) + 4, imageBonus->y());
    labElementCount->move(right(imageBonus) + 4, labElementCount->y());
}

void TFormGame::ShowPausePanel(bool shown) {
    Panel2->setVisible(shown);
    // The pause panel is raised because it shares Panel1 with the field view and must cover it.
    if (shown) Panel2->raise();
}

void TFormGame::ShowPauseChecked(bool paused) {
    // setChecked does not emit triggered, so this does not call back into SetPaused.
    mPause->setChecked(paused);
}

void TFormGame::ShowMenuStates(const TMenuStates& m) {
    mNewGame->setEnabled(m.NewGame);
    mSave->setEnabled(m.Save);
    mGameOver->setEnabled(m.GameOver);
    mMix->setEnabled(m.Mix);
    mMixSkin->setEnabled(m.MixSkin);
    mBuyBomb->setEnabled(m.BuyBomb);
}

void TFormGame::ShowSkinChecked(int index) {
    for (int i = 0; i < SkinCount; ++i)
        SkinItems[static_cast<std::size_t>(i)]->setChecked(i == index);
}

int TFormGame::BombStripRoom() const {
    // The room runs from the bomb picture's left edge to 10 pixels short of the client's right
    // edge.
    return ClientWidth - imageBombs->x() - 10;
}

QWidget* TFormGame::FieldPanel() {
    return Panel1;
}

// The new-game and options dialogs' words, without making those dialogs:
// the built-in text under every language applied so far.
QString TFormGame::StyleName(int style) const {
    static const std::pair<const char*, const char*> styles[3] = {
        {"ClassicalGame", "Классическая игра"},
        {"BigGame", "Большая игра"},
        {"ItsGame", "Своя игра"}};
    // Out-of-range styles are clamped to 0..2.
    const auto& [key, builtin] = styles[std::clamp(style, 0, 2)];
    return LanguageSoFar().Value(QStringLiteral("NewGameForm"), QLatin1String(key),
                                 QString::fromUtf8(builtin));
}

QString TFormGame::DirectionName(int direction) const {
    // The sides and "at random" are the new field's words once a language
    // has been applied; before, the list's own.
    static const std::pair<const char*, const char*> sides[6] = {{"Overhand", "Сверху"},
                                                                 {"FromBelow", "Снизу"},
                                                                 {"Left", "Слева"},
                                                                 {"Right", "Справа"},
                                                                 {"OnThisPlace", "На том же месте"},
                                                                 {"Random", "Случайным образом"}};
    const int i = std::clamp(direction, 0, 5);
    // Before any language has been applied, "at random" uses a shorter built-in word than the one
    // under the Random key.
    if (!LanguageApplied_ && i == 5) return QStringLiteral("Случайно");
    const auto& [key, builtin] = sides[i];
    return LanguageSoFar().Value(QStringLiteral("OptionsForm"), QLatin1String(key),
                                 QString::fromUtf8(builtin));
}

QString TFormGame::SkinName(int index) const {
    // An index out of range falls back to the current skin. The '&' mnemonic markers are stripped
    // from the menu text.
    if (index < 0 || index >= SkinCount) index = Host_->Skins().Index();
    return SkinItems[static_cast<std::size_t>(index)]->text().remove(QLatin1Char('&'));
}

void TFormGame::SetFullScreen(bool fullScreen) {
    if (fullScreen)
        EnterFullScreen();
    else
        LeaveFullScreen();
}

// ---------------------------------------------------------------- window events

void TFormGame::FadeIn() {
    // The fade-in lasts 120 ms from 1/8 opacity to full. The animation deletes itself when it
    // ends.
    if (!Host_->Settings().DefaultShowAlphaBlend) return;
    // Driven by the event loop, so the player can use the window at once.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setObjectName(QStringLiteral("FadeIn"));
    fade->setDuration(8 * 15);
    fade->setStartValue(1 / 8.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFormGame::FadeOut() {
    if (!Host_->Settings().DefaultShowAlphaBlend) return;
    // A fade-in still running is stopped so it does not fight the fade-out.
    if (auto* fadeIn = findChild<QPropertyAnimation*>(QStringLiteral("FadeIn"))) fadeIn->stop();
    // Eight blocking steps from 7/8 down to 0, 15 ms apart. User input is held back, but painting
    // continues.
    for (int i = 7; i >= 0; --i) {
        setWindowOpacity(i / 8.0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(15);
    }
}

bool TFormGame::event(QEvent* e) {
    // The fade-in runs only on the first activation; the flag is never cleared here.
    if (e->type() == QEvent::WindowActivate && !FirstActivationDone_) {
        FirstActivationDone_ = true;
        FadeIn();
    }
    return QMainWindow::event(e);
}

void TFormGame::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Alt+Enter toggles full screen. Auto-repeats are swallowed, so holding the keys switches only
    // once.
    if (enter && (e->modifiers() & Qt::AltModifier)) {
        // Held down, the keys switch once.
        if (!e->isAutoRepeat()) ToggleFullScreen();
        return;
    }
    // Shortcuts never match a lock key, so the menu's NumLock is handled here.
    if (e->key() == Qt::Key_Pause || (e->key() == Qt::Key_NumLock && !e->isAutoRepeat())) {
        // trigger flips the check mark and runs mPauseClick. When pausing is disabled, the key
        // does nothing.
        if (mPause->isEnabled()) mPause->trigger();
        return;
    }
    // Field keys are handled first. A plain Enter is then swallowed and never reaches the host or
    // the base class.
    if (FieldKey(e)) return;
    if (enter) return;
    Host_->KeyPressed(e->key());
    QMainWindow::keyPressEvent(e);
}

void TFormGame::closeEvent(QCloseEvent* e) {
    // During a running game the player is asked. Any answer but Yes keeps the window open and the
    // game running.
    if (Host_->Engine().State().GameRunning) {
        const int answer =
            Host_->ShowMessageBox(TMsgKind::Question,
                                  Host_
                                      ->Msg(QStringLiteral("FinishCurrentPlay"),
                                            QStringLiteral("Закончить текущую игру?"))
                                      .toStdString(),
                                  mbYes | mbNo);
        if (answer != mrYes) {
            e->ignore();
            return;
        }
    }
    // Otherwise the game is ended, even when none is running, before the window fades out and
    // closes.
    mGameOverClick();
    FadeOut();
    e->accept();
}

}  // namespace brikolo
