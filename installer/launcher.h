#pragma once
// The uninstall launcher: copies the uninstaller it is given to "un" in the
// current folder and starts the copy, so that the uninstaller never runs
// from the file it removes.
#include <QString>
#include <QStringList>
#include <functional>

inline const QString kLauncherTitle = QStringLiteral("Uninstall");
inline const QString kLauncherCopyName = QStringLiteral("un");

struct LauncherServices {
    std::function<void(const QString& title, const QString& text)> tell;
    // Starts `program` without arguments in `folder`; false when it cannot.
    std::function<bool(const QString& program, const QString& folder)> start;
};

LauncherServices DefaultLauncherServices();

// `arguments` without the program name. Returns the exit code.
int RunLauncher(const QStringList& arguments, const QString& currentFolder,
                const LauncherServices& services);
