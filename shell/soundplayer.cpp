#include "shell/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>
#include <utility>

#include "shell/soundoutput.h"

// Where the installed module lies, from the program's folder
// (cmake/InstallDirs.cmake).
#ifndef BRIKOLO_MODULE_FROM_PROGRAM
#define BRIKOLO_MODULE_FROM_PROGRAM "../lib/brikolo"
#endif

namespace brikolo {

namespace {

// Sounds are events: one asked for long before the module opens (a window
// never painted) is not worth hearing late, and the list must not grow.
constexpr qsizetype MaxWaiting = 32;

}  // namespace

TSoundPlayer::TSoundPlayer(const bool& enabled, QObject* parent)
    : QObject(parent), Enabled_(enabled) {}

TSoundPlayer::~TSoundPlayer() {
    if (Opener_) {
        Opener_->wait();
        delete Opener_;
    }
}

QStringList TSoundPlayer::ModuleCandidates(const QString& programDir) {
    const QString file = QLatin1String(SoundModuleFile);
    return {
        QDir::cleanPath(programDir + QLatin1Char('/') + file),
        QDir::cleanPath(programDir + QStringLiteral("/" BRIKOLO_MODULE_FROM_PROGRAM "/") + file)};
}

QString TSoundPlayer::FindModule(const QString& programDir) {
    const QStringList candidates = ModuleCandidates(programDir);
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return path;
    return candidates.front();
}

QString TSoundPlayer::ModulePath() {
    return FindModule(QCoreApplication::applicationDirPath());
}

void TSoundPlayer::SetMuted(bool muted) {
    Muted_ = muted;
    if (muted) Silence();
}

void TSoundPlayer::FollowSetting() {
    if (!Enabled_) Silence();
}

// Nothing waits to be heard later, and what plays stops now.
void TSoundPlayer::Silence() {
    Waiting_.clear();
    if (Output_) Output_->StopAll();
}

void TSoundPlayer::Play(std::string_view resourceName) {
    if (!Audible()) return;
    ++Played_;
    const QString name =
        QString::fromUtf8(resourceName.data(), static_cast<qsizetype>(resourceName.size()));
    switch (Module_) {
        case TModule::Open:
            Output_->Play(name);
            return;
        case TModule::Missing:
            return;
        case TModule::Allowed:
            OpenModule();
            break;
        case TModule::NotYet:
        case TModule::Opening:
            break;
    }
    if (Waiting_.size() >= MaxWaiting) Waiting_.removeFirst();
    Waiting_.append(name);
}

void TSoundPlayer::AllowModule(const QString& path) {
    if (Module_ != TModule::NotYet) return;
    Path_ = path;
    Module_ = TModule::Allowed;
    if (Audible() || !Waiting_.isEmpty()) OpenModule();
}

void TSoundPlayer::OpenModule() {
    Module_ = TModule::Opening;
    // The dynamic loader's work is kept off the window's thread; the output
    // itself is made on this thread.
    Opener_ = QThread::create([this, path = Path_] {
        QLibrary library(path);
        const QFunctionPointer entry = library.resolve(SoundModuleEntry);
        QMetaObject::invokeMethod(
            this, [this, entry] { Opened(entry); }, Qt::QueuedConnection);
    });
    Opener_->start();
}

void TSoundPlayer::Opened(QFunctionPointer entry) {
    Opener_->wait();
    delete Opener_;
    Opener_ = nullptr;
    if (!entry) {
        Module_ = TModule::Missing;
        Waiting_.clear();
        return;
    }
    Output_.reset(reinterpret_cast<TCreateSoundOutput>(entry)());
    Module_ = TModule::Open;
    const QStringList waiting = std::exchange(Waiting_, {});
    for (const QString& name : waiting) Output_->Play(name);
}

}  // namespace brikolo
