#include "installer/copypage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>

#include "installer/install.h"
#include "installer/texts.h"
#include "platform/stopsignal.h"

namespace brikolo::setup {

TCopyPageServices DefaultCopyPageServices() {
    TCopyPageServices s;
    s.OpenFolder = ShowFolder;
    s.AskBreak = AskUser;
    s.ShowMessage = [](const QString& text) { TellUser(QString(), Shortened(text)); };
    s.ShowError = [](const QString& text) { TellUser(QApplication::applicationName(), text); };
    return s;
}

int OpenCopyPage(TSetupState& state) {
    TForm7 page(state);
    return page.Open();
}

TForm7::TForm7(TSetupState& state, TCopyPageServices services)
    : TPage(state, 432, 102, -1),
      Services(std::move(services)),
      Installation(std::make_unique<TInstallation>(state, static_cast<IInstallView&>(*this))) {
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 8, 417, 41);
    GroupBox1->setTitle(QStringLiteral("GroupBox1"));
    Gauge1 = new TGauge(GroupBox1);
    Gauge1->setGeometry(8, 15, 401, 18);
    Gauge1->SetMinValue(1);
    Gauge1->SetProgress(1);
    labCopyFiles = new TLabel(this, 8, 56);
    labFile = new TLabel(this, 72, 56);
    butCancel = MakeButton(352, 72, "butCancel");
    butCancel->setDefault(true);
    lbFailed = new QListWidget(this);
    lbFailed->setObjectName(QStringLiteral("lbFailed"));
    lbFailed->setTextElideMode(Qt::ElideMiddle);
    lbFailed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbFailed->setUniformItemSizes(true);
    lbFailed->hide();
    connect(butCancel, &QPushButton::clicked, this, &TForm7::CancelClick);
}

TForm7::~TForm7() = default;

QString TForm7::LangText(const QString& section, const QString& key) const {
    return ReadIniString(State.LanguageFile, section, key);
}

QString TForm7::ProductFolder() const {
    return Installation->ProductFolder();
}

int TForm7::Open() {
    Colour();
    StyleGroupBox(GroupBox1, ColourFromRgb(State.BackgroundColor));
    setWindowTitle(
        ReplaceMarker(Text(QStringLiteral("Caption"), QStringLiteral("Setup"), windowTitle()),
                      ProductMarker, ShownProductName(State)));
    GroupBox1->setTitle(
        Text(QStringLiteral("Message"), QStringLiteral("Progress"), GroupBox1->title()));
    SetAction(
        Text(QStringLiteral("Message"), QStringLiteral("CreateFolder"), labCopyFiles->Caption()));
    butCancel->setText(
        Text(QStringLiteral("Buttons"), QStringLiteral("Cancel"), butCancel->text()));
    // Busy from its first showing: a script's press waits for the run.
    setProperty("busy", true);
    ShowModal();
    return ResultCancel;
}

void TForm7::SetAction(const QString& text, bool wrap) {
    labCopyFiles->SetCaption(text);
    // Kept clear of the button below the text.
    if (wrap) WrapLabel(labCopyFiles, butCancel->x() - labCopyFiles->x() - 8);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    SetFile(labFile->Caption());
}

void TForm7::SetFile(const QString& text) {
    // One line, shortened in the middle, so that a long path never runs under
    // the button or out of the window.
    labFile->SetElideWidth(std::max(1, width() - labFile->x() - 8));
    labFile->SetCaption(text);
}

void TForm7::ShowProgress(int done, int total) {
    Gauge1->SetMaxValue(total);
    if (done > 0) Gauge1->SetProgress(done);
}

void TForm7::ReportFailure(const QString& line) {
    if (Services.ShowMessage) Services.ShowMessage(line);
}

void TForm7::OpenGroupFolder(const QString& folder) {
    if (Services.OpenFolder) Services.OpenFolder(folder);
}

void TForm7::FirstActivation() {
    butCancel->setFocus();
    // Runs inside the page's own modal loop, so that the loop sees the page
    // close when the installation is cancelled.
    QTimer::singleShot(0, this, [this] {
        if (!Running && !State.DoneFlag && !Abandoned) Install();
    });
}

void TForm7::closeEvent(QCloseEvent* e) {
    // The close box is the Cancel button.
    e->ignore();
    CancelClick();
}

void TForm7::LetEventsThrough() {
    if (Services.Pumping) Services.Pumping();
    QCoreApplication::processEvents();
}

void TForm7::Hold() {
    // The page takes presses meanwhile, as it does between two files.
    HoldReleased = false;
    setProperty("busy", false);
    while (!State.StopFlag && !HoldReleased && !platform::StopRequested())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    setProperty("busy", true);
}

void TForm7::Install() {
    Running = true;
    // Scripts that press buttons wait while the page works.
    setProperty("busy", true);
    const TInstallResult result = Installation->Run();
    Running = false;
    setProperty("busy", false);
    switch (result) {
        case TInstallResult::Cancelled:
            // Closed already by the button; a stop signal seen first by the
            // run closes it here.
            if (isVisible()) StopNow();
            return;
        case TInstallResult::Abandoned:
            Abandoned = true;
            State.Outcome = TSetupOutcome::Failed;
            if (Services.ShowError) Services.ShowError(Installation->AbandonMessage());
            return;
        case TInstallResult::Installed:
        case TInstallResult::Incomplete:
            Finish(result);
            return;
    }
}

void TForm7::Finish(TInstallResult result) {
    State.Outcome =
        result == TInstallResult::Installed ? TSetupOutcome::Installed : TSetupOutcome::Incomplete;
    SetAction(Installation->FinishText(result), true);
    if (result == TInstallResult::Incomplete) ShowFailures();
    butCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("Ok"), butCancel->text()));
    State.StopFlag = true;
    State.DoneFlag = true;
    hide();
    show();
}

void TForm7::ShowFailures() {
    // The page grows by a list of what failed; the button stays below it.
    WrapLabel(labCopyFiles, width() - labCopyFiles->x() - 8);
    labFile->SetCaption(QString());
    lbFailed->clear();
    for (const QString& line : Installation->Failures()) lbFailed->addItem(Shortened(line));
    const int rows = std::clamp(static_cast<int>(lbFailed->count()), 2, 8);
    const int top = labCopyFiles->Bottom() + 6;
    lbFailed->setGeometry(8, top, 417, rows * lbFailed->fontMetrics().height() + 6);
    lbFailed->show();
    const int buttonTop = lbFailed->geometry().bottom() + 9;
    butCancel->move(butCancel->x(), buttonTop);
    setFixedSize(width(), buttonTop + butCancel->height() + 5);
}

void TForm7::CancelClick() {
    if (!State.StopFlag) {
        const bool yes =
            Services.AskBreak &&
            Services.AskBreak(LangText(QStringLiteral("Caption"), QStringLiteral("SetupBreak")),
                              LangText(QStringLiteral("Message"), QStringLiteral("SetupBreak")));
        HoldReleased = true;
        // An abandoned run has taken back what it wrote already; either
        // answer ends the program then.
        if (!yes && !Abandoned) return;  // the installation goes on
    }
    StopNow();
}

void TForm7::StopNow() {
    // The run takes back what it wrote when it sees the flag at its next
    // step; a finished one keeps everything.
    ClearActivation();
    State.StopFlag = true;
    HoldReleased = true;
    CloseWith(ResultCancel);
}

}  // namespace brikolo::setup
