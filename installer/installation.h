#pragma once
// Installing the product from the package: the folders and files with
// progress, the program group with its submenu and shortcuts, the
// uninstaller with the installation's data, the user data record and the
// uninstall entry. The copy page shows it; the unattended mode runs it
// without a window.
#include <QFile>
#include <QString>
#include <QStringList>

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
};

enum class TInstallResult {
    Installed,   // everything is in place
    Incomplete,  // ran to its end; Failures() lists what is missing
    Cancelled,   // StopFlag was set before the end
    Abandoned,   // the package could not be read or the entry not written
};

class TInstallation {
  public:
    TInstallation(TSetupState& state, IInstallView& view);

    TInstallResult Run();
    // What a confirmed cancel removes: the package's files and folders, last
    // first, and the product folder when it is empty. Never through a link.
    void RemoveInstalled();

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
    void MakeInstallParent();
    void ReadLists(QFile& archive);
    void CreateFolders();
    void CopyFiles(QFile& archive);
    void CopyOneFile(QFile& archive, const QString& entry);
    void CreateGroup();
    void InstallUninstaller(QFile& archive);
    void PlaceLauncher();
    void AppendInstallationData();
    void WriteUninstallShortcutAndMenu(const QString& installed);
    void WriteUserData();
    void WriteRegistry();
    QString WorkNameFor(const QString& bareName) const;

    TSetupState& State;
    IInstallView& View;
    QStringList FolderList;  // ListBox1
    QStringList FileList;    // ListBox2
    QStringList FailureLines;
    QString Abandon;
    QString ErrorPrefix;
    platform::TFolder Product;
    platform::FileError ProductError = 0;
    platform::TFolder Group;
    platform::FileError GroupError = 0;
    platform::TFolder Work;
    bool FilesMissing = false;
    int Done = 0;
};

}  // namespace brikolo::installer
