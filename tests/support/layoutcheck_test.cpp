// The layout check itself: each kind of text that does not fit is found and
// named, and texts that fit pass.
#include "tests/support/layoutcheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace brikolo::testing {
namespace {

// Showing the window and processing pending events makes geometry and visibility current before
// the check. Each problem comes back in its Describe form.
QStringList Found(QWidget& window) {
    window.show();
    QApplication::processEvents();
    TLayoutCheck check(QStringLiteral("test window"), QStringLiteral("English"));
    check.CheckWidgets(&window);
    QStringList out;
    for (const TLayoutProblem& p : check.Problems()) out << Describe(p);
    return out;
}

// Creates a T owned by parent, with the given object name, text and geometry; a group box takes
// the text as its title.
template <typename T>
T* Named(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    // if constexpr compiles only the setter the type has.
    if constexpr (std::is_same_v<T, QGroupBox>)
        w->setTitle(text);
    else
        w->setText(text);
    w->setGeometry(place);
    return w;
}

// Each case builds one faulty widget in a fresh 200 x 120 window. It expects exactly one problem
// whose description contains the expected part, which also shows that no other check fires on that
// widget.
TEST(LayoutCheck, FindsEachKindOfClippedText) {
    const QString longText = QStringLiteral("A text far too long for the place it was given");
    const struct {
        const char* What;
        std::function<void(QWidget*)> Make;
        const char* Expect;  // in the problem's description
    } cases[] = {
        {"label",
         [&](QWidget* w) {
             // 60 pixels cannot hold this text on one line.
             Named<QLabel>(w, "labShort", longText, {10, 10, 60, 20});
         },
         "test window [English] Window/labShort: needs"},
        {"wrapping label too low",
         [&](QWidget* w) {
             // Two copies wrapped at 80 pixels need many lines, far more than 16 pixels of height.
             Named<QLabel>(w, "labWrap", longText + longText, {10, 10, 80, 16})->setWordWrap(true);
         },
         "Window/labWrap: needs"},
        {"button",
         [&](QWidget* w) {
             Named<QPushButton>(w, "butLong", longText, {10, 10, 75, 25});
         },
         "Window/butLong: needs"},
        {"check box",
         [&](QWidget* w) {
             Named<QCheckBox>(w, "cbLong", longText, {10, 10, 90, 20});
         },
         "Window/cbLong: needs"},
        {"radio button",
         [&](QWidget* w) {
             Named<QRadioButton>(w, "rbLong", longText, {10, 10, 90, 20});
         },
         "Window/rbLong: needs"},
        {"group title",
         [&](QWidget* w) {
             Named<QGroupBox>(w, "gbLong", longText, {10, 10, 80, 60});
         },
         "Window/gbLong: title needs"},
        {"label beyond the window",
         [&](QWidget* w) {
             // adjustSize sizes the label to its text, so the text fits the label. Only its place
             // at x 170 carries it beyond the 200-wide window.
             Named<QLabel>(w, "labOut", QStringLiteral("Address:"), {170, 10, 60, 20})
                 ->adjustSize();
         },
         "Window/labOut: reaches beyond Window"},
        {"list entry",
         [&](QWidget* w) {
             auto* c = new QComboBox(w);
             c->setObjectName(QStringLiteral("cbList"));
             c->addItems({QStringLiteral("Short"), longText});
             // The edit field of a 90-wide combo box is narrower still, so only the long second
             // entry fails.
             c->setGeometry(10, 10, 90, 22);
         },
         "Window/cbList/item1: entry needs"},
        {"list box entry",
         [&](QWidget* w) {
             auto* l = new QListWidget(w);
             l->setObjectName(QStringLiteral("lbList"));
             l->addItems({QStringLiteral("Short"), longText});
             // With one column, the list takes the item-view branch.
             l->setGeometry(10, 10, 90, 80);
         },
         "Window/lbList/row1: entry needs"},
        {"texts over each other",
         [&](QWidget* w) {
             Named<QLabel>(w, "labFirst", QStringLiteral("Player's name:"), {10, 10, 150, 20});
             // labSecond is created later, so it is stacked above and only labFirst is reported.
             Named<QLabel>(w, "labSecond", QStringLiteral("Message:"), {60, 10, 80, 20});
         },
         "Window/labFirst: lies under Window/labSecond"},
        {"text under an edit box",
         [&](QWidget* w) {
             Named<QLabel>(w, "labCovered", QStringLiteral("Player's name:"), {10, 10, 150, 20});
             auto* e = new QLineEdit(w);
             e->setObjectName(QStringLiteral("edOver"));
             // The edit box is stacked above the label and meets its painted text from x 50 on.
             e->setGeometry(50, 8, 100, 24);
         },
         "Window/labCovered: lies under Window/edOver"},
    };
    for (const auto& c : cases) {
        // A fresh window per case keeps one case's widgets out of the next.
        QDialog window;
        window.setObjectName(QStringLiteral("Window"));
        window.setFixedSize(200, 120);
        c.Make(&window);
        const QStringList found = Found(window);
        EXPECT_EQ(found.size(), 1) << c.What << ":\n" << found.join('\n').toStdString();
        EXPECT_TRUE(!found.isEmpty() && found[0].contains(QLatin1String(c.Expect)))
            << c.What << ": " << (found.isEmpty() ? std::string() : found[0].toStdString());
    }
}

// Every kind of widget, each sized to fit, must give no problem. This includes a shadow label and
// tab pages that are not current.
TEST(LayoutCheck, TextsThatFitPass) {
    QDialog window;
    window.setObjectName(QStringLiteral("Window"));
    window.setFixedSize(300, 200);
    Named<QLabel>(&window, "labName", QStringLiteral("Name:"), {10, 10, 60, 20})->adjustSize();
    Named<QPushButton>(&window, "butOk", QStringLiteral("OK"), {10, 40, 75, 25});
    Named<QCheckBox>(&window, "cbSound", QStringLiteral("Sound"), {10, 70, 120, 20});
    auto* wrap = Named<QLabel>(&window, "labWrap",
                               QStringLiteral("A longer text that wraps onto a second line"),
                               {120, 10, 170, 40});
    wrap->setWordWrap(true);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(10, 100, 280, 90);
    tabs->addTab(new QWidget, QStringLiteral("General"));
    tabs->addTab(new QWidget, QStringLiteral("Style"));
    // A shadow: the same text two pixels off, under it.
    Named<QLabel>(&window, "labTitleShadow", QStringLiteral("Brikolo"), {152, 62, 80, 20});
    // Same text, created later and overlapping: equal texts do not clash.
    Named<QLabel>(&window, "labTitle", QStringLiteral("Brikolo"), {150, 60, 80, 20});
    EXPECT_EQ(Found(window), QStringList{});
}

// The label created later lies over labName. This is reported once by default, and not at all once
// AllowOverlap names the label above.
TEST(LayoutCheck, AFloatingTitleMayCrossOtherTexts) {
    QDialog window;
    window.setObjectName(QStringLiteral("Window"));
    window.setFixedSize(300, 200);
    Named<QLabel>(&window, "labName", QStringLiteral("Player's name:"), {10, 10, 150, 20});
    QLabel* title = Named<QLabel>(&window, "labTitle", QStringLiteral("Brikolo"), {60, 12, 80, 20});
    ASSERT_EQ(Found(window).size(), 1);  // reported unless allowed
    TLayoutCheck c(QStringLiteral("Window"), QStringLiteral("English"));
    c.AllowOverlap(title);
    window.show();
    c.CheckWidgets(&window);
    // value(0) returns an empty problem when the list is empty, so the message can be built either
    // way.
    EXPECT_TRUE(c.Problems().isEmpty()) << Describe(c.Problems().value(0)).toStdString();
}

// Of the four texts, only lab1 is Cyrillic, equal to its built-in text and not given by the
// language.
TEST(LayoutCheck, BuiltInRussianTextsAreNamedUnlessTheLanguageGivesThem) {
    const QMap<QString, QString> builtIn = {{QStringLiteral("W/lab1"), QStringLiteral("Игрок:")},
                                            {QStringLiteral("W/lab2"), QStringLiteral("ОК")},
                                            {QStringLiteral("W/lab3"), QStringLiteral("Brikolo")},
                                            {QStringLiteral("W/lab4"), QStringLiteral("Очки:")}};
    const QMap<QString, QString> shown = {{QStringLiteral("W/lab1"), QStringLiteral("Игрок:")},
                                          {QStringLiteral("W/lab2"), QStringLiteral("ОК")},
                                          {QStringLiteral("W/lab3"), QStringLiteral("Brikolo")},
                                          {QStringLiteral("W/lab4"), QStringLiteral("Очки:")}};
    // Ukrainian gives "ОК" and "Очки:" itself; "Brikolo" is no Russian text.
    const auto found = BuiltInTextsShown(QStringLiteral("win"), QStringLiteral("Українська"), shown,
                                         builtIn, {QStringLiteral("ОК"), QStringLiteral("Очки:")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Widget, QStringLiteral("W/lab1"));
    EXPECT_EQ(
        Describe(found[0]),
        QStringLiteral("win [Українська] W/lab1: shows the built-in Russian text — «Игрок:»"));
}

// "left" ends at x 279, past the 275-wide picture. "task" ends at x 189 and passes, but it is
// still recorded.
TEST(LayoutCheck, DrawnTextsMustLieInTheirPicture) {
    TLayoutCheck check(QStringLiteral("pause panel"), QStringLiteral("Français"));
    check.CheckDrawn({{QStringLiteral("left"), QStringLiteral("reste à marquer 9.999.996 points"),
                       QRect(30, 105, 250, 16), QRect(0, 0, 275, 275)},
                      {QStringLiteral("task"), QStringLiteral("marquer 14.000 points"),
                       QRect(30, 90, 160, 16), QRect(0, 0, 275, 275)}});
    ASSERT_EQ(check.Problems().size(), 1);
    EXPECT_EQ(check.Problems()[0].Widget, QStringLiteral("drawn:left"));
    EXPECT_EQ(check.Texts().value(QStringLiteral("drawn:task")),
              QStringLiteral("marquer 14.000 points"));
}

}  // namespace
}  // namespace brikolo::testing

// Uses the offscreen platform unless one is already set, so the widget tests need no display. The
// QApplication must exist before any widget is made.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
