/*
 * Builds the uninstaller's fixed-layout dialog and drives one removal through it. The constructor
 * places the widgets and calls FormCreate, which starts the TRemoval and then either fills the
 * texts and colour or records why the start failed. butOkClick runs Remove with the dialog itself
 * as the IRemovalView, so ShowAction, ShowItem and ShowProgress update the labels and gauge during
 * the removal. Afterwards the window shows the finish text and, when needed, grows to list
 * failures and kept items. Closing, Escape and Cancel all end in butCancelClick, which does
 * nothing while Removing is set; StopNow defers through StopAsked.
 */
#include "installer/uninstaller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "installer/install.h"
#include "installer/texts.h"

namespace brikolo::uninstall {

TFormUninstall::TFormUninstall(const QString& programFile, const QString& ownFolder,
                               const QString& shownName)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFont(FormFont());
    setFixedSize(432, 102);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 8, 417, 41);
    Gauge1 = new TGauge(GroupBox1);
    Gauge1->setGeometry(8, 15, 401, 18);
    // The gauge starts at minimum 1 with progress 1; ShowProgress sets the maximum once the
    // removal reports a total.
    Gauge1->SetMinValue(1);
    Gauge1->SetProgress(1);
    labCopyFiles = new TLabel(this, 8, 56);
    labFile = new TLabel(this, 72, 56);
    butOk = new QPushButton(this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->setGeometry(272, 72, 75, 25);
    butOk->setDefault(true);
    butCancel = new QPushButton(this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butCancel->setGeometry(352, 72, 75, 25);
    butCancel->setAutoDefault(false);
    // Both lists start hidden and elide long lines in the middle; ShowResults shows only those
    // that have lines.
    for (QListWidget** list : {&lbFailed, &lbKept}) {
        *list = new QListWidget(this);
        (*list)->setTextElideMode(Qt::ElideMiddle);
        (*list)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        (*list)->setUniformItemSizes(true);
        (*list)->hide();
    }
    lbFailed->setObjectName(QStringLiteral("lbFailed"));
    lbKept->setObjectName(QStringLiteral("lbKept"));
    // Only the label's left edge matters here, because PlaceList sets its top.
    labKept = new TLabel(this, 8, 0);
    labKept->hide();
    connect(butOk, &QPushButton::clicked, this, &TFormUninstall::butOkClick);
    connect(butCancel, &QPushButton::clicked, this, &TFormUninstall::butCancelClick);
    // An empty shown name falls back to the program file path for messages.
    FormCreate(programFile, ownFolder, shownName.isEmpty() ? programFile : shownName);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TFormUninstall::FormCreate(const QString& programFile, const QString& ownFolder,
                                const QString& shown) {
    // On BadData or either I/O failure the window keeps its default texts. Status then reports the
    // failure, and ExitCode returns 2.
    switch (Removal.Start(programFile, shown, ownFolder)) {
        case TRemovalStart::Ok:
            break;
        case TRemovalStart::BadData:
            Started = TUninstallStart::BadData;
            return;
        case TRemovalStart::Damaged:
        case TRemovalStart::WorkFileError:
            Started = TUninstallStart::IoError;
            return;
    }
    const QString product = Removal.ProductName;
    // The product marker is replaced by the product name in both the title and the message.
    setWindowTitle(
        ReplaceMarker(Removal.Text("Caption", "Uninstall", windowTitle()), ProductMarker, product));
    labCopyFiles->SetCaption(
        ReplaceMarker(Removal.Text("Message", "ForUninstall"), ProductMarker, product));
    // Kept clear of the buttons below and beside the text.
    WrapLabel(labCopyFiles, butOk->x() - labCopyFiles->x() - 8);
    // labFile always sits 2 pixels right of labCopyFiles' end, so it moves after every caption
    // change of that label.
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    GroupBox1->setTitle(Removal.Text("Message", "Progress", GroupBox1->title()));
    butOk->setText(Removal.Text("Buttons", "Uninstall", butOk->text()));
    butCancel->setText(Removal.Text("Buttons", "Cancel", butCancel->text()));

    QPalette pal = palette();
    // The window and the group box title share the background colour that ColourFromOption reads
    // from the removal's option.
    pal.setColor(QPalette::Window, ColourFromOption(Removal.BackgroundColorOption));
    setPalette(pal);
    setAutoFillBackground(true);
    StyleGroupBox(GroupBox1, pal.color(QPalette::Window));
}

void TFormUninstall::SetAction(const QString& text) {
    labCopyFiles->SetCaption(text);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    SetFile(labFile->Caption());
}

void TFormUninstall::SetFile(const QString& text) {
    // The file name is elided to the space from labFile to 8 pixels before the window's right
    // edge, and never to less than 1 pixel.
    labFile->SetElideWidth(std::max(1, width() - labFile->x() - 8));
    labFile->SetCaption(text);
}

void TFormUninstall::ShowProgress(int done, int total) {
    Gauge1->SetMaxValue(total);
    // A done count of 0 or less changes only the maximum and leaves the previous progress.
    if (done > 0) Gauge1->SetProgress(done);
}

void TFormUninstall::LetEventsThrough() {
    // The Pumping hook, when set, runs before pending events are processed.
    if (Pumping) Pumping();
    QCoreApplication::processEvents();
}

// 2 for a failed start or an incomplete removal, and 1 while the removal has not finished, as when
// the window closes before Ok. 0 only for a complete one; kept items do not count.
int TFormUninstall::ExitCode() const {
    if (Started != TUninstallStart::Ok) return 2;
    if (!Finished) return 1;
    return Complete ? 0 : 2;
}

void TFormUninstall::butOkClick() {
    // Removing guards against a second run while processEvents inside Remove delivers events.
    if (Removing || Finished || Started != TUninstallStart::Ok) return;
    Removing = true;
    // Scripts that press buttons wait while the window works.
    setProperty("busy", true);
    butOk->setEnabled(false);
    butCancel->setEnabled(false);
    Complete = Removal.Remove(*this);

    // After the removal the Cancel button becomes the Ok that closes the window, while the Ok
    // button stays disabled.
    butCancel->setText(Removal.Text("Buttons", "Ok"));
    butCancel->setEnabled(true);
    butCancel->setDefault(true);
    labCopyFiles->SetCaption(Removal.FinishText(Complete));
    // A complete removal with nothing kept keeps the window's size and only rewraps the finish
    // text up to the Cancel button. Anything else grows the window through ShowResults.
    if (Complete && Removal.Kept().isEmpty()) {
        WrapLabel(labCopyFiles, butCancel->x() - labCopyFiles->x() - 8);
        labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
        SetFile(QString());
    } else {
        ShowResults();
    }
    Removing = false;
    Finished = true;
    setProperty("busy", false);
    // A stop signal that arrived during the removal closes the window now.
    if (StopAsked) butCancelClick();
}

int TFormUninstall::PlaceList(TLabel* label, QListWidget* list, const QStringList& lines, int top) {
    if (label) {
        WrapLabel(label, width() - label->x() - 8);
        label->move(label->x(), top);
        label->show();
        top = label->Bottom() + 4;
    }
    list->clear();
    for (const QString& line : lines) list->addItem(Shortened(line));
    // Lists get 2 to 8 rows whatever their length: 1 line still takes 2 rows, and 20 lines take 8.
    const int rows = std::clamp(static_cast<int>(list->count()), 2, 8);
    list->setGeometry(8, top, 417, rows * list->fontMetrics().height() + 6);
    list->show();
    return list->geometry().bottom() + 1;
}

void TFormUninstall::ShowResults() {
    // The window grows by a list of what stayed; the buttons stay below it.
    WrapLabel(labCopyFiles, width() - labCopyFiles->x() - 8);
    labFile->SetCaption(QString());
    int bottom = labCopyFiles->Bottom();
    if (!Removal.Failures().isEmpty())
        bottom = PlaceList(nullptr, lbFailed, Removal.Failures(), bottom + 6);
    if (!Removal.Kept().isEmpty()) {
        labKept->SetCaption(Removal.KeptText());
        bottom = PlaceList(labKept, lbKept, Removal.Kept(), bottom + 8);
    }
    // The buttons go 8 pixels under the last text or list, and the window ends 5 pixels below
    // them.
    const int buttonTop = bottom + 8;
    butOk->move(butOk->x(), buttonTop);
    butCancel->move(butCancel->x(), buttonTop);
    setFixedSize(width(), buttonTop + butCancel->height() + 5);
}

void TFormUninstall::StopNow() {
    StopAsked = true;
    if (!Removing) butCancelClick();
}

void TFormUninstall::butCancelClick() {
    if (Removing) return;
    // Work files go before the window hides and emits closed, which ends the event loop in main.
    Removal.DeleteWorkFiles();
    hide();
    emit closed();
}

void TFormUninstall::closeEvent(QCloseEvent* e) {
    // The close event is always ignored: closing goes through butCancelClick, which hides the
    // window instead.
    e->ignore();
    if (!Removing) butCancelClick();
}

// Escape reaches here; during the removal it does nothing.
void TFormUninstall::reject() {
    if (!Removing) butCancelClick();
}

}  // namespace brikolo::uninstall
