// The installer wizard. Its package is appended to its own program file.
#include <QApplication>
#include <QMessageBox>

#include "installer/texts.h"
#include "installer/wizard.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setWindowIcon(MainIcon());
  WizardServices services = DefaultWizardServices();
  // services.openCopyPage is where installing begins: the copy page takes the
  // filled SetupState (read position included) from the group page's Next.
  // Opened directly: a running file may already be unlinked.
  return SetupMain(QStringLiteral("/proc/self/exe"), services,
                   [](const QString& title, const QString& text) {
                     QMessageBox::critical(nullptr, title, text);
                   });
}
