// The new-game dialog: a radio group of the three styles of play.
#pragma once

#include <functional>

#include "platform/inifile.h"
#include "shell/fadingdialog.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace brikolo {

class TFormNewGame : public TFadingDialog {
  public:
    explicit TFormNewGame(QWidget* parent = nullptr);

    // Shows the dialog on typeGame; OK stores the chosen style into it.
    int ShowNewGameDialog(int& typeGame);
    // The dialog's texts from a language file; a key the file lacks keeps the
    // text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    QGroupBox* rgStyle = nullptr;
    QRadioButton* Items[3] = {};
    QPushButton* butOk = nullptr;
    QPushButton* butCancel = nullptr;
    QPushButton* butHelp = nullptr;
    std::function<bool()> HelpExists;
    std::function<void()> OnHelp;

    int Selected() const;
    void Select(int index);

  private:
    QButtonGroup* Group_ = nullptr;
};

}  // namespace brikolo
