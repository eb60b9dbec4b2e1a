#pragma once
// The uninstaller's window. It reads the installation's data from the
// records appended to its own program file and removes the product.
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "installer/removal.h"
#include "installer/widgets.h"

namespace UUninstall {

enum class StartupStatus { Ok, IoError, BadData };

class TForm1 : public QDialog, private IRemovalView {
    Q_OBJECT
  public:
    // `programFile` holds the appended records; the work files go to
    // `ownFolder`. `shownName` names the uninstaller in messages (empty: the
    // program file).
    TForm1(const QString& programFile, const QString& ownFolder,
           const QString& shownName = QString());

    StartupStatus Status() const { return status_; }
    // For developers' logs; the user's text is StartupMessage().
    QString StartupError() const { return removal_.StartDetail(); }
    QString StartupMessage() const { return removal_.StartMessage(); }

    QGroupBox* GroupBox1;
    TGauge* Gauge1;
    TLabel* labCopyFiles;
    TLabel* labFile;
    QPushButton* butOk;
    QPushButton* butCancel;
    // What could not be removed, shown when the removal did not complete.
    QListWidget* lbFailed;
    const QStringList& ListBox1 = removal_.Folders;  // the folder list
    const QStringList& ListBox2 = removal_.Files;    // the file list

    QString ProductName() const { return removal_.ProductName; }
    QString ProductFolder() const { return removal_.ProductFolder; }
    QString GroupFolder() const { return removal_.GroupFolderPath; }
    QString ProgGroup() const { return removal_.ProgGroup; }
    QString LanguagePath() const { return removal_.LanguagePath(); }
    QString OptionsPath() const { return removal_.OptionsPath(); }
    const QStringList& Failures() const { return removal_.Failures(); }
    // 0 removed, 1 closed before the removal, 2 something could not go.
    int ExitCode() const;

    // Called each time the removal lets pending events through.
    std::function<void()> pumping;

    void butOkClick();
    void butCancelClick();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void accept() override {}

  private:
    void FormCreate(const QString& programFile, const QString& ownFolder, const QString& shown);
    void SetAction(const QString& text);
    void SetFile(const QString& text);
    void ShowFailures();

    void ShowAction(const QString& text) override { SetAction(text); }
    void ShowItem(const QString& text) override { SetFile(text); }
    void ShowProgress(int done, int total) override;
    void LetEventsThrough() override;

    TRemoval removal_;
    StartupStatus status_ = StartupStatus::Ok;
    bool removing_ = false;
    bool finished_ = false;
    bool complete_ = false;
};

}  // namespace UUninstall
