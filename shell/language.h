// Language files: opening them in their own code page, the flags they set,
// and the maker's addresses chosen by language.
#pragma once

#include <QString>

#include "platform/inifile.h"

namespace brikolo {

// Opens a language file: UTF-8, or the ANSI code page of its alphabet
// (Windows-1251 for Cyrillic, Windows-1252 for Latin).
platform::TIniFile OpenLanguageFile(const QString& path);

struct TLanguageFlags {
    bool CyrillicAlphabet = true;
    bool LatinAlphabet = false;
    bool EnglishLanguage = false;
    bool RussianLanguage = false;
    bool UkrainianLanguage = false;
};
TLanguageFlags ReadLanguageFlags(const platform::TIniFile& ini);

// The two sets of the maker's addresses: one while English is chosen, one
// for every other language. Results go to the support address unless a
// results site names its own.
struct TEndpoints {
    QString SupportAddress, MailServer, SiteAddress, SitePage, ResultsInfoUrl, ResultsAddress;
};
TEndpoints EndpointsFor(const TLanguageFlags& flags);

// A results site: each endpoint given replaces the language's. Empty ones
// keep what is there.
struct TResultsSite {
    QString SitePage, ResultsInfoUrl, MailServer, ResultsAddress;
};
// The site the build was pointed at (CMake's BRIKOLO_RESULTS_* entries).
TResultsSite BuiltInResultsSite();
// `chosen` (the settings file's [Results]) over the build's site over the
// language's endpoints. A site page given also gives the address the about
// box shows.
TEndpoints WithResultsSite(TEndpoints endpoints, const TResultsSite& chosen);

// Lays the texts of `from` over those in `into`, so that a window given
// `into` shows what it would after being given every file merged, in turn:
// each key from the last file that has it.
void MergeLanguage(platform::TIniFile& into, const platform::TIniFile& from);

// "Title|*.sav" as a file dialog filter "Title (*.sav)".
QString DialogFilter(const QString& text);

}  // namespace brikolo
