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

namespace brikolo::uninstall {

using namespace brikolo::installer;

enum class TUninstallStart { Ok, IoError, BadData };

class TFormUninstall : public QDialog, private IRemovalView {
    Q_OBJECT
  public:
    // `programFile` holds the appended records; the work files go to
    // `ownFolder`. `shownName` names the uninstaller in messages (empty: the
    // program file).
    TFormUninstall(const QString& programFile, const QString& ownFolder,
                   const QString& shownName = QString());

    TUninstallStart Status() const { return Started; }
    // For developers' logs; the user's text is StartupMessage().
    QString StartupError() const { return Removal.StartDetail(); }
    QString StartupMessage() const { return Removal.StartMessage(); }

    QGroupBox* GroupBox1;
    TGauge* Gauge1;
    TLabel* labCopyFiles;
    TLabel* labFile;
    QPushButton* butOk;
    QPushButton* butCancel;
    // What could not be removed, shown when the removal did not complete.
    QListWidget* lbFailed;
    // What the removal kept because the installation did not write it.
    TLabel* labKept;
    QListWidget* lbKept;
    const QStringList& ListBox1 = Removal.Folders;  // the folder list
    const QStringList& ListBox2 = Removal.Files;    // the file list

    QString ProductName() const { return Removal.ProductName; }
    QString ProductFolder() const { return Removal.ProductFolder; }
    QString GroupFolder() const { return Removal.GroupFolderPath; }
    QString ProgGroup() const { return Removal.ProgGroup; }
    QString LanguagePath() const { return Removal.LanguagePath(); }
    QString OptionsPath() const { return Removal.OptionsPath(); }
    const QStringList& Failures() const { return Removal.Failures(); }
    const QStringList& Kept() const { return Removal.Kept(); }
    // 0 removed, 1 closed before the removal, 2 something could not go.
    int ExitCode() const;

    // Called each time the removal lets pending events through.
    std::function<void()> Pumping;

    void butOkClick();
    void butCancelClick();
    // A stop signal: Cancel before the removal; a removal under way runs to
    // its end and the window closes then.
    void StopNow();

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
    void ShowResults();
    // Puts `list` (with `lines`) at `top`, under `label` when there is one;
    // returns the bottom.
    int PlaceList(TLabel* label, QListWidget* list, const QStringList& lines, int top);

    void ShowAction(const QString& text) override { SetAction(text); }
    void ShowItem(const QString& text) override { SetFile(text); }
    void ShowProgress(int done, int total) override;
    void LetEventsThrough() override;

    TRemoval Removal;
    TUninstallStart Started = TUninstallStart::Ok;
    bool Removing = false;
    bool Finished = false;
    bool Complete = false;
    bool StopAsked = false;
};

}  // namespace brikolo::uninstall
