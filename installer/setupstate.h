#pragma once
// The one record of a setup run, shared by the wizard pages and the copy page.
#include <QColor>
#include <QString>
#include <QStringList>

struct SetupState {
    QString WindowsFolder;     // ends with '/'
    QString WorkFolder;        // private folder under the temporary folder, ends with '/'
    QString ArchivePath;       // the installer's own program file
    qint32 ReadPosition = 0;   // back pointer of the next record to read
    QStringList LanguageList;  // entries of the language list, in list order
    QString LanguageFile;      // full path of the chosen language file
    bool NativeLanguage = false;
    QColor BackgroundColor;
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
};

// ProductNativeName for a native-language run, ProductForeignName otherwise.
QString ShownProductName(const SetupState& state);
