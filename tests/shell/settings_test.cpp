/*
 * Checks how game settings are read from and written to the INI file, how the options dialog edits
 * them, and where saved window positions land. Loading goes through LoadSettings into a settings
 * struct, engine options and the custom game, with each value pulled into its range; SaveSettings
 * writes them back and reports a value it could not write. Whole-run tests build a game form with
 * the default services, move every window and let the destructors write one shared file, whose
 * bytes are compared exactly, both for a fresh file and for an older file in Windows-1251 with CR
 * LF line ends. The options-dialog tests drive the modal dialog from a zero-delay timer queued
 * before it opens.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "halloffame/gloryform.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/settingsfile.h"

namespace brikolo {
namespace {

// A temporary directory that is deleted with the struct; the file inside exists only once Write is
// called, so a bare TFiles stands for a missing file.
struct TFiles {
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("cubes.ini"));
    void Write(const QByteArray& text) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

struct TLoaded {
    TSettings S;
    TEngineOptions E;
    // The third and fourth values are Kinds and LineLength, as the round-trip test shows.
    TOneGame Custom{FinalThreshold, ndTop, 4, 3, -1};
    void Load(const QString& path) { LoadSettings(path, S, E, Custom); }
};

TEST(SettingsFile, MissingFileGivesTheDefaults) {
    TFiles f;
    TLoaded l;
    l.Load(f.Path);
    EXPECT_EQ(l.E.WhatShowNewField, 6);
    EXPECT_EQ(l.E.WhatMixToLines, 8);
    EXPECT_TRUE(l.E.AutomaticSearchSecondMove);
    EXPECT_TRUE(l.S.Sound);
    EXPECT_EQ(l.S.SaturationSkin, 200);
    EXPECT_EQ(l.S.Animation.DelayDecCubs, 2);
    EXPECT_EQ(l.S.Animation.ScrollDownCubs, 1);
    EXPECT_EQ(l.S.Skin, 6);
    EXPECT_EQ(l.Custom.Kinds, 4);
    EXPECT_TRUE(l.E.DefaultChainReaction);
    EXPECT_FALSE(l.E.DefaultEasyGame);
}

TEST(SettingsFile, ValuesAreBroughtIntoTheirRanges) {
    TFiles f;
    // Section names match whatever their letter case, and both CR LF and bare LF line ends are
    // read.
    f.Write(
        "[options]\r\nSaturationSkin=300\r\nSkin=16\r\nAmountCubs=40\r\nAmountLines=1\r\n"
        "StyleNewLine=9\r\nScrollDownCubs=16\r\nSound=0\r\nWhatMixToLines=abc\r\n"
        "[NewGame]\r\nTypeGame=7\r\n[NOTTOCHANGE]\r\nDefaultEasyGame=5\r\n");
    TLoaded l;
    l.Load(f.Path);
    // 300 is clamped to 255 and, below, -5 to 0; a skin number with no such set is ignored rather
    // than clamped.
    EXPECT_EQ(l.S.SaturationSkin, 255);
    EXPECT_EQ(l.S.Skin, 6);  // no such set: the current one stays
    EXPECT_EQ(l.Custom.Kinds, 12);
    EXPECT_EQ(l.Custom.LineLength, 2);
    EXPECT_EQ(l.Custom.Direction, 5);
    EXPECT_EQ(l.S.Animation.ScrollDownCubs, 7);
    EXPECT_FALSE(l.S.Sound);
    EXPECT_EQ(l.E.WhatMixToLines, 8);  // not a number: the default
    EXPECT_EQ(l.E.TypeGame, 2);
    EXPECT_TRUE(l.E.DefaultEasyGame);  // any non-zero number
    // The same TLoaded is loaded again, so the skin 3 shows that a valid number replaces the
    // earlier one.
    f.Write("[Options]\nSaturationSkin=-5\nSkin=3\n");
    l.Load(f.Path);
    EXPECT_EQ(l.S.SaturationSkin, 0);
    EXPECT_EQ(l.S.Skin, 3);
}

TEST(SettingsFile, HiddenSectionOnlyWithTheSwitch) {
    struct Case {
        QStringList args;
        bool written;
    } cases[] = {{{}, false},
                 {{"/SAVESECRETS"}, true},
                 {{"/savesecrets"}, true},
                 {{"/SaveSecrets", "x"}, true},
                 {{"x", "/SAVESECRETS"}, false}};
    for (const Case& c : cases) {
        TFiles f;
        TLoaded l;
        l.E.DefaultEasyGame = true;
        l.S.Skin = 9;
        ASSERT_TRUE(SaveSettings(f.Path, l.S, l.E, l.Custom, c.args));
        const platform::TIniFile ini(f.Path);
        EXPECT_EQ(ini.ContainsSection(QStringLiteral("NotToChange")), c.written)
            << c.args.join(' ').toStdString();
        EXPECT_EQ(ini.IntValue(QStringLiteral("Options"), QStringLiteral("Skin"), -1), 9);
        // The folder key is written even though the test never sets a folder.
        EXPECT_TRUE(ini.Contains(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir")));
        TLoaded back;
        back.Load(f.Path);
        EXPECT_EQ(back.S.Skin, 9);
        // Without the hidden section the engine default, false, is read back.
        EXPECT_EQ(back.E.DefaultEasyGame, c.written);
    }
}

TEST(SettingsFile, RoundTripOfEveryValue) {
    TFiles f;
    TLoaded a;
    a.E.WhatShowNewField = 3;
    a.E.WhatMixToLines = 5;
    a.E.AutomaticSearchSecondMove = false;
    a.E.TypeGame = 1;
    a.S.FullScreenMode = true;
    a.S.ShowGameMsg = false;
    a.S.AnimationScore = false;
    a.S.SaturationSkin = 77;
    // The checked values 4, 2 and 6 are the second, fifth and sixth of this list.
    a.S.Animation = {3, 4, 5, 1, 2, 6, 1};
    a.Custom = {FinalThreshold, ndRandom, 9, 7, -1};
    // A non-ASCII folder name must survive the write and the read.
    a.S.LastSaveDir = QStringLiteral("/tmp/Сохранения/");
    a.S.Skin = 14;
    ASSERT_TRUE(SaveSettings(f.Path, a.S, a.E, a.Custom, {}));
    TLoaded b;
    b.Load(f.Path);
    EXPECT_EQ(b.E.WhatShowNewField, 3);
    EXPECT_EQ(b.E.WhatMixToLines, 5);
    EXPECT_FALSE(b.E.AutomaticSearchSecondMove);
    EXPECT_EQ(b.E.TypeGame, 1);
    EXPECT_TRUE(b.S.FullScreenMode);
    EXPECT_FALSE(b.S.ShowGameMsg);
    EXPECT_FALSE(b.S.AnimationScore);
    EXPECT_EQ(b.S.SaturationSkin, 77);
    EXPECT_EQ(b.S.Animation.ScrollChangeCubs, 4);
    EXPECT_EQ(b.S.Animation.DelayDownCubs, 2);
    EXPECT_EQ(b.S.Animation.ScrollDownCubs, 6);
    EXPECT_EQ(b.S.Animation.AppearanceNewCube, 1);
    EXPECT_EQ(b.Custom.Kinds, 9);
    EXPECT_EQ(b.Custom.LineLength, 7);
    EXPECT_EQ(b.Custom.Direction, ndRandom);
    EXPECT_EQ(b.S.Skin, 14);
    EXPECT_EQ(b.S.LastSaveDir, QStringLiteral("/tmp/Сохранения/"));
}

TEST(SettingsFile, AFolderWithANulIsNoFolder) {
    TFiles f;
    // The length is given because the text holds a NUL; built from a plain C string it would end
    // at the NUL. The count is 7 + 14 + 1 + 2 + 20 = 44.
    f.Write(QByteArray("[Dirs]\nLastSaveDir=/a\0b\nLastOpenDir=/home/x\n", 44));
    TLoaded l;
    l.S.LastSaveDir = QStringLiteral("/before/");
    l.Load(f.Path);
    // The rejected value leaves the earlier folder in place, and that folder is what the next save
    // writes.
    EXPECT_EQ(l.S.LastSaveDir, QStringLiteral("/before/"));
    EXPECT_EQ(l.S.LastOpenDir, QStringLiteral("/home/x"));
    const QString again = f.Dir.filePath(QStringLiteral("again.ini"));
    ASSERT_TRUE(SaveSettings(again, l.S, l.E, l.Custom, {}));
    EXPECT_EQ(
        platform::TIniFile(again).Value(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir")),
        QStringLiteral("/before/"));
}

TEST(Placement, KeptInsideTheWorkArea) {
    const QRect area(0, 0, 1024, 740);
    const QSize size(300, 200);
    // Out past the right, left or bottom, the position is pulled to the edge: 1024-300 = 724 and
    // 740-200 = 540.
    EXPECT_EQ(PlacementInWorkArea({5000, 100}, size, area), QPoint(1024 - 300, 100));
    EXPECT_EQ(PlacementInWorkArea({-500, 100}, size, area), QPoint(0, 100));
    EXPECT_EQ(PlacementInWorkArea({100, 9000}, size, area), QPoint(100, 740 - 200));
    EXPECT_EQ(PlacementInWorkArea({900, 700}, size, area), QPoint(900, 700));  // sticks out: stays
}

TEST(OptionsDialog, CancelKeepsOkStores) {
    TFormOptions form;
    TSettings s;
    TEngineOptions e;
    TOneGame custom{FinalThreshold, ndTop, 4, 3, -1};
    QTimer::singleShot(0, &form, [&] {
        form.tbSaturation->setValue(10);
        form.seCubs->setValue(9);
        form.reject();
    });
    // Cancelling returns false and leaves the structs untouched.
    EXPECT_FALSE(form.ShowOptionsDialog(s, e, custom));
    EXPECT_EQ(s.SaturationSkin, 200);
    EXPECT_EQ(custom.Kinds, 4);
    QTimer::singleShot(0, &form, [&] {
        // Each show fills the controls from the structs again, so the values typed before the
        // cancel are gone.
        EXPECT_EQ(form.tbSaturation->value(), 200);  // the old values again
        form.tbSaturation->setValue(10);
        form.seCubs->setValue(9);
        form.tbFallOutLinesScroll->setValue(7);
        form.accept();
    });
    EXPECT_TRUE(form.ShowOptionsDialog(s, e, custom));
    EXPECT_EQ(s.SaturationSkin, 10);
    EXPECT_EQ(custom.Kinds, 9);
    EXPECT_EQ(s.Animation.ScrollDownCubs, 7);
    // The scroll slider's top matches the limit of 7 that loading clamps ScrollDownCubs to.
    EXPECT_EQ(form.tbFallOutLinesScroll->maximum(), 7);
}

TEST(OptionsDialog, EverySliderShowsItsValueBesideIt) {
    TFormOptions form;
    TSettings s;
    s.SaturationSkin = 130;
    s.Animation.DelayDecCubs = 3;
    TEngineOptions e;
    TOneGame custom{FinalThreshold, ndTop, 4, 3, -1};
    form.FillFrom(s, e, custom);
    form.show();
    const auto sliders = form.findChildren<QSlider*>();
    ASSERT_EQ(sliders.size(), 7);
    for (QSlider* slider : sliders) {
        // Each slider's value label is found by the slider's object name with Value appended.
        auto* shown = form.findChild<QLabel*>(slider->objectName() + QStringLiteral("Value"));
        ASSERT_TRUE(shown) << slider->objectName().toStdString();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->text(), QString::number(slider->value()));
        // Beside the slider, on its line.
        const QRect a = slider->geometry(), b = shown->geometry();
        EXPECT_EQ(shown->parentWidget(), slider->parentWidget());
        EXPECT_GE(b.left(), a.right());
        // The two rectangles overlap vertically, so the label sits on the slider's row.
        EXPECT_TRUE(b.top() < a.bottom() && a.top() < b.bottom());
        for (int value :
             {slider->minimum(), slider->maximum(), (slider->minimum() + slider->maximum()) / 2}) {
            slider->setValue(value);
            EXPECT_EQ(shown->text(), QString::number(value)) << slider->objectName().toStdString();
        }
    }
}

TEST(OptionsDialog, EmptySpinEditBecomesItsMinimum) {
    TFormOptions form;
    form.seCubs->setValue(7);
    form.seCubs->clear();
    // The exit handler is called directly, as leaving the field would; an empty field becomes the
    // minimum, 2.
    form.seCubsExit(form.seCubs);
    EXPECT_EQ(form.seCubs->value(), 2);
}

TEST(OptionsCommand, FewerKindsEndTheCustomGame) {
    TGameServices services = DefaultGameServices();
    services.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t, bool*) { return mrYes; };
    TFormGame form(services);
    form.Host().Settings().DefaultShowAlphaBlend = false;
    form.Host().Renderer().Sleep = [](int) {};
    // A custom game with 6 kinds is started; the options dialog then changes the custom kinds.
    form.Host().Engine().Options.TypeGame = gsCustom;
    form.Host().Engine().Options.WhatShowNewField = 0;
    form.Host().Engine().Tables.CustomLevels[0].Kinds = 6;
    form.Host().Engine().StartNewGame();
    ASSERT_TRUE(form.Host().Engine().State().GameRunning);
    QTimer::singleShot(0, &form, [&] {
        form.OptionsDialog().seCubs->setValue(8);
        form.OptionsDialog().accept();
    });
    form.mOptionsClick();
    // Raising the kinds to 8 keeps the game and gives it 8 kinds.
    EXPECT_TRUE(form.Host().Engine().State().GameRunning);
    EXPECT_EQ(form.Host().Engine().State().Kinds, 8);
    QTimer::singleShot(0, &form, [&] {
        form.OptionsDialog().seCubs->setValue(5);
        form.OptionsDialog().accept();
    });
    form.mOptionsClick();
    // Lowering to 5 ends the game; the confirmation is accepted because every question is answered
    // Yes.
    EXPECT_FALSE(form.Host().Engine().State().GameRunning);
}

}  // namespace
}  // namespace brikolo

namespace brikolo {
namespace {

// The settings file a whole run leaves behind, byte for byte: the order of
// its sections and keys is what players' files already hold, so a changed
// order would rewrite every player's file.
struct TWholeRun {
    // The file lives in the game folder named by the environment, and every form built with the
    // default services writes there.
    QString Dir = qEnvironmentVariable("BRIKOLO_GAME_DIR");
    QString Ini = Dir + QStringLiteral("/shell_tests.ini");

    // A run of the game that opens each window, moves it to its own place
    // and ends.
    void Run() {
        // The form and its dialogs are built and positioned; on leaving the scope the destructors
        // write the settings file.
        TFormGame form;
        form.move(11, 22);
        int n = 1;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 &form.OptionsDialog(), &form.NewGameDialog(), &form.LanguageDialog(),
                 &form.PlayerDialog(), &form.HallOfFame(), &form.AboutBox()}) {
            // Window n goes to 100n, 10n, so each section's numbers show which window wrote it.
            w->move(100 * n, 10 * n);
            ++n;
        }
    }
    QByteArray Bytes() const {
        QFile f(Ini);
        // An unreadable or missing file gives empty bytes, which no expectation matches.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(SettingsFile, AFirstRunWritesEverySectionInItsPlace) {
    TWholeRun r;
    // Removed first so the run starts with no file.
    QFile::remove(r.Ini);
    r.Run();
    // A section the file did not have is added after a blank line.
    const QString expected = QStringLiteral(
                                 "[FormGame]\nLeft=11\nTop=22\n\n"
                                 "[FormOptions]\nLeft=100\nTop=10\n\n"
                                 "[FormNewGame]\nLeft=200\nTop=20\n\n"
                                 "[FormLanguage]\nLeft=300\nTop=30\n\n"
                                 "[LanguageForm]\nLanguageFile=english.lng\n\n"
                                 "[Player]\nPicture=0\nName=\n\n"
                                 "[FormPlayer]\nLeft=400\nTop=40\n\n"
                                 "[FormGlory]\nLeft=500\nTop=50\n\n"
                                 "[FormAbout]\nLeft=600\nTop=60\n\n"
                                 "[AboutForm]\nTimerInterval=100\n\n"
                                 "[Options]\nWhatShowNewField=6\nAppearanceNewCube=0\n"
                                 "WhatMixToLines=8\nFullScreenMode=0\n"
                                 "AutomaticSearchSecondMove=1\nSound=1\nShowGameMsg=1\n"
                                 "AnimationScore=1\nSaturationSkin=200\nDelayChangeCubs=1\n"
                                 "ScrollChangeCubs=0\nDelayDecCubs=2\nScrollDecCubs=0\n"
                                 "DelayDownCubs=0\nScrollDownCubs=1\nAmountCubs=4\n"
                                 "AmountLines=3\nStyleNewLine=0\nSkin=6\nWindowSize=0\n\n"
                                 "[NewGame]\nTypeGame=0\n\n"
                                 "[Dirs]\nLastSaveDir=%1/Save/\nLastOpenDir=%1/Save/\n")
                                 .arg(r.Dir);
    EXPECT_EQ(QString::fromUtf8(r.Bytes()).toStdString(), expected.toStdString());
}

TEST(SettingsFile, AnEarlierFileKeepsItsOrderItsLineEndsAndWhatTheGameDoesNotKnow) {
    TWholeRun r;
    QByteArray before;
    // Windows-1251, CR LF, sections in another order and letter case, keys
    // and comments the game does not know.
    ASSERT_TRUE(platform::EncodeCp1251(
        QStringLiteral("; заметка игрока\r\n[options]\r\nSound=0\r\nMine=свой\r\n"
                       "Skin=3\r\n\r\n[Player]\r\nName=Игрок\r\n[FORMGAME]\r\nTop=5\r\n"
                       "[Other]\r\nKey=1\r\n"),
        before));
    {
        QFile f(r.Ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
    }
    r.Run();
    QByteArray expected;
    // Known sections keep their place, letter case and unknown keys; missing keys are appended at
    // the end of their section, so Sound and Skin are not repeated and FORMGAME gets Top 22 and
    // then Left 11. New sections follow the last old one after a blank line.
    ASSERT_TRUE(platform::EncodeCp1251(
        QStringLiteral("; заметка игрока\r\n[options]\r\nSound=0\r\nMine=свой\r\n"
                       "Skin=3\r\nWhatShowNewField=6\r\nAppearanceNewCube=0\r\n"
                       "WhatMixToLines=8\r\nFullScreenMode=0\r\nAutomaticSearchSecondMove=1\r\n"
                       "ShowGameMsg=1\r\nAnimationScore=1\r\nSaturationSkin=200\r\n"
                       "DelayChangeCubs=1\r\nScrollChangeCubs=0\r\nDelayDecCubs=2\r\n"
                       "ScrollDecCubs=0\r\nDelayDownCubs=0\r\nScrollDownCubs=1\r\n"
                       "AmountCubs=4\r\nAmountLines=3\r\nStyleNewLine=0\r\nWindowSize=0\r\n\r\n"
                       "[Player]\r\nName=Игрок\r\nPicture=0\r\n[FORMGAME]\r\nTop=22\r\nLeft=11\r\n"
                       "[Other]\r\nKey=1\r\n\r\n"
                       "[FormOptions]\r\nLeft=100\r\nTop=10\r\n\r\n"
                       "[FormNewGame]\r\nLeft=200\r\nTop=20\r\n\r\n"
                       "[FormLanguage]\r\nLeft=300\r\nTop=30\r\n\r\n"
                       "[LanguageForm]\r\nLanguageFile=english.lng\r\n\r\n"
                       "[FormPlayer]\r\nLeft=400\r\nTop=40\r\n\r\n"
                       "[FormGlory]\r\nLeft=500\r\nTop=50\r\n\r\n"
                       "[FormAbout]\r\nLeft=600\r\nTop=60\r\n\r\n"
                       "[AboutForm]\r\nTimerInterval=100\r\n\r\n"
                       "[NewGame]\r\nTypeGame=0\r\n\r\n"
                       "[Dirs]\r\nLastSaveDir=%1/Save/\r\nLastOpenDir=%1/Save/\r\n")
            .arg(r.Dir),
        expected));
    // The decoded comparison gives a readable difference on failure; the byte comparison then
    // checks the encoding and line ends too.
    EXPECT_EQ(platform::DecodeCp1251(r.Bytes()).toStdString(),
              platform::DecodeCp1251(expected).toStdString());
    EXPECT_EQ(r.Bytes(), expected);
}

// A folder name may hold a line break; the settings file cannot. What can
// be written is, and the player hears that the file is not whole.
TEST(SettingsFile, AValueTheFileCannotHoldFailsTheWriteAndTheRestIsWritten) {
    TFiles f;
    TLoaded l;
    l.S.Sound = false;
    l.S.LastSaveDir = QStringLiteral("/home/p/two\nlines/");
    l.S.LastOpenDir = QStringLiteral("/home/p/games/");
    // The save reports failure, but every key it could write is in the file.
    EXPECT_FALSE(SaveSettings(f.Path, l.S, l.E, l.Custom, {}));
    TLoaded back;
    back.S.LastSaveDir = QStringLiteral("/default/");
    back.Load(f.Path);
    EXPECT_FALSE(back.S.Sound);
    EXPECT_EQ(back.S.LastOpenDir, QStringLiteral("/home/p/games/"));
    // The unwritable folder never reached the file, so the loaded value keeps what was there
    // before.
    EXPECT_EQ(back.S.LastSaveDir, QStringLiteral("/default/"));
}

TEST(SettingsFile, AWindowWhoseSettingsCannotBeWrittenSaysSo) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("shell_tests.ini"));
    std::vector<std::pair<TMsgKind, QString>> boxes;
    TGameServices services = DefaultGameServices();
    // The settings file goes into the temporary folder, and every message box is recorded instead
    // of shown.
    services.GameDir = dir.path() + QLatin1Char('/');
    services.BoxAnswer = [&boxes](TMsgKind kind, const QString& text, std::uint8_t, bool*) {
        boxes.emplace_back(kind, text);
        return mrOk;
    };
    {
        // The form writes its settings when it is destroyed at the end of this scope; the folder
        // with a line break makes that write fail.
        TFormGame form(services);
        form.Host().Settings().Sound = false;
        form.Host().Settings().LastSaveDir = dir.filePath(QStringLiteral("two\nlines/"));
    }
    const std::vector<std::pair<TMsgKind, QString>> expected = {
        {TMsgKind::Error, QStringLiteral("Ошибка записи файла shell_tests.ini.")}};
    // Exactly one box, of the error kind, with the text shown here, is raised for the failed
    // write.
    EXPECT_EQ(boxes, expected);
    QFile written(ini);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("Sound=0"));
    // The folder with the line break is left out while the sound setting is still written.
    EXPECT_FALSE(bytes.contains("two"));

    // A file that can be written says nothing.
    boxes.clear();
    { TFormGame form(services); }
    // The second form loads and saves the file with no folder holding a line break, so no box
    // appears.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace brikolo
