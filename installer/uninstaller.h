#pragma once
// The uninstaller's window. It reads the installation's data from the
// records appended to its own program file and removes the product.
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <functional>

#include "installer/install.h"
#include "installer/texts.h"

namespace UUninstall {

enum class StartupStatus { Ok, IoError, BadData };

// The folder of the running program: /proc/self/exe's target, also when that
// file has been deleted meanwhile.
QString OwnFolder();

class TForm1 : public QDialog {
    Q_OBJECT
  public:
    // `programFile` holds the appended records; the work files go to `ownFolder`.
    TForm1(const QString& programFile, const QString& ownFolder);

    StartupStatus Status() const { return status_; }
    QString StartupError() const { return startupError_; }

    QGroupBox* GroupBox1;
    TGauge* Gauge1;
    TLabel* labCopyFiles;
    TLabel* labFile;
    QPushButton* butOk;
    QPushButton* butCancel;
    QStringList ListBox1;  // the folder list
    QStringList ListBox2;  // the file list

    QString ProductName() const { return productName_; }
    QString ProductFolder() const { return productFolder_; }
    QString GroupFolder() const { return groupFolder_; }
    QString ProgGroup() const { return progGroup_; }
    QString LanguagePath() const { return ownFolder_ + QStringLiteral("language.ini"); }
    QString OptionsPath() const { return ownFolder_ + QStringLiteral("options.ini"); }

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
    void FormCreate(const QString& programFile);
    void SetAction(const QString& text);
    void SetFile(const QString& text);
    void Pump();
    void DeleteWorkFiles();

    QString ownFolder_;  // ends with '/'
    QString productName_, productFolder_, progGroup_, groupFolder_;
    QString textDeleteFile_, textRemoveFolder_, textDeleteRest_, textOk_, textUninstall_;
    StartupStatus status_ = StartupStatus::Ok;
    QString startupError_;
    bool removing_ = false;
    bool finished_ = false;
};

}  // namespace UUninstall
