#include "installer/uninstaller.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "installer/archive.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/shortcut.h"

namespace UUninstall {
namespace {

const QString kOptions = QStringLiteral("Options");

QString WithSlash(QString path) {
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

}  // namespace

QString OwnFolder() {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted) && !QFileInfo::exists(target)) target.chop(deleted.size());
    if (target.isEmpty()) return WithSlash(QDir::currentPath());
    return WithSlash(QFileInfo(target).absolutePath());
}

TForm1::TForm1(const QString& programFile, const QString& ownFolder)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ownFolder_(WithSlash(ownFolder)) {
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
    butOk->setGeometry(272, 72, 75, 25);
    butOk->setDefault(true);
    butCancel = new QPushButton(this);
    butCancel->setGeometry(352, 72, 75, 25);
    butCancel->setAutoDefault(false);
    connect(butOk, &QPushButton::clicked, this, &TForm1::butOkClick);
    connect(butCancel, &QPushButton::clicked, this, &TForm1::butCancelClick);
    FormCreate(programFile);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TForm1::FormCreate(const QString& programFile) {
    try {
        // Opened by descriptor: sizes then come from the open file itself, which
        // still holds its data when its name has been deleted meanwhile.
        QFile own;
        const int fd = ::open(QFile::encodeName(programFile).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !own.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0) ::close(fd);
            throw ArchiveError(QStringLiteral("Cannot open %1").arg(programFile));
        }
        if (own.size() < 4 || own.size() > 0x7FFFFFFF)
            throw ArchiveError(QStringLiteral("%1 holds no installation data").arg(programFile));
        qint32 pos = static_cast<qint32>(own.size() - 4);
        ExtractRecord(own, pos, LanguagePath());
        ExtractRecord(own, pos, OptionsPath());
        const QString listFiles = ownFolder_ + QStringLiteral("listfiles.dat");
        const QString listDirs = ownFolder_ + QStringLiteral("listdirs.dat");
        ExtractRecord(own, pos, listFiles);
        ListBox2 = LoadLines(listFiles);
        QFile::remove(listFiles);
        ExtractRecord(own, pos, listDirs);
        ListBox1 = LoadLines(listDirs);
        QFile::remove(listDirs);
    } catch (const ArchiveError& e) {
        status_ = StartupStatus::IoError;
        startupError_ = e.message();
        DeleteWorkFiles();
        return;
    }

    const platform::IniFile options(OptionsPath());
    productName_ = options.value(kOptions, QStringLiteral("ProductForeignName"));
    progGroup_ = options.value(kOptions, QStringLiteral("ProgGroup"));
    const QString initDir = WithSlash(options.value(kOptions, QStringLiteral("InitDir")));
    productFolder_ = initDir + productName_;
    // These records decide what is deleted: a product folder that is not a
    // plain subfolder of an absolute folder is refused.
    if (!IsBareFileName(productName_) || !IsRemovableProductFolder(productFolder_)) {
        status_ = StartupStatus::BadData;
        startupError_ =
            QStringLiteral(
                "The installation data name no product folder that can be removed: \"%1\"")
                .arg(productFolder_);
        DeleteWorkFiles();
        return;
    }
    const QString programs = LookUpProgramsFolder();
    groupFolder_ = programs.isEmpty() ? QString() : ::GroupFolder(programs, progGroup_);

    const QString lang = LanguagePath();
    auto text = [&](const char* section, const char* key, const QString& current) {
        return ReadIniText(lang, QString::fromUtf8(section), QString::fromUtf8(key), current);
    };
    setWindowTitle(
        ReplaceMarker(text("Caption", "Uninstall", windowTitle()), kProductMarker, productName_));
    labCopyFiles->SetCaption(
        ReplaceMarker(text("Message", "ForUninstall", QString()), kProductMarker, productName_));
    // Kept clear of the buttons below and beside the text.
    WrapLabel(labCopyFiles, butOk->x() - labCopyFiles->x() - 8);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    GroupBox1->setTitle(text("Message", "Progress", GroupBox1->title()));
    butOk->setText(text("Buttons", "Uninstall", butOk->text()));
    butCancel->setText(text("Buttons", "Cancel", butCancel->text()));
    textDeleteFile_ = text("Message", "DeleteFile", QString());
    textRemoveFolder_ = text("Message", "RemoveFolder", QString());
    textDeleteRest_ = text("Message", "DeleteRest", QString());
    textOk_ = text("Buttons", "Ok", QString());
    textUninstall_ = text("Message", "Uninstall", QString());

    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 ColourFromOption(options.contains(kOptions, QStringLiteral("BackgroundColor"))
                                      ? options.value(kOptions, QStringLiteral("BackgroundColor"))
                                      : QString()));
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

void TForm1::Pump() {
    if (pumping) pumping();
    QCoreApplication::processEvents();
}

void TForm1::butOkClick() {
    if (removing_ || finished_ || status_ != StartupStatus::Ok) return;
    removing_ = true;
    butOk->setEnabled(false);
    butCancel->setEnabled(false);
    Gauge1->SetMaxValue(static_cast<int>(ListBox1.size() + ListBox2.size()));

    SetAction(textDeleteFile_);
    int done = 0;
    for (const QString& entry : ListBox2) {
        const QString path = EntryPath(productFolder_, entry);
        SetFile(path.isEmpty() ? productFolder_ + entry : path);
        if (!path.isEmpty() && NoLinksBetween(productFolder_, path))
            ::unlink(QFile::encodeName(path).constData());
        Gauge1->SetProgress(++done);
        Pump();
    }
    SetAction(textRemoveFolder_);
    for (const QString& entry : ListBox1) {
        const QString path = EntryPath(productFolder_, entry);
        SetFile(path.isEmpty() ? productFolder_ + entry : path);
        if (!path.isEmpty() && NoLinksBetween(productFolder_, path)) QDir().rmdir(path);
        Gauge1->SetProgress(++done);
        Pump();
    }

    if (!groupFolder_.isEmpty()) {
        QFile::remove(groupFolder_ + QChar('/') + productName_ + platform::kLinkExtension);
        QFile::remove(groupFolder_ + QChar('/') + kUninstallerName + platform::kLinkExtension);
        if (!GroupLevels(progGroup_).isEmpty()) QDir().rmdir(groupFolder_);
    }

    platform::Registry::DeleteKeyTree(platform::kLocalMachine, kUninstallKey + productName_);

    SetAction(textDeleteRest_);
    SetFile(QString());
    Pump();
    if (IsRemovableProductFolder(productFolder_)) {
        EmptyFolder(productFolder_);
        QDir().rmdir(productFolder_);
    }

    butCancel->setText(textOk_);
    butCancel->setEnabled(true);
    butCancel->setDefault(true);
    labCopyFiles->SetCaption(ReplaceMarker(textUninstall_, kProductMarker, productName_));
    WrapLabel(labCopyFiles, butCancel->x() - labCopyFiles->x() - 8);
    labFile->move(labCopyFiles->x() + labCopyFiles->width() + 2, labFile->y());
    SetFile(QString());
    removing_ = false;
    finished_ = true;
}

void TForm1::DeleteWorkFiles() {
    QFile::remove(LanguagePath());
    QFile::remove(OptionsPath());
}

void TForm1::butCancelClick() {
    if (removing_) return;
    DeleteWorkFiles();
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
