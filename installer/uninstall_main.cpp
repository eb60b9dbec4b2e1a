// The uninstaller. The installation's data are appended to its own file.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "installer/uninstaller.h"

namespace {

// BRIKOLO_AUTOPRESS="Uninstall,Ok" presses the named buttons in turn as soon
// as each is enabled: unattended removal for scripts and tests.
void AutoPress(UUninstall::TForm1& form, QStringList presses) {
    auto* timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, &form, [&form, presses, timer]() mutable {
        if (presses.isEmpty()) {
            timer->stop();
            return;
        }
        const QString name = presses.first().trimmed();
        QPushButton* button = name.compare(QStringLiteral("Uninstall"), Qt::CaseInsensitive) == 0
                                  ? form.butOk
                                  : form.butCancel;
        if (!button->isEnabled() || !form.isVisible()) return;
        presses.removeFirst();
        button->click();
    });
    timer->start(50);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UUninstall::TForm1 form(QStringLiteral("/proc/self/exe"), UUninstall::OwnFolder());
    if (form.Status() != UUninstall::StartupStatus::Ok) {
        std::fprintf(stderr, "uninstall: %s\n", qPrintable(form.StartupError()));
        TellUser(QStringLiteral("Uninstall"), form.StartupError());
        return 1;
    }
    QObject::connect(&form, &UUninstall::TForm1::closed, &app, &QApplication::quit);
    const QString presses = qEnvironmentVariable("BRIKOLO_AUTOPRESS");
    if (!presses.isEmpty()) AutoPress(form, presses.split(QChar(','), Qt::SkipEmptyParts));
    form.show();
    return QApplication::exec();
}
