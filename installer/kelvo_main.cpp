// The uninstall launcher: Kelvo <path of the uninstaller>.
#include <QApplication>
#include <QDir>

#include "installer/launcher.h"
#include "installer/widgets.h"

using namespace brikolo::installer;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    // Drops the program's own path, so the first remaining argument is the uninstaller path that
    // RunLauncher expects.
    arguments.removeFirst();
    TLauncherServices services;
    services.Tell = TellUser;
    services.Start = StartDetached;
    // The current folder is where RunLauncher writes the copy it starts.
    return RunLauncher(arguments, QDir::currentPath(), services);
}
