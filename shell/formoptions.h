// The options dialog: two pages of the game's settings.
#pragma once

#include <functional>
#include "shell/fadingdialog.h"

#include "platform/inifile.h"
#include "shell/settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace brikolo {

class TFormOptions : public TFadingDialog {
  public:
    explicit TFormOptions(QWidget* parent = nullptr);

    // Fills the controls, shows the dialog and on OK stores them back.
    bool ShowOptionsDialog(TSettings& settings, TEngineOptions& engine, TOneGame& custom);
    void FillFrom(const TSettings& settings, const TEngineOptions& engine, const TOneGame& custom);
    void StoreTo(TSettings& settings, TEngineOptions& engine, TOneGame& custom) const;
    void seCubsExit(QSpinBox* edit);
    // The dialog's texts from a language file; a key the file lacks keeps the
    // text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    std::function<bool()> HelpExists;
    std::function<void(const char* topic)> OnHelp;

    QTabWidget* PageControl = nullptr;
    QGroupBox *gbGame = nullptr, *gbAnimation = nullptr, *gbStyle = nullptr, *gbCustom = nullptr;
    QCheckBox *cbFullScreen = nullptr, *cbAutoSearchMove = nullptr, *cbSound = nullptr,
              *cbShowGameMsg = nullptr, *cbAnimateScore = nullptr;
    QLabel* labSaturation = nullptr;
    QSlider* tbSaturation = nullptr;
    QSlider *tbChangeCubsDelay = nullptr, *tbChangeCubsScroll = nullptr, *tbDecCubsDelay = nullptr,
            *tbDecCubsScroll = nullptr, *tbFallOutLinesDelay = nullptr,
            *tbFallOutLinesScroll = nullptr;
    QLabel* AnimationLabels[6] = {};
    QComboBox *cbShowNewField = nullptr, *cbShowPartNewCub = nullptr, *cbWhatMixField = nullptr,
              *cbStyleNewLines = nullptr;
    QLabel *labShowNewField = nullptr, *labShowPartNewCub = nullptr, *labWhatMixField = nullptr,
           *labCubs = nullptr, *labLines = nullptr, *labStyleNewLines = nullptr;
    QSpinBox *seCubs = nullptr, *seLines = nullptr;
    QPushButton *butOk = nullptr, *butCancel = nullptr, *butHelp = nullptr;
};

}  // namespace brikolo
