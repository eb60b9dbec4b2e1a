#include "installer/uninstaller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "installer/install.h"
#include "installer/texts.h"

namespace UUninstall {

TForm1::TForm1(const QString& programFile, const QString& ownFolder, const QString& shownName)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFont(FormFont());
    setFixedSize(432, 102);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 8, 417, 41);
    Gauge1 = new TGauge(GroupBox1);
    Gauge1->setGeometry(8, 15, 401, 18);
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
    lbFailed = new QListWidget(this);
    lbFailed->setTextElideMode(Qt::ElideMiddle);
    lbFailed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbFailed->setUniformItemSizes(true);
    lbFailed->hide();
    connect(butOk, &QPushButton::clicked, this, &TForm1::butOkClick);
    connect(butCancel, &QPushButton::clicked, this, &TForm1::butCancelClick);
    FormCreate(programFile, ownFolder, shownName.isEmpty() ? programFile : shownName);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TForm1::FormCreate(const QString& programFile, const QString& ownFolder,
                        const QString& shown) {
    switch (removal_.Start(programFile, shown, ownFolder)) {
        case TRemovalStart::Ok:
            break;
        case TRemovalStart::BadData:
            status_ = StartupStatus::BadData;
            return;
        case TRemovalStart::Damaged:
        case TRemovalStart::WorkFileError:
            status_ = StartupStatus::IoError;
            return;
    }
    const QString product = removal_.ProductName;
    setWindowTitle(ReplaceMarker(removal_.Text("Caption", "Uninstall", windowTitle()),
                                 kProductMarker, product));
    labCopyFiles->SetCaption(
        ReplaceMarker(removal_.Text("Message", "ForUninstall"), kProductMarker, product));
    // Kept clear of the buttons below and beside the text.
    WrapLabel(labCopyFiles, butOk->x() - labCopyFiles->x() - 8);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    GroupBox1->setTitle(removal_.Text("Message", "Progress", GroupBox1->title()));
    butOk->setText(removal_.Text("Buttons", "Uninstall", butOk->text()));
    butCancel->setText(removal_.Text("Buttons", "Cancel", butCancel->text()));

    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourFromOption(removal_.BackgroundColorOption));
    setPalette(pal);
    setAutoFillBackground(true);
    StyleGroupBox(GroupBox1, pal.color(QPalette::Window));
}

void TForm1::SetAction(const QString& text) {
    labCopyFiles->SetCaption(text);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    SetFile(labFile->Caption());
}

void TForm1::SetFile(const QString& text) {
    labFile->SetElideWidth(std::max(1, width() - labFile->x() - 8));
    labFile->SetCaption(text);
}

void TForm1::ShowProgress(int done, int total) {
    Gauge1->SetMaxValue(total);
    if (done > 0) Gauge1->SetProgress(done);
}

void TForm1::LetEventsThrough() {
    if (pumping) pumping();
    QCoreApplication::processEvents();
}

int TForm1::ExitCode() const {
    if (status_ != StartupStatus::Ok) return 2;
    if (!finished_) return 1;
    return complete_ ? 0 : 2;
}

void TForm1::butOkClick() {
    if (removing_ || finished_ || status_ != StartupStatus::Ok) return;
    removing_ = true;
    // Scripts that press buttons wait while the window works.
    setProperty("busy", true);
    butOk->setEnabled(false);
    butCancel->setEnabled(false);
    complete_ = removal_.Remove(*this);

    butCancel->setText(removal_.Text("Buttons", "Ok"));
    butCancel->setEnabled(true);
    butCancel->setDefault(true);
    labCopyFiles->SetCaption(removal_.FinishText(complete_));
    if (complete_) {
        WrapLabel(labCopyFiles, butCancel->x() - labCopyFiles->x() - 8);
        labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
        SetFile(QString());
    } else {
        ShowFailures();
    }
    removing_ = false;
    finished_ = true;
    setProperty("busy", false);
}

void TForm1::ShowFailures() {
    // The window grows by a list of what stayed; the buttons stay below it.
    WrapLabel(labCopyFiles, width() - labCopyFiles->x() - 8);
    labFile->SetCaption(QString());
    lbFailed->clear();
    for (const QString& line : removal_.Failures()) lbFailed->addItem(Shortened(line));
    const int rows = std::clamp(static_cast<int>(lbFailed->count()), 2, 8);
    lbFailed->setGeometry(8, labCopyFiles->Bottom() + 6, 417,
                          rows * lbFailed->fontMetrics().height() + 6);
    lbFailed->show();
    const int buttonTop = lbFailed->geometry().bottom() + 9;
    butOk->move(butOk->x(), buttonTop);
    butCancel->move(butCancel->x(), buttonTop);
    setFixedSize(width(), buttonTop + butCancel->height() + 5);
}

void TForm1::butCancelClick() {
    if (removing_) return;
    removal_.DeleteWorkFiles();
    hide();
    emit closed();
}

void TForm1::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (!removing_) butCancelClick();
}

void TForm1::reject() {
    if (!removing_) butCancelClick();
}

}  // namespace UUninstall
