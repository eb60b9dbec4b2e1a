#pragma once
// The one record of a setup run, shared by the wizard pages and the copy page.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/workfolder.h"

namespace brikolo::installer {

// How a run ended; it gives the program's exit code.
enum class TSetupOutcome {
    Cancelled,   // 1: the user left before the installation finished
    Installed,   // 0: everything is in place
    Incomplete,  // 2: the installation ran to its end, but something failed
    Failed,      // 2: the package was refused or an error stopped the run
};
int ExitCode(TSetupOutcome outcome);

// A colour as its channels, so that the record needs no graphics library.
struct TRgb {
    quint8 Red = 0;
    quint8 Green = 0;
    quint8 Blue = 0;
    quint8 Alpha = 255;
    bool operator==(const TRgb&) const = default;
};

struct TSetupState {
    QString WindowsFolder;  // ends with '/'
    QString WorkFolder;     // private folder under the temporary folder, ends with '/'
    std::shared_ptr<platform::TWorkFolder> Work;  // holds WorkFolder while the run lives
    QString ArchivePath;                          // the installer's own program file
    QString ShownArchivePath;                     // the same as the user started it, for messages
    qint32 ReadPosition = 0;                      // back pointer of the next record to read
    QStringList LanguageList;                     // entries of the language list, in list order
    QString LanguageFile;                         // full path of the chosen language file
    bool NativeLanguage = false;
    QString BackgroundColorOption;        // as the options write it; empty when missing
    std::optional<TRgb> BackgroundColor;  // worked out by the wizard from the option
    QString ProductNativeName;
    QString ProductForeignName;
    QString ProductVersion;
    QString UserDataFile;   // bare file name, looked up in the Windows folder
    QString InstallParent;  // ends with '/'
    QString ExeName;
    QString ProgramsFolder;
    QString ProgramGroup;  // relative to ProgramsFolder
    QString BrowseTitle;
    QString UserName;  // page 3's entries, as the copy page records them
    QString UserCompany;
    bool StopFlag = false;
    bool DoneFlag = false;
    TSetupOutcome Outcome = TSetupOutcome::Cancelled;
};

}  // namespace brikolo::installer
