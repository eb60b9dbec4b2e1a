/*
 * Checks how language files are read and applied. TLangDir writes files in a chosen code page into
 * a temporary folder, and OpenLanguageFile reads them back as sections and keys. ReadLanguageFlags
 * derives alphabet and language flags, which EndpointsFor turns into site and mail addresses.
 * ReadLanguageEntry and FlagPicture feed the language dialog, which reports a changed choice
 * through OnLoadLanguage. TFormGame::LoadLanguage spreads a file's texts over the main window and
 * its dialogs, keeping any text a file has no key for.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/codepage.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/formnewgame.h"
#include "shell/formoptions.h"
#include "shell/language.h"
#include "tests/shell/formparts.h"

namespace brikolo {
namespace {

using testing_support::Action;
using testing_support::Part;
using testing_support::SkinItems;

// Each instance owns its temporary folder, which goes away with it; an ASSERT_TRUE in these void
// members ends only that member, so a test continues after a failed write.
struct TLangDir {
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The text is encoded first and nothing is written if it cannot be expressed in the code page.
    void WriteCp1251(const QString& name, const QString& text) const {
        QByteArray bytes;
        ASSERT_TRUE(platform::EncodeCp1251(text, bytes));
        Write(name, bytes);
    }
    void WriteCp1252(const QString& name, const QString& text) const {
        QByteArray bytes;
        ASSERT_TRUE(platform::EncodeCp1252(text, bytes));
        Write(name, bytes);
    }
};

// ASCII with CRLF line ends; it has no key for the second skin item, so the LoadLanguage test sees
// that item keep its built-in text.
const char* const EnglishFile =
    "[Main]\r\nLanguage=English\r\nCode=ENG\r\nThreeFirstLettersOfTheAlphabet=ABC\r\n"
    "Version=1.23 compiling (004D)\r\nTranslation=A. Translator\r\n"
    "[MainForm]\r\nCaption=Brikolo game\r\nScore=Score:\r\n"
    "[Menu]\r\nGame=Game\r\nNewGame=New game\r\n"
    "[Vavev]\r\nClassical=Classic\r\n"
    "[Buttons]\r\nYes=Yes\r\nNo=No\r\n"
    "[OptionsForm]\r\nGroupGame=Game\r\nImmediately=At once\r\nRandom=At random\r\nOnThisPlace=In "
    "place\r\n"
    "[NewGameForm]\r\nClassicalGame=Classic game\r\n"
    "[Messages]\r\nFinishCurrentPlay=End the current game?\r\nQuest=Question\r\n";

TEST(LanguageFiles, FlagsFromTheAlphabetAndCode) {
    TLangDir d;
    d.Write("en.lng", EnglishFile);
    d.WriteCp1251("uk.lng",
                  QStringLiteral("[Main]\r\nThreeFirstLettersOfTheAlphabet=АБВ\r\nCode=UKR\r\n"));
    // Code=ENG alone is not enough: with no alphabet key this file is expected to be neither Latin
    // nor English.
    d.Write("none.lng", "[Main]\r\nCode=ENG\r\n");
    const TLanguageFlags en = ReadLanguageFlags(OpenLanguageFile(d.Path("en.lng")));
    EXPECT_TRUE(en.LatinAlphabet && en.EnglishLanguage);
    EXPECT_FALSE(en.CyrillicAlphabet);
    const TLanguageFlags uk = ReadLanguageFlags(OpenLanguageFile(d.Path("uk.lng")));
    EXPECT_TRUE(uk.CyrillicAlphabet && uk.UkrainianLanguage);
    EXPECT_FALSE(uk.EnglishLanguage);
    // Without the alphabet key a file counts as Cyrillic: non-English endpoints.
    const TLanguageFlags none = ReadLanguageFlags(OpenLanguageFile(d.Path("none.lng")));
    EXPECT_TRUE(none.CyrillicAlphabet);
    EXPECT_FALSE(none.EnglishLanguage);
    // A Ukrainian file gets the "cubes/ukr/" site page, a file without an alphabet the plain
    // "cubes/" page, and English and non-English files use different mail servers.
    EXPECT_TRUE(EndpointsFor(uk).SitePage.endsWith(QStringLiteral("cubes/ukr/")));
    EXPECT_TRUE(EndpointsFor(none).SitePage.endsWith(QStringLiteral("cubes/")));
    EXPECT_TRUE(EndpointsFor(en).ResultsInfoUrl.endsWith(QStringLiteral("/vovuvizev.edi")));
    EXPECT_NE(EndpointsFor(en).MailServer, EndpointsFor(none).MailServer);
}

TEST(LanguageFiles, LatinFilesReadInTheirCodePage) {
    TLangDir d;
    // Each file is written in its script's code page and must read back as the same Unicode text,
    // so OpenLanguageFile decodes French and Russian files differently.
    d.WriteCp1252(
        "fr.lng",
        QStringLiteral("[Main]\r\nLanguage=Français\r\nThreeFirstLettersOfTheAlphabet=ABC\r\n"
                       "Code=FRA\r\n[Menu]\r\nNewGame=Nouvelle partie\r\n"));
    d.WriteCp1251(
        "ru.lng",
        QStringLiteral("[Main]\r\nLanguage=Русский\r\nThreeFirstLettersOfTheAlphabet=АБВ\r\n"));
    EXPECT_EQ(OpenLanguageFile(d.Path("fr.lng")).Value("Main", "Language"),
              QStringLiteral("Français"));
    EXPECT_EQ(OpenLanguageFile(d.Path("ru.lng")).Value("Main", "Language"),
              QStringLiteral("Русский"));
}

TEST(LanguageDialog, EntriesFlagsAndTranslator) {
    TLangDir d;
    d.Write("english.lng",
            "[Main]\r\nLanguage=English\r\nVersion=1.23 compiling (004D)\r\nTranslation=Ann\r\n"
            "CommentaryOfTranslation=line one|line two\r\nFlag01=0123456789ABCDEF\r\nFlag02=F\r\n");
    d.Write("old.lng",
            "[Main]\r\nLanguage=Old\r\nVersion=1.19 compiling (0045)\r\n"
            "CommentaryOfTranslation=first|second\r\n");
    d.Write("hidden.lng", "[Main]\r\nCode=XXX\r\n");
    const auto en = ReadLanguageEntry(d.Path("english.lng"));
    ASSERT_TRUE(en);
    // The count is 2 leading fields, 15 flag rows, the translator and the commentary split at '|'
    // into two, which puts the translator at index 2 + 15 = 17.
    EXPECT_EQ(en->Fields.size(), 2 + 15 + 1 + 2);
    EXPECT_EQ(en->Fields[17], QStringLiteral("Ann"));
    const auto old = ReadLanguageEntry(d.Path("old.lng"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Fields[17], QStringLiteral("first"));  // no translator: commentary moves up
    // A file without a Language key gives no entry, which is why the dialog lists only two of the
    // three files.
    EXPECT_FALSE(ReadLanguageEntry(d.Path("hidden.lng")));

    // Each hex digit of a flag row becomes one pixel in a standard colour. Row 0 has 16 digits, so
    // x = 19 lies past its end and takes the given background, while row 14 is missing from the
    // file and comes out white.
    const QImage flag = FlagPicture(en->FlagRows(), qRgb(1, 2, 3));
    EXPECT_EQ(flag.pixel(0, 0), StandardColour(0));
    EXPECT_EQ(flag.pixel(9, 0), qRgb(255, 0, 0));       // 9 red
    EXPECT_EQ(flag.pixel(15, 0), qRgb(255, 255, 255));  // F white
    EXPECT_EQ(flag.pixel(19, 0), qRgb(1, 2, 3));        // short row: background
    EXPECT_EQ(flag.pixel(5, 14), qRgb(255, 255, 255));  // missing row: white

    TFormLanguage form;
    form.LanguageDir = d.Dir.path() + QLatin1Char('/');
    // The upper-case name still selects "English", so the match ignores case; a file that is not
    // there leaves OK disabled.
    form.LanguageFile = QStringLiteral("ENGLISH.LNG");
    form.FillList();
    EXPECT_EQ(form.lbLanguages->count(), 2);
    EXPECT_EQ(form.lbLanguages->currentItem()->text(), QStringLiteral("English"));
    EXPECT_TRUE(form.butOk->isEnabled());
    EXPECT_EQ(form.labTranslatorName->text(), QStringLiteral("Ann"));
    // Each '|' of the commentary becomes a line break in the label.
    EXPECT_EQ(form.labTranslatorData->text(), QStringLiteral("line one\nline two"));
    form.LanguageFile = QStringLiteral("gone.lng");
    form.FillList();
    EXPECT_FALSE(form.butOk->isEnabled());
}

// ShowLanguageDialog runs modally, so OK is clicked from a zero timer that fires inside its loop.
// Keeping the same file returns false and loads nothing, a name differing only in case counts as a
// change and stores the real file name, and Reset clears the choice and reports an empty path.
TEST(LanguageDialog, SameChoiceDoesNotReloadOtherCaseDoes) {
    TLangDir d;
    d.Write("english.lng", "[Main]\r\nLanguage=English\r\n");
    TFormLanguage form;
    form.LanguageDir = d.Dir.path() + QLatin1Char('/');
    QStringList loaded;
    form.OnLoadLanguage = [&](const QString& p) { loaded << p; };
    form.LanguageFile = QStringLiteral("english.lng");
    QTimer::singleShot(0, &form, [&] { form.butOk->click(); });
    EXPECT_FALSE(form.ShowLanguageDialog());
    EXPECT_TRUE(loaded.isEmpty());
    form.LanguageFile = QStringLiteral("English.lng");
    QTimer::singleShot(0, &form, [&] { form.butOk->click(); });
    EXPECT_TRUE(form.ShowLanguageDialog());
    EXPECT_EQ(loaded, QStringList{form.LanguageDir + QStringLiteral("english.lng")});
    EXPECT_EQ(form.LanguageFile, QStringLiteral("english.lng"));
    form.Reset();
    EXPECT_TRUE(form.LanguageFile.isEmpty());
    EXPECT_EQ(loaded.last(), QString());
}

TEST(LoadLanguage, ReplacesTextsAndKeepsWhatAFileLacks) {
    TLangDir d;
    d.Write("en.lng", EnglishFile);
    d.Write("partial.lng",
            "[Main]\r\nThreeFirstLettersOfTheAlphabet=ABC\r\n[Menu]\r\nGame=Play\r\n");
    TFormGame form;
    form.LoadLanguage(d.Path("en.lng"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Brikolo game"));
    EXPECT_EQ(Action(form, "mNewGame").text(), QStringLiteral("New game"));
    EXPECT_EQ(SkinItems(form)[0]->text(), QStringLiteral("Classic"));
    EXPECT_EQ(SkinItems(form)[1]->text(), QStringLiteral("Буквы"));  // missing key: kept
    EXPECT_EQ(Part<QLabel>(form, "labScore").text(), QStringLiteral("Score:"));
    EXPECT_EQ(form.MsgBox().YesCaption, QStringLiteral("Yes"));
    EXPECT_EQ(form.MsgBox().KindCaptions[2], QStringLiteral("Question"));
    EXPECT_EQ(form.Host().Msg(QStringLiteral("FinishCurrentPlay"), QString()),
              QStringLiteral("End the current game?"));
    // Copies between lists: directions and the shuffle's last item.
    EXPECT_EQ(form.OptionsDialog().cbShowNewField->itemText(0), QStringLiteral("At once"));
    // The shuffle list's item 8 and the new-lines list's item 5 both take Random, and item 4 takes
    // OnThisPlace.
    EXPECT_EQ(form.OptionsDialog().cbWhatMixField->itemText(8), QStringLiteral("At random"));
    EXPECT_EQ(form.OptionsDialog().cbStyleNewLines->itemText(5), QStringLiteral("At random"));
    EXPECT_EQ(form.OptionsDialog().cbStyleNewLines->itemText(4), QStringLiteral("In place"));
    EXPECT_EQ(form.OptionsDialog().cbStyleNewLines->itemText(0),
              form.OptionsDialog().cbShowNewField->itemText(2));
    EXPECT_EQ(form.OptionsDialog().gbStyle->title(), QStringLiteral("Game"));
    EXPECT_EQ(form.NewGameDialog().Items[0]->text(), QStringLiteral("Classic game"));
    // The OK button takes the message box's OK caption, not a key of its own.
    EXPECT_EQ(form.NewGameDialog().butOk->text(), form.MsgBox().OkCaption);
    EXPECT_TRUE(form.Host().LanguageFlags().EnglishLanguage);

    // A second file is laid over the first: only its keys replace texts, but the flags come from
    // it alone, and without Code=ENG it is no longer English.
    form.LoadLanguage(d.Path("partial.lng"));
    EXPECT_EQ(Part<QMenu>(form, "mGame").title(), QStringLiteral("Play"));
    EXPECT_EQ(Action(form, "mNewGame").text(), QStringLiteral("New game"));  // English kept
    EXPECT_FALSE(form.Host().LanguageFlags().EnglishLanguage);

    form.LoadLanguage(QString());  // no file: texts stay, Cyrillic
    EXPECT_EQ(Action(form, "mNewGame").text(), QStringLiteral("New game"));
    EXPECT_TRUE(form.Host().LanguageFlags().CyrillicAlphabet);
}

TEST(LoadLanguage, SaveAndOpenDialogsTakeTheirOwnTexts) {
    TLangDir d;
    d.Write("dialogs.lng",
            "[Main]\r\nThreeFirstLettersOfTheAlphabet=ABC\r\n[Dialogs]\r\nOpenGame=Load game\r\n"
            "OpenGameFilter=Games to load|*.sav\r\nSaveGame=Save game\r\n"
            "SaveGameFilter=Games to save|*.sav\r\n");
    // Before any file is loaded the open dialog shows the built-in Russian texts; the argument
    // picks save (true) or open (false), and a filter's '|' form is rewritten with the pattern in
    // brackets.
    TFormGame form;
    EXPECT_EQ(
        form.Host().GameFileDialogTexts(false),
        std::make_pair(QStringLiteral("Загрузка игры"), QStringLiteral("Файлы с игрой (*.sav)")));
    form.LoadLanguage(d.Path("dialogs.lng"));
    EXPECT_EQ(form.Host().GameFileDialogTexts(false),
              std::make_pair(QStringLiteral("Load game"), QStringLiteral("Games to load (*.sav)")));
    EXPECT_EQ(form.Host().GameFileDialogTexts(true),
              std::make_pair(QStringLiteral("Save game"), QStringLiteral("Games to save (*.sav)")));
}

// Text without a '|' passes through unchanged.
TEST(LoadLanguage, DialogFilters) {
    EXPECT_EQ(DialogFilter(QStringLiteral("Файлы с игрой|*.sav")),
              QStringLiteral("Файлы с игрой (*.sav)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("plain")), QStringLiteral("plain"));
}

}  // namespace
}  // namespace brikolo
