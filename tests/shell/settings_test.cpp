#include <gtest/gtest.h>

#include <QFile>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/inifile.h"
#include "shell/formgame.h"
#include "shell/formoptions.h"
#include "shell/settingsfile.h"

namespace brikolo {
namespace {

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
    TOneGame Custom{FinalThreshold, ndTop, 4, 3, -1};
    int Skin = 6;
    void Load(const QString& path) { LoadSettings(path, S, E, Custom, Skin); }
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
    EXPECT_EQ(l.Skin, 6);
    EXPECT_EQ(l.Custom.Kinds, 4);
    EXPECT_TRUE(l.E.DefaultChainReaction);
    EXPECT_FALSE(l.E.DefaultEasyGame);
}

TEST(SettingsFile, ValuesAreBroughtIntoTheirRanges) {
    TFiles f;
    f.Write(
        "[options]\r\nSaturationSkin=300\r\nSkin=16\r\nAmountCubs=40\r\nAmountLines=1\r\n"
        "StyleNewLine=9\r\nScrollDownCubs=16\r\nSound=0\r\nWhatMixToLines=abc\r\n"
        "[NewGame]\r\nTypeGame=7\r\n[NOTTOCHANGE]\r\nDefaultEasyGame=5\r\n");
    TLoaded l;
    l.Load(f.Path);
    EXPECT_EQ(l.S.SaturationSkin, 255);
    EXPECT_EQ(l.Skin, 6);  // no such set: the current one stays
    EXPECT_EQ(l.Custom.Kinds, 12);
    EXPECT_EQ(l.Custom.LineLength, 2);
    EXPECT_EQ(l.Custom.Direction, 5);
    EXPECT_EQ(l.S.Animation.ScrollDownCubs, 7);
    EXPECT_FALSE(l.S.Sound);
    EXPECT_EQ(l.E.WhatMixToLines, 8);  // not a number: the default
    EXPECT_EQ(l.E.TypeGame, 2);
    EXPECT_TRUE(l.E.DefaultEasyGame);  // any non-zero number
    f.Write("[Options]\nSaturationSkin=-5\nSkin=3\n");
    l.Load(f.Path);
    EXPECT_EQ(l.S.SaturationSkin, 0);
    EXPECT_EQ(l.Skin, 3);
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
        ASSERT_TRUE(SaveSettings(f.Path, l.S, l.E, l.Custom, 9, c.args));
        const platform::IniFile ini(f.Path);
        EXPECT_EQ(ini.containsSection(QStringLiteral("NotToChange")), c.written)
            << c.args.join(' ').toStdString();
        EXPECT_EQ(ini.intValue(QStringLiteral("Options"), QStringLiteral("Skin"), -1), 9);
        EXPECT_TRUE(ini.contains(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir")));
        TLoaded back;
        back.Load(f.Path);
        EXPECT_EQ(back.Skin, 9);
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
    a.S.Animation = {3, 4, 5, 1, 2, 6, 1};
    a.Custom = {FinalThreshold, ndRandom, 9, 7, -1};
    a.S.LastSaveDir = QStringLiteral("/tmp/Сохранения/");
    ASSERT_TRUE(SaveSettings(f.Path, a.S, a.E, a.Custom, 14, {}));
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
    EXPECT_EQ(b.Skin, 14);
    EXPECT_EQ(b.S.LastSaveDir, QStringLiteral("/tmp/Сохранения/"));
}

TEST(SettingsFile, AFolderWithANulIsNoFolder) {
    TFiles f;
    f.Write(QByteArray("[Dirs]\nLastSaveDir=/a\0b\nLastOpenDir=/home/x\n", 44));
    TLoaded l;
    l.S.LastSaveDir = QStringLiteral("/before/");
    l.Load(f.Path);
    EXPECT_EQ(l.S.LastSaveDir, QStringLiteral("/before/"));
    EXPECT_EQ(l.S.LastOpenDir, QStringLiteral("/home/x"));
    const QString again = f.Dir.filePath(QStringLiteral("again.ini"));
    ASSERT_TRUE(SaveSettings(again, l.S, l.E, l.Custom, l.Skin, {}));
    EXPECT_EQ(platform::IniFile(again).value(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir")),
              QStringLiteral("/before/"));
}

TEST(Placement, KeptInsideTheWorkArea) {
    const QRect area(0, 0, 1024, 740);
    const QSize size(300, 200);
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
    EXPECT_FALSE(form.ShowOptionsDialog(s, e, custom));
    EXPECT_EQ(s.SaturationSkin, 200);
    EXPECT_EQ(custom.Kinds, 4);
    QTimer::singleShot(0, &form, [&] {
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
    EXPECT_EQ(form.tbFallOutLinesScroll->maximum(), 7);
}

TEST(OptionsDialog, EmptySpinEditBecomesItsMinimum) {
    TFormOptions form;
    form.seCubs->setValue(7);
    form.seCubs->clear();
    form.seCubsExit(form.seCubs);
    EXPECT_EQ(form.seCubs->value(), 2);
}

TEST(OptionsCommand, FewerKindsEndTheCustomGame) {
    TFormGame form;
    form.Settings.DefaultShowAlphaBlend = false;
    form.Renderer.Sleep = [](int) {};
    form.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t, bool*) { return mrYes; };
    form.Engine.Options.TypeGame = gsCustom;
    form.Engine.Options.WhatShowNewField = 0;
    form.Engine.Tables.CustomLevels[0].Kinds = 6;
    form.Engine.StartNewGame();
    ASSERT_TRUE(form.Engine.State().GameRunning);
    QTimer::singleShot(0, &form, [&] {
        form.FormOptions->seCubs->setValue(8);
        form.FormOptions->accept();
    });
    form.mOptionsClick();
    EXPECT_TRUE(form.Engine.State().GameRunning);
    EXPECT_EQ(form.Engine.State().Kinds, 8);
    QTimer::singleShot(0, &form, [&] {
        form.FormOptions->seCubs->setValue(5);
        form.FormOptions->accept();
    });
    form.mOptionsClick();
    EXPECT_FALSE(form.Engine.State().GameRunning);
}

}  // namespace
}  // namespace brikolo
