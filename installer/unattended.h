#pragma once
// The command lines of setup and uninstall, and their unattended mode: the
// same installation and removal as the windows do, with no window, one line
// on stderr per failure, and the exit code telling the outcome (0 installed
// or removed, 1 cancelled, 2 failed).
#include <QString>
#include <QStringList>
#include <optional>

namespace brikolo::installer {

struct TSetupCommand {
    bool Help = false;
    bool Unattended = false;
    std::optional<QString> Language;  // a language file's name without ".ini", or its shown name
    std::optional<QString> Name;
    std::optional<QString> Company;
    std::optional<QString> Folder;  // the folder that receives the product folder
    std::optional<QString> Group;
    QString Error;  // what was not understood; empty when all was
};

struct TUninstallCommand {
    bool Help = false;
    bool Unattended = false;
    QString ProductFolder;
    QString Error;
};

// `arguments` without the program name.
TSetupCommand ParseSetupCommand(const QStringList& arguments);
TUninstallCommand ParseUninstallCommand(const QStringList& arguments);
QString SetupUsage();
QString UninstallUsage();

// Installs the package in `archivePath` (`shownPath` as the user started it).
int RunUnattendedSetup(const TSetupCommand& command, const QString& archivePath,
                       const QString& shownPath);
// Removes the installation whose uninstaller lies in the command's product
// folder.
int RunUnattendedUninstall(const TUninstallCommand& command);

}  // namespace brikolo::installer
