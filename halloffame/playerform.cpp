/*
 * Builds the dialog that asks for a player's name, message, city, e-mail and face before a result
 * enters the hall of fame. PrepareAsk must run before exec. It stores the game and the results,
 * reloads the players file into the name box, and restores the remembered face and player. The
 * faces are one double-size picture in a scroll area, with a red frame around the selected face.
 * SelectFace restores only the old frame's area before drawing the new frame. eventFilter sends
 * keys and wheel turns from the fields to the face grid, and butOkClick writes the player and
 * inserts the result.
 */
#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>
#include <QWheelEvent>

#include "halloffame/codepage.h"
#include "halloffame/gloryart.h"
#include "halloffame/gloryform.h"

namespace brikolo {

namespace {

// Faces are shown at twice FacePixels. Presses, frames and scrolling all work in cells of this
// size.
constexpr int DoubleFace = 2 * FacePixels;

// Only what the players and results files can hold: characters of their
// code page, no field separator, no control characters.
class TFileTextValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // A character below space, the | separator, or one outside code page 1251 marks the whole
    // input Invalid, so typing or pasting it is refused. Empty text is Acceptable; butOkClick
    // catches an empty name.
    State validate(QString& input, int&) const override {
        for (QChar ch : input)
            if (ch.unicode() < 0x20 || ch == QLatin1Char('|') || !FitsCp1251(ch)) return Invalid;
        return Acceptable;
    }
};

QLabel* Label(QWidget* parent, const QString& text, QPoint at) {
    auto* l = new QLabel(text, parent);
    l->move(at);
    // Fits the label to its text. ApplyLanguage calls this again after replacing the text.
    l->adjustSize();
    return l;
}

QLineEdit* Edit(QWidget* parent, QRect place, int maxLength, QValidator* validator) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(place);
    e->setMaxLength(maxLength);
    e->setValidator(validator);
    return e;
}

std::string Bytes(const QString& text) {
    // Text that ToCp1251 cannot convert becomes an empty string.
    return ToCp1251(text).value_or(std::string());
}

}  // namespace

TFormPlayer::TFormPlayer(IGameShell& shell, const QString& playersPath, TGloryHooks hooks,
                         QWidget* parent)
    : QDialog(parent), Shell_(shell), Hooks_(std::move(hooks)), PlayersPath_(playersPath) {
    setObjectName(QStringLiteral("FormPlayer"));
    setWindowTitle(QStringLiteral("Введите имя игрока"));
    setFixedSize(ClientWidth, ClientHeight);
    // One validator, owned by the dialog, serves the name box and all three edits.
    auto* validator = new TFileTextValidator(this);

    labPlayerName = Label(this, QStringLiteral("Имя игрока:"), {16, 8});
    cbPlayerName = new QComboBox(this);
    cbPlayerName->setEditable(true);
    // NoInsert keeps typed names out of the list, so only the players file fills it.
    cbPlayerName->setInsertPolicy(QComboBox::NoInsert);
    // Letter case makes another player: the completion must neither offer
    // nor, when the box is left, swap in a stored name that differs only so.
    cbPlayerName->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cbPlayerName->setGeometry(16, 24, 225, 21);
    cbPlayerName->lineEdit()->setMaxLength(static_cast<int>(MaxNameLength));
    cbPlayerName->setValidator(validator);
    labMessage = Label(this, QStringLiteral("Сообщение:"), {248, 8});
    edMessage = Edit(this, {248, 24, 233, 21}, static_cast<int>(MaxMessageLength), validator);
    labLocate = Label(this, QStringLiteral("Город, населенный пункт:"), {16, 48});
    edCity = Edit(this, {16, 64, 225, 21}, static_cast<int>(MaxCityLength), validator);
    labEMail = Label(this, QStringLiteral("Адрес электронной почты:"), {248, 48});
    edEMail = Edit(this, {248, 64, 233, 21}, static_cast<int>(MaxEMailLength), validator);
    labEnterAllFields = Label(this, QStringLiteral("*Обязательно заполните все поля"), {16, 88});
    QPalette red = labEnterAllFields->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    labEnterAllFields->setPalette(red);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(16, 104, 469, 132);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->verticalScrollBar()->setSingleStep(ScrollStep);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    // The box has no parent until setWidget gives it to the scroll area. Its fixed size is the
    // whole grid, and the area scrolls it only vertically.
    imageFaces = new TPictureBox;
    imageFaces->setFixedSize(FaceColumns * DoubleFace, FaceRows * DoubleFace);
    ScrollBox1->setWidget(imageFaces);
    imageFaces->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint at) {
        imageFacesMouseDown(at.x(), at.y());
    };

    butOk = new QPushButton(QStringLiteral("ОК"), this);
    butOk->setGeometry(120, 248, 75, 25);
    butOk->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Отменить"), this);
    butCancel->setGeometry(216, 248, 75, 25);
    butCancel->setAutoDefault(false);
    butHelp = new QPushButton(QStringLiteral("Помощь"), this);
    butHelp->setGeometry(312, 248, 75, 25);
    butHelp->setAutoDefault(false);
    connect(butOk, &QPushButton::clicked, this, [this] { butOkClick(); });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this,
            [this] { Shell_.ShowHelpTopic("IDH_ENTER_NEW_PLAYER"); });
    // activated fires only on a user's choice, not on setCurrentIndex. That is why PrepareAsk
    // fills the fields itself.
    connect(cbPlayerName, &QComboBox::activated, this, [this](int i) { cbPlayerNameSelect(i); });

    // Through this filter, Ctrl with an arrow moves the face from any field, and Delete in the
    // open list removes a player. Wheel turns over the faces or the unfocused name box scroll the
    // grid.
    for (QObject* o :
         std::initializer_list<QObject*>{cbPlayerName, cbPlayerName->lineEdit(), edMessage, edCity,
                                         edEMail, cbPlayerName->view(), ScrollBox1->viewport()})
        o->installEventFilter(this);

    setTabOrder(cbPlayerName, edMessage);
    setTabOrder(edMessage, edCity);
    setTabOrder(edCity, edEMail);
}

void TFormPlayer::ApplyLanguage(const platform::TIniFile& language) {
    auto text = [&language](const char* section, const char* key, const QString& now) {
        return language.Value(QLatin1String(section), QLatin1String(key), now);
    };
    setWindowTitle(text("NewPlayerForm", "Caption", windowTitle()));
    for (auto [label, key] :
         {std::pair{labPlayerName, "PalyerName"}, std::pair{labMessage, "PlayerMsg"},
          std::pair{labLocate, "PlayerLocate"}, std::pair{labEMail, "PlayerE-Mail"},
          std::pair{labEnterAllFields, "EnterAllFields"}}) {
        label->setText(text("NewPlayerForm", key, label->text()));
        // Sized again so that a longer translation is not clipped.
        label->adjustSize();
    }
    for (auto [button, key] :
         {std::pair{butOk, "OK"}, std::pair{butCancel, "Cancel"}, std::pair{butHelp, "Help"}})
        button->setText(text("Buttons", key, button->text()));
}

void TFormPlayer::PrepareAsk(const TFinishedGame& game, TResults& results, int picture,
                             const QString& lastName) {
    Game_ = game;
    // The pointer is kept until butOkClick inserts into it, so these results must outlive the
    // dialog's run.
    Results_ = &results;
    LastName_ = lastName;

    // A failed load is remembered, and butOkClick will not write the players file over it.
    PlayersReadable_ = Players_.LoadPlayers(PlayersPath_);
    cbPlayerName->clear();
    for (const std::string& name : Players_.Names()) cbPlayerName->addItem(FromCp1251(name));

    // The remembered face; a player not found keeps it, so the frame and the
    // face chosen agree.
    picture = std::clamp(picture, 0, 199);
    // Face f becomes column f % FaceColumns + 1 and row f / FaceColumns + 1, the 1-based cell that
    // SelectFace expects.
    SelectFace(picture % FaceColumns + 1, picture / FaceColumns + 1);

    cbPlayerName->setEditText(QString());
    edMessage->clear();
    edCity->clear();
    edEMail->clear();
    const auto nameBytes = ToCp1251(lastName);
    // A name with no code page 1251 form cannot be a stored player, so it counts as not found.
    const int found = nameBytes ? Players_.FindPlayer(*nameBytes) : TPlayers::NotFound;
    if (found != TPlayers::NotFound) {
        cbPlayerName->setCurrentIndex(found);
        FillFromPlayer(found);
    } else {
        // Index −1 with an empty edit text leaves the box blank instead of showing the first
        // player.
        cbPlayerName->setCurrentIndex(-1);
        cbPlayerName->setEditText(QString());
    }
    butHelp->setEnabled(Hooks_.HelpFileExists && Hooks_.HelpFileExists());
}

void TFormPlayer::FillFromPlayer(int index) {
    const TPlayerLine p = Players_.Player(index);
    cbPlayerName->setEditText(FromCp1251(p.Name));
    edMessage->setText(FromCp1251(p.Message));
    edCity->setText(FromCp1251(p.City));
    edEMail->setText(FromCp1251(p.EMail));
    // Long texts show their beginning.
    for (QLineEdit* e : {cbPlayerName->lineEdit(), edMessage, edCity, edEMail}) e->home(false);
    // The stored face is selected and scrolled into view. SelectFace clamps a face that lies
    // beyond the grid.
    SelectFace(p.Face % FaceColumns + 1, p.Face / FaceColumns + 1);
    ScrollFaceIntoView();
}

void TFormPlayer::SelectFace(int column, int row) {
    column = std::clamp(column, 1, FaceColumns);
    row = std::clamp(row, 1, FaceRows);
    const int k = Factor();
    // One picture of the faces at double size, marked in place: at 4x it
    // holds 55 MB, too much to keep a spare.
    QImage img = imageFaces->Picture();
    // The box drops its copy first. img is then the only holder, so painting does not duplicate
    // the large picture.
    imageFaces->SetPicture(QImage());
    // A new picture, or one at another factor, is made whole and without a frame. Otherwise only
    // the old frame's area is restored. That must happen while SelectedFace_ still names the old
    // face.
    if (img.isNull() || FactorOf(img) != k)
        img = DoubleSizeFaces(k);
    else if (FaceFramed_)
        EraseFrame(img);
    {
        QPainter p(&img);
        p.setPen(QPen(Qt::red, 3));
        p.setBrush(Qt::NoBrush);
        // The frame follows the cell's outline. The wide pen spills past it, which is why
        // EraseFrame restores a larger area.
        p.drawRect((column - 1) * DoubleFace, (row - 1) * DoubleFace, DoubleFace - 1,
                   DoubleFace - 1);
    }
    imageFaces->SetPicture(img);
    // 0-based and row by row. For example, column 3, row 2 gives FaceColumns + 2.
    SelectedFace_ = (row - 1) * FaceColumns + column - 1;
    FaceFramed_ = true;
}

void TFormPlayer::EraseFrame(QImage& img) const {
    const QRect cell(QPoint(SelectedFace_ % FaceColumns, SelectedFace_ / FaceColumns) * DoubleFace,
                     QSize(DoubleFace, DoubleFace));
    // The pen, 3 pixels wide, reaches past the cell on every side.
    const QRect under =
        cell.adjusted(-2, -2, 2, 2) & QRect(0, 0, FaceColumns * DoubleFace, FaceRows * DoubleFace);
    QPainter p(&img);
    // Source mode replaces the pixels, frame included, instead of blending the faces over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(under.topLeft(), DoubleSizeFaces(FactorOf(img), under));
}

int TFormPlayer::Factor() const {
    return PictureFactor(devicePixelRatioF());
}

void TFormPlayer::ScrollFaceIntoView() {
    // Puts the selected face's row at the top of the view. The scroll bar clamps values past its
    // range, so the last rows stop at the bottom.
    ScrollBox1->verticalScrollBar()->setValue((SelectedFace_ / FaceColumns) * DoubleFace);
}

void TFormPlayer::butOkClick() {
    const QString name = cbPlayerName->currentText();
    // An empty name warns and gives the box focus without closing the dialog.
    if (name.isEmpty()) {
        Shell_.ShowMessageBox(TMsgKind::Warning, "Не введено имя игрока", mbOK);
        cbPlayerName->setFocus();
        return;
    }
    // AskPlayer copies this back as the remembered name, even after a later cancel.
    LastName_ = name;
    const std::string n = Bytes(name), m = Bytes(edMessage->text()), c = Bytes(edCity->text()),
                      e = Bytes(edEMail->text());
    Players_.AddPlayer(n, m, c, e, SelectedFace_);
    // A file that could not be read is not replaced by the one line known.
    if (!PlayersReadable_ || !Players_.SavePlayers(PlayersPath_)) {
        Shell_.ShowMessageBox(TMsgKind::Error, WriteErrorText(Shell_, PlayersPath_), mbOK);
    }
    if (Results_)
        Results_->InsertResult(Game_.Style, Game_.Score, Game_.Level, SelectedFace_, n, m, e, c,
                               Game_.CheatUsed);
    accept();
}

void TFormPlayer::imageFacesMouseDown(int x, int y) {
    if (x < 0 || y < 0) return;
    // Dividing by DoubleFace turns pixels into 1-based cells. SelectFace clamps a press past the
    // last cell.
    SelectFace(x / DoubleFace + 1, y / DoubleFace + 1);
}

bool TFormPlayer::edPlayerNameKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Only Ctrl moves the selection, with or without the keypad flag. An arrow at the grid's edge
    // still counts as handled, so the field does not also move its cursor.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    int column = SelectedFace_ % FaceColumns + 1;
    int row = SelectedFace_ / FaceColumns + 1;
    switch (key) {
        case Qt::Key_Left:
            if (column > 1) --column;
            break;
        case Qt::Key_Up:
            if (row > 1) --row;
            break;
        case Qt::Key_Right:
            if (column < FaceColumns) ++column;
            break;
        case Qt::Key_Down:
            if (row < FaceRows) ++row;
            break;
        default:
            return false;
    }
    SelectFace(column, row);
    ScrollFaceIntoView();
    return true;
}

void TFormPlayer::cbPlayerNameSelect(int index) {
    // An index outside the list, such as −1, is ignored.
    if (index >= 0 && index < Players_.Count()) FillFromPlayer(index);
}

void TFormPlayer::FormMouseWheelUp() {
    // While the name box has focus, the wheel is left to it. Otherwise the grid moves one
    // ScrollStep, clamped by the bar.
    if (NameBoxFocused()) return;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() - ScrollStep);
}

void TFormPlayer::FormMouseWheelDown() {
    if (NameBoxFocused()) return;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() + ScrollStep);
}

bool TFormPlayer::NameBoxFocused() const {
    return cbPlayerName->hasFocus() || cbPlayerName->lineEdit()->hasFocus();
}

void TFormPlayer::HandleWheel(int delta) {
    // Only the sign of the vertical delta counts: each event moves one step, however large it is.
    if (delta > 0)
        FormMouseWheelUp();
    else if (delta < 0)
        FormMouseWheelDown();
}

bool TFormPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // In the open name list, Delete removes the highlighted player from the players and from
        // the box. The key is swallowed even when nothing was deleted, and other keys reach the
        // list.
        if (watched == cbPlayerName->view()) {
            if (key->key() == Qt::Key_Delete) {
                const int index = cbPlayerName->view()->currentIndex().row();
                if (Players_.DeletePlayer(index)) {
                    const QString typed = cbPlayerName->currentText();
                    cbPlayerName->removeItem(index);
                    // The text in the box is put back, so the removal does not replace what was
                    // typed.
                    cbPlayerName->setEditText(typed);
                }
                return true;
            }
            return false;
        }
        // Every other watched widget offers its key to the face selection first.
        if (edPlayerNameKeyDown(key->key(), key->modifiers())) return true;
    } else if (event->type() == QEvent::Wheel) {
        if (watched == ScrollBox1->viewport() || watched == cbPlayerName) {
            // The name box keeps its own wheel while it has the focus.
            if (watched == cbPlayerName && NameBoxFocused()) return false;
            HandleWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPlayer::wheelEvent(QWheelEvent* event) {
    HandleWheel(event->angleDelta().y());
    // Wheel turns over the dialog itself scroll the grid too. Accepting the event stops it there.
    event->accept();
}

void TFormPlayer::paintEvent(QPaintEvent*) {
    // The tiled background is rebuilt on every paint, at the current factor.
    QImage img = FactorImage(size(), Factor(), QImage::Format_RGB32);
    TileBackground(img);
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void TFormPlayer::showEvent(QShowEvent* event) {
    // Drawn anew when the window size has changed since.
    if (FaceFramed_ && FactorOf(imageFaces->Picture()) != Factor())
        SelectFace(SelectedFace_ % FaceColumns + 1, SelectedFace_ / FaceColumns + 1);
    else if (imageFaces->Picture().isNull() || FactorOf(imageFaces->Picture()) != Factor())
        imageFaces->SetPicture(DoubleSizeFaces(Factor()));
    QDialog::showEvent(event);
    // The view scrolls to the selected face after the base show. The name box then takes focus
    // with its text selected, so typing replaces it.
    ScrollFaceIntoView();
    cbPlayerName->setFocus();
    cbPlayerName->lineEdit()->selectAll();
}

}  // namespace brikolo
