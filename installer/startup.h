#pragma once
// The start and the end of a setup run, the same for the wizard and the
// unattended mode: the package is checked, the options and the language
// files are unpacked into a private work folder, and at the end that folder
// goes with everything in it.
#include <QString>

#include "installer/setupstate.h"

namespace brikolo::installer {

enum class TStartupStatus { Ok, IoError, NoProductName, Damaged };

struct TStartup {
    TStartupStatus Status = TStartupStatus::Ok;
    QString Message;  // for the user, in the locale's language
    QString Detail;   // for developers' logs
};

// Fills `state` from the package in `archivePath`; `shownPath` names the
// package in messages as the user started it.
TStartup StartSetup(TSetupState& state, const QString& archivePath, const QString& shownPath);

// Makes the language list's entry `index` the run's language.
void ChooseLanguage(TSetupState& state, int index);
// The name a language file gives itself (Main/Name).
QString LanguageName(const TSetupState& state, int index);

// Removes the work folder with everything in it, never following a link.
void EndSetup(TSetupState& state);
// Removes the work folders of setup and uninstall runs that were killed.
void RemoveStaleWorkFolders();

// The user information an earlier installation recorded, else the account's
// registered owner and organisation.
QString PrefilledUserName(const TSetupState& state);
QString PrefilledUserCompany(const TSetupState& state);

// An install folder as the options or the user write it: backslashes become
// slashes, "~" is the home folder, and a drive ("C:") stands for the home
// folder too, so that Windows-style options land in a folder the user owns.
// A relative folder is taken from `base`. Ends with '/'.
QString InstallFolder(const QString& path, const QString& base);

}  // namespace brikolo::installer
