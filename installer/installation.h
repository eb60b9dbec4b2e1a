#pragma once
// Installing the product from the package: the folders and files with
// progress, the program group with its submenu and shortcuts, the
// uninstaller with the installation's data, the user data record and the
// uninstall entry. The copy page shows it; the unattended mode runs it
// without a window.
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include "installer/journal.h"
#include "installer/setupstate.h"
#include "platform/fileops.h"

namespace brikolo::installer {

// What the installation shows while it runs and what it asks of its
// surroundings.
class IInstallView {
  public:
    virtual ~IInstallView() = default;
    // What is being done.
    virtual void ShowAction(const QString& text) = 0;
    // The folder or file being handled.
    virtual void ShowItem(const QString& text) = 0;
    virtual void ShowProgress(int done, int total) = 0;
    // One item failed: "<Error text>: <code> <item>". The installation goes on.
    virtual void ReportFailure(const QString& line) = 0;
    virtual void OpenGroupFolder(const QString& folder) = 0;
    // Lets pending events through; a confirmed cancel sets StopFlag meanwhile.
    virtual void LetEventsThrough() = 0;
    // Waits until the run is asked to stop (a cancel or a stop signal). For
    // scripts that must act while a run is midway: BRIKOLO_HOLD_AFTER_FILES.
    virtual void Hold() = 0;
};

// BRIKOLO_HOLD_AFTER_FILES=<n>: the run holds once n package files are in
// place and says so on stderr ("hold: <n> files").
inline constexpr const char* HoldVariable = "BRIKOLO_HOLD_AFTER_FILES";

enum class TInstallResult {
    Installed,   // everything is in place
    Incomplete,  // ran to its end; Failures() lists what failed. When a file
                 // of the product failed, all the run wrote is taken back.
    Cancelled,   // StopFlag was set before the end; all the run wrote is taken back
    Abandoned,   // the package could not be read or the entry not written;
                 // all the run wrote is taken back
};

class TInstallation {
  public:
    TInstallation(TSetupState& state, IInstallView& view);

    // Installs. The menu entries, the group, the user data record and the
    // uninstall entry are written only once every file of the product is in
    // place; a run that does not get there takes back all it wrote and puts
    // back what it replaced, so an earlier installation stays as it was.
    TInstallResult Run();

    QString ProductFolder() const;
    QString GroupFolderPath() const;
    const QStringList& Folders() const { return FolderList; }
    const QStringList& Files() const { return FileList; }
    const QStringList& Failures() const { return FailureLines; }
    // Why the installation was abandoned, for the user.
    const QString& AbandonMessage() const { return Abandon; }
    // The copy page's last text for this result.
    QString FinishText(TInstallResult result) const;

  private:
    QString Text(const char* section, const char* key) const;
    void Fail(platform::FileError error, const QString& what, bool fileMissing);
    bool Stopped();
    void Steps(QFile& archive);
    bool WriteOptions();
    void MakeInstallParent();
    void ReadLists(QFile& archive);
    void CreateFolders();
    void MakeProductFolder();
    platform::FileError MakeListedFolder(const QString& relative);
    void CopyFiles(QFile& archive);
    void CopyOneFile(QFile& archive, const QString& entry);
    void InstallUninstaller(QFile& archive);
    void AppendInstallationData();
    void WriteIcons();
    void PlaceLauncher();
    void CreateGroup();
    void WriteEntries();
    void WriteMenu();
    void WriteUserData();
    void WriteRegistry();
    QString WorkNameFor(const QString& bareName) const;
    // The product's subfolder `relative` ("" for the product folder), opened
    // once for the run.
    platform::FileError ProductSubfolder(const QString& relative, TFolderHandle& folder);
    // Writes a file of the product (or its folder's `name`), keeping aside
    // what it replaces until the run has ended.
    platform::FileError PutProductFile(const TFolderHandle& folder, const QString& name,
                                       const std::function<platform::FileError()>& write);
    // Opens a folder outside the product folder, making its missing levels.
    platform::FileError OpenRoot(const QString& path, TFolderHandle& folder);
    // Keeps the file `name` of `folder` aside before a writer replaces it
    // whole, so that the run can put it back.
    platform::FileError KeepForUndo(const TFolderHandle& folder, const QString& name);

    TSetupState& State;
    IInstallView& View;
    QStringList FolderList;  // ListBox1
    QStringList FileList;    // ListBox2
    QStringList FailureLines;
    QString Abandon;
    QString ErrorPrefix;
    TInstallJournal Journal;
    TFolderHandle Product;
    platform::FileError ProductError = 0;
    QMap<QString, TFolderHandle> Subfolders;
    QMap<QString, TFolderHandle> Roots;  // folders outside the product folder, by path
    TFolderHandle Group;
    platform::FileError GroupError = 0;
    platform::TFolder Work;
    QString ProgramIcon;  // the game entry's icon, relative to the product folder
    bool FilesMissing = false;
    int Done = 0;
    int FilesDone = 0;
    int HoldAfter = -1;
};

}  // namespace brikolo::installer
