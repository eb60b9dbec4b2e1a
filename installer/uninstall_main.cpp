// The uninstaller. The installation's data are appended to its own file.
#include <QApplication>
#include <QEventLoop>
#include <cstdio>

#include "installer/install.h"
#include "installer/launcher.h"
#include "installer/texts.h"
#include "installer/unattended.h"
#include "installer/uninstaller.h"
#include "platform/stopsignal.h"

using namespace brikolo::installer;
using namespace brikolo::uninstall;

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const TUninstallCommand command = ParseUninstallCommand(arguments);
    if (command.Help) {
        std::fputs(UninstallUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!command.Error.isEmpty()) {
        std::fprintf(stderr, "uninstall: %s\n%s", qPrintable(command.Error),
                     qPrintable(UninstallUsage()));
        return 2;
    }
    // A logout or Ctrl+C before the removal is Cancel; a removal under way
    // runs to its end first.
    platform::CatchStopSignals();
    if (command.Unattended) {
        QCoreApplication app(argc, argv);
        return RunUnattendedUninstall(command);
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Started by the launcher, this is a copy; messages name the original.
    QString shown = qEnvironmentVariable(ShownUninstallerVariable);
    if (shown.isEmpty()) shown = ProgramAsStarted(argv[0]);
    TFormUninstall form(QStringLiteral("/proc/self/exe"), OwnFolder(), shown);
    if (form.Status() != TUninstallStart::Ok) {
        std::fprintf(stderr, "uninstall: %s\n", qPrintable(form.StartupError()));
        ShowErrorBox(BuiltInText(TBuiltInText::UninstallTitle), form.StartupMessage());
        return form.ExitCode();
    }
    QEventLoop run;
    QObject::connect(&form, &TFormUninstall::closed, &run, &QEventLoop::quit);
    // "Uninstall,Ok": unattended removal through the window.
    StartAutoPress({{QStringLiteral("Uninstall"), QStringLiteral("butOk")},
                    {QStringLiteral("Ok"), QStringLiteral("butCancel")},
                    {QStringLiteral("Cancel"), QStringLiteral("butCancel")}});
    OnStopSignal(&form, [&form] { form.StopNow(); });
    form.show();
    run.exec();
    return form.ExitCode();
}
