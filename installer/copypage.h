#pragma once
// The copy page: installs the product with a progress gauge, the program
// group, the uninstaller and the uninstall entry.
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <functional>

#include "installer/install.h"
#include "installer/wizard.h"

// What the copy page calls outside itself; tests put their own in.
struct CopyPageServices {
    // Shows the group folder in the desktop's file manager.
    std::function<void(const QString& folder)> openFolder;
    // The cancel question (title, text); true for Yes.
    std::function<bool(const QString& title, const QString& text)> askBreak;
    // A plain message box (the per-file error).
    std::function<void(const QString& text)> showMessage;
    // The default error display for I/O and registry failures.
    std::function<void(const QString& text)> showError;
    // Called each time the page lets pending events through.
    std::function<void()> pumping;
};

CopyPageServices DefaultCopyPageServices();

class TForm7 : public TPage {
    Q_OBJECT
  public:
    TForm7(SetupState& state, CopyPageServices services = DefaultCopyPageServices());
    // Opener: texts, then shown modally; always ends with kResultCancel.
    int Open();

    QGroupBox* GroupBox1;
    TGauge* Gauge1;
    TLabel* labCopyFiles;
    TLabel* labFile;
    QPushButton* butCancel;
    QStringList ListBox1;  // the folder list
    QStringList ListBox2;  // the file list

    QString ProductFolder() const;
    bool Failed() const { return failed_; }

  protected:
    void FirstActivation() override;
    void reject() override { CancelClick(); }
    void closeEvent(QCloseEvent* e) override;

  private:
    void Install();
    void CreateFolders();
    void CopyFiles(QFile& archive);
    void CreateGroup();
    void InstallUninstaller(QFile& archive);
    void WriteUserData();
    void WriteRegistry();
    void CancelClick();
    void RemoveInstalled();
    void Pump();
    void SetAction(const QString& text, bool wrap = false);
    void SetFile(const QString& text);
    QString LangText(const QString& section, const QString& key) const;

    CopyPageServices services_;
    bool failed_ = false;
    bool running_ = false;
};

// The wizard's copy-page opener with the default services.
int OpenCopyPage(SetupState& state);
