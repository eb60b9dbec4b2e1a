#pragma once
// The setup wizard: the language dialog (the program's main window) and the
// pages it opens one on top of the other.
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

#include "installer/setupstate.h"
#include "installer/startup.h"
#include "installer/widgets.h"

namespace brikolo::setup {
using namespace brikolo::installer;

// Page results.
inline constexpr int ResultNext = 1;
inline constexpr int ResultCancel = 2;
inline constexpr int ResultBack = 4;

// What the wizard calls outside itself; tests put their own in.
struct TWizardServices {
    // Opens the copy page, which installs the product from TSetupState and ends
    // with ResultCancel. Unset: the wizard ends where installing would begin.
    std::function<int(TSetupState&)> OpenCopyPage;
    // The folder browser; returns the picked folder, empty when none was.
    std::function<QString(QWidget* owner, const QString& title, const QString& start)>
        BrowseForFolder;
    // A Yes/No question (title, text); true for Yes. Unset: Yes.
    std::function<bool(const QString& title, const QString& text)> Ask;
    // A plain message (title, text).
    std::function<void(const QString& title, const QString& text)> Tell;
};

TWizardServices DefaultWizardServices();

class TForm6;

// A page window shown in its own modal loop, so that it can hide while a page
// above it is open without ending its loop.
class TPage : public QDialog {
    Q_OBJECT
  public:
    TPage(TSetupState& state, int clientWidth, int clientHeight, int iconX);
    int ShowModal();
    void CloseWith(int result);
    int ModalResult() const { return Result; }
    bool IsInModalLoop() const { return Loop != nullptr; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void accept() override {}
    virtual int EscapeResult() const { return ResultCancel; }
    virtual void FirstActivation() {}
    void Colour();
    void ClearActivation() { Activated = false; }
    QString Text(const QString& section, const QString& key, const QString& current) const;
    void WrapText(TLabel* label);
    QPushButton* MakeButton(int left, int top, const char* name);
    void CentreOnDesktop();

    TSetupState& State;

  private:
    int IconX;
    bool Activated = false;
    int Result = 0;
    QEventLoop* Loop = nullptr;
};

// Pages 2, 3, 5 and 6: side picture, line and the three buttons.
class TFramePage : public TPage {
    Q_OBJECT
  public:
    TFramePage(TSetupState& state);
    QFrame* Bevel2;
    QLabel* Image1;
    QFrame* Bevel1;
    QPushButton* butPrev;
    QPushButton* butNext;
    QPushButton* butCancel;

  protected:
    virtual void NextClick() = 0;
    void LoadButtonTexts();
    void HideAndOpen(const std::function<int()>& open);
};

class TForm2;
class TForm3;
class TForm4;
class TForm5;

struct TWizardPages {
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
    TWizardServices Services;
};

class TForm2 : public TFramePage {
    Q_OBJECT
  public:
    TForm2(TSetupState& state, TWizardPages& pages);
    int Open();
    TLabel* labMessage;
    TLabel* labBeforeStart;
    TLabel* labTermination;

  protected:
    void NextClick() override;
    void FirstActivation() override;

  private:
    TWizardPages& Wizard;
};

class TForm3 : public TFramePage {
    Q_OBJECT
  public:
    TForm3(TSetupState& state, TWizardPages& pages);
    int Open();
    TLabel* labMessage;
    TLabel* labUserName;
    QLineEdit* edUserName;
    TLabel* labUserCompany;
    QLineEdit* edUserCompany;

  protected:
    void NextClick() override;
    void FirstActivation() override;

  private:
    void Prefill();
    TWizardPages& Wizard;
};

class TForm4 : public TPage {
    Q_OBJECT
  public:
    TForm4(TSetupState& state, TWizardPages& pages);
    int Open();
    TLabel* labMessage;
    TLabel* labName;
    TLabel* labUserName;
    TLabel* labCompany;
    TLabel* labUserCompany;
    TLabel* labCorrect;
    QPushButton* butYes;
    QPushButton* butNo;

  protected:
    int EscapeResult() const override { return ResultBack; }
    void FirstActivation() override;

  private:
    void YesClick();
    TWizardPages& Wizard;
};

class TForm5 : public TFramePage {
    Q_OBJECT
  public:
    TForm5(TSetupState& state, TWizardPages& pages);
    int Open();
    TLabel* labMessage;
    TLabel* labThisFolder;
    TLabel* labDifferentFolder;
    TLabel* labChoose;
    QGroupBox* GroupBox1;
    TLabel* labFolder;
    QPushButton* butReview;

  protected:
    void NextClick() override;
    void FirstActivation() override;

  private:
    void ReviewClick();
    // False when the user would rather not install into a folder that holds
    // files already.
    bool AcceptFolder();
    TWizardPages& Wizard;
};

class TForm6 : public TFramePage {
    Q_OBJECT
  public:
    TForm6(TSetupState& state, TWizardPages& pages);
    int Open();
    TLabel* labMessage;
    TLabel* labFolders;
    QLineEdit* edFolders;
    TLabel* labAllFolders;
    QListWidget* lbFolders;

  protected:
    void NextClick() override;
    void FirstActivation() override;

  private:
    void ListGroups();
    TWizardPages& Wizard;
};

// The language dialog, the program's main window. Creating it starts the run:
// it unpacks the options and the language files from the archive.
class TForm1 : public QDialog {
    Q_OBJECT
  public:
    TForm1(TSetupState& state, const QString& archivePath, TWizardServices services);
    ~TForm1() override;

    TStartupStatus Status() const { return Startup.Status; }
    // For developers' logs; the user's text is StartupMessage().
    QString StartupError() const { return Startup.Detail; }
    QString StartupMessage() const { return Startup.Message; }

    TLabel* labMessage;
    QComboBox* cbLanguage;
    QPushButton* butOk;
    QPushButton* butCancel;
    TWizardPages Pages;

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void accept() override {}

  private:
    void FormCreate(const QString& archivePath);
    void LanguageChanged(int index);
    void OkClick();

    TSetupState& State;
    std::unique_ptr<TForm2> OwnForm2;
    std::unique_ptr<TForm3> OwnForm3;
    std::unique_ptr<TForm4> OwnForm4;
    std::unique_ptr<TForm5> OwnForm5;
    std::unique_ptr<TForm6> OwnForm6;
    TStartup Startup;
};

// A stop signal ends the wizard on whatever page it stands, as Cancel would:
// an installation under way takes back what it wrote.
void StopWizard(TForm1& form1);

// The whole program: checks the package, creates the language dialog and runs
// until it closes; the process ends with the run. `shownPath` names the
// package as the user started it. `ShowError` shows a refusal (title, text).
// Returns the exit code: 0 installed, 1 cancelled, 2 failed.
int SetupMain(const QString& archivePath, const QString& shownPath, const TWizardServices& services,
              const std::function<void(const QString&, const QString&)>& ShowError);

}  // namespace brikolo::setup
