#pragma once
// Removing an installation with the data the installer appended to the
// uninstaller: what the installation wrote and nothing else. The package's
// files and folders, the uninstaller itself, the product's menu entries and
// submenu, the uninstall entry, the launcher when no other installation
// needs it, and the folders the installation made, each when empty. Files
// the installation did not write (the user's own, the game's results and
// saved games) stay, and the product folder with them. The uninstaller's
// window shows it; the unattended mode runs it without a window.
#include <QString>
#include <QStringList>

#include "platform/fileops.h"

namespace brikolo::installer {

// What the removal shows while it runs.
class IRemovalView {
  public:
    virtual ~IRemovalView() = default;
    virtual void ShowAction(const QString& text) = 0;
    virtual void ShowItem(const QString& text) = 0;
    virtual void ShowProgress(int done, int total) = 0;
    virtual void LetEventsThrough() = 0;
};

enum class TRemovalStart {
    Ok,
    Damaged,        // the records cannot be read
    WorkFileError,  // a work file cannot be written (a full disk, a link at its name)
    BadData,        // the records name nothing that can safely be removed
};

class TRemoval {
  public:
    // Unpacks the records appended to `programFile` into the work files in
    // `workFolder` and reads them. `shownName` names the uninstaller in
    // messages as the user knows it.
    TRemovalStart Start(const QString& programFile, const QString& shownName,
                        const QString& workFolder);
    // Why the start failed: for the user, in the locale's language, and for
    // developers.
    const QString& StartMessage() const { return Message; }
    const QString& StartDetail() const { return Detail; }

    // A text of the language file appended by the installer, or `current`.
    QString Text(const char* section, const char* key, const QString& current = QString()) const;

    // Runs the removal; true when everything that was to go is gone.
    bool Remove(IRemovalView& view);
    // What could not be removed, one "<Error text>: <code> <item>" line each.
    const QStringList& Failures() const { return FailureLines; }
    // The text that ends the removal, for its result.
    QString FinishText(bool complete) const;
    // What the removal kept in the product folder because the installation
    // did not write it: the folder's entries, folders ending with "/".
    const QStringList& Kept() const { return KeptEntries; }
    // The line that says so, naming the product folder.
    QString KeptText() const;

    // Deletes the work files this removal unpacked.
    void DeleteWorkFiles();

    QString LanguagePath() const { return WorkFolder + QStringLiteral("language.ini"); }
    QString OptionsPath() const { return WorkFolder + QStringLiteral("options.ini"); }

    QString ProductName;
    QString ProductFolder;
    QString ProgGroup;
    QString GroupFolderPath;  // empty when the Programs folder is unknown
    QString BackgroundColorOption;
    QStringList Folders;      // ListBox1
    QStringList Files;        // ListBox2
    QStringList MadeFolders;  // outside the product folder, made by the installation

  private:
    void Fail(int error, const QString& what);
    platform::FileError OpenProduct(platform::TFolder& parent, platform::TFolder& product) const;
    void RemoveFiles(IRemovalView& view, int& done, int total);
    void RemoveOwnFiles();
    void RemoveFolders(IRemovalView& view, int& done, int total);
    void RemoveGroup();
    void RemoveLauncher();
    void RemoveMadeFolders();
    void RemoveRest();
    bool WorkInProduct() const;

    QString WorkFolder;  // ends with '/'
    QString Message;
    QString Detail;
    QString ErrorPrefix;
    QStringList FailureLines;
    QStringList KeptEntries;
    bool LanguageMade = false;
    bool OptionsMade = false;
    bool Removed = false;
};

// The folder of the running program: /proc/self/exe's target, also when that
// file has been deleted meanwhile.
QString OwnFolder();

}  // namespace brikolo::installer
