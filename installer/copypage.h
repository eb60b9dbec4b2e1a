#pragma once
// The copy page: shows the installation with a progress gauge, asks before
// a cancel, and ends with what was installed or what failed.
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

#include "installer/installation.h"
#include "installer/widgets.h"
#include "installer/wizard.h"

namespace brikolo::setup {

// What the copy page calls outside itself; tests put their own in.
struct TCopyPageServices {
    // Shows the group folder in the desktop's file manager.
    std::function<void(const QString& folder)> OpenFolder;
    // The cancel question (title, text); true for Yes.
    std::function<bool(const QString& title, const QString& text)> AskBreak;
    // A plain message box (the per-file error).
    std::function<void(const QString& text)> ShowMessage;
    // The default error display for I/O and registry failures.
    std::function<void(const QString& text)> ShowError;
    // Called each time the page lets pending events through.
    std::function<void()> Pumping;
};

TCopyPageServices DefaultCopyPageServices();

class TForm7 : public TPage, private IInstallView {
    Q_OBJECT
  public:
    TForm7(TSetupState& state, TCopyPageServices services = DefaultCopyPageServices());
    ~TForm7() override;
    // Opener: texts, then shown modally; always ends with ResultCancel.
    int Open();

    QGroupBox* GroupBox1;
    TGauge* Gauge1;
    TLabel* labCopyFiles;
    TLabel* labFile;
    QPushButton* butCancel;
    // What failed, shown when the installation did not complete.
    QListWidget* lbFailed;

    QString ProductFolder() const;
    const QStringList& ListBox1() const { return Installation->Folders(); }
    const QStringList& ListBox2() const { return Installation->Files(); }
    const QStringList& Failures() const { return Installation->Failures(); }
    bool Failed() const { return Abandoned; }
    // A stop signal: the Cancel button answered Yes, without the question.
    void StopNow();

  protected:
    void FirstActivation() override;
    void reject() override { CancelClick(); }
    void closeEvent(QCloseEvent* e) override;

  private:
    void Install();
    void Finish(TInstallResult result);
    void ShowFailures();
    void CancelClick();
    void SetAction(const QString& text, bool wrap = false);
    void SetFile(const QString& text);
    QString LangText(const QString& section, const QString& key) const;

    void ShowAction(const QString& text) override { SetAction(text); }
    void ShowItem(const QString& text) override { SetFile(text); }
    void ShowProgress(int done, int total) override;
    void ReportFailure(const QString& line) override;
    void OpenGroupFolder(const QString& folder) override;
    void LetEventsThrough() override;
    void Hold() override;

    TCopyPageServices Services;
    std::unique_ptr<TInstallation> Installation;
    bool Abandoned = false;
    bool Running = false;
    bool HoldReleased = false;
};

// The wizard's copy-page opener with the default services.
int OpenCopyPage(TSetupState& state);

}  // namespace brikolo::setup
