/*
 * Runs the installer programs as child processes under the offscreen Qt platform and records each
 * run's end, exit code, time and output in a TRun. It also turns a sandbox folder into a
 * path-to-description map so that two runs' effects can be compared. TProcessSuite gives each test
 * a fresh TestEnvironment and passes the dialog log path and the button presses to the programs
 * through their environment. SetupHeld reads setup's stderr until setup reports that it holds
 * after a number of files, then hands the live process to a callback before waiting for its end.
 */
#include "tests/installer/processes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include "tests/installer/fixture.h"

std::ostream& operator<<(std::ostream& os, const TRun& run) {
    return os << "exit " << run.Code << " after " << run.Millis
              << " ms\nstdout: " << run.Out.toStdString() << "\nstderr: " << run.Err.toStdString();
}

TRun RunProgram(const QString& program, const QStringList& arguments,
                const QMap<QString, QString>& extra, const QString& folder) {
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // Set before the caller's extras, so an entry in `extra` can override it.
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto it = extra.begin(); it != extra.end(); ++it) pe.insert(it.key(), it.value());
    p.setProcessEnvironment(pe);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    TRun run;
    // Ended is false if the program is still running after 90 s or never started.
    run.Ended = p.waitForFinished(90000);
    run.Millis = clock.elapsed();
    if (!run.Ended) {
        // A killed run is waited on briefly so that its exit status reads as a crash.
        p.kill();
        p.waitForFinished(5000);
    }
    // A crash or kill gives CrashExit, whose exit code would mean nothing, so Code becomes -1.
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TTree Snapshot(const QString& folder) {
    const QString root = QDir::cleanPath(folder);
    TTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The root was cleaned, so it has no trailing slash and `+ 1` skips the separator: root
        // "/s" and path "/s/home/a" give "home/a".
        const QString name = path.mid(root.size() + 1);
        // Links are tested first because isDir follows links: a link to a folder is recorded by
        // its target and is never walked as a folder. A file's value is its SHA-1 in hex plus its
        // permission bits in hex, so a change of mode alone also counts as changed.
        if (info.isSymLink())
            tree[name] = "link -> " + info.symLinkTarget();
        else if (info.isDir())
            tree[name] = "folder";
        else
            tree[name] = QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1).toHex() +
                         " " + QString::number(int(info.permissions()), 16);
    }
    return tree;
}

QStringList Changed(const TTree& before, const TTree& after) {
    QStringList out;
    // Names only in `before` are reported as removed, differing values as changed, and then names
    // only in `after` as made, each group in map order.
    for (const auto& [name, what] : before) {
        const auto it = after.find(name);
        if (it == after.end())
            out << name + " (removed)";
        else if (it->second != what)
            out << name + " (changed)";
    }
    for (const auto& [name, what] : after)
        if (!before.count(name)) out << name + " (made)";
    return out;
}

bool Under(const QString& name, const QStringList& prefixes) {
    for (const QString& p : prefixes)
        if (name == p || name.startsWith(p + "/") || name.startsWith(p + " ")) return true;
    return false;
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList StderrLines(const TRun& run) {
    QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& l) {
                                   // Only lines starting exactly with "setup: " or "uninstall: "
                                   // are kept, so a sanitizer report or a Qt warning is dropped.
                                   return !l.startsWith("setup: ") && !l.startsWith("uninstall: ");
                               }),
                lines.end());
    return lines;
}

// ---------------------------------------------------------------- TProcessSuite

void TProcessSuite::Reset(bool desktopFolders) {
    // The old environment is destroyed before the new one is built, so the two never exist
    // together.
    env.reset();
    env = std::make_unique<TestEnvironment>();
    if (!desktopFolders) return;
    for (const QString& f :
         {env->Home() + "/Games", env->Programs(), env->Path("data/desktop-directories"),
          env->Config() + "/menus/applications-merged", env->Windows(), env->Registry()})
        QDir().mkpath(f);
}

TRun TProcessSuite::Setup(const QStringList& arguments, const QString& presses,
                          const QString& program) {
    QMap<QString, QString> extra{{"BRIKOLO_DIALOG_LOG", DialogLog()}};
    if (!presses.isEmpty()) extra["BRIKOLO_AUTOPRESS"] = presses;
    return RunProgram(program.isEmpty() ? built->Path : program, arguments, extra);
}

TRun TProcessSuite::Uninstall(const QString& product) {
    return RunProgram(QStringLiteral(UNINSTALL_PROGRAM),
                      {"--unattended", product.isEmpty() ? Product() : product});
}

TRun TProcessSuite::UninstallThroughTheWindow(const QString& product) {
    // What the launcher does: a copy in the Windows folder, started there.
    const QString installed = (product.isEmpty() ? Product() : product) + "/uninstall";
    const QString copy = env->Windows() + "/un";
    // QFile::copy will not overwrite, so a leftover copy is removed first. A failed copy returns a
    // default TRun, with Ended false and Code -1.
    QFile::remove(copy);
    if (!QFile::copy(installed, copy)) return {};
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TRun run = RunProgram(copy, {},
                          {{"BRIKOLO_AUTOPRESS", "Uninstall,Ok"},
                           {"BRIKOLO_DIALOG_LOG", DialogLog()},
                           {"BRIKOLO_UNINSTALLER_FILE", installed}},
                          env->Windows());
    QFile::remove(copy);
    return run;
}

TRun TProcessSuite::SetupHeld(const QStringList& arguments, const QString& presses, int files,
                              const std::function<void(QProcess&)>& atHold,
                              const QString& program) {
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("BRIKOLO_DIALOG_LOG", DialogLog());
    pe.insert("BRIKOLO_HOLD_AFTER_FILES", QString::number(files));
    if (!presses.isEmpty()) pe.insert("BRIKOLO_AUTOPRESS", presses);
    p.setProcessEnvironment(pe);
    QElapsedTimer clock;
    clock.start();
    p.start(program.isEmpty() ? built->Path : program, arguments);
    // Makes waitForReadyRead below wake on stderr, where setup writes its hold line.
    p.setReadChannel(QProcess::StandardError);
    TRun run;
    QByteArray err;
    const QByteArray hold = "hold: " + QByteArray::number(files) + " files\n";
    // The run holds until it is stopped: nothing here depends on timing.
    while (!err.contains(hold) && p.state() != QProcess::NotRunning && clock.elapsed() < 90000)
        if (p.waitForReadyRead(1000)) err += p.readAllStandardError();
    // atHold runs only when the hold line was seen. After an early exit or a timeout, the run is
    // just waited on.
    if (err.contains(hold)) atHold(p);
    // If the process is already gone, it is not waited on again.
    run.Ended = p.state() == QProcess::NotRunning || p.waitForFinished(90000);
    run.Millis = clock.elapsed();
    if (!run.Ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Stderr read during the loop comes first, then whatever arrived after it.
    run.Err = QString::fromLocal8Bit(err + p.readAllStandardError());
    return run;
}
