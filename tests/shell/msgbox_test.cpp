/*
 * Tests the message box: WrapMessageText breaks text with carriage returns so that each line,
 * offset by 64, stays under 412 pixels; Prepare lays out the bevel, labels, check-box row and
 * buttons for a kind and a button mask; ShowMessageBox and AskWithReminder run the box and return
 * an mr code; FourCornerGradient fills an image between four corner colours. Layout numbers are
 * checked as exact pixels, and TBoxRig gives the box its background image.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shell/formmsgbox.h"

namespace brikolo {
namespace {

// Bold 10-point font used to measure the wrapping.
QFont Bold10() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

// Repeated spaces act like single ones, lines split only at '\r', and joining them again restores
// the text.
TEST(MessageWrap, WordsFillLinesStrictlyBeforeTheEdge) {
    const QFontMetrics m(Bold10());
    EXPECT_EQ(WrapMessageText(QStringLiteral("one"), m, 64, 412), QStringLiteral("one"));
    EXPECT_EQ(WrapMessageText(QStringLiteral("one  two"), m, 64, 412),
              WrapMessageText(QStringLiteral("one two"), m, 64, 412));
    const QString long_text = QStringLiteral(
        "После использования этой функции с Вашего счета снимется 140 очков. Вы согласны "
        "использовать эту функцию?");
    const QString wrapped = WrapMessageText(long_text, m, 64, 412);
    ASSERT_TRUE(wrapped.contains(QLatin1Char('\r')));
    for (const QString& line : wrapped.split(QLatin1Char('\r')))
        EXPECT_LT(64 + m.horizontalAdvance(line), 412);
    QString joined = wrapped;
    EXPECT_EQ(joined.replace(QLatin1Char('\r'), QLatin1Char(' ')), long_text);
    // A first word wider than the line goes after a carriage return.
    const QString huge(60, QLatin1Char('W'));
    // A word that is too wide still gets a '\r' before it, leaving an empty first line.
    EXPECT_EQ(WrapMessageText(huge, m, 64, 412), QStringLiteral("\r") + huge);
}

// Bg is declared first so it is constructed before Box receives it.
struct TBoxRig {
    QImage Bg;
    TFormMsgBox Box{Bg};
};

// A one-word box gets the 48-pixel bevel, is 419 wide, and centres its 75-pixel button at (419 -
// 75) / 2 = 172.
TEST(MessageBox, OneWordGivesTheMinimumBevel) {
    TBoxRig r;
    r.Box.Prepare(TMsgKind::Information, QStringLiteral("Ok"), mbOK, false, false);
    EXPECT_EQ(r.Box.Bevel1->height(), 48);
    EXPECT_EQ(r.Box.width(), 419);
    EXPECT_EQ(r.Box.windowTitle(), QStringLiteral("Информация"));
    ASSERT_EQ(r.Box.Buttons().size(), 1u);
    EXPECT_EQ(r.Box.Buttons()[0]->x(), (419 - 75) / 2);
    EXPECT_FALSE(r.Box._imageCheckBox->isVisibleTo(&r.Box));
    const int rowTop = r.Box.Bevel1->y() + 48 + 5;
    // The hidden check box still takes its row 5 pixels below the bevel, and the box ends 15
    // pixels under the 25-pixel button.
    EXPECT_EQ(r.Box._imageCheckBox->y(), rowTop);  // the row keeps its place
    EXPECT_EQ(r.Box.height(), r.Box.Buttons()[0]->y() + 25 + 15);
}

// Label1 is shown only when DefaultMsgShadow is set; Label2 is always shown, at (63, 15).
TEST(MessageBox, ShadowOnlyWhenSet) {
    TBoxRig r;
    r.Box.DefaultMsgShadow = false;
    r.Box.Prepare(TMsgKind::Error, QStringLiteral("Ошибка записи файла a.sav."), mbOK, false,
                  false);
    EXPECT_FALSE(r.Box.Label1->isVisibleTo(&r.Box));
    EXPECT_TRUE(r.Box.Label2->isVisibleTo(&r.Box));
    EXPECT_EQ(r.Box.Label2->pos(), QPoint(63, 15));
    r.Box.DefaultMsgShadow = true;
    r.Box.Prepare(TMsgKind::Error, QStringLiteral("x"), mbOK, false, false);
    EXPECT_TRUE(r.Box.Label1->isVisibleTo(&r.Box));
}

TEST(MessageBox, OkAndHelpArePairedAndCentred) {
    TBoxRig r;
    r.Box.Prepare(TMsgKind::Warning, QStringLiteral("На игровом поле ходов больше нет."),
                  mbOK | mbHelp, false, false);
    ASSERT_EQ(r.Box.Buttons().size(), 2u);
    const int left = r.Box.Buttons()[0]->x();
    const int right = r.Box.Buttons()[1]->x() + 75;
    // 170 = 75 + 75 + a 20-pixel gap, and the pair starts at (419 - 170) / 2 = 124.
    EXPECT_EQ(right - left, 170);
    EXPECT_EQ(left, (419 - 170) / 2);
    EXPECT_EQ(r.Box.Buttons()[0]->text(), QStringLiteral("ОК"));
    EXPECT_EQ(r.Box.Buttons()[1]->text(), QStringLiteral("Помощь"));
}

TEST(MessageBox, ButtonsComeInTableOrder) {
    TBoxRig r;
    // The captions follow a fixed order whatever order the mask flags are written in.
    r.Box.Prepare(TMsgKind::Question, QStringLiteral("?"), mbHelp | mbCancel | mbNo | mbYes | mbOK,
                  false, false);
    QStringList captions;
    for (QPushButton* b : r.Box.Buttons()) captions << b->text();
    EXPECT_EQ(captions, (QStringList{"ОК", "Да", "Нет", "Отменить", "Помощь"}));
}

// The action is queued with a zero timeout so it runs once the box's own event loop is waiting.
int AnswerWith(TBoxRig& r, std::function<void()> act, bool* reminder = nullptr) {
    QTimer::singleShot(0, &r.Box, act);
    if (reminder)
        return r.Box.AskWithReminder(TMsgKind::Question, QStringLiteral("Закончить текущую игру?"),
                                     mbYes | mbNo, *reminder);
    return r.Box.ShowMessageBox(TMsgKind::Question, QStringLiteral("Закончить текущую игру?"),
                                mbYes | mbNo);
}

// Return gives Yes, Escape gives No, closing the window gives Cancel, and the second button gives
// No.
TEST(MessageBox, EnterEscAndTheCloseButton) {
    TBoxRig r;
    r.Box.SoundOn = false;
    EXPECT_EQ(AnswerWith(r, [&] { QTest::keyClick(&r.Box, Qt::Key_Return); }), mrYes);
    EXPECT_EQ(AnswerWith(r, [&] { QTest::keyClick(&r.Box, Qt::Key_Escape); }), mrNo);
    EXPECT_EQ(AnswerWith(r, [&] { r.Box.close(); }), mrCancel);
    EXPECT_EQ(AnswerWith(r, [&] { r.Box.Buttons()[1]->click(); }), mrNo);
    EXPECT_TRUE(r.Box.Buttons().empty());  // freed after the call
}

// Ticking the reminder sets the flag even when the answer is No.
TEST(MessageBox, ReminderTickedWithNoStillSetsTheFlag) {
    TBoxRig r;
    r.Box.SoundOn = false;
    bool flag = false;
    const int answer = AnswerWith(
        r,
        [&] {
            EXPECT_TRUE(r.Box._labelCheckBox->isVisible());
            QTest::mouseClick(r.Box._labelCheckBox, Qt::LeftButton);
            r.Box.Buttons()[1]->click();
        },
        &flag);
    EXPECT_EQ(answer, mrNo);
    EXPECT_TRUE(flag);
}

TEST(MessageBox, GradientCorners) {
    QImage g(100, 40, QImage::Format_RGB32);
    // The arguments are the top-left, top-right, bottom-right and bottom-left colours, as the
    // corner checks show.
    FourCornerGradient(g, qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(255, 255, 255),
                       qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(99, 0), qRgb(128, 128, 128));
    EXPECT_EQ(g.pixel(99, 39), qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(0, 39), qRgb(255, 255, 255));
    // Halfway along the top edge the red lies strictly between the two corner values.
    EXPECT_LT(qRed(g.pixel(50, 0)), 255);
    EXPECT_GT(qRed(g.pixel(50, 0)), 128);
}

}  // namespace
}  // namespace brikolo
