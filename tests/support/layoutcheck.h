// Whether every text of a window fits the place it is shown in: labels,
// buttons, check boxes, radio buttons, group titles, tabs, list entries and
// menu items, each measured with its widget's own font and style, and each
// inside the window. For the layout tests of the game and the installer.
#pragma once

#include <QList>
#include <QMap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace brikolo::testing {

struct TLayoutProblem {
    QString Window;
    QString Language;
    QString Widget;  // the path of object names from the window down
    QString Text;
    QString What;  // what does not fit where
};

// "window [language] widget: what — «text»"
QString Describe(const TLayoutProblem& problem);

// A text drawn by hand (a panel, a picture), with the rectangle it needed
// and the one it had.
struct TDrawnText {
    QString Where;
    QString Text;
    QRect Needed;
    QRect Room;
};

class TLayoutCheck {
  public:
    TLayoutCheck(QString window, QString language);

    // Widgets meant to lie over others (a title that floats across the
    // window): their texts are not checked for lying under another.
    void AllowOverlap(const QWidget* widget) { Floating_.insert(widget); }
    // Checks every visible widget under `top` (the window itself included).
    // A label under another with the same text is its shadow, not a clash.
    void CheckWidgets(QWidget* top);
    // Checks texts drawn by hand.
    void CheckDrawn(const QList<TDrawnText>& texts);

    // Every text on screen by widget path, drawn texts under "drawn:".
    const QMap<QString, QString>& Texts() const { return Texts_; }
    const QList<TLayoutProblem>& Problems() const { return Problems_; }

  private:
    void Problem(const QString& widget, const QString& text, const QString& what);
    void Record(const QString& widget, const QString& text);
    QString Path(const QWidget* w) const;
    bool Inside(QWidget* w, const QString& path, const QString& text);

    QWidget* Top_ = nullptr;
    QSet<const QWidget*> Floating_;
    QString Window_, Language_;
    QMap<QString, QString> Texts_;
    QList<TLayoutProblem> Problems_;
};

// Texts that are the built-in Russian ones although the language is another:
// same place, same text, Cyrillic letters in it, and not among the texts the
// language's own file gives (a word both languages share).
QList<TLayoutProblem> BuiltInTextsShown(const QString& window, const QString& language,
                                        const QMap<QString, QString>& shown,
                                        const QMap<QString, QString>& builtIn,
                                        const QStringList& languageTexts);

// Decoded values of every key of a language file (INI), for CheckNotBuiltIn.
QStringList LanguageFileTexts(const QString& path);

}  // namespace brikolo::testing
