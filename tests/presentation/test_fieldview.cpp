#include <QSignalSpy>
#include <QTest>

#include "engine/interfaces.h"
#include "presentation/boardview.h"
#include "presentation/fieldview.h"
#include "tests/presentation/render_fixture.h"

namespace brikolo {
namespace {

using namespace testing_support;

using FieldView = RenderFixture;

TEST_F(FieldView, ShowsTheFieldImageAndReportsTheMouseInFieldPixels) {
    TFieldView view(Renderer);
    view.Attach();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.size(), QSize(320, 320));
    Renderer.DrawField();
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(Opaque(shown.pixel(100, 200)), CubeColour(Get(4, 7)));

    QSignalSpy down(&view, &TFieldView::MouseDown);
    QSignalSpy up(&view, &TFieldView::MouseUp);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(101, 201));
    ASSERT_EQ(down.count(), 1);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(down.at(0).at(1).toInt(), 100);
    EXPECT_EQ(down.at(0).at(2).toInt(), 200);
    EXPECT_EQ(up.at(0).at(1).toInt(), 101);
}

TEST_F(FieldView, RefreshAfterTheViewIsGoneIsHarmless) {
    {
        TFieldView view(Renderer);
        view.Attach();
    }
    ASSERT_TRUE(Renderer.OnRefresh);
    Renderer.DrawField();  // the refresh finds no view and does nothing
    EXPECT_TRUE(CellIs(4, 7, CubeColour(Get(4, 7))));
}

// The whole board view is made by delegating its board calls to the
// renderer; the engine sees only the interface.
using BoardOnlyView = TRendererBoardView;

TEST_F(FieldView, AMoveThroughTheInterfaceEndsWithTheSwappedPairOnScreen) {
    BoardOnlyView board(Renderer);
    IBoardView& view = board;
    Renderer.Settings.ScrollChangeCubs = 5;
    view.DrawField();
    view.AnimateSelect(2, 2);
    view.AnimateSwap(2, 2, 3, 2);
    // The engine swaps the model, then redraws the selected pair.
    const std::uint8_t a = Get(2, 2), b = Get(3, 2);
    Set(2, 2, b);
    Set(3, 2, a);
    Field.FirstX = 2;
    Field.FirstY = 2;
    Field.SecondX = 3;
    Field.SecondY = 2;
    view.DrawSelectedPair();
    EXPECT_TRUE(CellIs(2, 2, CubeColour(b)));
    EXPECT_TRUE(CellIs(3, 2, CubeColour(a)));
    // The animations' frames, plus the whole field and the redrawn pair,
    // which the view shows at once.
    EXPECT_EQ(Frames.size(), 1u + 4u + 6u + 2u);
}

}  // namespace
}  // namespace brikolo
