// The uninstall launcher: Kelvo <path of the uninstaller>.
#include <QApplication>
#include <QDir>

#include "installer/launcher.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    return RunLauncher(arguments, QDir::currentPath(), DefaultLauncherServices());
}
