// The game's own start (the same RunGame as `cubes`), ended once the main
// window is painted and settled (firstpaint.h). With "--moves N" it then
// starts a classical game and plays up to N moves by mouse presses on the
// field before it ends, so the memory of a game in play can be read.
// Run it with BRIKOLO_GAME_DIR set to a throw-away folder.
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/firstpaint.h"
#include "shell/formgame.h"
#include "shell/gamemain.h"

namespace {

using namespace brikolo;

void Press(QWidget* field, QEvent::Type type, int x, int y) {
    const QPointF local((x - 1) * 32 + 16, (y - 1) * 32 + 16);
    QMouseEvent event(type, local, field->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(field, &event);
}

// A legal exchange clicked as the player would; false on a dead field.
bool PlayOneMove(TFormGame& form) {
    TEngine& engine = form.Host().Engine();
    QWidget* field = form.findChild<QWidget*>(QStringLiteral("imageGame"));
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
                if (x + dx > 10 || y + dy > 10) continue;
                if (engine.GetCell(x, y) == engine.GetCell(x + dx, y + dy)) continue;
                if (engine.TryExchange(x, y, x + dx, y + dy) < engine.State().LineLength - 1)
                    continue;
                Press(field, QEvent::MouseButtonPress, x, y);
                Press(field, QEvent::MouseButtonPress, x + dx, y + dy);
                Press(field, QEvent::MouseButtonRelease, x + dx, y + dy);
                return true;
            }
    return false;
}

void Play(TFormGame& form, int moves) {
    // No pause between frames (the pauses only cost time, not memory).
    TAnimationSettings fast = form.Host().Renderer().Settings;
    fast.DelayChangeCubs = fast.DelayDecCubs = fast.DelayDownCubs = 0;
    form.Host().Renderer().Settings = fast;
    form.Host().Engine().Options.TypeGame = gsClassical;
    form.Host().Engine().StartNewGame();
    int played = 0;
    while (played < moves && form.Host().Engine().State().GameRunning) {
        if (form.Host().IsPaused()) form.Host().ResumeGame();
        if (!PlayOneMove(form)) break;
        ++played;
    }
    std::fprintf(stderr, "moves played: %d, score %d\n", played,
                 static_cast<int>(form.Host().Engine().GetScore()));
}

}  // namespace

int main(int argc, char** argv) {
    int moves = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--moves") == 0) moves = std::stoi(argv[i + 1]);
    return RunGame(
        argc, argv,
        [moves](TFormGame& form) {
            new bench::TAfterFirstPaint(form, [&form, moves] {
                if (moves >= 0) Play(form, moves);
                bench::TAfterFirstPaint::CopySmaps(".after");
                bench::EndNow();
            });
        },
        // Questions get their first offered answer.
        [](TGameServices& services) {
            services.BoxAnswer = [](TMsgKind, const QString&, std::uint8_t buttons, bool*) {
                return (buttons & mbYes) ? mrYes : mrOk;
            };
        });
}
