// The language dialog: the language files found beside the game, each with
// its small flag, and the translator of the chosen one.
#pragma once

#include <QImage>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/inifile.h"
#include "shell/controls.h"
#include "shell/fadingdialog.h"

class QFrame;
class QListWidget;
class QPushButton;

namespace brikolo {

// One entry of the list: its display name and its record fields
// (file name, version, fifteen flag rows, translator, commentary lines).
struct TLanguageEntry {
    QString DisplayName;
    QStringList Fields;
    QString FileName() const { return Fields.value(0); }
    QString Version() const { return Fields.value(1); }
    QStringList FlagRows() const { return Fields.mid(2, 15); }
};

// Reads the entry of a language file; none when its Language is empty.
std::optional<TLanguageEntry> ReadLanguageEntry(const QString& path);
// The flag picture of an entry: 20 x 15 pixels from the rows' hex digits in
// the sixteen standard colours; a short or missing row leaves `background`.
QImage FlagPicture(const QStringList& rows, QRgb background);
// The sixteen standard colours by digit.
QRgb StandardColour(int digit);

class TFormLanguage : public TFadingDialog {
  public:
    explicit TFormLanguage(QWidget* parent = nullptr);

    QString LanguageDir;                                      // with a trailing slash
    QString VersionText;                                      // the program's own version
    QString LanguageFile;                                     // the current choice
    std::function<void(const QString& path)> OnLoadLanguage;  // empty path: no file
    std::function<bool()> HelpExists;
    std::function<void(const char*)> OnHelp;

    // The dialog's texts from a language file; a key the file lacks keeps the
    // text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    // Fills the list, shows the dialog; true when a new language was applied.
    bool ShowLanguageDialog();
    void FillList();
    void UpdateTranslator();
    void Reset();  // the hidden reset gesture
    const std::vector<TLanguageEntry>& Entries() const { return Entries_; }

    QListWidget* lbLanguages = nullptr;
    QPushButton *butOk = nullptr, *butCancel = nullptr, *butHelp = nullptr;
    QLabel* imageDecor = nullptr;
    T_Image* imageSmall = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* labTranslator = nullptr;
    QLabel* labTranslatorName = nullptr;
    QLabel* labTranslatorData = nullptr;

  private:
    void Choose();
    std::vector<TLanguageEntry> Entries_;
    bool Applied_ = false;
};

}  // namespace brikolo
