// The dialogs are made when first used. Each must behave as when every window
// was made at start: the same place, the same texts after any run of
// languages, the results loaded at start and written at the end, and the
// same settings file after a run that opens none of them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "halloffame/gloryform.h"
#include "shell/formabout.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/helpviewer.h"
#include "tests/shell/formparts.h"

namespace brikolo {
namespace {

using testing_support::Action;

// A game folder of its own, with a language folder and a settings file.
struct TFolder {
    QTemporaryDir Dir;
    QString Ini() const { return Dir.filePath(QStringLiteral("shell_tests.ini")); }
    QString Language(const QString& name) const {
        return Dir.filePath(QStringLiteral("Language/") + name);
    }

    TFolder() { QDir(Dir.path()).mkpath(QStringLiteral("Language")); }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray Read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    TGameServices Services(bool answerBoxes = true) const {
        TGameServices s = DefaultGameServices();
        s.GameDir = Dir.path() + QLatin1Char('/');
        s.OpenUrl = [](const QUrl&) {};
        if (answerBoxes)
            s.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t b, bool*) {
                return (b & mbYes) ? mrYes : mrOk;
            };
        return s;
    }
};

// The windows the main window has made, by name.
QStringList MadeWindows(const TFormGame& form) {
    QStringList names;
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow()) names << w->objectName();
    names.sort();
    return names;
}

// Every window the game has besides the main one, made now, as every
// window once was at start.
void MakeAll(TFormGame& form) {
    form.MsgBox();
    form.NewGameDialog();
    form.OptionsDialog();
    form.LanguageDialog();
    form.PlayerDialog();
    form.HallOfFame();
    form.AboutBox();
    form.HelpViewer();
}

// Every text a player can read in a window: titles, labels, buttons and
// their hints, group captions, list items, page captions.
QStringList TextsOf(const QWidget& window) {
    QStringList out{window.objectName() + QStringLiteral(" title ") + window.windowTitle()};
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QString at = window.objectName() + QLatin1Char(' ') +
                           QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ');
        if (auto* l = qobject_cast<const QLabel*>(w)) out << at + l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            out << at + b->text() + QLatin1Char('|') + b->toolTip();
        if (auto* g = qobject_cast<const QGroupBox*>(w)) out << at + g->title();
        if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << at + c->itemText(i);
        if (auto* t = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) out << at + t->tabText(i);
    }
    return out;
}

QStringList AllTexts(TFormGame& form) {
    QStringList out;
    for (QWidget* w : std::initializer_list<QWidget*>{
             &form.MsgBox(), &form.NewGameDialog(), &form.OptionsDialog(), &form.LanguageDialog(),
             &form.PlayerDialog(), &form.HallOfFame(), &form.AboutBox(), form.HelpViewer()})
        out << TextsOf(*w);
    const TFormMsgBox& box = form.MsgBox();
    for (const QString& caption : box.KindCaptions) out << QStringLiteral("kind ") + caption;
    out << box.OkCaption << box.CancelCaption << box.HelpCaption << box.YesCaption << box.NoCaption;
    return out;
}

// ---------------------------------------------------------------- made on first use

TEST(LazyWindows, NoneIsMadeAtStartNorByAGameInPlay) {
    TFolder folder;
    TFormGame form(folder.Services());
    EXPECT_EQ(MadeWindows(form), QStringList());
    // A custom game coming in at random: the pause panel names the style and
    // the side without the dialogs that list them.
    form.Host().Settings().DefaultShowAlphaBlend = false;
    form.Host().Renderer().Sleep = [](int) {};
    form.Host().Engine().Options.TypeGame = gsCustom;
    form.Host().Engine().Options.WhatShowNewField = 0;
    form.Host().Engine().Tables.CustomLevels[0].Direction = ndRandom;
    form.Host().Engine().StartNewGame();
    ASSERT_TRUE(form.Host().Engine().State().GameRunning);
    form.mPauseClick();
    EXPECT_EQ(MadeWindows(form), QStringList());
}

// Closes the modal window that the next command opens.
void CloseWhenShown() {
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
}

TEST(LazyWindows, EachCommandMakesItsOwnWindowOnce) {
    struct TCase {
        const char* Command;
        QString Made;
    };
    const TCase cases[] = {
        {"mNewGame", QStringLiteral("FormNewGame")},   {"mOptions", QStringLiteral("FormOptions")},
        {"mLanguage", QStringLiteral("FormLanguage")}, {"mGlory", QStringLiteral("FormGlory")},
        {"mAbout", QStringLiteral("FormAbout")},       {"mHelp", QStringLiteral("HelpViewer")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        TFolder folder;
        TFormGame form(folder.Services());
        form.Host().Settings().DefaultShowAlphaBlend = false;
        for (int round = 0; round < 2; ++round) {
            CloseWhenShown();
            Action(form, c.Command).trigger();
            EXPECT_EQ(MadeWindows(form), QStringList{c.Made});
            if (auto* help = form.findChild<QWidget*>(QStringLiteral("HelpViewer"))) help->close();
        }
    }
}

TEST(LazyWindows, TheMessageBoxIsMadeByTheFirstMessage) {
    TFolder folder;
    TFormGame form(folder.Services(false));
    form.Host().Settings().DefaultShowAlphaBlend = false;
    EXPECT_EQ(MadeWindows(form), QStringList());
    for (int round = 0; round < 2; ++round) {
        CloseWhenShown();
        // Closed with the close box: the message box answers 2.
        EXPECT_EQ(form.Host().ShowMessageBox(TMsgKind::Information, "text", mbOK), mrCancel);
        EXPECT_EQ(MadeWindows(form), QStringList{QStringLiteral("FormMsgBox")});
    }
}

// ---------------------------------------------------------------- placement

// A run that opens no dialog leaves the settings file as a run that made
// every window at start: a place on the screen is kept, a missing one is
// centred, one beyond the screen is pulled back.
TEST(LazyWindows, ARunThatOpensNoDialogLeavesTheSettingsFileAsBefore) {
    const QStringList dialogs = {QStringLiteral("FormOptions"),  QStringLiteral("FormNewGame"),
                                 QStringLiteral("FormLanguage"), QStringLiteral("FormPlayer"),
                                 QStringLiteral("FormGlory"),    QStringLiteral("FormAbout")};
    auto every = [&dialogs](const QString& lines) {
        QByteArray out = "[FormGame]\nLeft=30\nTop=40\n";
        for (const QString& d : dialogs) out += QStringLiteral("[%1]\n%2").arg(d, lines).toUtf8();
        return out;
    };
    struct TCase {
        const char* Name;
        QByteArray Before;  // empty: no file
    };
    const TCase cases[] = {
        {"no file", {}},
        {"every place on the screen", every(QStringLiteral("Left=40\nTop=50\n"))},
        {"places beyond the right and bottom", every(QStringLiteral("Left=5000\nTop=4000\n"))},
        {"places beyond the left and top", every(QStringLiteral("Left=-500\nTop=-300\n"))},
        {"only a top", every(QStringLiteral("Top=70\n"))},
        {"a place that is no number", every(QStringLiteral("Left=abc\nTop=12\n"))},
        {"some sections missing",
         "[FormOptions]\r\nLeft=1\r\nTop=2\r\n[FormAbout]\r\nLeft=300\r\nTop=3\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both runs in one folder, each from the same file.
        TFolder folder;
        auto start = [&] {
            QFile::remove(folder.Ini());
            if (!c.Before.isEmpty()) folder.Write(folder.Ini(), c.Before);
        };
        start();
        {
            TFormGame form(folder.Services());
            MakeAll(form);
        }
        const QByteArray eager = folder.Read(folder.Ini());
        start();
        {
            TFormGame form(folder.Services());
            EXPECT_EQ(MadeWindows(form), QStringList());
        }
        EXPECT_EQ(folder.Read(folder.Ini()).toStdString(), eager.toStdString());
    }
}

TEST(LazyWindows, AWindowNeverOpenedKeepsItsSectionAndOneOpenedTakesItsPlace) {
    TFolder folder;
    folder.Write(folder.Ini(),
                 "[FormOptions]\nLeft=41\nTop=51\n[FormGlory]\nLeft=42\nTop=52\n"
                 "[FormAbout]\nLeft=43\nTop=53\n");
    {
        TFormGame form(folder.Services());
        EXPECT_EQ(form.HallOfFame().pos(), QPoint(42, 52));
        form.HallOfFame().move(60, 70);
    }
    const QByteArray after = folder.Read(folder.Ini());
    EXPECT_TRUE(after.contains("[FormOptions]\nLeft=41\nTop=51\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("[FormGlory]\nLeft=60\nTop=70\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("[FormAbout]\nLeft=43\nTop=53\n")) << after.toStdString();
}

// ---------------------------------------------------------------- language

const char* const FullFile =
    "[Main]\nLanguage=Full\nCode=ENG\nThreeFirstLettersOfTheAlphabet=ABC\n"
    "[MainForm]\nCaption=Cubes\n"
    "[Buttons]\nOK=Okay\nCancel=Drop\nHelp=Aid\nYes=Yep\nNo=Nope\nSend=Post\nClear=Wipe\n"
    "[MsgForm]\nAnymoreRemind=Quiet\n"
    "[OptionsForm]\nCaption=Setup\nGroupGame=Play\nGroupStyleGame=Kind\nOverhand=From above\n"
    "FromBelow=From below\nRandom=Any way\nOnThisPlace=Same place\nSound=Noise\n"
    "[NewGameForm]\nCaption=New\nClassicalGame=Classic\nBigGame=Large\nItsGame=Own\n"
    "[NewPlayerForm]\nCaption=Who\nPalyerName=Name:\n"
    "[GloryForm]\nCaption=Fame\nHintSend=Post them\n"
    "[AboutForm]\nCaption=About it\nAuthor=Maker:\n"
    "[LanguageForm]\nCaption=Tongue\nTranslator=By:\n"
    "[Messages]\nInfo=Note\nQuest=Question\n";
// Lacks most keys: what it lacks keeps what the earlier file gave.
const char* const PartFile =
    "[Main]\nLanguage=Part\n"
    "[Buttons]\nCancel=Back\n"
    "[OptionsForm]\nOverhand=Down from the top\nImmediately=Now\n"
    "[NewGameForm]\nBigGame=Grand\n"
    "[Messages]\nQuest=Ask\n";

TEST(LazyWindows, TextsAfterAnyRunOfLanguagesAreTheOnesMadeAtStartWouldShow) {
    struct TCase {
        const char* Name;
        QStringList Files;  // an empty name: the hidden reset, no file
    };
    const QString full = QStringLiteral("full.lng"), part = QStringLiteral("part.lng");
    const TCase cases[] = {
        {"none", {}},
        {"one", {full}},
        {"one then a partial one", {full, part}},
        {"a partial one alone", {part}},
        {"one then the reset", {full, QString()}},
        {"partial, full, partial", {part, full, part}},
        {"a missing file", {QStringLiteral("gone.lng")}},
        {"many switches", {full, part, QString(), part, full, part, full, part}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFolder folder;
        folder.Write(folder.Language(full), FullFile);
        folder.Write(folder.Language(part), PartFile);
        // No language at start: the runs below apply theirs.
        folder.Write(folder.Ini(), "[LanguageForm]\nLanguageFile=\n");
        auto apply = [&](TFormGame& form) {
            for (const QString& f : c.Files)
                form.LoadLanguage(f.isEmpty() ? QString() : folder.Language(f));
        };
        QStringList eagerTexts, lazyTexts, names;
        {
            TFormGame form(folder.Services());
            MakeAll(form);
            apply(form);
            eagerTexts = AllTexts(form);
        }
        {
            TFormGame form(folder.Services());
            apply(form);
            for (int style = 0; style < 3; ++style) names << form.StyleName(style);
            for (int side = 0; side < 6; ++side) names << form.DirectionName(side);
            EXPECT_EQ(MadeWindows(form), QStringList());
            lazyTexts = AllTexts(form);
            // The words the pause panel uses are those the dialogs show.
            QStringList shown;
            for (QRadioButton* item : form.NewGameDialog().Items) shown << item->text();
            for (int side = 0; side < 6; ++side)
                shown << form.OptionsDialog().cbStyleNewLines->itemText(side);
            EXPECT_EQ(names, shown);
            // Texts follow a language applied after the windows are made.
            form.LoadLanguage(folder.Language(full));
            EXPECT_EQ(form.OptionsDialog().windowTitle(), QStringLiteral("Setup"));
            EXPECT_EQ(form.MsgBox().KindCaptions[0], QStringLiteral("Note"));
            EXPECT_EQ(form.StyleName(2), QStringLiteral("Own"));
        }
        EXPECT_EQ(lazyTexts, eagerTexts);
        ASSERT_FALSE(eagerTexts.isEmpty());
    }
}

// ---------------------------------------------------------------- results

TEST(LazyWindows, ResultsAreLoadedAtStartAndWrittenAtTheEndWithoutTheHallOfFame) {
    TFolder folder;
    const QString scores = folder.Dir.filePath(QStringLiteral("scores.dat"));
    {
        TResults r;
        r.InsertResult(0, 5000, 3, 7, "Ann", "hi", "a@b", "Town", false);
        ASSERT_TRUE(r.SaveResults(scores));
    }
    {
        TFormGame form(folder.Services());
        const TResultEntry& first = form.HallOfFameFile().Results().Table(0)[0];
        EXPECT_EQ(first.Name, "Ann");
        EXPECT_EQ(first.Score, 5000);
        form.HallOfFameFile().Results().InsertResult(1, 777, 2, 3, "Bob", "", "", "", false);
        EXPECT_EQ(MadeWindows(form), QStringList());
    }
    TResults back;
    back.LoadResults(scores);
    EXPECT_EQ(back.Table(0)[0].Name, "Ann");
    EXPECT_EQ(back.Table(1)[0].Name, "Bob");
    EXPECT_EQ(back.Table(1)[0].Score, 777);

    // The hall of fame, made later, shows the tables loaded at start.
    TFormGame form(folder.Services());
    form.HallOfFame().PrepareHallOfFame(1);
    EXPECT_EQ(form.HallOfFame().DrawnRows()[0].Name, QStringLiteral("Bob"));
}

}  // namespace
}  // namespace brikolo
