/*
 * Measures each visible text of a window against the room its widget's own font and style give it,
 * and collects every text that does not fit as a problem. CheckWidgets walks the window and its
 * visible descendants once and sends each widget to the branch for its kind: label, button, group
 * box, tab widget, combo box, single-column item view or menu bar. Each branch records the text
 * under a path built by Path, compares the needed size with the available one, and calls Inside to
 * test the widget against its ancestors. Label and button places gathered on the way are then
 * compared among siblings to find texts lying under others. CheckDrawn applies the size test to
 * hand-drawn texts, and BuiltInTextsShown compares recorded texts with a reference map.
 */
#include "tests/support/layoutcheck.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include "platform/inifile.h"

namespace brikolo::testing {

namespace {

// Both CR and LF become '|', so a CRLF pair shows as "||".
QString Plain(QString text) {
    // What a reader of the test sees: line breaks as a visible mark.
    return text.replace(QLatin1Char('\r'), QLatin1Char('|'))
        .replace(QLatin1Char('\n'), QLatin1Char('|'));
}

// Returns true at the first character whose Unicode script is Cyrillic. An empty text, or one of
// digits and punctuation only, gives false.
bool HasCyrillic(const QString& text) {
    for (QChar c : text)
        if (c.script() == QChar::Script_Cyrillic) return true;
    return false;
}

// Width comes first, so QSize(60, 20) gives "60 x 20".
QString Size(const QSize& s) {
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// A widget whose surface hides what lies below it.
bool Covers(const QWidget* w) {
    // Line edits, combo boxes, every button, scroll areas, sliders and spin boxes count by their
    // type. Any other widget counts only if it fills its background.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           w->autoFillBackground();
}

// The rectangle of a text laid out in `room` by its alignment.
QRect Aligned(const QSize& text, const QRect& room, Qt::Alignment alignment) {
    // The direction is fixed to left-to-right. For example, a 40 x 14 text aligned right and
    // vertically centred in QRect(0, 0, 100, 20) lands at x 60, y 3.
    return QStyle::alignedRect(Qt::LeftToRight, alignment, text, room);
}

// How far the ink of a text, left-aligned at 0, reaches to the right: what a
// rectangle that wide shows whole. (The advance can be wider, by a trailing
// bearing, or narrower, by a glyph that overhangs it.)
int InkWidth(const QFontMetrics& fm, const QString& text, bool mnemonic) {
    QString shown = text;
    // Each '&' not followed by another '&' is dropped, so "&Save" measures as "Save" and "A&&B" as
    // "A&B".
    if (mnemonic) shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // A CR splits lines like an LF does. "a\r\nb" therefore yields an empty middle line, which the
    // blank-line skip below ignores.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        // The right edge of tightBoundingRect plus one is the ink width of the line, so ink ending
        // at x 41 needs 42 pixels. The widest line wins, and an empty or all-blank text gives 0.
        width = std::max(width, fm.tightBoundingRect(line).right() + 1);
    }
    return width;
}

// Builds the option the style lays a button out with, so subElementRect later returns the same
// contents rectangle the button paints into. The default, auto-default and flat features are read
// only from push buttons, since only QPushButton has them.
QStyleOptionButton ButtonOption(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    }
    return opt;
}

}  // namespace

// The text goes through Plain, so a text of several lines stays on one line of test output.
QString Describe(const TLayoutProblem& p) {
    return QStringLiteral("%1 [%2] %3: %4 — «%5»")
        .arg(p.Window, p.Language, p.Widget, p.What, Plain(p.Text));
}

TLayoutCheck::TLayoutCheck(QString window, QString language)
    : Window_(std::move(window)), Language_(std::move(language)) {}

// Each problem carries the window and language given at construction. Nothing is deduplicated, so
// one widget can be reported for its size, for reaching beyond a parent and for lying under a
// sibling.
void TLayoutCheck::Problem(const QString& widget, const QString& text, const QString& what) {
    Problems_.push_back({Window_, Language_, widget, text, what});
}

void TLayoutCheck::Record(const QString& widget, const QString& text) {
    // Blank texts are skipped. A later text under the same path replaces the earlier one, as
    // happens with two menu actions of equal text in one menu.
    if (!text.trimmed().isEmpty()) Texts_.insert(widget, text);
}

// Joins names from Top_ (inclusive) down to the widget with '/'; if Top_ is not an ancestor, the
// path runs from the topmost parent. A named widget uses its object name. An unnamed one becomes
// Class#n, where n counts the earlier children of its parent with the exact same class, named or
// not. For example, the third QLabel child of a parent, if unnamed, is QLabel#2.
QString TLayoutCheck::Path(const QWidget* w) const {
    QStringList parts;
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        QString name = x->objectName();
        if (name.isEmpty()) {
            // Unnamed: its class and its place among the siblings of that class.
            int index = 0;
            // A widget with no parent gets index 0.
            if (const QWidget* parent = x->parentWidget()) {
                for (const QObject* o : parent->children()) {
                    if (o == x) break;
                    // Meta-objects are compared, so a subclass is not counted with its base class.
                    if (o->metaObject() == x->metaObject()) ++index;
                }
            }
            name =
                QStringLiteral("%1#%2").arg(QLatin1String(x->metaObject()->className())).arg(index);
        }
        parts.prepend(name);
        // Stopping at Top_ keeps the parents of the window out of the path.
        if (x == Top_) break;
    }
    return parts.join(QLatin1Char('/'));
}

// Walks from the widget up to, but not including, Top_. At each level the widget's rectangle is
// moved into the parent's coordinates by adding the child's position, then tested for containment.
// At the first parent that does not hold it, one problem is recorded and false is returned. For
// example, a 60 x 20 rectangle at 170,10 in a 200 x 120 window reaches x 229 and fails.
bool TLayoutCheck::Inside(QWidget* w, const QString& path, const QString& text) {
    // The widget's painted part must lie inside every widget it sits in, up to
    // the window; the content of a scrolling view may reach beyond the view.
    QRect r = w->rect();
    for (QWidget* x = w; x && x != Top_; x = x->parentWidget()) {
        QWidget* parent = x->parentWidget();
        if (!parent) break;
        if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
            parent != static_cast<QWidget*>(parent->parentWidget())) {
            // `parent` is a view's viewport: what scrolls may reach beyond it.
            if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
                return true;
        }
        // Positions accumulate, so r is always in the coordinates of the parent being tested.
        r.translate(x->pos());
        // Only the first level that overflows is reported, even if higher levels overflow as well.
        if (!parent->rect().contains(r)) {
            Problem(path, text,
                    QStringLiteral("reaches beyond %1 (%2,%3 %4 in %5)")
                        .arg(Path(parent))
                        .arg(r.x())
                        .arg(r.y())
                        .arg(Size(r.size()), Size(parent->size())));
            return false;
        }
    }
    return true;
}

// Needs the window shown and laid out, because it reads current geometry and visibility. Top_ is
// set first, since Path and Inside both stop at it. The window is prepended to the list so it is
// examined like any child. Each widget enters at most one branch, and every branch ends in
// continue. Widgets of other kinds, such as line edits and plain containers, are passed over.
void TLayoutCheck::CheckWidgets(QWidget* top) {
    Top_ = top;
    Record(QStringLiteral("title:") + Path(top), top->windowTitle());
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);

    // The rectangles in each parent that hold text, to find texts drawn over
    // each other.
    struct TTextPlace {
        // The widget whose siblings this text is compared against.
        QWidget* Owner;
        QRect Area;  // in the parent's coordinates
        QString Path, Text;
    };
    QList<TTextPlace> places;

    for (QWidget* w : widgets) {
        // This skips hidden widgets and widgets under a hidden ancestor, such as the pages of a
        // tab widget that are not current. The window itself is always checked.
        if (w != top && !w->isVisibleTo(top)) continue;
        // Menu widgets are skipped here; their actions are read through the menu bar branch.
        if (qobject_cast<QMenu*>(w)) continue;
        const QString path = Path(w);
        const QFontMetrics fm = w->fontMetrics();

        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = l->text();
            // A label showing a pixmap has no text to measure.
            if (text.isEmpty() || !l->pixmap().isNull()) continue;
            Record(path, text);
            QRect room = l->contentsRect();
            const int m = l->margin();
            // The margin shrinks the contents rectangle on every side, so 60 x 20 contents with
            // margin 2 leave 56 x 16.
            room.adjust(m, m, -m, -m);
            QSize need;
            // AutoText counts as rich only when Qt::mightBeRichText detects markup in the text.
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (rich) {
                QTextDocument doc;
                // A zero document margin makes the size that of the text alone. A wrapping label
                // fixes the width, so the height grows with the number of lines.
                doc.setDocumentMargin(0);
                doc.setDefaultFont(l->font());
                doc.setHtml(text);
                if (l->wordWrap()) doc.setTextWidth(room.width());
                // Both measures are fractional and are rounded up, so 59.2 pixels counts as 60.
                need = QSize(static_cast<int>(std::ceil(doc.idealWidth())),
                             static_cast<int>(std::ceil(doc.size().height())));
            } else {
                const int flags = (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs |
                                  (l->buddy() ? Qt::TextShowMnemonic : 0);
                QString shown = text;
                shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                // Without wrapping, the huge width lets each line keep its natural length. With
                // wrapping, the room's width forces the breaks, and the height that results is
                // what gets compared.
                const int width = l->wordWrap() ? room.width() : 1 << 20;
                need = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, shown).size();
                // A line is cut only where its ink is; a wrapping label breaks
                // its lines itself.
                if (!l->wordWrap()) need.setWidth(InkWidth(fm, text, l->buddy() != nullptr));
            }
            // Either dimension over the room is a problem. The label still goes on to the overlap
            // and Inside checks.
            if (need.width() > room.width() || need.height() > room.height())
                Problem(path, text,
                        QStringLiteral("needs %1, has %2").arg(Size(need), Size(room.size())));
            // Only the painted part is compared for overlap: the needed size clipped to the room,
            // aligned within it and moved into the parent's coordinates.
            const QRect painted = Aligned(need.boundedTo(room.size()), room, l->alignment());
            places.push_back({l, painted.translated(l->pos()), path, text});
            Inside(l, path, text);
            continue;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString text = b->text();
            if (text.isEmpty()) continue;
            Record(path, text);
            const QStyleOptionButton opt = ButtonOption(b);
            // Push buttons and tool buttons start with the push-button contents element. Check
            // boxes and radio buttons use their own contents element, the area beside the
            // indicator.
            QStyle::SubElement element = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(b)) element = QStyle::SE_CheckBoxContents;
            if (qobject_cast<QRadioButton*>(b)) element = QStyle::SE_RadioButtonContents;
            // The width is the ink width with mnemonics stripped. The height is the font's height
            // for the text over all its lines.
            QSize need(InkWidth(fm, text, true), fm.size(Qt::TextShowMnemonic, text).height());
            QRect room;
            if (qobject_cast<QToolButton*>(b)) {
                // Tool buttons compare their whole size hint with their full rectangle.
                need = b->sizeHint();
                room = b->rect();
            } else {
                room = b->style()->subElementRect(element, &opt, b);
                // An icon takes its width plus a 4-pixel gap from the room, so a 75-wide contents
                // area with a 16-pixel icon leaves 55.
                if (!b->icon().isNull()) room.setWidth(room.width() - b->iconSize().width() - 4);
            }
            if (need.width() > room.width() || need.height() > room.height())
                Problem(path, text,
                        QStringLiteral("needs %1, has %2").arg(Size(need), Size(room.size())));
            // The whole button geometry, not only its text, is the place compared for overlap.
            places.push_back({b, b->geometry(), path, text});
            Inside(b, path, text);
            continue;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const QString text = g->title();
            if (text.isEmpty()) continue;
            Record(path, text);
            // The option mirrors the group box, so the style returns the label rectangle the box
            // paints its title in.
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = text;
            opt.lineWidth = 1;
            opt.midLineWidth = 0;
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
            const QRect label =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const int need = fm.horizontalAdvance(text);
            // The title fails if the style gives its label less width than the text's advance, or
            // places the label outside the box.
            if (label.width() < need || !g->rect().contains(label))
                Problem(
                    path, text,
                    QStringLiteral("title needs %1 wide, the box is %2").arg(need).arg(g->width()));
            Inside(g, path, text);
            continue;
        }
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            QTabBar* bar = t->tabBar();
            // This is the horizontal space the style adds to each tab beyond its text.
            const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int i = 0; i < bar->count(); ++i) {
                const QString text = bar->tabText(i);
                const QString tabPath = path + QStringLiteral("/tab%1").arg(i);
                Record(tabPath, text);
                // The need is the text's width with mnemonics plus that padding. Icons and close
                // buttons are not added.
                const int need =
                    bar->fontMetrics().size(Qt::TextShowMnemonic, text).width() + padding;
                if (bar->tabRect(i).width() < need)
                    Problem(tabPath, text,
                            QStringLiteral("tab needs %1 wide, has %2")
                                .arg(need)
                                .arg(bar->tabRect(i).width()));
            }
            // Besides each tab, the whole bar's preferred width must not exceed the tab widget.
            // The problem quotes the first tab's text.
            if (bar->sizeHint().width() > t->width())
                Problem(path, bar->tabText(0),
                        QStringLiteral("tabs need %1 wide, the pages are %2")
                            .arg(bar->sizeHint().width())
                            .arg(t->width()));
            // The pages are reached as ordinary descendants, and only widgets on the current page
            // pass the visibility test.
            continue;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.frame = c->hasFrame();
            opt.subControls = QStyle::SC_All;
            // Each entry is measured against the edit field, the part that shows the current
            // entry, not against the pop-up list.
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, c);
            for (int i = 0; i < c->count(); ++i) {
                const QString text = c->itemText(i);
                const QString itemPath = path + QStringLiteral("/item%1").arg(i);
                Record(itemPath, text);
                // An icon adds its width and 4 pixels, so text 120 wide with a 16-pixel icon needs
                // 140.
                const int need = fm.horizontalAdvance(text) +
                                 (c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4);
                if (need > field.width())
                    Problem(itemPath, text,
                            QStringLiteral("entry needs %1 wide, the list shows %2")
                                .arg(need)
                                .arg(field.width()));
            }
            // Only the current text goes into an Inside report.
            Inside(c, path, c->currentText());
            continue;
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            // Lists of entries; tables and trees (the file dialogs) scroll
            // sideways by design.
            if (!v->model() || v->model()->columnCount(v->rootIndex()) != 1) continue;
            // The room is the viewport width: the view minus its frame and scroll bars.
            const int room = v->viewport()->width();
            // Only the top-level rows under the root index are measured.
            for (int row = 0; row < v->model()->rowCount(v->rootIndex()); ++row) {
                const QModelIndex index = v->model()->index(row, 0, v->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                const QString itemPath = path + QStringLiteral("/row%1").arg(row);
                Record(itemPath, text);
                QStyleOptionViewItem opt;
                opt.initFrom(v->viewport());
                opt.font = v->font();
                opt.rect = v->visualRect(index);
                opt.features |= QStyleOptionViewItem::HasDisplay;
                opt.text = text;
                // The view's own delegate gives the size, so custom delegates and decorations
                // count. Only the width is compared.
                const QSize need = v->itemDelegateForIndex(index)->sizeHint(opt, index);
                if (need.width() > room)
                    Problem(itemPath, text,
                            QStringLiteral("entry needs %1 wide, the list is %2")
                                .arg(need.width())
                                .arg(room));
            }
            continue;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            // Goes through std::function so the lambda can call itself for submenus. Nested
            // actions are only recorded, not measured. Their path adds each action's text, while a
            // submenu continues under the action's object name.
            const std::function<void(QMenu*, const QString&)> menu = [&](QMenu* m,
                                                                         const QString& at) {
                for (QAction* a : m->actions()) {
                    if (a->isSeparator() || !a->isVisible()) continue;
                    Record(at + QLatin1Char('/') + a->text(), a->text());
                    if (a->menu()) menu(a->menu(), at + QLatin1Char('/') + a->objectName());
                }
            };
            for (QAction* a : bar->actions()) {
                if (!a->isVisible()) continue;
                // A top-level item is named by its object name, or by its text when it has none.
                const QString itemPath = path + QLatin1Char('/') +
                                         (a->objectName().isEmpty() ? a->text() : a->objectName());
                Record(itemPath, a->text());
                const QRect r = bar->actionGeometry(a);
                // An empty geometry, or one not wholly inside the bar, counts as not fitting.
                if (r.isEmpty() || !bar->rect().contains(r))
                    Problem(itemPath, a->text(),
                            QStringLiteral("menu title does not fit the menu bar (%1 wide)")
                                .arg(bar->width()));
                if (a->menu()) menu(a->menu(), itemPath);
            }
            continue;
        }
    }

    // Texts drawn over each other, or under a control that hides them.
    for (const TTextPlace& p : places) {
        // Texts with no parent, or marked to float, are not compared.
        QWidget* parent = p.Owner->parentWidget();
        if (!parent || Floating_.contains(p.Owner)) continue;
        const QObjectList siblings = parent->children();
        // The order among the parent's children gives the stacking: later children paint over
        // earlier ones.
        const qsizetype own = siblings.indexOf(p.Owner);
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            auto* s = qobject_cast<QWidget*>(siblings[i]);
            // Other windows and floating siblings are not compared.
            if (!s || s == p.Owner || !s->isVisibleTo(top) || s->isWindow() ||
                Floating_.contains(s))
                continue;
            bool clash = false;
            for (const TTextPlace& q : places)
                if (q.Owner == s && q.Area.intersects(p.Area) && q.Text != p.Text) clash = i > own;
            // A covering control stacked above also clashes when its geometry meets the text's
            // area, whatever its own text.
            if (!clash && i > own && Covers(s) && s->geometry().intersects(p.Area)) clash = true;
            if (clash) Problem(p.Path, p.Text, QStringLiteral("lies under %1").arg(Path(s)));
        }
    }
}

// Records each text under "drawn:" plus its place, and reports it when the needed rectangle is not
// wholly inside the room; both are taken in the same coordinates. For example, a needed rectangle
// 250 wide at x 30 ends at x 279, beyond a room 275 wide.
void TLayoutCheck::CheckDrawn(const QList<TDrawnText>& texts) {
    for (const TDrawnText& t : texts) {
        const QString path = QStringLiteral("drawn:") + t.Where;
        Record(path, t.Text);
        if (!t.Room.contains(t.Needed))
            Problem(path, t.Text,
                    QStringLiteral("drawn at %1,%2 %3, the picture is %4,%5 %6")
                        .arg(t.Needed.x())
                        .arg(t.Needed.y())
                        .arg(Size(t.Needed.size()))
                        .arg(t.Room.x())
                        .arg(t.Room.y())
                        .arg(Size(t.Room.size())));
    }
}

// Reports a shown text when builtIn has the same path with exactly the same text, that text
// contains Cyrillic, and languageTexts does not list it. Paths present in only one map are
// ignored. "Brikolo" matches its built-in text but has no Cyrillic, so it passes.
QList<TLayoutProblem> BuiltInTextsShown(const QString& window, const QString& language,
                                        const QMap<QString, QString>& shown,
                                        const QMap<QString, QString>& builtIn,
                                        const QStringList& languageTexts) {
    QList<TLayoutProblem> out;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const auto russian = builtIn.constFind(it.key());
        if (russian == builtIn.cend() || *russian != it.value() || !HasCyrillic(it.value()))
            continue;
        // A text that the language's own file also gives is its own word, not a leftover.
        if (languageTexts.contains(it.value())) continue;
        out.push_back({window, language, it.key(), it.value(),
                       QStringLiteral("shows the built-in Russian text")});
    }
    return out;
}

// Collects the value of every key in every section, section by section. Duplicates are kept, since
// callers only test membership.
QStringList LanguageFileTexts(const QString& path) {
    QStringList out;
    const platform::TIniFile ini(path);
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section)) out << ini.Value(section, key, QString());
    return out;
}

}  // namespace brikolo::testing
