// The installer wizard. Its package is appended to its own program file.
#include <QApplication>
#include <cstdio>

#include "installer/install.h"
#include "installer/unattended.h"
#include "installer/widgets.h"
#include "installer/wizard.h"
#include "platform/stopsignal.h"

using namespace brikolo::installer;
using namespace brikolo::setup;

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const TSetupCommand command = ParseSetupCommand(arguments);
    if (command.Help) {
        std::fputs(SetupUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!command.Error.isEmpty()) {
        std::fprintf(stderr, "setup: %s\n%s", qPrintable(command.Error), qPrintable(SetupUsage()));
        return 2;
    }
    // A logout or Ctrl+C is the Cancel button answered Yes.
    platform::CatchStopSignals();
    // Opened directly: a running file may already be unlinked.
    const QString archive = QStringLiteral("/proc/self/exe");
    if (command.Unattended) {
        QCoreApplication app(argc, argv);
        return RunUnattendedSetup(command, archive, ProgramAsStarted(argv[0]));
    }
    QApplication app(argc, argv);
    // The run ends when the language dialog closes, not when a window happens
    // to be the last one showing.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(MainIcon());
    StartAutoPress();
    return SetupMain(archive, ProgramAsStarted(argv[0]), DefaultWizardServices(), ShowErrorBox);
}
