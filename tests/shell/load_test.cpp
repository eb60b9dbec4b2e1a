// The game under load: a scripted player drives the real main window through
// thousands of commands (moves, bombs, shuffles, level-ups, saves and loads,
// skins, languages, options) and after each one the engine, the menus and the
// picture on screen must agree. A few fixed games run every time;
// BRIKOLO_SOAK_SEED plays another one, BRIKOLO_SOAK_STEPS steps long.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "shell/formoptions.h"
#include "tests/shell/gamedriver.h"
#include "tests/support/files.h"

namespace brikolo {
namespace {

using namespace testing_support;

using testing_support::EnvNumber;

// Runs this long reach every kind of command the player has.
constexpr int LongRun = 2000;

class TSoakPlayer {
  public:
    explicit TSoakPlayer(std::uint64_t seed)
        : Seed(seed),
          Driver(std::make_unique<TGameDriver>(seed)),
          D(Driver.get()),
          Pick(seed ^ 0x9E3779B97F4A7C15ull),
          SaveDir(D->Form.Host().GameDir() + "Save/") {
        Languages = InstallShippedLanguages(D->Form.Host().LanguageDir());
        D->OnPump = [this] { NoteSettling(); };
    }

    // An animation that changes the field belongs to a chain reaction that
    // settles it with the line length of now. A level-up may shorten the
    // lines; the runs it leaves wait for the next change of the field.
    void NoteSettling() {
        const auto& running = D->Form.Running();
        if (running.empty()) return;
        for (const char* changing :
             {"AnimateSwap", "AnimateVanish", "AnimateShiftIn", "AnimateAppear", "AnimateRotate"})
            if (running.back().rfind(changing, 0) == 0) {
                Settled = D->Engine().State().LineLength;
                return;
            }
    }

    std::uint64_t Seed;
    std::unique_ptr<TGameDriver> Driver;
    TGameDriver* D;
    int Restarts = 0;
    TRandom Pick;
    QString SaveDir;
    QStringList Languages;
    QStringList Saved;
    int Settled = 0;  // the line length the field was last settled with
    std::map<std::string, int> Count;

    // One command of the player; returns what it was.
    // One command of the player; now and then another command is fired from
    // inside an animation of it, as a player clicking the menu meanwhile does.
    std::string Step() {
        Restore();
        std::string interrupt;
        if (Pick.Below(8) == 0) {
            static const char* const animations[] = {
                "Animate",       "AnimateSwap",   "AnimateVanish",  "AnimateShiftIn",
                "AnimateAppear", "AnimateRotate", "AnimateDeselect"};
            const std::string animation = animations[Pick.Below(7)];
            const int frame = Pick.Below(4) + 1;
            D->FireDuring(animation, frame, [this, &interrupt, animation, frame] {
                const std::string what = Interrupt();
                interrupt = " + during " + animation + " #" + std::to_string(frame) + ": " + what;
            });
        }
        const std::string what = Command();
        D->FireDuring("none", 1, nullptr);
        if (!interrupt.empty()) ++Count["interrupting command"];
        return what + interrupt;
    }

    // The window back where a command took it away (closed, hidden from the boss).
    void Restore() {
        if (D->Form.HiddenFromBoss()) D->Form.ShowAfterBoss();
        if (!D->Form.isVisible()) D->Form.show();
    }

    // A command that may arrive while an animation lets events through.
    std::string Interrupt() {
        switch (Pick.Below(17)) {
            case 0:
                return NewGame();
            case 1:
                return Load();
            case 2:
                return Save();
            case 3:
                return Menu(&Action(D->Form, "mGameOver"), "end game");
            case 4:
                return Options();
            case 5:
                return Skin();
            case 6:
                return Menu(&Action(D->Form, "mMixSkin"), "mix skin");
            case 7:
                return Language();
            case 8:
                return Menu(&Action(D->Form, "mBuyBomb"), "buy bomb");
            case 9:
                return FireBomb();
            case 10:
                return Menu(&Action(D->Form, "mMix"), "shuffle");
            case 11:
                QTest::keyClick(&D->Form, Qt::Key_Pause);
                return "pause key";
            case 12:
                return Menu(&Action(D->Form, "mBossGoes"), "boss key");
            case 13:
                D->Form.close();
                ++Count["close"];
                return "close";
            case 14:
                return LegalMove();
            case 15:
                return ScoreClicks();
            default:
                return CheatWord();
        }
    }

    std::string Command() {
        TEngine& e = D->Engine();
        D->Answer = Pick.Below(20) == 0 ? mrNo : mrYes;
        D->TickReminder = Pick.Below(30) == 0;
        D->EnterResult = Pick.Below(4) == 0;
        if (!e.State().GameRunning) return Pick.Below(4) == 0 ? Load() : NewGame();
        if (D->Form.Host().IsPaused() && Pick.Below(10) < 9) {
            D->Resume();
            return "resume";
        }
        const int r = Pick.Below(1000);
        if (r < 560) return LegalMove();
        if (r < 620) return RandomExchange();
        if (r < 650) return FireBomb();
        if (r < 670) return Menu(&Action(D->Form, "mBuyBomb"), "buy bomb");
        if (r < 685) return Menu(&Action(D->Form, "mMix"), "shuffle");
        if (r < 765) return ScoreClicks();
        if (r < 770) return CheatWord();
        if (r < 785) {
            QTest::keyClick(&D->Form, Qt::Key_Pause);
            return "pause key";
        }
        if (r < 815) return Save();
        if (r < 825) return Load();
        if (r < 830) return NewGame();
        if (r < 833) return Menu(&Action(D->Form, "mGameOver"), "end game");
        if (r < 870) return Skin();
        if (r < 880) return Menu(&Action(D->Form, "mMixSkin"), "mix skin");
        if (r < 905) return Language();
        if (r < 920) return Options();
        if (r < 925) return Menu(&Action(D->Form, "mGlory"), "hall of fame");
        if (r < 928) return Restart();
        return SingleClick();
    }

    // The program closed and started again: the new window begins with what
    // the old one saved.
    std::string Restart() {
        D->Answer = mrYes;
        D->Form.close();
        Driver.reset();
        Driver = std::make_unique<TGameDriver>(Seed + static_cast<std::uint64_t>(++Restarts), true);
        D = Driver.get();
        D->OnPump = [this] { NoteSettling(); };
        ++Count["restart"];
        return "restart";
    }

  private:
    std::string Menu(QAction* a, const std::string& name) {
        ++Count[name];
        a->trigger();
        return name;
    }

    std::string LegalMove() {
        const auto m = D->FindLegalMove(Pick.Below(100));
        if (!m) {
            // No move left: what a player does then.
            if (D->Engine().State().Bombs > 0) return FireBomb();
            return Pick.Below(2) ? Menu(&Action(D->Form, "mMix"), "shuffle") : ScoreClicks();
        }
        ++Count["legal move"];
        D->Exchange(m->x1, m->y1, m->x2, m->y2);
        return "move " + std::to_string(m->x1) + ',' + std::to_string(m->y1) + '-' +
               std::to_string(m->x2) + ',' + std::to_string(m->y2);
    }

    std::string RandomExchange() {
        const int x = Pick.Below(10) + 1, y = Pick.Below(10) + 1;
        const int x2 = std::clamp(x + Pick.Below(3) - 1, 1, 10),
                  y2 = std::clamp(y + Pick.Below(3) - 1, 1, 10);
        ++Count["random exchange"];
        D->Exchange(x, y, x2, y2);
        return "exchange " + std::to_string(x) + ',' + std::to_string(y) + '-' +
               std::to_string(x2) + ',' + std::to_string(y2);
    }

    std::string SingleClick() {
        const int x = Pick.Below(10) + 1, y = Pick.Below(10) + 1;
        D->Press(x, y);
        D->Release(x, y);
        ++Count["click"];
        return "click " + std::to_string(x) + ',' + std::to_string(y);
    }

    std::string FireBomb() {
        const int x = Pick.Below(10) + 1, y = Pick.Below(10) + 1;
        if (D->Engine().State().Bombs > 0) ++Count["bomb fired"];
        D->Press(x, y, Qt::RightButton);
        D->Release(x, y, Qt::RightButton);
        return "bomb " + std::to_string(x) + ',' + std::to_string(y);
    }

    std::string ScoreClicks() {
        const int n = Pick.Below(4) + 1;
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(&Part(D->Form, "imageScore"), Qt::LeftButton,
                              Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        ++Count["score cheat"];
        return "score cheat x" + std::to_string(n);
    }

    std::string CheatWord() {
        for (Qt::Key k : {Qt::Key_K, Qt::Key_L, Qt::Key_O, Qt::Key_T}) QTest::keyClick(&D->Form, k);
        ++Count["cheat word"];
        return "cheat word";
    }

    std::string Save() {
        const QString file = SaveDir + QStringLiteral("slot%1.sav").arg(Pick.Below(4));
        D->FileChoice = Pick.Below(15) == 0 ? QString() : file;
        const bool existed = QFile::exists(file);
        const QByteArray before = existed ? ReadAll(file) : QByteArray();
        Menu(&Action(D->Form, "mSave"), "save");
        if (!D->FileChoice.isEmpty() && QFile::exists(file)) {
            if (!Saved.contains(file)) Saved << file;
            if (ReadAll(file) != before) ++Count["saved"];
        }
        return "save " + D->FileChoice.toStdString();
    }

    std::string Load() {
        const int r = Pick.Below(20);
        if (r == 0 || Saved.isEmpty()) {
            D->FileChoice = SaveDir + QStringLiteral("missing.sav");
        } else if (r == 1) {
            // A saved game cut short somewhere.
            const QByteArray whole = ReadAll(Saved[Pick.Below(static_cast<int>(Saved.size()))]);
            QFile f(SaveDir + QStringLiteral("damaged.sav"));
            if (f.open(QIODevice::WriteOnly))
                f.write(whole.left(Pick.Below(static_cast<int>(whole.size()))));
            D->FileChoice = f.fileName();
        } else if (r == 2) {
            D->FileChoice.clear();
        } else {
            D->FileChoice = Saved[Pick.Below(static_cast<int>(Saved.size()))];
        }
        const std::size_t boxes = D->Boxes.size();
        const std::uint32_t serial = TEngineTestAccess::Serial(D->Engine());
        Menu(&Action(D->Form, "mLoad"), "load");
        const QString name = QFileInfo(D->FileChoice).fileName();
        bool refused = false;
        for (std::size_t i = boxes; i < D->Boxes.size(); ++i)
            refused = refused || (!name.isEmpty() && D->Boxes[i].contains(name));
        if (refused) {
            ++Count["load refused"];
        } else if (D->Engine().State().GameRunning &&
                   TEngineTestAccess::Serial(D->Engine()) != serial) {
            ++Count["loaded"];
            Settled = D->Engine().State().LineLength;
        }
        return "load " + D->FileChoice.toStdString();
    }

    std::string NewGame() {
        const int style = Pick.Below(8) == 0 ? -1 : Pick.Below(3);
        D->NewGameStyle = style;
        Menu(&Action(D->Form, "mNewGame"), "new game");
        if (D->Engine().State().GameRunning) Settled = D->Engine().State().LineLength;
        return "new game " + std::to_string(style);
    }

    std::string Skin() {
        const int tag = Pick.Below(SkinCount);
        Menu(SkinItems(D->Form)[static_cast<std::size_t>(tag)], "skin");
        return "skin " + std::to_string(tag);
    }

    std::string Language() {
        D->LanguageFile = Pick.Below(10) == 0
                              ? QString()
                              : Languages.value(Pick.Below(static_cast<int>(Languages.size())));
        Menu(&Action(D->Form, "mLanguage"), "language");
        return "language " + D->LanguageFile.toStdString();
    }

    std::string Options() {
        const bool fullScreen = Pick.Below(6) == 0;
        D->AcceptOptions = Pick.Below(8) != 0;
        std::ostringstream what;
        what << "options";
        D->ChangeOptions = [&](TFormOptions& o) {
            if (fullScreen) o.cbFullScreen->setChecked(!o.cbFullScreen->isChecked());
            o.cbAutoSearchMove->setChecked(Pick.Below(2));
            o.cbShowGameMsg->setChecked(Pick.Below(4) != 0);
            o.cbAnimateScore->setChecked(Pick.Below(4) != 0);
            o.tbSaturation->setValue(Pick.Below(256));
            // Pauses stay at nothing; the steps stay large enough for a quick run.
            for (QSlider* s : {o.tbChangeCubsDelay, o.tbDecCubsDelay, o.tbFallOutLinesDelay})
                s->setValue(0);
            o.tbChangeCubsScroll->setValue(2 + Pick.Below(4));
            o.tbDecCubsScroll->setValue(2 + Pick.Below(3));
            o.tbFallOutLinesScroll->setValue(2 + Pick.Below(6));
            o.cbShowNewField->setCurrentIndex(Pick.Below(o.cbShowNewField->count()));
            o.cbShowPartNewCub->setCurrentIndex(Pick.Below(o.cbShowPartNewCub->count()));
            o.cbWhatMixField->setCurrentIndex(Pick.Below(o.cbWhatMixField->count()));
            o.cbStyleNewLines->setCurrentIndex(Pick.Below(o.cbStyleNewLines->count()));
            // Lines that can always be cut and settle: no two kinds with lines of two.
            o.seCubs->setValue(3 + Pick.Below(6));
            o.seLines->setValue(3 + Pick.Below(2));
            what << " full screen " << fullScreen << " kinds " << o.seCubs->value() << " lines "
                 << o.seLines->value() << (D->AcceptOptions ? " accepted" : " cancelled");
        };
        Menu(&Action(D->Form, "mOptions"), "options");
        D->ChangeOptions = nullptr;
        D->AcceptOptions = true;
        return what.str();
    }

    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Plays the game of the seed; fails at the first step after which the
// engine, the menus and the picture on screen disagree. A long run must also
// have reached everything it is meant to exercise.
void PlayUnderLoad(std::uint64_t seed, int steps) {
    TSoakPlayer player(seed);
    std::deque<std::string> recent;
    int levelUps = 0, topLevel = 0;
    for (int step = 0; step < steps; ++step) {
        const int levelBefore = player.D->Engine().State().Level;
        const bool runningBefore = player.D->Engine().State().GameRunning;
        const std::string what = player.Step();
        recent.push_back(what);
        if (recent.size() > 12) recent.pop_front();
        if (runningBefore && player.D->Engine().State().GameRunning &&
            player.D->Engine().State().Level > levelBefore)
            ++levelUps;
        topLevel = std::max(topLevel, player.D->Engine().State().Level + 1);
        // Longer lines asked for in the options rule the field from then on.
        player.Settled = std::max(player.Settled, player.D->Engine().State().LineLength);
        std::string fault = player.D->Fault(player.Settled) + player.D->ScreenFault();
        if (step % 97 == 0) fault += player.D->WidgetFault();
        if (!fault.empty()) {
            std::ostringstream history;
            for (const std::string& r : recent) history << "  " << r << '\n';
            FAIL() << "seed " << seed << ", step " << step << " (" << what << "):\n"
                   << fault << "last commands:\n"
                   << history.str() << "field:\n"
                   << player.D->BoardText();
        }
    }
    std::ostringstream summary;
    summary << steps << " steps, seed " << seed << ": " << levelUps << " level-ups, top level "
            << topLevel;
    for (const auto& [name, n] : player.Count) summary << ", " << name << ' ' << n;
    std::cout << summary.str() << std::endl;
    ::testing::Test::RecordProperty("summary", summary.str());
    const auto count = [&](const char* name) { return player.Count[name]; };
    EXPECT_GT(count("legal move"), steps / 3);
    if (steps < LongRun) return;
    EXPECT_GT(levelUps, 0);
    EXPECT_GT(count("bomb fired"), 0);
    EXPECT_GT(count("saved"), 0);
    EXPECT_GT(count("loaded"), 0);
    EXPECT_GT(count("load refused"), 0);
    EXPECT_GT(count("skin"), 0);
    EXPECT_GT(count("language"), 0);
    EXPECT_GT(count("options"), 0);
    EXPECT_GT(count("restart"), 0);
    EXPECT_GT(count("interrupting command"), 0);
}

struct TSoakGame {
    const char* Name;
    std::uint64_t Seed;
    int Steps;
};

void PrintTo(const TSoakGame& g, std::ostream* os) {
    *os << g.Name;
}

// The games every test run plays. A seed that once found a fault stays here
// under a name that says what it found, played past the step it failed at.
const TSoakGame SoakGames[] = {
    {"Seed20240611", 20240611, 500},
    {"Seed4242", 4242, 500},
    // A move fired while a deselected cube grew back left the picture behind
    // the model at step 2950: the deselect cleared the selection the move's
    // last click had made.
    {"Seed777123_MoveDuringDeselect", 777123, 2960},
};

class GameUnderLoad : public ::testing::TestWithParam<TSoakGame> {};

TEST_P(GameUnderLoad, CommandsThroughTheMainWindow) {
    PlayUnderLoad(GetParam().Seed, GetParam().Steps);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, GameUnderLoad, ::testing::ValuesIn(SoakGames),
                         [](const auto& test) { return std::string(test.param.Name); });

// Another game, played when BRIKOLO_SOAK_SEED asks for it (BRIKOLO_SOAK_STEPS
// long, 3000 steps unless told).
TEST(GameUnderLoad, ChosenSeed) {
    const long long seed = EnvNumber("BRIKOLO_SOAK_SEED", 0);
    if (seed == 0) GTEST_SKIP() << "BRIKOLO_SOAK_SEED chooses the game";
    PlayUnderLoad(static_cast<std::uint64_t>(seed),
                  static_cast<int>(EnvNumber("BRIKOLO_SOAK_STEPS", 3000)));
}

TEST(Restart, TheSavedSkinIsTheOneCheckedInTheMenu) {
    {
        TGameDriver first(1);
        SkinItems(first.Form)[9]->trigger();
        ASSERT_EQ(first.Form.Host().Skins().Index(), 9);
    }
    TGameDriver again(1, true);
    EXPECT_EQ(again.Form.Host().Skins().Index(), 9);
    for (int i = 0; i < SkinCount; ++i)
        EXPECT_EQ(SkinItems(again.Form)[static_cast<std::size_t>(i)]->isChecked(), i == 9) << i;
}

}  // namespace
}  // namespace brikolo
