/*
 * Lists the language files found in LanguageDir, one entry per file with a readable Language key,
 * each row painted with its name and a flag built from hex rows. Entries_ and the list widget's
 * rows are kept in step, and the painting delegate looks entries up by row through Entries().
 * ShowLanguageDialog refills the list and runs the dialog. Choose loads a different file through
 * OnLoadLanguage and records that for the return value. A hidden Shift+Ctrl+Alt click on the small
 * image drops the language file altogether.
 */
#include "shell/formlanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "platform/inifile.h"
#include "resources/gameresources.h"
#include "shell/language.h"

namespace brikolo {

QRgb StandardColour(int digit) {
    static constexpr QRgb colours[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                         0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
                                         0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                         0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    // Masking keeps the index inside the table, so digit 17 reads entry 1.
    return colours[digit & 15];
}

// Row i paints pixel row i, one hex digit per pixel. For example, row "0F" paints pixel 0 with
// colour 0 and pixel 1 with colour 15, and the other eighteen keep the background.
QImage FlagPicture(const QStringList& rows, QRgb background) {
    QImage flag(20, 15, QImage::Format_RGB32);
    flag.fill(background);
    for (int i = 0; i < 15; ++i) {
        // A row not supplied counts as twenty F digits, so it is painted fully in colour 15.
        const QString row = i < rows.size() ? rows[i] : QStringLiteral("FFFFFFFFFFFFFFFFFFFF");
        // Characters past the twentieth are ignored. A shorter row leaves its right-hand pixels in
        // the background.
        for (int j = 0; j < std::min<int>(20, static_cast<int>(row.size())); ++j) {
            const QChar c = row[j];
            int digit = -1;
            // Only digits and upper-case A to F are read, so a lower-case "a" paints nothing.
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
            if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
            // Other characters name no colour: they draw nothing.
            if (digit >= 0) flag.setPixel(j, i, StandardColour(digit));
        }
    }
    return flag;
}

// The fields are laid out as the file name at index 0, the version at 1 and the flag rows at 2
// through 16. A non-empty translator comes next, followed by the commentary pieces.
std::optional<TLanguageEntry> ReadLanguageEntry(const QString& path) {
    const platform::TIniFile ini = OpenLanguageFile(path);
    const QString main = QStringLiteral("Main");
    TLanguageEntry e;
    e.DisplayName = ini.Value(main, QStringLiteral("Language"));
    // A file without a Language key yields no entry, and FillList skips it.
    if (e.DisplayName.isEmpty()) return std::nullopt;
    e.Fields << QFileInfo(path).fileName() << ini.Value(main, QStringLiteral("Version"));
    // Keys are padded to two digits: 1 reads "Flag01" and 15 reads "Flag15". A missing key yields
    // a row of F digits.
    for (int i = 1; i <= 15; ++i)
        e.Fields << ini.Value(main, QStringLiteral("Flag%1").arg(i, 2, 10, QLatin1Char('0')),
                              QStringLiteral("FFFFFFFFFFFFFFFFFFFF"));
    const QString translation = ini.Value(main, QStringLiteral("Translation"));
    if (!translation.isEmpty()) e.Fields << translation;
    const QString commentary = ini.Value(main, QStringLiteral("CommentaryOfTranslation"));
    // Each '|' starts a new field, so "a|b" adds two lines of commentary.
    if (!commentary.isEmpty()) e.Fields << commentary.split(QLatin1Char('|'));
    return e;
}

namespace {

// Paints a row from the form's entry at the same index, not from the item's own text.
class TEntryPainter : public QStyledItemDelegate {
  public:
    explicit TEntryPainter(TFormLanguage* form) : QStyledItemDelegate(form), Form_(form) {}

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        // Every row is 20 pixels high: the 15-pixel flag, its frame and a margin.
        return {o.rect.width(), 20};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o,
               const QModelIndex& index) const override {
        const auto& entries = Form_->Entries();
        const int row = index.row();
        // A row with no matching entry draws nothing.
        if (row < 0 || row >= static_cast<int>(entries.size())) return;
        const TLanguageEntry& e = entries[static_cast<std::size_t>(row)];
        const bool selected = o.state & QStyle::State_Selected;
        const QColor fill = selected ? o.palette.highlight().color() : o.palette.base().color();
        p->fillRect(o.rect, fill);
        QFont f = o.font;
        f.setBold(true);
        f.setPointSize(9);
        p->setFont(f);
        // The name is magenta when the file's version equals the program's VersionText, and red
        // otherwise.
        p->setPen(e.Version() == Form_->VersionText ? QColor(255, 0, 255) : QColor(255, 0, 0));
        const int left = o.rect.left(), top = o.rect.top();
        // The name starts at 25 pixels, right of the 22-pixel flag frame drawn from 1.
        p->drawText(left + 25, top + 3 + QFontMetrics(f).ascent(), e.DisplayName);
        p->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
        // The frame surrounds the 20 x 15 flag drawn at offset 2.
        p->drawRect(left + 1, top + 1, 22, 17);
        // A flag's pixels are its drawing: at a larger factor each becomes a
        // sharp square of its colour, none blended into its neighbours.
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The row's fill is the flag's background, so unpainted pixels match a selected or
        // unselected row.
        p->drawImage(left + 2, top + 2, FlagPicture(e.FlagRows(), fill.rgb()));
        // Restoring the painter returns the smoothing hint to its state before the flag was drawn.
        p->restore();
    }

  private:
    const TFormLanguage* Form_;
};

}  // namespace

// Lays the dialog out at fixed positions with built-in default texts, which ApplyLanguage later
// replaces.
TFormLanguage::TFormLanguage(QWidget* parent) : TFadingDialog(parent) {
    setObjectName(QStringLiteral("FormLanguage"));
    setWindowTitle(QStringLiteral("Выберите язык программы"));
    setFixedSize(241, 270);
    butOk = new QPushButton(QStringLiteral("ОК"), this);
    butCancel = new QPushButton(QStringLiteral("Отменить"), this);
    butHelp = new QPushButton(QStringLiteral("Помощь"), this);
    butOk->setGeometry(8, 8, 75, 25);
    butCancel->setGeometry(8, 40, 75, 25);
    butHelp->setGeometry(8, 72, 75, 25);
    butOk->setDefault(true);
    imageDecor = new QLabel(this);
    imageDecor->setGeometry(8, 112, 75, 89);
    imageDecor->setPixmap(GamePixmap(QStringLiteral("MAINICON_48"), devicePixelRatioF()));
    imageDecor->setAlignment(Qt::AlignCenter);
    imageSmall = new T_Image(this);
    imageSmall->setGeometry(88, 112, 17, 25);
    imageSmall->setPixmap(GamePixmap(QStringLiteral("BM_MENU_RUS"), devicePixelRatioF()));
    lbLanguages = new QListWidget(this);
    lbLanguages->setObjectName(QStringLiteral("lbLanguages"));
    lbLanguages->setGeometry(112, 8, 121, 193);
    // The delegate is parented to the form, so it lives as long as the form.
    lbLanguages->setItemDelegate(new TEntryPainter(this));
    // All rows share the delegate's 20-pixel height, so the list need not size each one.
    lbLanguages->setUniformItemSizes(true);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 208, 225, 54);
    labTranslator = new QLabel(QStringLiteral("Переводчик:"), this);
    labTranslator->move(14, 210);
    labTranslator->adjustSize();
    labTranslatorName = new QLabel(this);
    QFont bold = labTranslatorName->font();
    bold.setBold(true);
    labTranslatorName->setFont(bold);
    labTranslatorName->setStyleSheet(QStringLiteral("color: red"));
    labTranslatorData = new QLabel(this);
    labTranslatorData->setStyleSheet(QStringLiteral("color: blue"));
    // Three lines of commentary fit the box in a slightly smaller font.
    QFont small = labTranslatorData->font();
    // For example, a 9-point font becomes 7.65 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    labTranslatorData->setFont(small);
    labTranslatorData->setGeometry(14, 226, 214, 35);
    labTranslatorData->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A change of selection updates both the translator box and whether OK is enabled.
    connect(lbLanguages, &QListWidget::itemSelectionChanged, this, [this] { UpdateTranslator(); });
    connect(lbLanguages, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(butOk, &QPushButton::clicked, this, [this] { Choose(); });
    // Cancel closes the dialog without loading anything, and Applied_ stays false.
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp("IDH_LANGUAGE");
    });
    // The modifiers are read at the moment of the click, and all three must be held down.
    imageSmall->OnClick = [this] {
        const auto m = QGuiApplication::queryKeyboardModifiers();
        if ((m & Qt::ShiftModifier) && (m & Qt::ControlModifier) && (m & Qt::AltModifier)) Reset();
    };
}

// Button captions come from the shared Buttons section, and the dialog's own texts from
// LanguageForm. The name label is placed against labTranslator's new width the next time
// UpdateTranslator runs.
void TFormLanguage::ApplyLanguage(const platform::TIniFile& language) {
    const QString section = QStringLiteral("LanguageForm");
    setWindowTitle(language.Value(section, QStringLiteral("Caption"), windowTitle()));
    labTranslator->setText(
        language.Value(section, QStringLiteral("Translator"), labTranslator->text()));
    labTranslator->adjustSize();
    for (auto [button, key] :
         {std::pair{butOk, "OK"}, std::pair{butCancel, "Cancel"}, std::pair{butHelp, "Help"}})
        button->setText(
            language.Value(QStringLiteral("Buttons"), QLatin1String(key), button->text()));
}

// Entries_ and the list are cleared and refilled together, sorted by file name. A file without a
// Language key is skipped in both, so the row numbers stay aligned.
void TFormLanguage::FillList() {
    lbLanguages->clear();
    Entries_.clear();
    QDir dir(LanguageDir);
    for (const QFileInfo& f :
         dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        auto entry = ReadLanguageEntry(f.absoluteFilePath());
        if (!entry) continue;
        Entries_.push_back(*entry);
        lbLanguages->addItem(entry->DisplayName);
    }
    // The current file is matched without regard to case. When nothing matches, no row is selected
    // and UpdateTranslator disables OK.
    for (int i = 0; i < static_cast<int>(Entries_.size()); ++i)
        if (Entries_[static_cast<std::size_t>(i)].FileName().compare(LanguageFile,
                                                                     Qt::CaseInsensitive) == 0) {
            lbLanguages->setCurrentRow(i);
            break;
        }
    UpdateTranslator();
}

void TFormLanguage::UpdateTranslator() {
    const int row = lbLanguages->currentRow();
    // A current row can exist without a selection, so both conditions are checked.
    const bool selected = row >= 0 && !lbLanguages->selectedItems().isEmpty();
    butOk->setEnabled(selected);
    if (!selected) {
        labTranslatorName->clear();
        labTranslatorData->clear();
        return;
    }
    const QStringList& f = Entries_[static_cast<std::size_t>(row)].Fields;
    // Field 17 is the translator. value returns an empty string when the entry has no such field.
    labTranslatorName->setText(f.value(17));
    labTranslatorName->adjustSize();
    // The name is placed one pixel right of the "translator" label, on the same line.
    labTranslatorName->move(labTranslator->x() + labTranslator->width() + 1, labTranslator->y());
    // Each commentary field, from index 18 on, becomes one line of the box.
    labTranslatorData->setText(f.mid(18).join(QLatin1Char('\n')));
}

void TFormLanguage::Choose() {
    const int row = lbLanguages->currentRow();
    // Double-clicking or pressing OK without a selected row does nothing.
    if (row < 0 || lbLanguages->selectedItems().isEmpty()) return;
    const QString name = Entries_[static_cast<std::size_t>(row)].FileName();
    // This comparison is case-sensitive, unlike the match in FillList.
    if (name != LanguageFile) {
        LanguageFile = name;
        // LanguageDir ends in a slash, so the path is a plain concatenation.
        if (OnLoadLanguage) OnLoadLanguage(LanguageDir + name);
        Applied_ = true;
    }
    accept();
}

// Does nothing when no file is set. Otherwise the list is refilled with no row selected, and the
// callback gets an empty path, meaning no file. Applied_ is not set and the dialog stays open.
void TFormLanguage::Reset() {
    if (LanguageFile.isEmpty()) return;
    LanguageFile.clear();
    FillList();
    if (OnLoadLanguage) OnLoadLanguage(QString());
}

bool TFormLanguage::ShowLanguageDialog() {
    // Reset on every showing, so the result covers only this run of the dialog.
    Applied_ = false;
    labTranslatorName->clear();
    labTranslatorData->clear();
    FillList();
    // At the factor the game is shown at now.
    imageDecor->setPixmap(GamePixmap(QStringLiteral("MAINICON_48"), devicePixelRatioF()));
    imageSmall->setPixmap(GamePixmap(QStringLiteral("BM_MENU_RUS"), devicePixelRatioF()));
    // Help is enabled only when HelpExists is set and returns true.
    butHelp->setEnabled(HelpExists && HelpExists());
    lbLanguages->setFocus();
    // Blocks until Choose accepts or the dialog is cancelled or closed.
    exec();
    return Applied_;
}

}  // namespace brikolo
