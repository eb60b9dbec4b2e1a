// The factor the whole window is shown at, and play on the field by keyboard.
#include "shell/formgame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

#include "halloffame/gloryform.h"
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

namespace brikolo {

// ---------------------------------------------------------------- window size

TScreenFacts TFormGame::ScreenFacts() const {
    const QScreen* s = screen();
    TScreenFacts facts;
    facts.Ratio = NaturalRatio(s);
    if (s)
        facts.AvailableHeight =
            static_cast<int>(s->availableGeometry().height() * s->devicePixelRatio());
    facts.WindowHeight = ClientHeight + menuBar()->sizeHint().height();
    return facts;
}

void TFormGame::mWindowSizeClick(int choice) {
    Host_->Settings().WindowSize = std::clamp(choice, 0, LargestWindowSize);
    ApplyWindowSize();
}

void TFormGame::StepWindowSize(int step) {
    const int next = SteppedWindowSize(WindowScale(), step);
    // Where the screen has no room for it, the size stays.
    if (ChooseWindowScale(next, ScreenFacts()) != next) {
        ShowWindowSizeChecked();
        return;
    }
    mWindowSizeClick(next);
}

void TFormGame::ApplyWindowSize() {
    ShowWindowSizeChecked();
    // Full screen keeps the largest factor the screen allows; the choice
    // applies when it is left.
    if (Backdrop_ && Backdrop_->Active()) return;
    ShowAtScale(ChooseWindowScale(Host_->Settings().WindowSize, ScreenFacts()), true);
}

void TFormGame::ShowWindowSizeChecked() {
    for (int i = 0; i <= LargestWindowSize; ++i)
        WindowSizeItems[static_cast<std::size_t>(i)]->setChecked(i == Host_->Settings().WindowSize);
}

void TFormGame::ShowAtScale(int factor, bool placeMain) {
    // A fractional ratio of the desktop counts as a change too.
    const double before = screen() ? screen()->devicePixelRatio() : 1.0;
    if (std::abs(before - factor) > 1e-9) {
        // Each shown window keeps its logical size and, as far as the
        // screen allows, the device pixel where its corner stood.
        struct TShown {
            QPointer<QWidget> Window;
            QRect Geometry;
        };
        std::vector<TShown> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && (placeMain || w != this))
                shown.push_back({w, w->geometry()});
        ApplyQtScale(factor);
        for (const TShown& s : shown) {
            if (!s.Window) continue;
            QRect g = s.Geometry;
            g.moveTopLeft((QPointF(g.topLeft()) * before / factor).toPoint());
            if (const QScreen* sc = s.Window->screen())
                g.moveTopLeft(PlacementInWorkArea(g.topLeft(), g.size(), sc->availableGeometry()));
            s.Window->windowHandle()->setGeometry(g);
            s.Window->update();
        }
    }
    Host_->SetScale(factor);
}

// ---------------------------------------------------------------- play by keyboard

QPoint TFormGame::KeyCursor() const {
    return imageGame->CursorCell();
}

bool TFormGame::FieldKey(QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    int dx = 0, dy = 0;
    bool select = false, bomb = false;
    switch (e->key()) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            select = true;
            break;
        case Qt::Key_Delete:
            bomb = true;
            break;
        default:
            return false;
    }
    if (!Host_->Engine().State().GameRunning || Host_->IsPaused()) return true;
    // Hidden, the cursor first shows where it stands.
    if (imageGame->CursorCell().isNull()) {
        const TGameField& f = Host_->Engine().Field();
        if (f.FirstX != 0) KeyCell_ = {f.FirstX, f.FirstY};
        imageGame->SetCursorCell(KeyCell_.x(), KeyCell_.y());
        return true;
    }
    KeyCell_ = {std::clamp(KeyCell_.x() + dx, 1, FieldWidth),
                std::clamp(KeyCell_.y() + dy, 1, FieldHeight)};
    imageGame->SetCursorCell(KeyCell_.x(), KeyCell_.y());
    if (!select && !bomb) return true;
    if (e->isAutoRepeat()) return true;
    // The press and release a click on the cell's middle would give.
    const int x = (KeyCell_.x() - 1) * CellPixels + CellPixels / 2;
    const int y = (KeyCell_.y() - 1) * CellPixels + CellPixels / 2;
    const Qt::MouseButton button = bomb ? Qt::RightButton : Qt::LeftButton;
    Host_->FieldMouse(button, x, y, true);
    Host_->FieldMouse(button, x, y, false);
    return true;
}

}  // namespace brikolo
