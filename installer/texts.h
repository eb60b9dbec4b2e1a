#pragma once
// Text helpers shared by the installer programs: INI access in the manner of
// the profile functions and the product-name marker.
#include <QString>

namespace brikolo::installer {

struct TSetupState;

// The value, or empty when missing. A bare file name is looked up in the
// Windows folder.
QString ReadIniString(const QString& file, const QString& section, const QString& key);
// The value, or `current` when the key is missing (a control keeps its text).
QString ReadIniText(const QString& file, const QString& section, const QString& key,
                    const QString& current);
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value);
// The same, with the system's reason for a failure in `error`.
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value, int& error);
// The path the profile functions use for `file`.
QString ProfilePath(const QString& file);

inline const QString ProductMarker = QStringLiteral("XXXL");

// Every occurrence of `marker` replaced by `value`, scanning on behind each
// inserted value.
QString ReplaceMarker(const QString& text, const QString& marker, const QString& value);

// ProductNativeName for a native-language run, ProductForeignName otherwise.
QString ShownProductName(const TSetupState& state);

// Texts the programs need before a language file is at hand, or that a
// language file lacks, in the language of the user's locale.
enum class TBuiltInText {
    SetupTitle,           // title of setup's own boxes
    UninstallTitle,       // title of the uninstaller's own boxes
    DamagedPackage,       // "###" stands for the package file
    NoProductName,        // the package names no product
    DamagedUninstaller,   // "###" stands for the uninstaller's file
    OtherProductFolder,   // unattended removal: the data name another folder ("###")
    ErrorPrefix,          // "Error:"
    SetupIncomplete,      // the copy page's end when something failed (marker XXXL)
    UninstallIncomplete,  // the uninstaller's end when something failed (marker XXXL)
    BadGroup,             // a program group that cannot be one folder
    FolderNotEmpty,       // the product folder holds files already ("###": the folder)
    KeptFiles,            // the uninstaller kept what it did not install ("###": the folder)
};
QString BuiltInText(TBuiltInText which, const QString& file = QString());

// Which built-in text stands in for a key a language file lacks: the one of
// the user's locale, or the Russian one, as the installer's own texts are
// built in.
enum class TFallback { Locale, Russian };

// A language file's text, or the built-in one when the file lacks it.
QString LanguageText(const QString& languageFile, const QString& section, const QString& key,
                     TBuiltInText fallback, TFallback how = TFallback::Locale);

}  // namespace brikolo::installer
