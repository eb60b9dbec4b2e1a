// The installer wizard. Its package is appended to its own program file.
#include <QApplication>
#include <QMessageBox>

#include "installer/texts.h"
#include "installer/wizard.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setWindowIcon(MainIcon());
    WizardServices services = DefaultWizardServices();
    // Opened directly: a running file may already be unlinked.
    return SetupMain(QStringLiteral("/proc/self/exe"), services,
                     [](const QString& title, const QString& text) {
                         QMessageBox::critical(nullptr, title, text);
                     });
}
