/*
 * Runs the installer's wizard: a language dialog that owns five pages and leads the user through
 * welcome, user data, a confirmation, the install folder and the program group before the copy
 * page. Every page is a parentless modal dialog that shares one TSetupState and the TWizardPages
 * table, which holds the page pointers and the replaceable services. Next hides the current page
 * and opens the next one inside its own nested event loop, so the pages stack up as nested calls.
 * When a page closes, its result goes back to the page below it. Cancel closes each page in turn
 * down the chain, while Back or Next shows the page below again. Closing the language dialog ends
 * SetupMain's loop and the run.
 */
#include "installer/wizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "installer/copypage.h"
#include "installer/install.h"
#include "installer/texts.h"
#include "platform/folders.h"

namespace brikolo::setup {

namespace {

// Adds '/' only when it is missing: "/opt/apps" becomes "/opt/apps/", "/opt/apps/" stays the same,
// and an empty path becomes "/".
QString WithSlash(QString path) {
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

// CustomizeWindowHint drops Qt's default title-bar buttons, so only the title and the close button
// listed here remain, on a window that cannot be resized.
Qt::WindowFlags DialogFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// Uses the widget's present size, so it must run after the size is fixed. availableGeometry leaves
// out taskbars and docks. With no primary screen the window stays where it is.
void CentreOn(QWidget* w) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void SetColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without auto-fill, the Window role set above would not be painted behind the children.
    w->setAutoFillBackground(true);
}

}  // namespace

// Each page checks whether a service is set before calling it, so a caller can replace any of
// these or leave one empty.
TWizardServices DefaultWizardServices() {
    TWizardServices s;
    s.OpenCopyPage = OpenCopyPage;
    s.BrowseForFolder = [](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    };
    s.Ask = AskUser;
    s.Tell = TellUser;
    return s;
}

// ---------------------------------------------------------------- TPage

TPage::TPage(TSetupState& state, int clientWidth, int clientHeight, int iconX)
    : QDialog(nullptr, DialogFlags()), State(state), IconX(iconX) {
    // Pages have no parent and are fixed-size top-level windows. A negative iconX tells paintEvent
    // to skip the icon.
    setFont(FormFont());
    setFixedSize(clientWidth, clientHeight);
    setModal(true);
}

void TPage::CentreOnDesktop() {
    CentreOn(this);
}

// Runs its own QEventLoop instead of QDialog::exec so that CloseWith can end it and hand back
// Result. Result is reset first, so a loop that ends in some other way returns 0. Loop points at
// the stack loop only while exec runs, and a later page's ShowModal nests inside this one's button
// handler.
int TPage::ShowModal() {
    Result = 0;
    setWindowModality(Qt::ApplicationModal);
    CentreOnDesktop();
    show();
    QEventLoop loop;
    Loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    Loop = nullptr;
    return Result;
}

// Result is set before the loop exits, so ShowModal returns it. If no loop is running, the page is
// only hidden.
void TPage::CloseWith(int result) {
    Result = result;
    hide();
    if (Loop) Loop->exit();
}

void TPage::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // Painting after the base class keeps the icon on top of the filled background.
    if (IconX < 0) return;  // the copy page shows no icon
    QPainter p(this);
    PaintIcon(this, p, IconX);
}

void TPage::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FirstActivation runs once per activation. Close and Escape reset the flag, so the next
    // showing focuses and fills the page again.
    if (!Activated) {
        Activated = true;
        FirstActivation();
    }
}

void TPage::closeEvent(QCloseEvent* e) {
    e->accept();
    Activated = false;
    // The title-bar close button counts as Cancel, and that cancels every page below this one too.
    CloseWith(ResultCancel);
}

void TPage::reject() {
    Activated = false;
    // What Escape returns depends on the page, through EscapeResult.
    CloseWith(EscapeResult());
}

void TPage::Colour() {
    SetColour(this, ColourFromRgb(State.BackgroundColor));
}

// Callers pass the widget's present text as `current`, and it is given to ReadIniText together
// with the section and key of the chosen language file.
QString TPage::Text(const QString& section, const QString& key, const QString& current) const {
    return ReadIniText(State.LanguageFile, section, key, current);
}

void TPage::WrapText(TLabel* label) {
    WrapLabel(label, WrapLimit(this, label));
}

QPushButton* TPage::MakeButton(int left, int top, const char* name) {
    auto* b = new QPushButton(this);
    // Scripts and tests find the buttons by these names.
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(left, top, 75, 25);
    // Turning auto-default off keeps focus changes from moving the default button away from the
    // one set with setDefault.
    b->setAutoDefault(false);
    return b;
}

// ---------------------------------------------------------------- TFramePage

TFramePage::TFramePage(TSetupState& state) : TPage(state, 481, 304, 142) {
    // The side picture sits inside a sunken panel. Image1 is 2 pixels in on every side, and Bevel1
    // is the line above the button row.
    Bevel2 = new QFrame(this);
    Bevel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel2->setGeometry(8, 6, 124, 254);
    Image1 = new QLabel(this);
    Image1->setGeometry(10, 8, 120, 250);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(8, 264, 467, 3);
    butPrev = MakeButton(224, 272, "butPrev");
    butNext = MakeButton(312, 272, "butNext");
    butCancel = MakeButton(400, 272, "butCancel");
    butNext->setDefault(true);
    connect(butPrev, &QPushButton::clicked, this, [this] {
        // Back closes this page, and the page that opened it shows itself again because the result
        // is not Cancel.
        ClearActivation();
        CloseWith(ResultBack);
    });
    connect(butNext, &QPushButton::clicked, this, [this] {
        ClearActivation();
        NextClick();
    });
    connect(butCancel, &QPushButton::clicked, this, [this] {
        ClearActivation();
        CloseWith(ResultCancel);
    });
}

void TFramePage::LoadButtonTexts() {
    butPrev->setText(Text(QStringLiteral("Buttons"), QStringLiteral("Prev"), butPrev->text()));
    butNext->setText(Text(QStringLiteral("Buttons"), QStringLiteral("Next"), butNext->text()));
    butCancel->setText(
        Text(QStringLiteral("Buttons"), QStringLiteral("Cancel"), butCancel->text()));
}

// The open call blocks until the next page closes. If it returns Cancel, this page closes with
// Cancel too, so a Cancel deep down closes each page down to the language dialog. Any other
// result, such as Back, shows this page again.
void TFramePage::HideAndOpen(const std::function<int()>& open) {
    hide();
    if (open() == ResultCancel)
        CloseWith(ResultCancel);
    else
        show();
}

// ---------------------------------------------------------------- TForm2

TForm2::TForm2(TSetupState& state, TWizardPages& pages) : TFramePage(state), Wizard(pages) {
    labMessage = new TLabel(this, 192, 16);
    labBeforeStart = new TLabel(this, 144, 56);
    labTermination = new TLabel(this, 144, 96);
}

// Captions are read on each Open because the language can change between showings.
int TForm2::Open() {
    Colour();
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("Welcome"), windowTitle()));
    labMessage->SetCaption(ReplaceMarker(
        Text(QStringLiteral("Message"), QStringLiteral("Welcome"), labMessage->Caption()),
        ProductMarker, ShownProductName(State)));
    WrapText(labMessage);
    labBeforeStart->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("BeforeStart"), labBeforeStart->Caption()));
    WrapText(labBeforeStart);
    labTermination->SetCaption(Text(QStringLiteral("Message"),
                                    QStringLiteral("ForTerminationOfThePrograms"),
                                    labTermination->Caption()));
    WrapText(labTermination);
    // The termination text is placed 16 pixels below where the wrapped text above it ends. If that
    // text ends at 90, it starts at 106, so a longer translation cannot overlap it.
    labTermination->move(labTermination->x(), labBeforeStart->Bottom() + 16);
    LoadButtonTexts();
    return ShowModal();
}

void TForm2::FirstActivation() {
    // Form6 is the page that loads the side picture, and the other framed pages copy it when they
    // first show.
    Image1->setPixmap(Wizard.Form6->Image1->pixmap());
    butNext->setFocus();
}

void TForm2::NextClick() {
    HideAndOpen([this] { return Wizard.Form3->Open(); });
}

// ---------------------------------------------------------------- TForm3

TForm3::TForm3(TSetupState& state, TWizardPages& pages) : TFramePage(state), Wizard(pages) {
    labMessage = new TLabel(this, 192, 16);
    labUserName = new TLabel(this, 144, 56);
    edUserName = new QLineEdit(this);
    edUserName->setGeometry(144, 72, 329, 21);
    labUserCompany = new TLabel(this, 144, 120);
    edUserCompany = new QLineEdit(this);
    edUserCompany->setGeometry(144, 136, 329, 21);
}

int TForm3::Open() {
    Colour();
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("UserInfo"), windowTitle()));
    labMessage->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("EnterYourData"), labMessage->Caption()));
    WrapText(labMessage);
    labUserName->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("UserName"), labUserName->Caption()));
    labUserCompany->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("UserCompany"), labUserCompany->Caption()));
    LoadButtonTexts();
    // Prefill only fills empty fields, so what the user typed survives going Back and then forward
    // again.
    Prefill();
    return ShowModal();
}

void TForm3::Prefill() {
    if (edUserName->text().isEmpty()) edUserName->setText(PrefilledUserName(State));
    if (edUserCompany->text().isEmpty()) edUserCompany->setText(PrefilledUserCompany(State));
}

void TForm3::FirstActivation() {
    Image1->setPixmap(Wizard.Form6->Image1->pixmap());
    edUserName->setFocus();
    // Selecting all lets typing replace the prefilled name.
    edUserName->selectAll();
}

void TForm3::NextClick() {
    HideAndOpen([this] { return Wizard.Form4->Open(); });
}

// ---------------------------------------------------------------- TForm4

TForm4::TForm4(TSetupState& state, TWizardPages& pages)
    : TPage(state, 327, 236, 10), Wizard(pages) {
    labMessage = new TLabel(this, 56, 16);
    labName = new TLabel(this, 16, 56);
    labUserName = new TLabel(this, 104, 56);
    QFont bold = FormFont();
    bold.setBold(true);
    labUserName->setFont(bold);
    labCompany = new TLabel(this, 16, 96);
    labUserCompany = new TLabel(this, 104, 96);
    labUserCompany->setFont(bold);
    labCorrect = new TLabel(this, 16, 136);
    butYes = MakeButton(80, 200, "butYes");
    butNo = MakeButton(184, 200, "butNo");
    butYes->setDefault(true);
    connect(butYes, &QPushButton::clicked, this, [this] {
        ClearActivation();
        YesClick();
    });
    connect(butNo, &QPushButton::clicked, this, [this] {
        ClearActivation();
        CloseWith(ResultBack);
    });
}

int TForm4::Open() {
    Colour();
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("UserInfo"), windowTitle()));
    labMessage->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("YouHaveReported"), labMessage->Caption()));
    WrapText(labMessage);
    labName->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("UserName"), labName->Caption()));
    // The values come straight from Form3's fields, which is why Form3 must have been shown
    // before.
    labUserName->SetCaption(Wizard.Form3->edUserName->text());
    WrapText(labUserName);
    labCompany->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("UserCompany"), labCompany->Caption()));
    // A name wrapped onto more lines pushes the rows below it down.
    labCompany->move(labCompany->x(), std::max(labName->Bottom(), labUserName->Bottom()) + 24);
    labUserCompany->SetCaption(Wizard.Form3->edUserCompany->text());
    WrapText(labUserCompany);
    labUserCompany->move(labUserCompany->x(), labCompany->y());
    labCorrect->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("FaithfullyInfo"), labCorrect->Caption()));
    WrapText(labCorrect);
    // As with the company row, the question goes below the lower of the two company labels, here
    // with a 40 pixel gap.
    labCorrect->move(labCorrect->x(),
                     std::max(labCompany->Bottom(), labUserCompany->Bottom()) + 40);
    butYes->setText(Text(QStringLiteral("Buttons"), QStringLiteral("Yes"), butYes->text()));
    butNo->setText(Text(QStringLiteral("Buttons"), QStringLiteral("No"), butNo->text()));
    return ShowModal();
}

void TForm4::FirstActivation() {
    butYes->setFocus();
}

// Unlike HideAndOpen, this page never shows again. After Form5 returns, it closes with Cancel or
// Next. So Back from Form5 closes this page with Next, and Form3's HideAndOpen shows Form3 again,
// which skips the confirmation on the way back.
void TForm4::YesClick() {
    hide();
    CloseWith(Wizard.Form5->Open() == ResultCancel ? ResultCancel : ResultNext);
}

// ---------------------------------------------------------------- TForm5

TForm5::TForm5(TSetupState& state, TWizardPages& pages) : TFramePage(state), Wizard(pages) {
    labMessage = new TLabel(this, 192, 16);
    labThisFolder = new TLabel(this, 144, 56);
    labDifferentFolder = new TLabel(this, 144, 96);
    labChoose = new TLabel(this, 144, 136);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(144, 208, 329, 49);
    labFolder = new TLabel(GroupBox1, 8, 20);
    // The folder text is shortened before the Review button at x 248, with an 8 pixel margin at
    // each end, which leaves 232 pixels.
    labFolder->SetElideWidth(248 - 8 - 8);
    // Made by hand because its parent is the group box. The object name lets scripts find it.
    butReview = new QPushButton(GroupBox1);
    butReview->setObjectName(QStringLiteral("butReview"));
    butReview->setGeometry(248, 16, 75, 25);
    butReview->setAutoDefault(false);
    connect(butReview, &QPushButton::clicked, this, &TForm5::ReviewClick);
}

int TForm5::Open() {
    Colour();
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("SelectFolder"), windowTitle()));
    labMessage->SetCaption(ReplaceMarker(
        Text(QStringLiteral("Message"), QStringLiteral("SetupWillPlace"), labMessage->Caption()),
        ProductMarker, ShownProductName(State)));
    WrapText(labMessage);
    labThisFolder->SetCaption(Text(QStringLiteral("Message"), QStringLiteral("ForContinuation"),
                                   labThisFolder->Caption()));
    WrapText(labThisFolder);
    labDifferentFolder->SetCaption(Text(QStringLiteral("Message"),
                                        QStringLiteral("ForChangeFolder"),
                                        labDifferentFolder->Caption()));
    WrapText(labDifferentFolder);
    labDifferentFolder->move(labDifferentFolder->x(), labThisFolder->Bottom() + 16);
    labChoose->SetCaption(ReplaceMarker(
        Text(QStringLiteral("Message"), QStringLiteral("ForBreakSetup"), labChoose->Caption()),
        ProductMarker, ShownProductName(State)));
    WrapText(labChoose);
    labChoose->move(labChoose->x(), labDifferentFolder->Bottom() + 16);
    GroupBox1->setTitle(
        Text(QStringLiteral("Message"), QStringLiteral("FolderSetup"), GroupBox1->title()));
    // Stored in the state so that ReviewClick can title the folder browser in the chosen language.
    State.BrowseTitle =
        Text(QStringLiteral("Message"), QStringLiteral("SelectFolder"), State.BrowseTitle);
    butReview->setText(
        Text(QStringLiteral("Buttons"), QStringLiteral("Review"), butReview->text()));
    LoadButtonTexts();
    labFolder->SetCaption(WithSlash(State.InstallParent) + State.ProductForeignName);
    return ShowModal();
}

void TForm5::ReviewClick() {
    const QString current = labFolder->Caption();
    // The browser starts at the shown folder only if it exists, and otherwise gets an empty start.
    const QString start = QFileInfo(current).isDir() ? current : QString();
    const QString picked = Wizard.Services.BrowseForFolder
                               ? Wizard.Services.BrowseForFolder(this, State.BrowseTitle, start)
                               : QString();
    // An empty pick, such as a cancelled browser, keeps the old parent. cleanPath removes any
    // trailing slash and WithSlash adds one back: "/opt/apps/" gives "/opt/apps" and then
    // "/opt/apps/".
    if (!picked.isEmpty()) State.InstallParent = WithSlash(QDir::cleanPath(picked));
    labFolder->SetCaption(State.InstallParent + State.ProductForeignName);
}

void TForm5::FirstActivation() {
    Image1->setPixmap(Wizard.Form6->Image1->pixmap());
    butNext->setFocus();
}

bool TForm5::AcceptFolder() {
    const QString product = State.InstallParent + State.ProductForeignName;
    const QDir folder(product);
    // A missing folder, or one with no entries at all (hidden and system entries count), is
    // accepted without asking.
    if (!QFileInfo(product).isDir() ||
        folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return true;
    const QString text =
        ReplaceMarker(LanguageText(State.LanguageFile, QStringLiteral("Message"),
                                   QStringLiteral("FolderNotEmpty"), TBuiltInText::FolderNotEmpty,
                                   TFallback::Russian),
                      QStringLiteral("###"), product);
    // The "###" in the text is replaced by the product folder. With no Ask service the folder is
    // accepted.
    return !Wizard.Services.Ask || Wizard.Services.Ask(windowTitle(), text);
}

void TForm5::NextClick() {
    // A declined folder keeps the user on this page.
    if (!AcceptFolder()) return;
    HideAndOpen([this] { return Wizard.Form6->Open(); });
}

// ---------------------------------------------------------------- TForm6

TForm6::TForm6(TSetupState& state, TWizardPages& pages) : TFramePage(state), Wizard(pages) {
    // The picture is requested at the widget's pixel ratio, so the form drawn for that scale
    // factor is used.
    Image1->setPixmap(
        InstallerPicture(QStringLiteral("side")).pixmap(QSize(119, 249), devicePixelRatioF()));
    labMessage = new TLabel(this, 192, 16);
    labFolders = new TLabel(this, 144, 80);
    edFolders = new QLineEdit(this);
    edFolders->setGeometry(144, 96, 329, 21);
    labAllFolders = new TLabel(this, 144, 128);
    lbFolders = new QListWidget(this);
    lbFolders->setGeometry(144, 144, 329, 113);
    connect(edFolders, &QLineEdit::textChanged, this,
            [this](const QString& text) { State.ProgramGroup = text; });
    // A group is one folder: an existing one is shared with the programs
    // already in it, each naming its entries by its own product.
    connect(lbFolders, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edFolders->setText(item->text()); });
}

int TForm6::Open() {
    Colour();
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("SelectGroup"), windowTitle()));
    labMessage->SetCaption(ReplaceMarker(
        Text(QStringLiteral("Message"), QStringLiteral("SelectGroup"), labMessage->Caption()),
        ProductMarker, ShownProductName(State)));
    WrapText(labMessage);
    labFolders->SetCaption(
        Text(QStringLiteral("Message"), QStringLiteral("Folders"), labFolders->Caption()));
    labAllFolders->SetCaption(Text(QStringLiteral("Message"), QStringLiteral("ExistingFolders"),
                                   labAllFolders->Caption()));
    LoadButtonTexts();
    // The product name is the default group only while the field is empty, so an entered name
    // survives Back.
    if (edFolders->text().isEmpty()) edFolders->setText(State.ProductForeignName);
    ListGroups();
    return ShowModal();
}

void TForm6::ListGroups() {
    const QString programs = LookUpProgramsFolder();
    // The programs folder is stored in the state even when it is empty. The list is cleared on
    // each Open, so reopening does not add the entries twice.
    State.ProgramsFolder = programs;
    lbFolders->clear();
    if (programs.isEmpty()) return;
    // Plain folders only: no hidden ones, no links.
    const QFileInfoList entries = QDir(programs).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& e : entries) lbFolders->addItem(e.fileName());
    // Selects the first existing folder whose name matches the typed group without regard to case,
    // so "Tools" selects "tools".
    for (int i = 0; i < lbFolders->count(); ++i)
        if (lbFolders->item(i)->text().compare(edFolders->text(), Qt::CaseInsensitive) == 0) {
            lbFolders->setCurrentRow(i);
            break;
        }
}

void TForm6::FirstActivation() {
    edFolders->setFocus();
    edFolders->selectAll();
    // Records the name even when it was never edited and textChanged did not fire.
    State.ProgramGroup = edFolders->text();
}

void TForm6::NextClick() {
    // A name that IsGroupName rejects is reported, and the user stays in the field.
    if (!IsGroupName(edFolders->text())) {
        if (Wizard.Services.Tell)
            Wizard.Services.Tell(windowTitle(),
                                 LanguageText(State.LanguageFile, QStringLiteral("Message"),
                                              QStringLiteral("BadGroup"), TBuiltInText::BadGroup,
                                              TFallback::Russian));
        edFolders->setFocus();
        return;
    }
    // The user data reaches the state only here, just before copying starts.
    State.UserName = Wizard.Form3->edUserName->text();
    State.UserCompany = Wizard.Form3->edUserCompany->text();
    HideAndOpen([this] {
        // With no copy service this counts as Cancel, which closes every page.
        return Wizard.Services.OpenCopyPage ? Wizard.Services.OpenCopyPage(State) : ResultCancel;
    });
}

// ---------------------------------------------------------------- TForm1

TForm1::TForm1(TSetupState& state, const QString& archivePath, TWizardServices services)
    : QDialog(nullptr, DialogFlags()), State(state) {
    // The language dialog is a QDialog but not a TPage, so StopWizard's page search skips it and
    // closes it last.
    setFont(FormFont());
    setFixedSize(341, 170);
    labMessage = new TLabel(this, 56, 16);
    cbLanguage = new QComboBox(this);
    cbLanguage->setGeometry(56, 72, 275, 24);
    cbLanguage->setFont(FormFont(13));
    butOk = new QPushButton(this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->setGeometry(160, 128, 75, 25);
    butOk->setDefault(true);
    butCancel = new QPushButton(this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butCancel->setGeometry(256, 128, 75, 25);
    butCancel->setAutoDefault(false);
    connect(butOk, &QPushButton::clicked, this, &TForm1::OkClick);
    // Cancel closes the dialog, and its closeEvent emits closed, which ends the run.
    connect(butCancel, &QPushButton::clicked, this, &QWidget::close);

    // The services are moved in before the pages are built, because each page keeps a reference to
    // Pages. The pointers are filled in once all five pages exist, and no page constructor uses
    // them.
    Pages.Services = std::move(services);
    OwnForm6 = std::make_unique<TForm6>(State, Pages);
    OwnForm2 = std::make_unique<TForm2>(State, Pages);
    OwnForm3 = std::make_unique<TForm3>(State, Pages);
    OwnForm4 = std::make_unique<TForm4>(State, Pages);
    OwnForm5 = std::make_unique<TForm5>(State, Pages);
    Pages.Form2 = OwnForm2.get();
    Pages.Form3 = OwnForm3.get();
    Pages.Form4 = OwnForm4.get();
    Pages.Form5 = OwnForm5.get();
    Pages.Form6 = OwnForm6.get();

    // Runs after the pages exist and before centring, because the fixed size is already set.
    FormCreate(archivePath);
    CentreOn(this);
}

TForm1::~TForm1() {
    // Runs when SetupMain's form1 goes out of scope, on both the failure and the normal path.
    EndSetup(State);
}

void TForm1::FormCreate(const QString& archivePath) {
    // The shown path falls back to the real archive path when the caller gave none.
    Startup = StartSetup(State, archivePath,
                         State.ShownArchivePath.isEmpty() ? archivePath : State.ShownArchivePath);
    State.BackgroundColor = RgbFromColour(ColourFromOption(State.BackgroundColorOption));
    // On a failed startup the combo stays empty, and SetupMain reads Status and stops.
    if (Startup.Status != TStartupStatus::Ok) return;
    for (int i = 0; i < State.LanguageList.size(); ++i) cbLanguage->addItem(LanguageName(State, i));
    // The connection comes after filling the combo, so the first addItem's change of index does
    // not reach LanguageChanged.
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TForm1::LanguageChanged);
    cbLanguage->setCurrentIndex(cbLanguage->count() - 1);
    // Called by hand because setCurrentIndex emits nothing when the index does not change. With
    // one language the index is already 0. With none it is -1, which the guard below ignores.
    LanguageChanged(cbLanguage->currentIndex());
    SetColour(this, ColourFromRgb(State.BackgroundColor));
}

void TForm1::LanguageChanged(int index) {
    // Ignores -1 from an emptied combo and any index outside the language list.
    if (index < 0 || index >= State.LanguageList.size()) return;
    ChooseLanguage(State, index);
    setWindowTitle(ReadIniText(State.LanguageFile, QStringLiteral("Caption"),
                               QStringLiteral("SelectLanguage"), windowTitle()));
    labMessage->SetCaption(ReadIniText(State.LanguageFile, QStringLiteral("Message"),
                                       QStringLiteral("SelectLanguage"), labMessage->Caption()));
    // Called with this dialog's own limit, because TForm1 is not a TPage and has no WrapText.
    WrapLabel(labMessage, WrapLimit(this, labMessage));
    butOk->setText(ReadIniText(State.LanguageFile, QStringLiteral("Buttons"), QStringLiteral("Ok"),
                               butOk->text()));
    butCancel->setText(ReadIniText(State.LanguageFile, QStringLiteral("Buttons"),
                                   QStringLiteral("Cancel"), butCancel->text()));
}

void TForm1::OkClick() {
    hide();
    // Cancel from any page ends the run. Back from the welcome page shows the language dialog
    // again.
    if (OwnForm2->Open() == ResultCancel)
        close();
    else
        show();
}

void TForm1::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    PaintIcon(this, p, 10);
}

void TForm1::closeEvent(QCloseEvent* e) {
    e->accept();
    // SetupMain's event loop quits on this signal.
    emit closed();
}

void TForm1::reject() {
    // Escape ends the run just as Cancel does.
    close();
}

// ---------------------------------------------------------------- program

void StopWizard(TForm1& form1) {
    // The boxes are closed first. The rest waits for a zero timer so that their nested loops can
    // unwind before a page's own loop is ended.
    CloseOpenDialogs();
    // Once the boxes' own loops have ended: the page on top closes with
    // Cancel, and every page below it follows.
    QTimer::singleShot(0, &form1, [&form1] {
        // Only the top page is visible, because each page hides before opening the next. So the
        // first visible TPage found is the one on top, and its Cancel closes the pages below it.
        // With no page showing, the language dialog closes and the run ends.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* page = qobject_cast<TPage*>(window);
            if (!page || !page->isVisible()) continue;
            if (auto* copy = qobject_cast<TForm7*>(page))
                copy->StopNow();
            else
                page->CloseWith(ResultCancel);
            return;
        }
        form1.close();
    });
}

int SetupMain(const QString& archivePath, const QString& shownPath, const TWizardServices& services,
              const std::function<void(const QString&, const QString&)>& ShowError) {
    // The state and form1 live on this stack frame, and the pages hold references into them until
    // it returns.
    TSetupState state;
    state.ShownArchivePath = shownPath;
    TForm1 form1(state, archivePath, services);
    if (form1.Status() != TStartupStatus::Ok) {
        // The technical error goes to stderr, and the user is shown StartupMessage.
        std::fprintf(stderr, "setup: %s\n", qPrintable(form1.StartupError()));
        ShowError(BuiltInText(TBuiltInText::SetupTitle), form1.StartupMessage());
        return ExitCode(TSetupOutcome::Failed);
    }
    // The language dialog is the program's main window: its closing ends the
    // run, whichever page it came from and whether or not it was showing.
    QEventLoop run;
    QObject::connect(&form1, &TForm1::closed, &run, &QEventLoop::quit);
    // The handler is tied to form1, so a signal that arrives after form1 is gone calls nothing.
    OnStopSignal(&form1, [&form1] { StopWizard(form1); });
    form1.show();
    run.exec();
    // The outcome comes from the state, which the dialogs' work has filled in, and not from any
    // dialog's result.
    return ExitCode(state.Outcome);
}

}  // namespace brikolo::setup
