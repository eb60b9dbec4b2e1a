#include "language.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "formgame.h"
#include "formlanguage.h"
#include "formmsgbox.h"
#include "formnewgame.h"
#include "formoptions.h"
#include "halloffame/gloryform.h"
#include "resources/gameresources.h"

namespace brikolo {

platform::IniFile OpenLanguageFile(const QString& path) {
    platform::IniFile ini(path);
    if (ini.encoding() != platform::IniFile::Encoding::Utf8 &&
        ini.value(QStringLiteral("Main"), QStringLiteral("ThreeFirstLettersOfTheAlphabet")) ==
            QStringLiteral("ABC"))
        return platform::IniFile(path, platform::IniFile::Encoding::Windows1252);
    return ini;
}

TLanguageFlags ReadLanguageFlags(const platform::IniFile& ini) {
    const QString main = QStringLiteral("Main"),
                  key = QStringLiteral("ThreeFirstLettersOfTheAlphabet");
    TLanguageFlags f;
    f.CyrillicAlphabet = ini.value(main, key, QStringLiteral("АБВ")) == QStringLiteral("АБВ");
    f.LatinAlphabet = ini.value(main, key, QString()) == QStringLiteral("ABC");
    const QString code = ini.value(main, QStringLiteral("Code"));
    f.EnglishLanguage = f.LatinAlphabet && code == QStringLiteral("ENG");
    f.RussianLanguage = f.CyrillicAlphabet && code == QStringLiteral("RUS");
    f.UkrainianLanguage = f.CyrillicAlphabet && code == QStringLiteral("UKR");
    return f;
}

TEndpoints EndpointsFor(const TLanguageFlags& flags) {
    TEndpoints e;
    if (flags.EnglishLanguage) {
        e.SupportAddress = QStringLiteral("support@brikolo-game.example");
        e.MailServer = QStringLiteral("mail.brikolo-game.example");
        e.SiteAddress = QStringLiteral("www.brikolo-game.example");
        e.SitePage = QStringLiteral("http://www.brikolo-game.example/");
        e.ResultsInfoUrl = QStringLiteral("http://www.brikolo-game.example/vovuvizev.edi");
    } else {
        e.SupportAddress = QStringLiteral("support@brikolo.example");
        e.MailServer = QStringLiteral("mail.brikolo.example");
        e.SiteAddress = QStringLiteral("www.brikolo.example");
        e.SitePage = flags.UkrainianLanguage
                         ? QStringLiteral("http://www.brikolo.example/cubes/ukr/")
                         : QStringLiteral("http://www.brikolo.example/cubes/");
        e.ResultsInfoUrl = QStringLiteral("http://www.brikolo.example/cubes/vovuvizev.edi");
    }
    return e;
}

QString ReadLanguageChoice(const QString& settingsPath) {
    return platform::IniFile(settingsPath)
        .value(QStringLiteral("LanguageForm"), QStringLiteral("LanguageFile"),
               QStringLiteral("english.lng"));
}

bool WriteLanguageChoice(const QString& settingsPath, const QString& fileName) {
    platform::IniFile ini(settingsPath);
    ini.setValue(QStringLiteral("LanguageForm"), QStringLiteral("LanguageFile"), fileName);
    return ini.save();
}

QString DialogFilter(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 2) return text;
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(
            parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filters.join(QStringLiteral(";;"));
}

namespace {

// Reads every key with the text in place as its default.
struct TApplier {
    const platform::IniFile& Ini;
    QString Section;
    QString Get(const char* key, const QString& current) const {
        return Ini.value(Section, QLatin1String(key), current);
    }
    void Set(QAction* a, const char* key) const { a->setText(Get(key, a->text())); }
    void Set(QMenu* m, const char* key) const { m->setTitle(Get(key, m->title())); }
    void Set(QAbstractButton* b, const char* key) const { b->setText(Get(key, b->text())); }
    void Set(QLabel* l, const char* key) const { l->setText(Get(key, l->text())); }
    void Set(QGroupBox* g, const char* key) const { g->setTitle(Get(key, g->title())); }
    void Set(QWidget* w, const char* key) const { w->setWindowTitle(Get(key, w->windowTitle())); }
    void Item(QComboBox* c, int i, const char* key) const {
        c->setItemText(i, Get(key, c->itemText(i)));
    }
    void Text(QHash<QString, QString>& texts, const char* key, const QString& builtin) const {
        const QString id = Section + QLatin1Char('/') + QLatin1String(key);
        texts[id] = Get(key, texts.value(id, builtin));
    }
};

}  // namespace

void TFormGame::LoadLanguage(const QString& path) {
    // 1, 2. A path naming no file reads as a file without keys.
    const platform::IniFile ini =
        path.isEmpty() ? platform::IniFile(QString()) : OpenLanguageFile(path);
    LanguageFlags = ReadLanguageFlags(ini);
    Endpoints = EndpointsFor(LanguageFlags);
    // 3.
    mLanguage->setIcon(QIcon(QPixmap::fromImage(GamePicture(LanguageFlags.CyrillicAlphabet
                                                                ? QStringLiteral("BM_MENU_RUS")
                                                                : QStringLiteral("BM_MENU_LAT")))));
    // 4.
    const TApplier mainForm{ini, QStringLiteral("MainForm")};
    ProductName = mainForm.Get("Caption", ProductName);
    mainForm.Set(labScore, "Score");
    mainForm.Set(labLevel, "LevelGame");
    mainForm.Set(labGameElement, "ElementsGame");
    mainForm.Set(labLenLine, "LengthOfLine");
    mainForm.Set(labBombs, "Bombs");
    mainForm.Set(labBonus, "Bonus");
    // 5.
    const TApplier menu{ini, QStringLiteral("Menu")};
    menu.Set(mGame, "Game");
    menu.Set(mNewGame, "NewGame");
    menu.Set(mSave, "SaveGame");
    menu.Set(mLoad, "LoadGame");
    menu.Set(mCubes, "Vavev");
    menu.Set(mGlory, "Glory");
    menu.Set(mGameOver, "FinishGame");
    menu.Set(mPause, "Pause");
    menu.Set(mQuit, "Exit");
    menu.Set(mService, "Service");
    menu.Set(mMix, "MixFields");
    menu.Set(mBossGoes, "BossGoes");
    menu.Set(mMixSkin, "MixColors");
    menu.Set(mBuyBomb, "BuyBomb");
    menu.Set(mOptions, "AdjustingGame");
    menu.Set(mLanguage, "Language");
    menu.Set(N4, "QuestionMark");
    menu.Set(mHelp, "Help");
    menu.Set(mMySite, "OurSite");
    menu.Set(mAbout, "About");
    const TApplier skins{ini, QStringLiteral("Vavev")};
    for (int i = 0; i < SkinCount; ++i)
        SkinItems[static_cast<std::size_t>(i)]->setText(
            skins.Get(std::string(Skins[static_cast<std::size_t>(i)].Key).c_str(),
                      SkinItems[static_cast<std::size_t>(i)]->text()));
    // 6.
    const TApplier dialogs{ini, QStringLiteral("Dialogs")};
    const std::pair<const char*, QString> dialogTexts[] = {
        {"OpenGame", QStringLiteral("Загрузка игры")},
        {"OpenGameFilter", QStringLiteral("Файлы с игрой|*.sav")},
        {"SaveGame", QStringLiteral("Сохранение игры")},
        {"SaveGameFilter", QStringLiteral("Файлы с игрой|*.sav")}};
    for (const auto& [key, builtin] : dialogTexts) {
        const QString id = QStringLiteral("Dialogs/") + QLatin1String(key);
        LanguageTexts[id] = dialogs.Get(key, LanguageTexts.value(id, builtin));
    }
    // 7.
    const TApplier buttons{ini, QStringLiteral("Buttons")};
    FormMsgBox->OkCaption = buttons.Get("OK", FormMsgBox->OkCaption);
    FormMsgBox->CancelCaption = buttons.Get("Cancel", FormMsgBox->CancelCaption);
    FormMsgBox->HelpCaption = buttons.Get("Help", FormMsgBox->HelpCaption);
    FormMsgBox->YesCaption = buttons.Get("Yes", FormMsgBox->YesCaption);
    FormMsgBox->NoCaption = buttons.Get("No", FormMsgBox->NoCaption);
    TApplier{ini, QStringLiteral("MsgForm")}.Set(FormMsgBox->_labelCheckBox, "AnymoreRemind");
    FormMsgBox->_labelCheckBox->adjustSize();
    auto dialogButtons = [&](QPushButton* ok, QPushButton* cancel, QPushButton* help) {
        if (ok) ok->setText(FormMsgBox->OkCaption);
        if (cancel) cancel->setText(FormMsgBox->CancelCaption);
        if (help) help->setText(FormMsgBox->HelpCaption);
    };
    // 8.
    TFormOptions* o = FormOptions;
    const TApplier opt{ini, QStringLiteral("OptionsForm")};
    opt.Set(o, "Caption");
    o->PageControl->setTabText(0, opt.Get("GeneralPage", o->PageControl->tabText(0)));
    o->PageControl->setTabText(1, opt.Get("StyleGamePage", o->PageControl->tabText(1)));
    opt.Set(o->gbGame, "GroupGame");
    o->gbStyle->setTitle(o->gbGame->title());
    opt.Set(o->gbAnimation, "GroupAnimation");
    opt.Set(o->gbCustom, "GroupItsGame");
    opt.Set(o->labShowNewField, "ShowNewField");
    opt.Set(o->labShowPartNewCub, "ShowNewCub");
    opt.Set(o->labWhatMixField, "MixField");
    opt.Set(o->labSaturation, "SaturationCubs");
    const char* animation[6] = {"ChangeCubsDelay",  "ChangeCubsScroll", "DeleteCubsDelay",
                                "DeleteCubsScroll", "NewLineDelay",     "NewLineScroll"};
    for (int i = 0; i < 6; ++i) opt.Set(o->AnimationLabels[i], animation[i]);
    opt.Set(o->labCubs, "AmountCubs");
    opt.Set(o->labLines, "LenLine");
    opt.Set(o->labStyleNewLines, "DirectionNewLine");
    opt.Set(o->cbFullScreen, "FullScreenMode");
    opt.Set(o->cbAutoSearchMove, "AutomaticSearchMove");
    opt.Set(o->cbSound, "Sound");
    opt.Set(o->cbShowGameMsg, "ShowGameMessage");
    opt.Set(o->cbAnimateScore, "AnimationScore");
    const char* newField[7] = {"Immediately", "Increment", "Overhand", "FromBelow",
                               "Left",        "Right",     "Random"};
    for (int i = 0; i < 7; ++i) opt.Item(o->cbShowNewField, i, newField[i]);
    opt.Item(o->cbShowPartNewCub, 0, "Standard");
    opt.Item(o->cbShowPartNewCub, 1, "Non-standard");
    const char* mix[8] = {"OnlyVertical",     "OnlyHoriontal",       "FirstVertical",
                          "FirstHorizontal",  "DiagonalToRightDown", "DiagonalToRightUp",
                          "DiagonalToLeftUp", "DiagonalToLeftDown"};
    for (int i = 0; i < 8; ++i) opt.Item(o->cbWhatMixField, i, mix[i]);
    o->cbWhatMixField->setItemText(8, o->cbShowNewField->itemText(6));
    for (int i = 0; i < 4; ++i)
        o->cbStyleNewLines->setItemText(i, o->cbShowNewField->itemText(i + 2));
    opt.Item(o->cbStyleNewLines, 4, "OnThisPlace");
    o->cbStyleNewLines->setItemText(5, o->cbShowNewField->itemText(6));
    dialogButtons(o->butOk, o->butCancel, o->butHelp);
    // 9.
    const TApplier ng{ini, QStringLiteral("NewGameForm")};
    ng.Set(FormNewGame, "Caption");
    opt.Set(FormNewGame->rgStyle, "GroupStyleGame");
    ng.Set(FormNewGame->Items[0], "ClassicalGame");
    ng.Set(FormNewGame->Items[1], "BigGame");
    ng.Set(FormNewGame->Items[2], "ItsGame");
    dialogButtons(FormNewGame->butOk, FormNewGame->butCancel, FormNewGame->butHelp);
    // 10.
    const TApplier player{ini, QStringLiteral("NewPlayerForm")};
    player.Set(FormPlayer, "Caption");
    player.Set(FormPlayer->labPlayerName, "PalyerName");
    player.Set(FormPlayer->labMessage, "PlayerMsg");
    player.Set(FormPlayer->labLocate, "PlayerLocate");
    player.Set(FormPlayer->labEMail, "PlayerE-Mail");
    player.Set(FormPlayer->labEnterAllFields, "EnterAllFields");
    dialogButtons(FormPlayer->butOk, FormPlayer->butCancel, FormPlayer->butHelp);
    // 11.
    const TApplier glory{ini, QStringLiteral("GloryForm")};
    glory.Set(FormGlory, "Caption");
    dialogButtons(FormGlory->butOk, nullptr, FormGlory->butHelp);
    FormGlory->butSend->setText(buttons.Get("Send", FormGlory->butSend->text()));
    FormGlory->butClear->setText(buttons.Get("Clear", FormGlory->butClear->text()));
    FormGlory->butSend->setToolTip(glory.Get("HintSend", FormGlory->butSend->toolTip()));
    FormGlory->butClear->setToolTip(glory.Get("HintClear", FormGlory->butClear->toolTip()));
    for (int i = 0; i < 3; ++i) FormGlory->StyleButton(i)->setText(FormNewGame->Items[i]->text());
    // 12: the about and language dialogs.
    for (const auto& hook : LanguageHooks) hook(ini);
    const TApplier lang{ini, QStringLiteral("LanguageForm")};
    lang.Set(FormLanguage, "Caption");
    lang.Set(FormLanguage->labTranslator, "Translator");
    FormLanguage->labTranslator->adjustSize();
    dialogButtons(FormLanguage->butOk, FormLanguage->butCancel, FormLanguage->butHelp);
    // 13.
    const TApplier messages{ini, QStringLiteral("Messages")};
    for (const QString& key : ini.keys(QStringLiteral("Messages")))
        LanguageTexts[QStringLiteral("Messages/") + key] =
            ini.value(QStringLiteral("Messages"), key);
    FormMsgBox->KindCaptions[0] = Msg(QStringLiteral("Info"), FormMsgBox->KindCaptions[0]);
    FormMsgBox->KindCaptions[1] = Msg(QStringLiteral("Error"), FormMsgBox->KindCaptions[1]);
    FormMsgBox->KindCaptions[2] = Msg(QStringLiteral("Quest"), FormMsgBox->KindCaptions[2]);
    FormMsgBox->KindCaptions[3] = Msg(QStringLiteral("Warning"), FormMsgBox->KindCaptions[3]);
    // 14.
    ApplyLanguageToMainWindow();
}

void TFormGame::ApplyLanguageToMainWindow() {
    for (QLabel* l : {labScore, labLevel, labGameElement, labLenLine, labBombs, labBonus})
        l->adjustSize();
    AlignSidePanel();
    if (Engine.State().GameRunning) UpdateLabels();
    setWindowTitle(ProductName);
    DrawPausePanel();
}

}  // namespace brikolo
