#pragma once
// setup, uninstall and Kelvo run as processes in a sandbox: their runs, the
// trees they leave and what they say.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

#include "tests/installer/packagesuite.h"

struct TRun {
    bool Ended = false;
    int Code = -1;  // -1: ended by a signal
    qint64 Millis = 0;
    QString Out;
    QString Err;
};
std::ostream& operator<<(std::ostream& os, const TRun& run);

// Runs a program to its end. A run that does not end is killed and reported:
// the bound is generous because the machine is shared and the programs run
// under the sanitizers, but a program that hangs fails.
TRun RunProgram(const QString& program, const QStringList& arguments,
                const QMap<QString, QString>& extra = {}, const QString& folder = QString());

// Every entry under `root`: folders, files with a digest of their bytes and
// their permissions, links with their targets. Links are never followed.
using TTree = std::map<QString, QString>;
TTree Snapshot(const QString& root);
// The names that differ between two snapshots, each with how.
QStringList Changed(const TTree& before, const TTree& after);
// True when `name` is one of `prefixes` or lies below one.
bool Under(const QString& name, const QStringList& prefixes);

QStringList Entries(const QString& dir);
// The lines a program says itself ("setup: ...", "uninstall: ..."), without
// what the sanitizers or Qt may add.
QStringList StderrLines(const TRun& run);

// A sandbox for each test, with the standard package of the real programs.
class TProcessSuite : public ProgramsPackageSuite {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { env.reset(); }

    // A new sandbox; with `desktopFolders` it holds what a desktop user
    // already has (the folders of games, menus, the Windows folder and the
    // registry), otherwise nothing at all.
    void Reset(bool desktopFolders = true);

    QString Product() const { return env->Home() + "/Games/Brikolo"; }
    QString Group() const { return env->Programs() + "/Brikolo"; }
    QString DialogLog() const { return env->Path("dialogs.log"); }
    QString Sandbox() const { return env->Path(""); }

    TRun Setup(const QStringList& arguments, const QString& presses = QString(),
               const QString& program = QString());
    // uninstall --unattended of the installation in `product` (Product()).
    TRun Uninstall(const QString& product = QString());
    // The uninstaller's window pressed through, as the launcher starts it
    // from the Windows folder.
    TRun UninstallThroughTheWindow(const QString& product = QString());

    // Runs setup with BRIKOLO_HOLD_AFTER_FILES=`files`; once it holds,
    // `atHold` acts on the running process. Then waits for its end.
    TRun SetupHeld(const QStringList& arguments, const QString& presses, int files,
                   const std::function<void(QProcess&)>& atHold,
                   const QString& program = QString());

    std::unique_ptr<TestEnvironment> env;
};
