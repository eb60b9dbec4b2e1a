/*
 * Builds the hall-of-fame dialog, which draws one result table into a picture. It also holds the
 * code that saves the results file and the steps after a finished game. THallOfFameFile loads the
 * scores file once, when it is made. A TFormGlory either owns that file or borrows one made before
 * it. PrepareHallOfFame clears the table picture and the record of drawn rows; StyleClick then
 * draws the chosen style and disables that style's button. showEvent redraws both pictures when
 * the screen's pixel factor has changed. OfferResult checks that the score qualifies before
 * AskPlayer runs the player dialog and then this one.
 */
#include "halloffame/gloryform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "halloffame/codepage.h"
#include "halloffame/gloryart.h"

namespace brikolo {

namespace {

// Shell texts arrive as std::string and are read as UTF-8 by QString::fromStdString.
QString Utf8(const std::string& s) {
    return QString::fromStdString(s);
}

// The shadow sits this many pixels right of and below its text. The column rooms and font sizes
// below subtract it, so a shadow stays inside its column.
constexpr int ShadowOffset = 2;
// Where the columns begin, in the table's logical pixels.
constexpr int PositionX = 5, FaceX = 30, NameX = 65, MessageX = 180, ScoreLeft = 420;
// Free pixels between a cut name or message and the next column.
constexpr int NameGap = 3, MessageGap = 4;

// Text at its top-left corner, bold, over a silver shadow 2 pixels off.
// Returns the rectangle the two take.
QRect ShadowText(QPainter& p, const QFont& font, QPoint at, const QString& text,
                 const QColor& colour) {
    p.setFont(font);
    const QFontMetrics metrics(font);
    // drawText puts the baseline at the given point, so adding the ascent places the top of the
    // text at the corner.
    const int baseline = metrics.ascent();
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawText(at + QPoint(ShadowOffset, ShadowOffset + baseline), text);
    p.setPen(colour);
    p.drawText(at + QPoint(0, baseline), text);
    // The rectangle is the text's advance and height, grown by the shadow offset. For example, a
    // 40×20 text gives a 42×22 rectangle at the corner. DrawTable stores it as the column's need.
    return {at, QSize(metrics.horizontalAdvance(text), metrics.height()) +
                    QSize(ShadowOffset, ShadowOffset)};
}

// Every button is made non-auto-default, so Enter goes only to the button that setDefault marks,
// which the constructor makes OK.
QPushButton* Button(QWidget* parent, const QString& caption, QRect place) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Takes the shell's translated message, or the given text when it has none. Each ### becomes the
// file's name without its folder. The search resumes after the inserted name, so a name that
// itself contains ### is not replaced again, and the loop ends.
std::string WriteErrorText(IGameShell& shell, const QString& path) {
    std::string text = shell.Text("ErrorWritingTheFile", "Ошибка записи файла ###.");
    const std::string name = QFileInfo(path).fileName().toStdString();
    for (std::size_t at = text.find("###"); at != std::string::npos;
         at = text.find("###", at + name.size()))
        text.replace(at, 3, name);
    return text;
}

// ---- TPictureBox ----

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {}

void TPictureBox::SetPicture(const QImage& picture) {
    Picture_ = picture;
    // update schedules a repaint, so the new picture shows on the next paint.
    update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Picture_);
}

void TPictureBox::mousePressEvent(QMouseEvent* event) {
    // The callback gets the press position in the box's own coordinates. The event then still goes
    // on to QWidget.
    if (OnMouseDown) OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QWidget::mousePressEvent(event);
}

namespace {

QString FolderPrefix(const QString& folder) {
    // An empty folder leaves the file names bare, so they resolve against the process's current
    // directory. Otherwise the folder is made absolute and given a trailing slash.
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath() + QLatin1Char('/');
}

}  // namespace

bool SaveResultsTelling(TResultsFile& file, IGameShell& shell) {
    if (file.Save()) return true;
    // On failure the error box names the file that FailedPath reports. The caller only gets false.
    shell.ShowMessageBox(TMsgKind::Error, WriteErrorText(shell, file.FailedPath()), mbOK);
    return false;
}

// ---- THallOfFameFile ----

THallOfFameFile::THallOfFameFile(IGameShell& shell, const QString& folder)
    : Shell_(shell),
      PlayersPath_(FolderPrefix(folder) + QStringLiteral("players.dat")),
      File_(FolderPrefix(folder) + QStringLiteral("scores.dat")) {
    // Loaded once, when the object is made. Windows that show these tables never reload them.
    File_.Load();
}

// ---- TFormGlory ----

TFormGlory::TFormGlory(IGameShell& shell, const QString& folder, TGloryHooks hooks, QWidget* parent)
    : TFormGlory(shell, std::make_unique<THallOfFameFile>(shell, folder), nullptr, std::move(hooks),
                 parent) {}

TFormGlory::TFormGlory(IGameShell& shell, THallOfFameFile& file, TGloryHooks hooks, QWidget* parent)
    : TFormGlory(shell, nullptr, &file, std::move(hooks), parent) {}

// The two public constructors each pass exactly one of own and shared. File_ binds to the owned
// file when there is one. That works only because OwnFile_ is declared, and so initialised, before
// File_.
TFormGlory::TFormGlory(IGameShell& shell, std::unique_ptr<THallOfFameFile> own,
                       THallOfFameFile* shared, TGloryHooks hooks, QWidget* parent)
    : QDialog(parent),
      Shell_(shell),
      Hooks_(std::move(hooks)),
      OwnFile_(std::move(own)),
      File_(OwnFile_ ? *OwnFile_ : *shared) {
    setObjectName(QStringLiteral("FormGlory"));
    setWindowTitle(QStringLiteral("Зал славы"));
    setFixedSize(ClientWidth, ClientHeight);

    imageBack = new TPictureBox(this);
    imageBack->setGeometry(0, 0, ClientWidth, ClientHeight);
    // Only the background reacts to presses, for the hidden export. The table box laid over it
    // gets no handler.
    imageBack->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint) {
        imageBackMouseDown(b, m);
    };
    imageTable = new TPictureBox(this);
    // The table is inset 15 pixels at each side and starts below the style buttons. Its width
    // fixes the score column's room in DrawTable.
    imageTable->setGeometry(15, 35, ClientWidth - 30, ClientHeight - 80);

    butClassicalGame = Button(this, QStringLiteral("Классическая игра"), {32, 8, 145, 18});
    butBigGame = Button(this, QStringLiteral("Большая игра"), {200, 8, 145, 18});
    butItsGame = Button(this, QStringLiteral("Своя игра"), {368, 8, 145, 18});
    butOk = Button(this, QStringLiteral("ОК"), {88, 368, 75, 25});
    butOk->setDefault(true);
    butClear = Button(this, QStringLiteral("Очистить"), {192, 368, 75, 25});
    butClear->setToolTip(QStringLiteral("Очистить результаты с 4 по 10 позиции"));
    butSend = Button(this, QStringLiteral("Отослать"), {296, 368, 75, 25});
    butSend->setToolTip(QStringLiteral("Отослать все результаты на сайт автора"));
    butHelp = Button(this, QStringLiteral("Помощь"), {400, 368, 75, 25});

    connect(butClassicalGame, &QPushButton::clicked, this, [this] { butClassicalGameClick(); });
    connect(butBigGame, &QPushButton::clicked, this, [this] { butBigGameClick(); });
    connect(butItsGame, &QPushButton::clicked, this, [this] { butItsGameClick(); });
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butClear, &QPushButton::clicked, this, [this] { butClearClick(); });
    connect(butSend, &QPushButton::clicked, this, [this] {
        // When the SendResults hook is empty, the button does nothing.
        if (Hooks_.SendResults) Hooks_.SendResults();
    });
    connect(butHelp, &QPushButton::clicked, this, [this] { Shell_.ShowHelpTopic("IDH_GLORY"); });

    // The table's picture is made when the hall of fame is prepared for
    // showing; until then the empty box draws nothing, as a clear one would.
}

int TFormGlory::Factor() const {
    return PictureFactor(devicePixelRatioF());
}

void TFormGlory::showEvent(QShowEvent* event) {
    // Drawn when first shown rather than at every start of the game, and
    // again when the window size has changed since.
    const int k = Factor();
    const QImage& back = imageBack->Picture();
    if (back.isNull() || FactorOf(back) != k)
        imageBack->SetPicture(GloryBackground(ClientWidth, ClientHeight, k));
    // The table is redrawn only if it has been drawn before. StyleClick rebuilds it at the new
    // factor for the style last shown.
    if (!TableImage().isNull() && FactorOf(TableImage()) != k) StyleClick(StyleShown_);
    QDialog::showEvent(event);
}

bool THallOfFameFile::SaveResultsFile() {
    return SaveResultsTelling(File_, Shell_);
}

void TFormGlory::ApplyLanguage(const platform::TIniFile& language) {
    auto text = [&language](const char* section, const char* key, const QString& now) {
        return language.Value(QLatin1String(section), QLatin1String(key), now);
    };
    setWindowTitle(text("GloryForm", "Caption", windowTitle()));
    // Each lookup passes the current text as its default, so a missing key keeps that text. A
    // later call with another file starts from whatever the last one set.
    for (auto [button, key] : {std::pair{butOk, "OK"}, std::pair{butHelp, "Help"},
                               std::pair{butSend, "Send"}, std::pair{butClear, "Clear"}})
        button->setText(text("Buttons", key, button->text()));
    butSend->setToolTip(text("GloryForm", "HintSend", butSend->toolTip()));
    butClear->setToolTip(text("GloryForm", "HintClear", butClear->toolTip()));
    // The keys follow StyleButton's order of styles.
    const char* styles[ResultTableCount] = {"ClassicalGame", "BigGame", "ItsGame"};
    for (int i = 0; i < ResultTableCount; ++i)
        StyleButton(i)->setText(text("NewGameForm", styles[i], StyleButton(i)->text()));
}

void TFormGlory::ShowHallOfFame(int style) {
    PrepareHallOfFame(style);
    // exec runs the dialog modally and returns once OK or closing ends it.
    exec();
}

void TFormGlory::PrepareHallOfFame(int style) {
    PrepareTable();
    // A style out of range shows the first table rather than failing.
    StyleClick(style >= 0 && style < ResultTableCount ? style : 0);
    // Help is enabled only when the hook is set and reports that the help file exists. An empty
    // hook disables it.
    butHelp->setEnabled(Hooks_.HelpFileExists && Hooks_.HelpFileExists());
}

// Returns nullptr for any style other than 0, 1 or 2. Callers here only pass styles below
// ResultTableCount.
QPushButton* TFormGlory::StyleButton(int style) const {
    switch (style) {
        case 0:
            return butClassicalGame;
        case 1:
            return butBigGame;
        case 2:
            return butItsGame;
        default:
            return nullptr;
    }
}

const QImage& TFormGlory::TableImage() const {
    return imageTable->Picture();
}

void TFormGlory::StyleClick(int style) {
    // The order matters. PrepareTable gives a clear picture at the current factor, and DrawTable
    // paints into it. The shown style's button is then disabled. StyleShown_ records the table
    // that Clear and showEvent act on.
    PrepareTable();
    DrawTable(style);
    for (int s = 0; s < ResultTableCount; ++s) StyleButton(s)->setEnabled(s != style);
    StyleShown_ = style;
}

void TFormGlory::PrepareTable() {
    QImage img = FactorImage(imageTable->size(), Factor(), QImage::Format_ARGB32_Premultiplied);
    // Transparent, so the background box shows through between the texts.
    img.fill(Qt::transparent);
    imageTable->SetPicture(img);
    // Rows_ is emptied, so DrawnRows reports nothing until DrawTable fills it again.
    Rows_ = {};
}

QString TFormGlory::TDrawnRow::Text(int column) const {
    switch (column) {
        case PositionColumn:
            return Position;
        case NameColumn:
            return Name;
        case MessageColumn:
            return Message;
        case ScoreColumn:
            return Score;
        default:
            // TableColumns and any other value give an empty string.
            return {};
    }
}

void TFormGlory::DrawTable(int style) {
    // Laid out in logical pixels; the picture holds the factor's device
    // pixels, so text and faces are drawn at the screen's resolution.
    QImage img = imageTable->Picture();
    // The factor is read back from the picture that PrepareTable made. Drawing and picture
    // therefore agree even if the screen changed in between.
    const int k = FactorOf(img);
    const int tableWidth = imageTable->width();
    // Sized to fit the room between the position and face columns, less the shadow.
    const QFont positionFont = TablePositionFont(FaceX - PositionX - ShadowOffset);
    const QFont nameFont = TableFont(18);
    const QFont messageFont = TableFont(10);
    // Room for the widest score and its shadow.
    const QFont scoreFont = TableScoreFont(tableWidth - ScoreLeft - ShadowOffset);
    const QFontMetrics nameMetrics(nameFont), messageMetrics(messageFont), scoreMetrics(scoreFont);
    // The score column's right edge is where the widest score, seven nines grouped, would end.
    // Every score is right-aligned to it: a score 30 pixels narrower starts 30 pixels further
    // right.
    const int scoreRight = ScoreLeft + scoreMetrics.horizontalAdvance(GroupDigits(9999999));
    const QString noname = Utf8(Shell_.Text("Noname", "Безымянный"));
    // A name cut at 110 pixels ends with the letter that passed them, which
    // may reach the messages: it then stops short of them.
    const int nameRoom = MessageX - NameX - ShadowOffset - NameGap;

    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < ResultPositions; ++i) {
        const TResultEntry& e = Results().Table(style)[static_cast<std::size_t>(i)];
        TDrawnRow& row = Rows_[static_cast<std::size_t>(i)];
        // Each row is 32 logical pixels high, so row i starts at 32·i. For example, the fifth row
        // starts at 128.
        const int top = 32 * i;
        const auto room = [top](int left, int right) { return QRect(left, top, right - left, 32); };
        // Cheated results are drawn in black and the rest in red. Messages are always blue.
        row.Colour = e.Cheat ? QColor(Qt::black) : QColor(Qt::red);
        row.Position = QString::number(i + 1) + QLatin1Char('.');
        row.Needs[PositionColumn] =
            ShadowText(p, positionFont, {PositionX, top + 5}, row.Position, row.Colour);
        row.Rooms[PositionColumn] = room(PositionX, FaceX);

        // A face out of range draws the first face, and Rows_ records that substitute.
        row.Face = e.Face >= 0 && e.Face < FaceCount ? e.Face : 0;
        p.drawImage(FaceX, top, FaceImage(row.Face, k));

        // An empty stored name shows the shell's word for a nameless player. Stored names and
        // messages are code page 1251 bytes.
        const QString name = e.Name.empty() ? noname : FromCp1251(e.Name);
        row.Name = CutToWidth(name, nameMetrics, 110);
        // The first cut allows 110 pixels but may end past them. Only in that case is the name cut
        // again within nameRoom.
        if (nameMetrics.horizontalAdvance(row.Name) > nameRoom) {
            row.Name = CutWithin(name, nameMetrics, nameRoom);
            // "Александр ..." reads as two words; "Александр..." as one cut.
            const QString dots = QStringLiteral("...");
            if (row.Name.endsWith(dots)) row.Name = row.Name.chopped(dots.size()).trimmed() + dots;
        }
        row.NameX = NameX;
        row.Needs[NameColumn] = ShadowText(p, nameFont, {NameX, top + 8}, row.Name, row.Colour);
        row.Rooms[NameColumn] = room(NameX, MessageX);

        row.Score = GroupDigits(e.Score);
        row.ScoreRight = scoreRight;
        row.ScoreX = scoreRight - scoreMetrics.horizontalAdvance(row.Score);

        // A long message would run under a long score: it then stops, with
        // its shadow, short of the score.
        const QString message = FromCp1251(e.Message);
        row.Message = CutToWidth(message, messageMetrics, 260);
        // The room depends on this row's score. For example, ScoreX 470 gives 470 − 180 − 2 − 4 =
        // 284, so the 260-pixel cut stands. ScoreX 430 gives 244, so the message is cut again.
        const int messageRoom = row.ScoreX - MessageX - ShadowOffset - MessageGap;
        if (messageMetrics.horizontalAdvance(row.Message) > messageRoom)
            row.Message = CutWithin(message, messageMetrics, messageRoom);
        row.Needs[MessageColumn] =
            ShadowText(p, messageFont, {MessageX, top + 11}, row.Message, QColor(Qt::blue));
        row.Rooms[MessageColumn] = room(MessageX, row.ScoreX);

        row.Needs[ScoreColumn] =
            ShadowText(p, scoreFont, {row.ScoreX, top + 5}, row.Score, row.Colour);
        // The score's room runs from ScoreLeft to the table edge, wider than any single score
        // needs.
        row.Rooms[ScoreColumn] = room(ScoreLeft, tableWidth);
    }
    // img was a copy of the box's picture; QImage shares its data, so painting detached it. The
    // painter must end before SetPicture stores the result and repaints.
    p.end();
    imageTable->SetPicture(img);
}

void TFormGlory::butClearClick() {
    // While DontAskClear_ is false, the shell asks, and its reminder box can set the flag so later
    // clears skip the question. Any answer but Yes cancels.
    if (!DontAskClear_) {
        bool remind = DontAskClear_;
        const int answer = Shell_.AskWithReminder(
            TMsgKind::Question,
            Shell_.Text("CleanTheResults",
                        "Очистить результаты игроков с четвертой по десятую позиции?"),
            mbYes | mbNo, remind);
        DontAskClear_ = remind;
        if (answer != mrYes) return;
    }
    // The table is redrawn only when ClearLowerPositions reports a change.
    if (Results().ClearLowerPositions(StyleShown_)) StyleClick(StyleShown_);
}

// The export needs four left presses in a row on the background with Shift, Ctrl and Alt all held;
// other modifiers may be held as well. Any other press resets the count. On the fourth press the
// tables go to the clipboard as text and a beep confirms it.
void TFormGlory::imageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (button != Qt::LeftButton || (modifiers & all) != all) {
        ExportClicks_ = 0;
        return;
    }
    if (++ExportClicks_ < 4) return;
    ExportClicks_ = 0;
    QApplication::clipboard()->setText(ExportText());
    QApplication::beep();
}

// Each table is written as its style button's caption, then one CRLF-ended line per position with
// fields joined by |. Unlike the drawn table, positions count from 0 and the face is the stored
// value. The score is grouped as it is drawn.
QString TFormGlory::ExportText() const {
    const QString crlf = QStringLiteral("\r\n");
    const auto flag = [](bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    QString out;
    for (int s = 0; s < ResultTableCount; ++s) {
        out += StyleButton(s)->text() + crlf;
        for (int i = 0; i < ResultPositions; ++i) {
            const TResultEntry& e = Results().Table(s)[static_cast<std::size_t>(i)];
            const QStringList fields = {QString::number(i),
                                        QString::number(e.Face),
                                        FromCp1251(e.Name),
                                        FromCp1251(e.Message),
                                        FromCp1251(e.EMail),
                                        FromCp1251(e.City),
                                        flag(e.Cheat),
                                        flag(e.Sent),
                                        QString::number(e.Level),
                                        GroupDigits(e.Score)};
            out += fields.join(QLatin1Char('|')) + crlf;
        }
    }
    return out;
}

// ---- The flow after a finished game ----

bool AskPlayer(TFormPlayer& player, TFormGlory& glory, const TFinishedGame& game, int& picture,
               QString& name) {
    player.PrepareAsk(game, glory.Results(), picture, name);
    // The face and name are written back even on cancel, so the next ask starts from the player's
    // last choice. Only a confirmed dialog opens the hall of fame, at the game's style.
    const bool confirmed = player.exec() == QDialog::Accepted;
    picture = player.SelectedFace();
    name = player.LastName();
    if (confirmed) glory.ShowHallOfFame(game.Style);
    return confirmed;
}

bool OfferResult(TFormPlayer& player, TFormGlory& glory, const TFinishedGame& game, int& picture,
                 QString& name) {
    // A score that does not make the table returns false without asking anything.
    if (!glory.Results().Qualifies(game.Style, game.Score)) return false;
    return AskPlayer(player, glory, game, picture, name);
}

}  // namespace brikolo
