#include "installer/launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/fileops.h"
#include "platform/savefile.h"

namespace brikolo::installer {

bool StartDetached(const QString& program, const QString& folder) {
    // An argument list, never a shell: the path is taken as it stands.
    // The uninstaller outlives the launcher: it must not write into channels
    // whose reader may be gone by then (a closed pipe would end it).
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

int RunLauncher(const QStringList& arguments, const QString& currentFolder,
                const TLauncherServices& services) {
    QString folder = currentFolder;
    while (folder.size() > 1 && folder.endsWith(QChar('/'))) folder.chop(1);
    const QString copy =
        (folder == QStringLiteral("/") ? QString() : folder) + QChar('/') + LauncherCopyName;
    const QString argument = arguments.isEmpty() ? QString() : arguments.first();
    if (argument.trimmed().isEmpty()) {
        services.Tell(LauncherTitle, QStringLiteral("no parameter"));
        return 1;
    }
    if (!QFileInfo(argument).isFile()) {
        services.Tell(LauncherTitle,
                      QStringLiteral("File ") + argument + QStringLiteral(" is not found"));
        return 1;
    }
    // Never through a link standing at the copy's name.
    if (platform::CopyWholeFile(argument, copy, platform::TFileKind::Program) != 0) {
        services.Tell(LauncherTitle, QStringLiteral("Error of copying file ") + argument);
        return 1;
    }
    qputenv(ShownUninstallerVariable, QFile::encodeName(argument));
    if (!services.Start(copy, folder)) {
        services.Tell(LauncherTitle, QStringLiteral("Error of launch the file ") + copy);
        return 1;
    }
    // The copy runs from its open file; its name can go at once.
    platform::TFolder here;
    if (platform::TFolder::Open(folder, here) == 0) here.RemoveFile(LauncherCopyName);
    return 0;
}

}  // namespace brikolo::installer
