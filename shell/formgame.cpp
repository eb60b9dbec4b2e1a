#include "formgame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "formlanguage.h"
#include "formmsgbox.h"
#include "formnewgame.h"
#include "formoptions.h"
#include "halloffame/gloryform.h"
#include "halloffame/sendresults.h"
#include "platform/inifile.h"
#include "resources/gameresources.h"
#include "settingsfile.h"
#include "singleinstance.h"

namespace brikolo {

namespace {

// The client area, painted with the tiled background picture.
class TClient : public QWidget {
  public:
    TClient(const QImage& bg, QWidget* parent) : QWidget(parent), Bg_(bg) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (Bg_.isNull()) return;
        for (int y = 0; y < height(); y += Bg_.height())
            for (int x = 0; x < width(); x += Bg_.width()) p.drawImage(x, y, Bg_);
    }

  private:
    const QImage& Bg_;
};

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

QFrame* MakeBevel(QWidget* parent, int y) {
    auto* b = new QFrame(parent);
    b->setFrameShape(QFrame::HLine);
    b->setFrameShadow(QFrame::Sunken);
    b->setGeometry(352, y, 126, 2);
    return b;
}

QString FromStd(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TFormGame::TFormGame(const QStringList& args, QWidget* parent)
    : QMainWindow(parent),
      TRendererBoardView(Renderer),
      Sounds(Settings.Sound),
      Engine(*this, Sounds, *this, Random),
      Args_(args) {
    setObjectName(QStringLiteral("FormGame"));
    setWindowTitle(QStringLiteral("Brikolo"));
    Random.ReseedFromClock();
    Renderer.SetField(&Engine.Field());
    SkinSet.Random = [this](int bound) { return Random.Below(bound); };

    // 1. One running game. A game whose folder was moved (the tests run
    // many at once) is one of its own.
    QString instanceName = QStringLiteral("Brikolo");
    const QByteArray movedDir = qgetenv("BRIKOLO_GAME_DIR");
    if (!movedDir.isEmpty())
        instanceName +=
            QLatin1Char('-') +
            QString::fromLatin1(
                QCryptographicHash::hash(movedDir, QCryptographicHash::Sha1).toHex().left(12));
    Instance_ = new TSingleInstance(instanceName, this);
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

    // 2..7. Sizes, background, folders and files.
    WindowedClientSize = QSize(ClientWidth, ClientHeight);
    Background = GamePicture(QStringLiteral("BG"));
    // The game keeps its files beside itself; tests move that folder.
    const QString dirOverride = qEnvironmentVariable("BRIKOLO_GAME_DIR");
    ExeDir = (dirOverride.isEmpty() ? QCoreApplication::applicationDirPath() : dirOverride) +
             QLatin1Char('/');
    QDir().mkpath(ExeDir + QStringLiteral("Help"));
    QDir().mkpath(ExeDir + QStringLiteral("Save"));
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    HelpFile = ExeDir + QStringLiteral("Help/") + exe.completeBaseName() + QStringLiteral(".html");
    IniPath = ExeDir + exe.completeBaseName() + QStringLiteral(".ini");
    if (QFileInfo::exists(IniPath)) {
        QFile::setPermissions(IniPath, QFile::permissions(IniPath) | QFileDevice::WriteOwner);
    }
    Settings.LastSaveDir = Settings.LastOpenDir = ExeDir + QStringLiteral("Save/");

    CreateControls();
    CreateMenu();
    TPixelBuffer::SetScreenBpp(TPixelBuffer::BppForScreenDepth(Client->depth()));
    // 8..10. Tables, position, settings.
    Engine.Tables = BuildLevelTables();
    RestorePlacement(this, IniPath, QStringLiteral("FormGame"));
    LoadSettings(IniPath, Settings, Engine.Options, Engine.Tables.CustomLevels[0], Settings.Skin);
    {
        const platform::IniFile ini(IniPath);
        PlayerPicture = std::clamp(
            ini.intValue(QStringLiteral("Player"), QStringLiteral("Picture"), 0), 0, 199);
        PlayerName = ini.value(QStringLiteral("Player"), QStringLiteral("Name"));
    }
    RestorePlacement(FormOptions, IniPath, QStringLiteral("FormOptions"));
    RestorePlacement(FormNewGame, IniPath, QStringLiteral("FormNewGame"));
    CreateAboutAndHelp();
    SkinSet.RandomSequence = Settings.DefaultRandomSequenceCubes;
    SkinSet.Saturation = Settings.SaturationSkin;
    Renderer.Settings = Settings.Animation;
    UpdateMenuStates();

    // 12, 13. Buffers and the presentation.
    Renderer.CellBuffer().SetSize(32, 32);
    Renderer.SpareCellBuffer().SetSize(32, 32);
    ClearGameMessages();
    imageTemp->setVisible(Settings.DefaultShowTempo);
    Renderer.ClearFieldImage();
    SizeBombStrip();
    ElementsImage.fill(SidePanelTransparent);
    ShowPicture(imageElements, ElementsImage);
    BonusImage.fill(Qt::white);
    imageBonus->hide();
    ClearSidePanelTexts();
    SetSkin(Settings.Skin);
    // Marked once the set is loaded: the check mark follows the saved skin.
    CheckSkinMenu();
    PrepareScoreDisplay();
    Engine.ResetScore();
    DrawProgressBar();
    DrawPausePanel();

    // The language dialog comes last: it applies the chosen language.
    QDir().mkpath(LanguageDir());
    FormLanguage->LanguageDir = LanguageDir();
    RestorePlacement(FormLanguage, IniPath, QStringLiteral("FormLanguage"));
    FormLanguage->LanguageFile = ReadLanguageChoice(IniPath);
    if (!FormLanguage->LanguageFile.isEmpty())
        LoadLanguage(LanguageDir() + FormLanguage->LanguageFile);
    // 14.
    if (Settings.FullScreenMode) EnterFullScreen();
}

TFormGame::~TFormGame() {
    // The engine may still hold a move on the stack of a nested event loop
    // when the window goes; nothing is drawn after this point.
    Renderer.OnRefresh = nullptr;
    if (StartedAlone_) {
        SavePlacement(this, IniPath, QStringLiteral("FormGame"));
        SavePlacement(FormOptions, IniPath, QStringLiteral("FormOptions"));
        SavePlacement(FormNewGame, IniPath, QStringLiteral("FormNewGame"));
        SavePlacement(FormLanguage, IniPath, QStringLiteral("FormLanguage"));
        WriteLanguageChoice(IniPath, FormLanguage->LanguageFile);
        platform::IniFile ini(IniPath);
        ini.setInt(QStringLiteral("Player"), QStringLiteral("Picture"), PlayerPicture);
        ini.setValue(QStringLiteral("Player"), QStringLiteral("Name"), PlayerName);
        ini.save();
        FormPlayer->SaveWindowPlacement();
        FormGlory->SaveWindowPlacement();
        FormGlory->SaveResultsFile();
        // Hidden from the boss, the sound is off only for the while.
        if (HiddenFromBoss_) Settings.Sound = SoundBeforeBoss_;
        SaveAboutAndHelp(true);
        SaveSettings(IniPath, Settings, Engine.Options, Engine.Tables.CustomLevels[0],
                     SkinSet.Index(), Args_);
    }
    SaveAboutAndHelp(false);
    Messages.reset();
}

void TFormGame::CreateControls() {
    Client = new TClient(Background, this);
    Client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(Client);

    imageTemp = new QLabel(Client);
    imageTemp->setObjectName(QStringLiteral("imageTemp"));
    imageTemp->setGeometry(4, 16, 8, 329);
    TempImage = QImage(8, 329, QImage::Format_RGB32);

    Panel1 = new QFrame(Client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(16, 16, 329, 329);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(3);
    Panel1->setAutoFillBackground(true);
    imageGame = new TFieldView(Renderer, Panel1);
    imageGame->setObjectName(QStringLiteral("imageGame"));
    imageGame->move(4, 4);
    imageGame->Attach();
    connect(imageGame, &TFieldView::MouseDown, this,
            [this](Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers) {
                FieldMouse(b, x, y, true);
            });
    connect(imageGame, &TFieldView::MouseUp, this,
            [this](Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers) {
                FieldMouse(b, x, y, false);
            });

    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(24, 24, 281, 281);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(3);
    imageBG1 = new TClickLabel(Panel2);
    imageBG1->setObjectName(QStringLiteral("imageBG1"));
    imageBG1->setGeometry(3, 3, 275, 275);
    imageBG1->OnPress = [this](QMouseEvent*) { imageBG1Click(); };
    PauseImage = QImage(275, 275, QImage::Format_RGB32);
    Panel2->hide();

    Messages = std::make_unique<TGameMessages>(Panel1, QPoint(4, 4));
    Messages->OnFieldMouse = [this](QMouseEvent* e, QPoint p, bool press) {
        FieldMouse(e->button(), p.x(), p.y(), press);
    };

    labScore = MakeLabel(Client, "labScore", QStringLiteral("Очки:"), 352, 12);
    imageScore = new TClickLabel(Client);
    imageScore->setObjectName(QStringLiteral("imageScore"));
    imageScore->setGeometry(352, 30, 126, 22);
    imageScore->OnPress = [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton) return;
        const auto m = e->modifiers();
        Engine.imageScoreMouseDown(m & Qt::ShiftModifier, m & Qt::ControlModifier,
                                   m & Qt::AltModifier);
    };
    ScoreImage = QImage(126, 22, QImage::Format_RGB32);
    MakeBevel(Client, 58);
    labLevel = MakeLabel(Client, "labLevel", QStringLiteral("Уровень:"), 352, 66);
    lab_Level = MakeLabel(Client, "lab_Level", QString(), 420, 66);
    labGameElement = MakeLabel(Client, "labGameElement", QStringLiteral("Элементы:"), 352, 86);
    imageElements = new QLabel(Client);
    imageElements->setObjectName(QStringLiteral("imageElements"));
    imageElements->setGeometry(352, 104, 128, 96);
    ElementsImage = QImage(128, 96, QImage::Format_ARGB32);
    MakeBevel(Client, 204);
    labLenLine = MakeLabel(Client, "labLenLine", QStringLiteral("Длина линии:"), 352, 212);
    lab_LenLine = MakeLabel(Client, "lab_LenLine", QString(), 352, 230);
    MakeBevel(Client, 252);
    labBombs = MakeLabel(Client, "labBombs", QStringLiteral("Бомбы:"), 352, 262);
    imageBombs = new QLabel(Client);
    imageBombs->setObjectName(QStringLiteral("imageBombs"));
    imageBombs->setGeometry(400, 262, 16, 16);
    MakeBevel(Client, 286);
    labBonus = MakeLabel(Client, "labBonus", QStringLiteral("Бонус:"), 352, 304);
    imageBonus = new QLabel(Client);
    imageBonus->setObjectName(QStringLiteral("imageBonus"));
    imageBonus->setGeometry(400, 296, 32, 32);
    BonusImage = QImage(32, 32, QImage::Format_ARGB32);
    labElementCount = MakeLabel(Client, "labElementCount", QString(), 436, 304);
    AlignSidePanel();

    Dynamite = GamePicture(QStringLiteral("DYNAMITE"));
    timerScore = new QTimer(this);
    timerScore->setInterval(10);
    connect(timerScore, &QTimer::timeout, this, [this] { timerScoreTimer(); });
    timerMsg = new QTimer(this);
    timerMsg->setInterval(50);
    connect(timerMsg, &QTimer::timeout, this, [this] { timerMsgTimer(); });

    FormMsgBox = new TFormMsgBox(Background, this);
    FormNewGame = new TFormNewGame(this);
    FormOptions = new TFormOptions(this);
    TGloryHooks hooks;
    hooks.HelpFileExists = [this] { return QFileInfo::exists(HelpFile); };
    hooks.RestorePlacement = [this](QWidget& w, const char* section) {
        RestorePlacement(&w, IniPath, QLatin1String(section));
    };
    hooks.SavePlacement = [this](QWidget& w, const char* section) {
        SavePlacement(&w, IniPath, QLatin1String(section));
    };
    hooks.SendResults = [this] {
        TSendTargets t;
        t.Folder = ExeDir;
        t.ResultsInfoUrl = Endpoints.ResultsInfoUrl;
        t.MailServer = Endpoints.MailServer;
        t.SupportAddress = Endpoints.SupportAddress;
        t.SenderAddress = SenderFor(FormGlory->Results(), QString());
        t.Subject = windowTitle();
        t.Agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        SendResults(FormGlory->ResultsFile(), *this, t);
    };
    FormPlayer = new TFormPlayer(*this, ExeDir + QStringLiteral("players.dat"), hooks, this);
    FormGlory = new TFormGlory(*this, ExeDir, hooks, this);
    FormLanguage = new TFormLanguage(this);
    FormLanguage->VersionText = VersionString();
    FormLanguage->HelpExists = [this] { return QFileInfo::exists(HelpFile); };
    FormLanguage->OnHelp = [this](const char* topic) { ShowHelpTopic(topic); };
    FormLanguage->OnLoadLanguage = [this](const QString& path) { LoadLanguage(path); };
    FormOptions->HelpExists = [this] { return QFileInfo::exists(HelpFile); };
    for (TFadingDialog* d :
         {static_cast<TFadingDialog*>(FormMsgBox), static_cast<TFadingDialog*>(FormNewGame),
          static_cast<TFadingDialog*>(FormOptions)})
        d->AlphaBlend = &Settings.DefaultShowAlphaBlend;
    FormLanguage->AlphaBlend = &Settings.DefaultShowAlphaBlend;
    FormOptions->OnHelp = [this](const char* topic) { ShowHelpTopic(topic); };
    FormNewGame->HelpExists = [this] { return QFileInfo::exists(HelpFile); };

    // Single border: the window keeps the size of its client and menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void TFormGame::CreateMenu() {
    auto item = [this](QMenu* menu, const char* name, const char* caption, QKeySequence key,
                       auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mGame = menuBar()->addMenu(QStringLiteral("Игра"));
    mGame->setObjectName(QStringLiteral("mGame"));
    mNewGame = item(mGame, "mNewGame", "Новая игра", QKeySequence(Qt::Key_F2),
                    [this] { mNewGameClick(); });
    mSave = item(mGame, "mSave", "Сохранить игру", QKeySequence(Qt::SHIFT | Qt::Key_F12),
                 [this] { mSaveClick(); });
    mLoad =
        item(mGame, "mLoad", "Загрузить игру", QKeySequence(Qt::Key_F3), [this] { mLoadClick(); });
    mGame->addSeparator();
    mCubes = mGame->addMenu(QStringLiteral("Кубики"));
    mCubes->setObjectName(QStringLiteral("mCubes"));
    for (int i = 0; i < SkinCount; ++i) {
        QAction* a = mCubes->addAction(FromStd(Skins[static_cast<std::size_t>(i)].Caption));
        a->setObjectName(FromStd(Skins[static_cast<std::size_t>(i)].MenuItem));
        a->setCheckable(true);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { mClassicalClick(i); });
        SkinItems[static_cast<std::size_t>(i)] = a;
    }
    mGlory = item(mGame, "mGlory", "Зал славы", {}, [this] { mGloryClick(); });
    mGame->addSeparator();
    mGameOver = item(mGame, "mGameOver", "Закончить игру", {}, [this] { mGameOverClick(); });
    mGame->addSeparator();
    mPause = mGame->addAction(QStringLiteral("Пауза"));
    mPause->setObjectName(QStringLiteral("mPause"));
    mPause->setCheckable(true);
    mPause->setShortcut(QKeySequence(Qt::Key_NumLock));
    connect(mPause, &QAction::triggered, this, [this] { mPauseClick(); });
    mGame->addSeparator();
    mQuit =
        item(mGame, "mQuit", "Выход", QKeySequence(Qt::ALT | Qt::Key_X), [this] { mQuitClick(); });

    mService = menuBar()->addMenu(QStringLiteral("Сервис"));
    mService->setObjectName(QStringLiteral("mService"));
    mMix = item(mService, "mMix", "Перемешать игровое поле", {}, [this] { mMixClick(); });
    mService->addSeparator();
    mBossGoes = item(mService, "mBossGoes", "Босс идет...", QKeySequence(Qt::Key_Escape),
                     [this] { mBossGoesClick(); });
    mService->addSeparator();
    mMixSkin = item(mService, "mMixSkin", "Перемешать цвета", {}, [this] { mMixSkinClick(); });
    mBuyBomb = item(mService, "mBuyBomb", "Купить бомбу", {}, [this] { mBuyBombClick(); });
    mService->addSeparator();
    mOptions = item(mService, "mOptions", "Настройка", QKeySequence(Qt::Key_F9),
                    [this] { mOptionsClick(); });
    mLanguage = item(mService, "mLanguage", "Язык", {}, [this] { mLanguageClick(); });
    mLanguage->setIcon(QIcon(QPixmap::fromImage(GamePicture(QStringLiteral("BM_MENU_RUS")))));

    N4 = menuBar()->addMenu(QStringLiteral("?"));
    N4->setObjectName(QStringLiteral("N4"));
    mHelp = item(N4, "mHelp", "Помощь", QKeySequence(Qt::Key_F1), [this] { mHelpClick(); });
    N4->addSeparator();
    mMySite = item(N4, "mMySite", "Посетить сайт", {}, [this] { mMySiteClick(); });
    N4->addSeparator();
    mAbout = item(N4, "mAbout", "Немного о программе...", {}, [this] { mAboutClick(); });
}

// ---------------------------------------------------------------- texts

QString TFormGame::Msg(const QString& key, const QString& builtin) const {
    return LanguageTexts.value(QStringLiteral("Messages/") + key, builtin);
}

std::string TFormGame::Text(std::string_view key, std::string_view builtin) {
    return Msg(FromStd(key), FromStd(builtin)).toStdString();
}

// ---------------------------------------------------------------- message box

int TFormGame::AskWithReminder(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                               bool& reminder) {
    return ShowBox(kind, text, buttons, &reminder);
}

int TFormGame::ShowMessageBox(TMsgKind kind, const std::string& text, std::uint8_t buttons) {
    return ShowBox(kind, text, buttons, nullptr);
}

int TFormGame::ShowBox(TMsgKind kind, const std::string& text, std::uint8_t buttons,
                       bool* reminder) {
    const QString message = QString::fromStdString(text);
    if (BoxAnswer) return BoxAnswer(kind, message, buttons, reminder);
    FormMsgBox->DefaultMsgShadow = Settings.DefaultMsgShadow;
    FormMsgBox->DefaultShowAlphaBlend = Settings.DefaultShowAlphaBlend;
    FormMsgBox->SoundOn = Settings.Sound;
    return reminder ? FormMsgBox->AskWithReminder(kind, message, buttons, *reminder)
                    : FormMsgBox->ShowMessageBox(kind, message, buttons);
}

// ---------------------------------------------------------------- pause and menus

bool TFormGame::IsPaused() const {
    return mPause->isChecked();
}

void TFormGame::PauseGame() {
    mPause->setChecked(true);
    mPauseClick();
}

void TFormGame::ResumeGame() {
    mPause->setChecked(false);
    mPauseClick();
}

bool TFormGame::ApplyPause(bool paused) {
    const bool was = IsPaused();
    if (paused)
        PauseGame();
    else
        ResumeGame();
    return was;
}

void TFormGame::mPauseClick() {
    UpdateMenuStates();
    DrawProgressBar();
    DrawPausePanel();
}

void TFormGame::UpdateMenuStates() {
    const bool field = Engine.Field().Exists();
    const bool paused = IsPaused();
    mNewGame->setEnabled(!paused);
    mSave->setEnabled(field);
    mGameOver->setEnabled(field);
    mMix->setEnabled(!paused && field);
    mMixSkin->setEnabled(field && Settings.DefaultRandomSequenceCubes);
    mBuyBomb->setEnabled(field);
}

void TFormGame::AlignSidePanel() {
    auto right = [](QWidget* w) { return w->x() + w->width(); };
    labLevel->adjustSize();
    labBombs->adjustSize();
    labBonus->adjustSize();
    lab_Level->move(right(labLevel) + 5, lab_Level->y());
    imageBombs->move(right(labBombs) + 4, imageBombs->y());
    imageBonus->move(right(labBonus) + 4, imageBonus->y());
    labElementCount->move(right(imageBonus) + 4, labElementCount->y());
}

void TFormGame::ClearSidePanelTexts() {
    lab_LenLine->clear();
    lab_Level->clear();
    labElementCount->clear();
    imageBonus->hide();
    AlignSidePanel();
}

void TFormGame::SizeBombStrip() {
    const int room = ClientWidth - imageBombs->x() - 10;
    BombCapacityValue = BombCapacity(room);
    imageBombs->resize(16 * BombCapacityValue, 16);
    BombsImage = QImage(16 * BombCapacityValue, 16, QImage::Format_RGB32);
    BombsImage.fill(Qt::white);
    ShowPicture(imageBombs, BombsImage);
}

// ---------------------------------------------------------------- commands

bool TFormGame::EndRunningGame() {
    if (!Engine.State().GameRunning || DontAskEndGame) return true;
    const int answer = AskWithReminder(
        TMsgKind::Question,
        Msg(QStringLiteral("FinishCurrentPlay"), QStringLiteral("Закончить текущую игру?"))
            .toStdString(),
        mbYes | mbNo, DontAskEndGame);
    // Only No keeps the game; the close box of the question counts as consent.
    if (answer == mrNo) return false;
    mGameOverClick();
    return true;
}

void TFormGame::mNewGameClick() {
    if (!EndRunningGame()) return;
    if (FormNewGame->ShowNewGameDialog(Engine.Options.TypeGame) != QDialog::Accepted) return;
    if (Engine.State().GameRunning) Engine.EndGame();
    Engine.StartNewGame();
}

void TFormGame::mGameOverClick() {
    Engine.AddScore(0);
    if (!Engine.State().GameRunning) return;
    const TFinishedGame game{Engine.State().Style, Engine.GetScore(), Engine.State().Level,
                             Engine.CheatUsed()};
    OfferResult(*FormPlayer, *FormGlory, game, PlayerPicture, PlayerName);
    // The dialogs let events through; the game may have ended meanwhile.
    if (Engine.State().GameRunning) Engine.EndGame();
}

void TFormGame::mGloryClick() {
    FormGlory->ShowHallOfFame(Engine.Options.TypeGame);
}

void TFormGame::mSaveClick() {
    if (!Engine.Field().Exists() || Engine.MoveInProgress()) return;
    QString file;
    if (FileAnswer) {
        file = FileAnswer(true, Settings.LastSaveDir);
    } else {
        const auto [title, filter] = GameFileDialogTexts(true);
        QFileDialog dialog(this, title, Settings.LastSaveDir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sav"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().first();
    }
    if (file.isEmpty()) return;
    if (QFileInfo::exists(file) && !DontAskOverwrite) {
        const QString text = Msg(QStringLiteral("FileAlreadyExists"),
                                 QStringLiteral("Файл ### уже существует. Заменить его?"))
                                 .replace(QStringLiteral("###"), QFileInfo(file).fileName());
        if (AskWithReminder(TMsgKind::Warning, text.toStdString(), mbYes | mbNo,
                            DontAskOverwrite) != mrYes)
            return;
    }
    Engine.SaveGame(QFile::encodeName(file).toStdString());
    Settings.LastSaveDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
}

std::pair<QString, QString> TFormGame::GameFileDialogTexts(bool save) const {
    const QString key =
        save ? QStringLiteral("Dialogs/SaveGame") : QStringLiteral("Dialogs/OpenGame");
    return {LanguageTexts.value(
                key, save ? QStringLiteral("Сохранение игры") : QStringLiteral("Загрузка игры")),
            DialogFilter(LanguageTexts.value(key + QStringLiteral("Filter"),
                                             QStringLiteral("Файлы с игрой|*.sav")))};
}

void TFormGame::mLoadClick() {
    if (!EndRunningGame()) return;
    const auto [title, filter] = GameFileDialogTexts(false);
    const QString file =
        FileAnswer ? FileAnswer(false, Settings.LastOpenDir)
                   : QFileDialog::getOpenFileName(this, title, Settings.LastOpenDir, filter,
                                                  nullptr, QFileDialog::DontResolveSymlinks);
    if (file.isEmpty()) return;
    if (Engine.State().GameRunning) Engine.EndGame();
    Engine.LoadGame(QFile::encodeName(file).toStdString());
    Settings.LastOpenDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
}

void TFormGame::mQuitClick() {
    close();
}

void TFormGame::mLanguageClick() {
    FormLanguage->ShowLanguageDialog();
    DrawProgressBar();
    DrawPausePanel();
}

void TFormGame::mOptionsClick() {
    TOneGame& custom = Engine.Tables.CustomLevels[0];
    const int kindsBefore = custom.Kinds, linesBefore = custom.LineLength;
    const bool fullScreenBefore = Settings.FullScreenMode;
    if (!FormOptions->ShowOptionsDialog(Settings, Engine.Options, custom)) return;
    Renderer.Settings = Settings.Animation;
    Engine.ApplyCustomSettings(kindsBefore, linesBefore);
    SkinSet.ReapplySkin(Settings.SaturationSkin, Renderer.SkinStrip());
    if (Engine.State().GameRunning) {
        RefreshSidePanel();
        ApplyGameTimers();
        DrawScore();
        ClearGameMessages();
    }
    DrawField();
    if (Settings.FullScreenMode != fullScreenBefore) {
        if (Settings.FullScreenMode)
            EnterFullScreen();
        else
            LeaveFullScreen();
    }
}

void TFormGame::mMixClick() {
    Engine.mMixClick();
}

void TFormGame::mBuyBombClick() {
    Engine.mBuyBombClick();
}

void TFormGame::mClassicalClick(int tag) {
    if (tag == SkinSet.Index()) {
        CheckSkinMenu();
        return;
    }
    SetSkin(tag);
    CheckSkinMenu();
    if (!Engine.State().GameRunning) return;
    RefreshSidePanel();
    Renderer.DrawField();
    // Cells taking part in a move are drawn by the move; a zoom put on them
    // now would stay behind when it ends.
    if (Engine.Field().FirstX != 0 && !Engine.MoveInProgress())
        Renderer.AnimateSelect(Engine.Field().FirstX, Engine.Field().FirstY);
    Renderer.Refresh();
    ApplyPause(IsPaused());
}

void TFormGame::mMixSkinClick() {
    SetSkin(SkinSet.Index());
    RefreshSidePanel();
    DrawField();
}

void TFormGame::FieldMouse(Qt::MouseButton button, int x, int y, bool press) {
    const TMouseButton b = button == Qt::LeftButton    ? TMouseButton::Left
                           : button == Qt::RightButton ? TMouseButton::Right
                                                       : TMouseButton::Middle;
    if (press)
        Engine.imageGameMouseDown(b, x, y);
    else
        Engine.imageGameMouseUp(b);
}

// ---------------------------------------------------------------- skins and side panel

void TFormGame::SetSkin(int index) {
    SkinSet.RandomSequence = Settings.DefaultRandomSequenceCubes;
    SkinSet.SetSkin(index, Renderer.SkinStrip());
    Settings.Skin = SkinSet.Index();
}

void TFormGame::CheckSkinMenu() {
    for (int i = 0; i < SkinCount; ++i)
        SkinItems[static_cast<std::size_t>(i)]->setChecked(i == SkinSet.Index());
}

QString TFormGame::SkinCaption(int index) const {
    if (index < 0 || index >= SkinCount) index = SkinSet.Index();
    return SkinItems[static_cast<std::size_t>(index)]->text().remove(QLatin1Char('&'));
}

void TFormGame::ShowPicture(QLabel* label, const QImage& image) {
    label->setPixmap(QPixmap::fromImage(image));
}

void TFormGame::DrawElements() {
    brikolo::DrawElements(ElementsImage, Renderer.SkinStrip(), Engine.State().Kinds);
    // The transparent colour shows the background through.
    ShowPicture(imageElements, KeyedOut(ElementsImage, SidePanelTransparent));
}

void TFormGame::DrawBombs() {
    brikolo::DrawBombs(BombsImage, Dynamite, Engine.State().Bombs, BombCapacityValue);
    ShowPicture(imageBombs, BombsImage);
}

void TFormGame::DrawBonus() {
    const auto step = Engine.CurrentBonusStep();
    if (!step) return;
    DrawBonusImage(BonusImage, Renderer.SkinStrip(), step->Kind);
    ShowPicture(imageBonus, KeyedOut(BonusImage, SidePanelTransparent));
    labElementCount->setText(step->Count >= 0 ? QStringLiteral("x%1").arg(step->Count) : QString());
    labElementCount->adjustSize();
    imageBonus->show();
}

void TFormGame::ClearBonus() {
    BonusImage.fill(Qt::white);
    imageBonus->hide();
    labElementCount->clear();
}

void TFormGame::UpdateLabels() {
    const int n = Engine.State().LineLength;
    lab_LenLine->setText(QStringLiteral("%1 %2").arg(n).arg(
        CubeWord(n, Msg(QStringLiteral("OneCube"), QStringLiteral("кубик")),
                 Msg(QStringLiteral("TwoCubs"), QStringLiteral("кубика")),
                 Msg(QStringLiteral("FiveCubs"), QStringLiteral("кубиков")))));
    lab_LenLine->adjustSize();
    lab_Level->setText(QString::number(Engine.State().Level + 1));
    lab_Level->adjustSize();
}

void TFormGame::RefreshSidePanel() {
    DrawElements();
    UpdateLabels();
    DrawBombs();
    DrawBonus();
    update();
}

void TFormGame::PrepareScoreDisplay() {
    ScoreDisplay.Prepare(GamePicture(QStringLiteral("DIGITAL")));
    DrawScore();
}

void TFormGame::DrawScore() {
    ScoreDisplay.DrawScore(Engine.ScoreDigits(), ScoreImage);
    ShowPicture(imageScore, ScoreImage);
}

void TFormGame::ScoreChanged() {
    if (!Settings.AnimationScore) DrawScore();
    DrawProgressBar();
}

void TFormGame::timerScoreTimer() {
    if (ScoreDisplay.Tick(Engine.ScoreDigits(), ScoreImage)) ShowPicture(imageScore, ScoreImage);
}

void TFormGame::StartGameTimers() {
    ScoreDisplay.ResetRolling();
    ApplyGameTimers();
}

void TFormGame::ApplyGameTimers() {
    if (Settings.AnimationScore)
        timerScore->start();
    else
        timerScore->stop();
    if (Settings.ShowGameMsg)
        timerMsg->start();
    else
        timerMsg->stop();
}

void TFormGame::StopGameTimers() {
    timerScore->stop();
    timerMsg->stop();
}

void TFormGame::DrawProgressBar() {
    if (!Settings.DefaultShowTempo) return;
    long long task = 0, missing = 0;
    if (Engine.State().GameRunning) {
        task = Engine.State().Threshold;
        missing = Engine.PointsToNextLevel();
    }
    brikolo::DrawProgressBar(TempImage, task, missing);
    // White is the bar's transparent colour.
    ShowPicture(imageTemp, KeyedOut(TempImage, qRgb(255, 255, 255)));
}

void TFormGame::DrawPausePanel() {
    DrawProgressBar();
    Panel2->setVisible(IsPaused());
    TPausePanelTexts t;
    t.Title = Msg(QStringLiteral("GamePause"), t.Title);
    t.GameLevel = Msg(QStringLiteral("GameLevel"), t.GameLevel);
    t.Task = Msg(QStringLiteral("Task"), t.Task);
    t.Take = Msg(QStringLiteral("Take"), t.Take);
    t.LeftTake = Msg(QStringLiteral("LeftTake"), t.LeftTake);
    t.Scores = Msg(QStringLiteral("Scores"), t.Scores);
    t.Facilities = Msg(QStringLiteral("Facilities"), t.Facilities);
    t.AmountElement = Msg(QStringLiteral("AmountElement"), t.AmountElement);
    t.LengthCutLines = Msg(QStringLiteral("LengthCutLines"), t.LengthCutLines);
    t.Direction = Msg(QStringLiteral("DirectionOfTheAppearanceNewElements"), t.Direction);
    t.Cubes = Msg(QStringLiteral("Vavev"), t.Cubes);
    t.Bonus = Msg(QStringLiteral("Bonus"), t.Bonus);
    TPausePanelData d;
    d.Running = Engine.State().GameRunning;
    if (d.Running) {
        const TLevelTask task = Engine.LevelTask();
        t.StyleName = FormNewGame->Items[std::min<int>(task.Style, 2)]->text();
        t.DirectionName = FormOptions->cbStyleNewLines->itemText(std::min<int>(task.Direction, 5));
        t.SkinName = SkinCaption(task.CubeSet);
        d.LevelShown = task.LevelShown;
        d.Task = task.Threshold;
        d.Missing = task.PointsLeft;
        d.Kinds = task.Kinds;
        d.LineLength = task.LineLength;
        if (task.LevelBonus) d.LevelBonus = *task.LevelBonus;
    }
    brikolo::DrawPausePanel(PauseImage, Background, t, d);
    ShowPicture(imageBG1, PauseImage);
    if (IsPaused()) Panel2->raise();
}

void TFormGame::ShowGameMessage(int px, int py, const std::string& text, std::uint32_t colour) {
    if (!Settings.ShowGameMsg) return;
    Messages->Show(px, py, QString::fromStdString(text), FromBgr(colour));
}

void TFormGame::timerMsgTimer() {
    Messages->Tick();
}

void TFormGame::ClearGameMessages() {
    if (Messages) Messages->Clear();
}

// ---------------------------------------------------------------- window events

void TFormGame::FadeIn() {
    if (!Settings.DefaultShowAlphaBlend) return;
    for (int i = 1; i <= 8; ++i) {
        setWindowOpacity(i / 8.0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(15);
    }
    setWindowOpacity(1.0);
}

void TFormGame::FadeOut() {
    if (!Settings.DefaultShowAlphaBlend) return;
    for (int i = 7; i >= 0; --i) {
        setWindowOpacity(i / 8.0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(15);
    }
}

bool TFormGame::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !FirstActivationDone) {
        FirstActivationDone = true;
        FadeIn();
    }
    return QMainWindow::event(e);
}

void TFormGame::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::AltModifier)) {
        // Held down, the keys switch once.
        if (!e->isAutoRepeat()) ToggleFullScreen();
        return;
    }
    if (e->key() == Qt::Key_Pause) {
        mPause->trigger();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    Engine.OnKeyCode(e->key());
    QMainWindow::keyPressEvent(e);
}

void TFormGame::closeEvent(QCloseEvent* e) {
    if (Engine.State().GameRunning) {
        const int answer = ShowMessageBox(
            TMsgKind::Question,
            Msg(QStringLiteral("FinishCurrentPlay"), QStringLiteral("Закончить текущую игру?"))
                .toStdString(),
            mbYes | mbNo);
        if (answer != mrYes) {
            e->ignore();
            return;
        }
    }
    mGameOverClick();
    FadeOut();
    e->accept();
}

}  // namespace brikolo
