#pragma once
// The uninstall launcher: copies the uninstaller it is given to "un" in the
// current folder and starts the copy, so that the uninstaller never runs
// from the file it removes.
#include <QString>
#include <QStringList>
#include <functional>

namespace brikolo::installer {

inline const QString LauncherTitle = QStringLiteral("Uninstall");
inline const QString LauncherCopyName = QStringLiteral("un");
// Tells the started copy the uninstaller's path as the user knows it, for
// its messages.
inline constexpr const char* ShownUninstallerVariable = "BRIKOLO_UNINSTALLER_FILE";

struct TLauncherServices {
    std::function<void(const QString& title, const QString& text)> Tell;
    // Starts `program` without arguments in `folder`; false when it cannot.
    std::function<bool(const QString& program, const QString& folder)> Start;
};

// Starts `program` in `folder` detached, its output going nowhere.
bool StartDetached(const QString& program, const QString& folder);

// `arguments` without the program name. Returns the exit code.
int RunLauncher(const QStringList& arguments, const QString& currentFolder,
                const TLauncherServices& services);

}  // namespace brikolo::installer
