// The hall-of-fame window and the player dialog, driven offscreen.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "halloffame/codepage.h"
#include "halloffame/gloryart.h"
#include "halloffame/gloryform.h"
#include "tests/halloffame/fakeshell.h"

namespace brikolo {
namespace {

// Converts a UTF-8 test literal to the code page the results store. value() throws if a character
// does not fit, so every test name must fit that code page.
std::string W(const char* utf8) {
    return ToCp1251(QString::fromUtf8(utf8)).value();
}

// Fills one entry of a results table and gives it the two sums computed from its name and score,
// so that reading the file back accepts the entry rather than emptying it.
void Put(TResults& r, int table, int pos, const char* name, std::int32_t score, bool cheat,
         int face = 0, const char* message = "") {
    TResultEntry& e = r.Table(table)[static_cast<std::size_t>(pos)];
    e.Name = W(name);
    e.Message = W(message);
    e.Score = score;
    e.Cheat = cheat;
    e.Face = face;
    e.Sum1 = ResultSum1(e.Name, score);
    e.Sum2 = ResultSum2(e.Sum1);
}

// Pixels of the table image in a rectangle that are near the colour.
int CountNear(const QImage& img, QRect area, QColor colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            // A pixel counts as near when its alpha is above 200 and each channel is within 39 of
            // the colour, so shaded pixels close to the colour count too.
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

// Types the text as a player would, one character at a time.
void Type(QWidget* w, const QString& text) {
    // Each character is sent as a press and a release with an unknown key code and the character
    // as text, so the widget's own key handling, including its input limits, applies to it.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Each test gets a fresh temporary folder for scores.dat and players.dat, and a fake shell that
// records every message box and answers it with Answer.
class GloryDialogs : public ::testing::Test {
  protected:
    QTemporaryDir Dir;
    TFakeShell Shell;
    QString Folder() const { return Dir.path(); }
};

// Each of two damaged files must leave a load state other than Loaded. The first save must then
// keep the old bytes in a scores.dat.damaged file and write a readable file, and the second round
// must add a second aside file rather than replace the first.
TEST_F(GloryDialogs, DamagedResultsAreKeptAsideNotOverwritten) {
    const QString path = Dir.filePath(QStringLiteral("scores.dat"));
    for (const QByteArray& damaged :
         {QByteArray("\x01\x04VAR1\x02\xFF", 7), QByteArray("\x01\x04JUNK", 6)}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        // The folder here is passed ending in a slash, while other tests pass it bare.
        TFormGlory glory(Shell, Folder() + QLatin1Char('/'));
        ASSERT_NE(glory.LoadReport().State, TResultsFileState::Loaded);
        ASSERT_TRUE(glory.SaveResultsFile());
        QDir dir(Folder());
        const QStringList aside = dir.entryList({QStringLiteral("scores.dat.damaged*")});
        ASSERT_FALSE(aside.isEmpty());
        QFile kept(dir.filePath(aside.last()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        TResults back;
        EXPECT_EQ(back.LoadResults(path).State, TResultsFileState::Loaded);
    }
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("scores.dat.damaged*")}).size(), 2);
}

// An entry dropped on reading is the player's only trace of that result: the
// file as it was goes aside before the first write, also after "Очистить".
TEST_F(GloryDialogs, ClearingThenLeavingKeepsTheOriginalOfADroppedEntry) {
    // Six entries are filled, scoring 600, 590 and so on down to 550. The bumped Sum2 makes the
    // reader empty the sixth, which LoadReport reports as EntriesEmptied 1.
    TResults earlier;
    for (int i = 0; i < 6; ++i) Put(earlier, 1, i, "p", 600 - 10 * i, false);
    earlier.Table(1)[5].Sum2 += 1;  // the sixth entry fails its sums
    const QString path = Dir.filePath(QStringLiteral("scores.dat"));
    ASSERT_TRUE(earlier.SaveResults(path));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The bytes as written are kept to compare with the aside copy after the save.
    const QByteArray bytes = original.readAll();

    TFormGlory glory(Shell, Folder());
    ASSERT_EQ(glory.LoadReport().EntriesEmptied, 1);
    glory.PrepareHallOfFame(1);
    Shell.Answer = mrYes;
    // Answering Yes empties positions four to ten, so index 3, which held 570, becomes an empty
    // entry.
    QTest::mouseClick(glory.butClear, Qt::LeftButton);
    EXPECT_EQ(glory.Results().Table(1)[3], TResultEntry{});
    ASSERT_TRUE(glory.SaveResultsFile());
    // The aside copy must hold the file as it was, including the entry dropped on reading, not the
    // cleared table.
    QFile kept(Dir.filePath(QStringLiteral("scores.dat.damaged")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    TResults back;
    ASSERT_EQ(back.LoadResults(path).EntriesEmptied, 0);
    // Index 2 holds 600 - 20 = 580, above the cleared range, so it survives the save.
    EXPECT_EQ(back.Table(1)[2].Score, 580);
    EXPECT_EQ(back.Table(1)[3], TResultEntry{});
}

// The background is drawn when the window is first shown, not before.
TEST_F(GloryDialogs, BackgroundIsThereWhenShown) {
    TFormGlory glory(Shell, Folder());
    EXPECT_TRUE(glory.imageBack->Picture().isNull());
    glory.show();
    EXPECT_EQ(glory.imageBack->Picture(),
              GloryBackground(TFormGlory::ClientWidth, TFormGlory::ClientHeight));
    glory.hide();
    // Preparing another table between two showings must leave the same background in place.
    glory.PrepareHallOfFame(1);
    glory.show();
    EXPECT_EQ(glory.imageBack->Picture(),
              GloryBackground(TFormGlory::ClientWidth, TFormGlory::ClientHeight));
}

// Table 0 gets four filled rows and six empty ones. The empty rows show score 0, and the tenth
// shows position "10.".
TEST_F(GloryDialogs, TableRowsShowColoursGroupedScoresAndCutNames) {
    TFormGlory glory(Shell, Folder());
    TResults& r = glory.Results();
    Put(r, 0, 0, "Александр Македонский-Старший", 9999999, false, 12, "Всем привет из Москвы!");
    Put(r, 0, 1, "Оля", 1234567, true, 200,
        "Всем привет из солнечного Севастополя! Играйте с нами");
    // An empty name is drawn as the built-in nameless text.
    Put(r, 0, 2, "", 1000, false);
    Put(r, 0, 3, "Bob", 7, false);
    glory.PrepareHallOfFame(0);

    const auto& rows = glory.DrawnRows();
    EXPECT_TRUE(rows[0].Name.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(
        QStringLiteral("Александр Македонский-Старший").startsWith(rows[0].Name.chopped(3)));
    // A short name is drawn whole, without dots.
    EXPECT_EQ(rows[1].Name, QStringLiteral("Оля"));
    EXPECT_EQ(rows[2].Name, QStringLiteral("Безымянный"));
    EXPECT_EQ(rows[0].Message, QStringLiteral("Всем привет из Москвы!"));
    EXPECT_EQ(rows[0].Score, QStringLiteral("9.999.999"));
    EXPECT_EQ(rows[1].Score, QStringLiteral("1.234.567"));
    EXPECT_EQ(rows[2].Score, QStringLiteral("1.000"));
    EXPECT_EQ(rows[9].Score, QStringLiteral("0"));
    EXPECT_EQ(rows[9].Position, QStringLiteral("10."));
    // A message long enough to reach the score stops short of it.
    const QFontMetrics messageMetrics(TableFont(10));
    EXPECT_TRUE(rows[1].Message.endsWith(QStringLiteral("...")));
    // Messages start at x 180, and the drawn message plus a two-pixel gap must end at or before
    // the row's score x.
    EXPECT_LE(180 + messageMetrics.horizontalAdvance(rows[1].Message) + 2, rows[1].ScoreX);
    EXPECT_TRUE(QStringLiteral("Всем привет из солнечного Севастополя! Играйте с нами")
                    .startsWith(rows[1].Message.chopped(3)));
    EXPECT_EQ(rows[1].Face, 200);

    // Right-aligned under the width of 9.999.999 from x = 420.
    const QFontMetrics scoreMetrics(TableScoreFont(506 - 420 - 2));
    EXPECT_EQ(rows[0].ScoreX, 420);
    // Each score's right end is its x plus its drawn width in the score font, chosen for the 84
    // pixels between x 420 and the table's 506-pixel edge less 2.
    for (const auto& row : rows)
        EXPECT_EQ(row.ScoreX + scoreMetrics.horizontalAdvance(row.Score), row.ScoreRight);
    // The widest score with its shadow stays inside the table.
    EXPECT_LE(rows[0].ScoreRight + 2, glory.TableImage().width());

    // Row 0 (Cheat false) must be red and row 1 (Cheat true) black.
    EXPECT_EQ(rows[0].Colour, QColor(Qt::red));
    EXPECT_EQ(rows[1].Colour, QColor(Qt::black));
    // The position numbers are drawn in the entry's colour.
    const QImage& img = glory.TableImage();
    // Rows are 32 pixels apart, so row 0's number lies in y 3 to 26 and row 1's in y 35 to 58.
    EXPECT_GT(CountNear(img, QRect(3, 3, 25, 24), Qt::red), 10);
    EXPECT_EQ(CountNear(img, QRect(3, 3, 25, 24), Qt::black), 0);
    EXPECT_GT(CountNear(img, QRect(3, 35, 25, 24), Qt::black), 10);
    EXPECT_EQ(CountNear(img, QRect(3, 35, 25, 24), Qt::red), 0);
    // Messages in blue; the row of an empty message has none.
    EXPECT_GT(CountNear(img, QRect(180, 8, 200, 16), Qt::blue), 10);
    // y 72 falls in row 2, whose message is empty.
    EXPECT_EQ(CountNear(img, QRect(180, 72, 200, 16), Qt::blue), 0);
    // Score digits on the right, the portrait's background left out.
    EXPECT_GT(CountNear(img, QRect(420, 3, 86, 24), Qt::red), 10);
    EXPECT_EQ(qAlpha(img.pixel(31, 1)), 0);
}

TEST_F(GloryDialogs, LanguageTextForTheNameless) {
    // A language text under the key Noname replaces the built-in nameless text. Table 2 is empty,
    // so row 0 has no name of its own.
    Shell.Texts["Noname"] = "Nameless";
    TFormGlory glory(Shell, Folder());
    glory.PrepareHallOfFame(2);
    EXPECT_EQ(glory.DrawnRows()[0].Name, QStringLiteral("Nameless"));
}

// Table 1 is shown first, so its button is disabled and the other style buttons are enabled.
TEST_F(GloryDialogs, StyleButtonsSwitchTables) {
    TFormGlory glory(Shell, Folder());
    Put(glory.Results(), 0, 0, "Classic", 300, false);
    Put(glory.Results(), 1, 0, "Big", 200, false);
    Put(glory.Results(), 2, 0, "Own", 100, false);
    glory.PrepareHallOfFame(1);
    EXPECT_EQ(glory.StyleShown(), 1);
    EXPECT_EQ(glory.DrawnRows()[0].Name, QStringLiteral("Big"));
    EXPECT_FALSE(glory.butBigGame->isEnabled());
    EXPECT_TRUE(glory.butClassicalGame->isEnabled());

    QTest::mouseClick(glory.butItsGame, Qt::LeftButton);
    EXPECT_EQ(glory.StyleShown(), 2);
    EXPECT_EQ(glory.DrawnRows()[0].Name, QStringLiteral("Own"));
    EXPECT_FALSE(glory.butItsGame->isEnabled());
    EXPECT_TRUE(glory.butBigGame->isEnabled());
    // The one shown cannot be pressed.
    QTest::mouseClick(glory.butItsGame, Qt::LeftButton);
    // The click on the disabled button changed nothing, so this click switches from table 2 to
    // table 0.
    QTest::mouseClick(glory.butClassicalGame, Qt::LeftButton);
    EXPECT_EQ(glory.DrawnRows()[0].Name, QStringLiteral("Classic"));
    EXPECT_FALSE(glory.butHelp->isEnabled());
}

TEST_F(GloryDialogs, HelpButtonFollowsTheHelpFile) {
    // exists is captured by reference, so setting it later changes what the hook reports on the
    // next PrepareHallOfFame.
    bool exists = true;
    TGloryHooks hooks;
    hooks.HelpFileExists = [&] { return exists; };
    TFormGlory glory(Shell, Folder(), hooks);
    glory.PrepareHallOfFame(0);
    EXPECT_TRUE(glory.butHelp->isEnabled());
    QTest::mouseClick(glory.butHelp, Qt::LeftButton);
    // Help asks the shell for the IDH_GLORY topic.
    EXPECT_EQ(Shell.HelpTopics, std::vector<std::string>{"IDH_GLORY"});
    exists = false;
    glory.PrepareHallOfFame(0);
    EXPECT_FALSE(glory.butHelp->isEnabled());
}

// Ten entries in table 1 score 100 down to 91.
TEST_F(GloryDialogs, ClearAsksWithItsReminder) {
    TFormGlory glory(Shell, Folder());
    for (int i = 0; i < 10; ++i) Put(glory.Results(), 1, i, "p", 100 - i, false);
    glory.PrepareHallOfFame(1);

    Shell.Answer = mrNo;
    // Answering No leaves the table untouched, so position ten still holds 91.
    glory.butClearClick();
    ASSERT_EQ(Shell.Boxes.size(), 1u);
    EXPECT_TRUE(Shell.Boxes[0].WithReminder);
    EXPECT_EQ(Shell.Boxes[0].Kind, TMsgKind::Question);
    EXPECT_EQ(Shell.Boxes[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(Shell.Boxes[0].Text, "Очистить результаты игроков с четвертой по десятую позиции?");
    EXPECT_EQ(glory.Results().Table(1)[9].Score, 91);

    Shell.Answer = mrYes;
    // TickReminder makes the fake shell tick the reminder box, and the form then keeps
    // DontAskClear set for its lifetime.
    Shell.TickReminder = true;
    QTest::mouseClick(glory.butClear, Qt::LeftButton);
    EXPECT_EQ(Shell.Boxes.size(), 2u);
    EXPECT_TRUE(glory.DontAskClear());
    EXPECT_EQ(glory.Results().Table(1)[3], TResultEntry{});
    EXPECT_EQ(glory.DrawnRows()[3].Score, QStringLiteral("0"));
    // Index 2 holds 98, above the cleared range, so it stays.
    EXPECT_EQ(glory.Results().Table(1)[2].Score, 98);

    // Not asked again in this run.
    for (int i = 3; i < 10; ++i) Put(glory.Results(), 1, i, "q", 50, false);
    // With the reminder ticked, clearing runs without a question: the box count stays at 2 and
    // index 5 is emptied.
    glory.butClearClick();
    EXPECT_EQ(Shell.Boxes.size(), 2u);
    EXPECT_EQ(glory.Results().Table(1)[5], TResultEntry{});
    // A new window (a new run) asks again.
    TFormGlory again(Shell, Folder());
    again.butClearClick();
    EXPECT_EQ(Shell.Boxes.size(), 3u);
}

// Four left clicks in a row with Shift, Ctrl and Alt copy the export text. A click with other
// modifiers resets the count, so the three clicks after it copy nothing, and the fourth, a real
// mouse click on the image, copies.
TEST_F(GloryDialogs, HiddenExportOnTheFourthClick) {
    TFormGlory glory(Shell, Folder());
    Put(glory.Results(), 0, 0, "Ёжик", 1234567, true, 9, "Йо");
    glory.Results().Table(0)[0].Level = 5;
    glory.Results().Table(0)[0].Sent = true;
    glory.PrepareHallOfFame(0);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    for (int i = 0; i < 3; ++i) glory.imageBackMouseDown(Qt::LeftButton, all);
    glory.imageBackMouseDown(Qt::LeftButton, Qt::ShiftModifier);  // resets
    for (int i = 0; i < 3; ++i) glory.imageBackMouseDown(Qt::LeftButton, all);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::mouseClick(glory.imageBack, Qt::LeftButton, all, QPoint(5, 390));
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text, glory.ExportText());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 34);  // 3 captions, 30 entries, nothing after the last break
    EXPECT_EQ(lines[0], QStringLiteral("Классическая игра"));
    // Each entry line holds the 0-based position, face, name, message, two empty fields, the Sent
    // and Cheat flags as TRUE or FALSE, the level and the grouped score. An empty entry gives
    // FALSE, FALSE, 0 and 0.
    EXPECT_EQ(lines[1], QStringLiteral("0|9|Ёжик|Йо|||TRUE|TRUE|5|1.234.567"));
    EXPECT_EQ(lines[2], QStringLiteral("1|0|||||FALSE|FALSE|0|0"));
    EXPECT_EQ(lines[11], QStringLiteral("Большая игра"));
    EXPECT_EQ(lines[22], QStringLiteral("Своя игра"));
    EXPECT_TRUE(lines[33].isEmpty());
}

// With no file yet the state is Missing. A second window must read the saved entry back, and
// neither window may show a message box.
TEST_F(GloryDialogs, ResultsLoadWithTheWindowAndSaveOnRequest) {
    {
        TFormGlory glory(Shell, Folder());
        EXPECT_EQ(glory.LoadReport().State, TResultsFileState::Missing);
        Put(glory.Results(), 2, 0, "Гость", 77, false);
        EXPECT_TRUE(glory.SaveResultsFile());
    }
    TFormGlory again(Shell, Folder());
    EXPECT_EQ(again.LoadReport().State, TResultsFileState::Loaded);
    EXPECT_EQ(again.Results().Table(2)[0].Name, W("Гость"));
    EXPECT_TRUE(Shell.Boxes.empty());
}

TEST_F(GloryDialogs, AFailedSaveIsReported) {
    // A folder that does not exist makes the write fail, and the error text names scores.dat.
    TFormGlory glory(Shell, Dir.filePath("missing"));
    EXPECT_FALSE(glory.SaveResultsFile());
    ASSERT_EQ(Shell.Boxes.size(), 1u);
    EXPECT_EQ(Shell.Boxes[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Shell.Boxes[0].Text, "Ошибка записи файла scores.dat.");
}

// Builds the results window first, so the player dialog reads and writes players.dat at the path
// that window gives.
class PlayerDialog : public GloryDialogs {
  protected:
    void SetUp() override {
        glory = std::make_unique<TFormGlory>(Shell, Folder());
        player = std::make_unique<TFormPlayer>(Shell, glory->PlayersPath());
    }
    void WritePlayers(const std::string& bytes) {
        QFile f(glory->PlayersPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::unique_ptr<TFormGlory> glory;
    std::unique_ptr<TFormPlayer> player;
    // The game is style 1, score 5000 and level 3, with cheat false, as the placed entry's fields
    // show in the tests below.
    TFinishedGame game{1, 5000, 3, false};
};

// OK with an empty name shows a warning and keeps the dialog open. Nothing is placed and no
// players file is written.
TEST_F(PlayerDialog, RefusesAnEmptyName) {
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->show();
    QTest::mouseClick(player->butOk, Qt::LeftButton);
    ASSERT_EQ(Shell.Boxes.size(), 1u);
    EXPECT_EQ(Shell.Boxes[0].Text, "Не введено имя игрока");
    EXPECT_EQ(Shell.Boxes[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Shell.Boxes[0].Buttons, mbOK);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->result(), QDialog::Rejected);
    EXPECT_EQ(glory->Results().Table(1)[0], TResultEntry{});
    EXPECT_FALSE(QFile::exists(glory->PlayersPath()));
}

TEST_F(PlayerDialog, AnUnreadablePlayersFileIsNotOverwritten) {
    // A folder where the file should be cannot be read as the file.
    ASSERT_TRUE(QDir().mkpath(glory->PlayersPath()));
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->cbPlayerName->setEditText(QStringLiteral("Ann"));
    // Writing players.dat fails against the folder and is reported as an error, yet the folder
    // stays and the result is still placed in the table.
    player->butOkClick();
    ASSERT_EQ(Shell.Boxes.size(), 1u);
    EXPECT_EQ(Shell.Boxes[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Shell.Boxes[0].Text, "Ошибка записи файла players.dat.");
    EXPECT_TRUE(QFileInfo(glory->PlayersPath()).isDir());
    // The result still takes its place.
    EXPECT_EQ(glory->Results().Table(1)[0].Name, "Ann");
    EXPECT_EQ(player->result(), QDialog::Accepted);
}

// Limits are counted in characters: 60 typed Ж leave 25, 50, 50 and 40.
TEST_F(PlayerDialog, LengthLimitsHold) {
    player->PrepareAsk(game, glory->Results(), 0, QString());
    struct Case {
        QLineEdit* edit;
        int limit;
    } cases[] = {{player->cbPlayerName->lineEdit(), 25},
                 {player->edMessage, 50},
                 {player->edCity, 50},
                 {player->edEMail, 40}};
    for (const Case& c : cases) {
        c.edit->clear();
        Type(c.edit, QString(60, QChar(0x0416)));  // Ж
        EXPECT_EQ(c.edit->text().size(), c.limit);
        // What the files cannot hold is refused as it is typed.
        c.edit->clear();
        // | separates the fields of a players.dat line, as the saved line below shows, so it is
        // dropped together with the character outside the code page.
        Type(c.edit, QStringLiteral("a|b中c"));
        EXPECT_EQ(c.edit->text(), QStringLiteral("abc"));
    }
}

TEST_F(PlayerDialog, ConfirmedPlayerIsSavedAndPlaced) {
    Put(glory->Results(), 1, 0, "Top", 9000, false);
    Put(glory->Results(), 1, 1, "Low", 100, false);
    player->PrepareAsk({1, 5000, 3, true}, glory->Results(), 0, QString());
    Type(player->cbPlayerName->lineEdit(), QStringLiteral("Дима"));
    Type(player->edMessage, QStringLiteral("Ура!"));
    Type(player->edCity, QStringLiteral("Минск"));
    Type(player->edEMail, QStringLiteral("d@x.by"));
    // Faces are 64 pixels square in rows of seven across the 448-pixel image, so a click in column
    // 2 of row 1 picks 1 * 7 + 2 = 9.
    player->imageFacesMouseDown(64 * 2 + 5, 64 * 1 + 5);
    EXPECT_EQ(player->SelectedFace(), 9);
    player->butOkClick();
    EXPECT_EQ(player->result(), QDialog::Accepted);
    EXPECT_TRUE(Shell.Boxes.empty());
    EXPECT_EQ(player->LastName(), QStringLiteral("Дима"));

    QFile f(glory->PlayersPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored line holds the name, message, city, e-mail and face, split by | and ended by CR
    // LF, in the code page.
    EXPECT_EQ(f.readAll().toStdString(), W("Дима|Ура!|Минск|d@x.by|9\r\n"));
    const TResultEntry& e = glory->Results().Table(1)[1];
    EXPECT_EQ(e.Name, W("Дима"));
    EXPECT_EQ(e.City, W("Минск"));
    EXPECT_EQ(e.EMail, "d@x.by");
    EXPECT_EQ(e.Score, 5000);
    EXPECT_EQ(e.Level, 3);
    EXPECT_EQ(e.Face, 9);
    EXPECT_TRUE(e.Cheat);
    // 5000 lies between 9000 and 100, so Low moves down to index 2.
    EXPECT_EQ(glory->Results().Table(1)[2].Name, "Low");
}

TEST_F(PlayerDialog, KnownPlayerFillsTheFields) {
    // Bob is stored second yet must be listed first in the name box.
    WritePlayers(W("Аня|Привет|Тверь|a@x.ru|15\r\nBob|Hi|Leeds|b@x.uk|208\r\n"));
    // 40 is the remembered face and Аня the last name. The known player's own face, 15, takes
    // precedence over 40.
    player->PrepareAsk(game, glory->Results(), 40, QStringLiteral("Аня"));
    EXPECT_EQ(player->cbPlayerName->count(), 2);
    EXPECT_EQ(player->cbPlayerName->itemText(0), QStringLiteral("Bob"));
    EXPECT_EQ(player->cbPlayerName->currentText(), QStringLiteral("Аня"));
    EXPECT_EQ(player->edMessage->text(), QStringLiteral("Привет"));
    EXPECT_EQ(player->edCity->text(), QStringLiteral("Тверь"));
    EXPECT_EQ(player->edEMail->text(), QStringLiteral("a@x.ru"));
    EXPECT_EQ(player->SelectedFace(), 15);

    // Picking another name fills its fields and face.
    player->cbPlayerNameSelect(0);
    EXPECT_EQ(player->edCity->text(), QStringLiteral("Leeds"));
    EXPECT_EQ(player->SelectedFace(), 208);

    // An unknown name empties the fields and keeps the remembered face.
    player->PrepareAsk(game, glory->Results(), 250, QStringLiteral("Nobody"));
    EXPECT_EQ(player->cbPlayerName->currentText(), QString());
    EXPECT_EQ(player->edMessage->text(), QString());
    EXPECT_EQ(player->SelectedFace(), 199);  // the setting is clamped to 0..199
}

// Letter case counts in a name: a name that differs from a stored one only
// in case is a new player, whatever the name box's completion offers.
TEST_F(PlayerDialog, ANameDifferingOnlyInCaseIsANewPlayer) {
    WritePlayers(W("Bob|Hi|Leeds|b@x.uk|208\r\nАня|Привет|Тверь|a@x.ru|15\r\n"));
    const struct {
        QString Typed;
        Qt::Key Leave;  // how the player leaves the name box
    } cases[] = {{QStringLiteral("bob"), Qt::Key_Tab},
                 {QStringLiteral("BOB"), Qt::Key_Return},
                 {QStringLiteral("аня"), Qt::Key_Tab}};
    // Each typed name, whether the player leaves by Tab or by Return, must be saved as a new
    // player with empty fields. The three new names plus Bob and Аня make five players.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        Shell.Boxes.clear();
        player->PrepareAsk(game, glory->Results(), 0, QString());
        player->show();
        QLineEdit* name = player->cbPlayerName->lineEdit();
        name->setFocus();
        // Key by key, with each key's own code, as a keyboard sends them.
        for (QChar ch : c.Typed) {
            // The key code is the upper-case letter's code point, the code a keyboard sends for a
            // letter key.
            const int key = static_cast<int>(ch.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &release);
        }
        EXPECT_EQ(name->text(), c.Typed);
        // Return in the name box accepts the dialog directly. Tab moves on, and the other fields
        // must stay empty rather than take Bob's.
        if (c.Leave == Qt::Key_Return) {
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QTest::keyClick(name, c.Leave);
            EXPECT_EQ(name->text(), c.Typed);
            EXPECT_EQ(player->edMessage->text(), QString());
            QTest::mouseClick(player->butOk, Qt::LeftButton);
        }
        EXPECT_EQ(player->result(), QDialog::Accepted);
        EXPECT_EQ(player->LastName(), c.Typed);
        EXPECT_EQ(glory->Results().Table(1)[0].Name, ToCp1251(c.Typed).value());
        EXPECT_EQ(glory->Results().Table(1)[0].City, "");
        TPlayers back;
        ASSERT_TRUE(back.LoadPlayers(glory->PlayersPath()));
        EXPECT_NE(back.FindPlayer(ToCp1251(c.Typed).value()), TPlayers::NotFound);
        EXPECT_NE(back.FindPlayer("Bob"), TPlayers::NotFound);
        EXPECT_EQ(back.Player(back.FindPlayer("Bob")).City, "Leeds");
        EXPECT_NE(back.FindPlayer(W("Аня")), TPlayers::NotFound);
        player->hide();
        // Empties table 1 so that the next case also lands at index 0.
        glory->Results().Table(1) = {};
    }
    TPlayers back;
    ASSERT_TRUE(back.LoadPlayers(glory->PlayersPath()));
    EXPECT_EQ(back.Count(), 5);
}

// Ctrl+Right adds 1, Ctrl+Down adds 7, Ctrl+Left subtracts 1 and Ctrl+Up subtracts 7, from
// whichever edit has focus. Moves past an edge are ignored, so 0 goes to 1, 8, 7 and back to 0.
TEST_F(PlayerDialog, CtrlArrowsMoveTheFaceAndStopAtTheEdges) {
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->show();
    QWidget* edits[] = {player->cbPlayerName->lineEdit(), player->edMessage, player->edCity,
                        player->edEMail};
    QTest::keyClick(edits[0], Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 1);
    QTest::keyClick(edits[1], Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 8);
    QTest::keyClick(edits[2], Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 7);
    QTest::keyClick(edits[3], Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 0);
    QTest::keyClick(edits[3], Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(edits[3], Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 0);
    // Through the name box itself, as the focus has it.
    QTest::keyClick(player->cbPlayerName, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 7);
    // Ctrl+Down in the name box must not open its list.
    EXPECT_FALSE(player->cbPlayerName->view()->isVisible());
    QTest::keyClick(player->cbPlayerName, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 0);
    // Other modifiers leave the faces alone.
    QTest::keyClick(edits[0], Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edits[0], Qt::Key_Right);
    EXPECT_EQ(player->SelectedFace(), 0);

    // SelectFace takes a 1-based column, then a row, so 7, 30 is column 6 of row 29, which gives
    // 29 * 7 + 6 = 209, the last face.
    player->SelectFace(7, 30);
    EXPECT_EQ(player->SelectedFace(), 209);
    // Right and Down from the last face would pass an edge, so the face stays put. Up then goes
    // back seven to 202.
    QTest::keyClick(edits[1], Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(edits[1], Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 209);
    QTest::keyClick(edits[1], Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(player->SelectedFace(), 202);
    // Selecting scrolls to the face's row, row 28 at 64 pixels each, limited by the bar's maximum.
    EXPECT_EQ(player->ScrollBox1->verticalScrollBar()->value(),
              std::min(28 * 64, player->ScrollBox1->verticalScrollBar()->maximum()));
}

// The doubled faces are made when first needed: shown without a selection
// the dialog has them whole, and a selection frames them.
TEST_F(PlayerDialog, FacesAreThereWhenShown) {
    EXPECT_TRUE(player->imageFaces->Picture().isNull());
    player->show();
    const QImage doubled = DoubleSizeFaces();
    // The doubled faces form a 448 by 1920 image: seven by thirty faces of 64 pixels.
    EXPECT_EQ(player->imageFaces->Picture().size(), QSize(448, 1920));
    EXPECT_EQ(player->imageFaces->Picture(), doubled);
    player->hide();

    TFormPlayer other(Shell, glory->PlayersPath());
    other.PrepareAsk(game, glory->Results(), 0, QString());
    other.show();
    const QImage& framed = other.imageFaces->Picture();
    ASSERT_EQ(framed.size(), doubled.size());
    // Face 0's red frame runs along the top edge, and the area from 64,64 onward lies beyond it.
    EXPECT_EQ(framed.pixel(30, 0), qRgb(255, 0, 0));
    // Outside the frame of face 0 the faces are untouched.
    EXPECT_EQ(framed.copy(64, 64, 384, 1856), doubled.copy(64, 64, 384, 1856));
}

// 3, 2 is column 2 of row 1, which is face 9, framed at x 128 and y 64.
TEST_F(PlayerDialog, SelectionFrameIsRed) {
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->SelectFace(3, 2);
    EXPECT_EQ(player->SelectedFace(), 9);
    const QImage& img = player->imageFaces->Picture();
    EXPECT_EQ(img.size(), QSize(448, 1920));
    EXPECT_EQ(img.pixel(128 + 30, 64), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(128, 64 + 30), qRgb(255, 0, 0));
    // The previous mark is gone.
    player->SelectFace(1, 1);
    EXPECT_NE(player->imageFaces->Picture().pixel(128 + 30, 64), qRgb(255, 0, 0));
}

// Each wheel step moves the bar 32 pixels: down from 320 to 352, then two steps up to 288. A wheel
// event on the viewport also moves exactly one step, from 288 to 320.
TEST_F(PlayerDialog, WheelScrollsOneStepUnlessTheNameBoxHasFocus) {
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->show();
    QScrollBar* bar = player->ScrollBox1->verticalScrollBar();
    bar->setValue(320);
    QApplication::setActiveWindow(player.get());
    player->edCity->setFocus();
    ASSERT_TRUE(player->edCity->hasFocus());
    QApplication::processEvents();
    player->FormMouseWheelDown();
    EXPECT_EQ(bar->value(), 352);
    player->FormMouseWheelUp();
    player->FormMouseWheelUp();
    EXPECT_EQ(bar->value(), 288);

    QWheelEvent down(QPointF(10, 10), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(player->ScrollBox1->viewport(), &down);
    EXPECT_EQ(bar->value(), 320);
    player->cbPlayerName->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(player->cbPlayerName->hasFocus() || player->cbPlayerName->lineEdit()->hasFocus());
    // With the name box focused, neither the viewport wheel event nor FormMouseWheelDown scrolls,
    // so the value stays 320.
    QApplication::sendEvent(player->ScrollBox1->viewport(), &down);
    player->FormMouseWheelDown();
    EXPECT_EQ(bar->value(), 320);
}

// Delete on the second item of the open list removes Ben both from the box and from the dialog's
// players.
TEST_F(PlayerDialog, DeleteInTheDroppedListRemovesThePlayer) {
    WritePlayers("Ann|a|b|c|1\r\nBen|a|b|c|2\r\nCid|a|b|c|3\r\n");
    player->PrepareAsk(game, glory->Results(), 0, QString());
    player->show();
    player->cbPlayerName->showPopup();
    QAbstractItemView* view = player->cbPlayerName->view();
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(player->cbPlayerName->count(), 2);
    EXPECT_EQ(player->cbPlayerName->itemText(1), QStringLiteral("Cid"));
    EXPECT_EQ(player->Players().Names(), (std::vector<std::string>{"Ann", "Cid"}));
    player->cbPlayerName->hidePopup();
}

TEST_F(PlayerDialog, AskPlayerThenTheHallOfFame) {
    Put(glory->Results(), 2, 0, "Old", 10, false);
    int picture = 4;
    QString name = QStringLiteral("Гость");
    TFinishedGame own{2, 20, 1, false};
    bool gloryShown = false;
    // The nested timers run inside the dialogs' own modal loops. The first fills in the player
    // dialog and presses OK, and the second checks the hall of fame that follows and closes it.
    QTimer::singleShot(0, player.get(), [&] {
        EXPECT_TRUE(player->isVisible());
        EXPECT_EQ(player->SelectedFace(), 4);
        Type(player->cbPlayerName->lineEdit(), QStringLiteral("Гость"));
        QTimer::singleShot(0, glory.get(), [&] {
            gloryShown = glory->isVisible();
            EXPECT_EQ(glory->StyleShown(), 2);
            EXPECT_EQ(glory->DrawnRows()[0].Name, QStringLiteral("Гость"));
            glory->butOk->click();
        });
        player->butOk->click();
    });
    // OfferResult returns true and leaves face 4 and the typed name in its in-out arguments.
    EXPECT_TRUE(OfferResult(*player, *glory, own, picture, name));
    EXPECT_TRUE(gloryShown);
    EXPECT_EQ(picture, 4);
    EXPECT_EQ(name, QStringLiteral("Гость"));
    // Score 20 beats 10, so Old is pushed down to index 1.
    EXPECT_EQ(glory->Results().Table(2)[1].Name, "Old");

    // A score that does not make the table asks nothing.
    for (int i = 0; i < 10; ++i) Put(glory->Results(), 0, i, "x", 1000, false);
    // In a table full of 1000s, a score of 1000 does not enter, so OfferResult returns false
    // without showing the dialog.
    EXPECT_FALSE(OfferResult(*player, *glory, {0, 1000, 0, false}, picture, name));
    EXPECT_FALSE(player->isVisible());
}

// SelectFace(2, 1) picks face 1. Cancel still writes that face back to picture, but AskPlayer
// returns false and no hall of fame or entry follows.
TEST_F(PlayerDialog, CancelShowsNoHallOfFame) {
    int picture = 0;
    QString name;
    QTimer::singleShot(0, player.get(), [&] {
        player->SelectFace(2, 1);
        player->butCancel->click();
    });
    EXPECT_FALSE(AskPlayer(*player, *glory, game, picture, name));
    EXPECT_EQ(picture, 1);
    EXPECT_FALSE(glory->isVisible());
    EXPECT_EQ(glory->Results().Table(1)[0], TResultEntry{});
}

}  // namespace
}  // namespace brikolo
