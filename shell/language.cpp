/*
 * Reads language files and derives the alphabet and language flags and the maker's endpoints from
 * them. OpenLanguageFile reopens a non-UTF-8 file marked with a Latin alphabet as Windows-1252.
 * ReadLanguageFlags reads that marker and the Code key. EndpointsFor picks addresses from the
 * flags, and WithResultsSite lays the build's results site and then the chosen one over them.
 * MergeLanguage stacks files, and DialogFilter turns a text into a file dialog filter.
 */
#include "shell/language.h"

#include <QStringList>
#include <QUrl>

namespace brikolo {

// The marker is plain ASCII, so it can be checked in the first reading before the file is reopened
// in Windows-1252.
platform::TIniFile OpenLanguageFile(const QString& path) {
    platform::TIniFile ini(path);
    if (ini.FileEncoding() != platform::TIniFile::Encoding::Utf8 &&
        ini.Value(QStringLiteral("Main"), QStringLiteral("ThreeFirstLettersOfTheAlphabet")) ==
            QStringLiteral("ABC"))
        return platform::TIniFile(path, platform::TIniFile::Encoding::Windows1252);
    return ini;
}

// An empty target takes a whole copy of `from`; otherwise each key of `from` overwrites the
// target's, and SetValue's result is ignored.
void MergeLanguage(platform::TIniFile& into, const platform::TIniFile& from) {
    if (into.Sections().isEmpty()) {
        into = from;
        return;
    }
    for (const QString& section : from.Sections())
        for (const QString& key : from.Keys(section))
            // Only what a reader of `from` would find there.
            if (from.Contains(section, key))
                (void)into.SetValue(section, key, from.Value(section, key));
}

// A file without the marker counts as Cyrillic and not Latin. A language flag needs both its
// alphabet and its code, so "ENG" with a Cyrillic marker sets no language.
TLanguageFlags ReadLanguageFlags(const platform::TIniFile& ini) {
    const QString main = QStringLiteral("Main"),
                  key = QStringLiteral("ThreeFirstLettersOfTheAlphabet");
    TLanguageFlags f;
    f.CyrillicAlphabet = ini.Value(main, key, QStringLiteral("АБВ")) == QStringLiteral("АБВ");
    f.LatinAlphabet = ini.Value(main, key, QString()) == QStringLiteral("ABC");
    const QString code = ini.Value(main, QStringLiteral("Code"));
    f.EnglishLanguage = f.LatinAlphabet && code == QStringLiteral("ENG");
    f.RussianLanguage = f.CyrillicAlphabet && code == QStringLiteral("RUS");
    f.UkrainianLanguage = f.CyrillicAlphabet && code == QStringLiteral("UKR");
    return f;
}

// Ukrainian changes only the site page. The results address starts as a copy of the support
// address.
TEndpoints EndpointsFor(const TLanguageFlags& flags) {
    TEndpoints e;
    if (flags.EnglishLanguage) {
        e.SupportAddress = QStringLiteral("support@brikolo-game.example");
        e.MailServer = QStringLiteral("mail.brikolo-game.example");
        e.SiteAddress = QStringLiteral("www.brikolo-game.example");
        e.SitePage = QStringLiteral("http://www.brikolo-game.example/");
        e.ResultsInfoUrl = QStringLiteral("http://www.brikolo-game.example/vovuvizev.edi");
    } else {
        e.SupportAddress = QStringLiteral("support@brikolo.example");
        e.MailServer = QStringLiteral("mail.brikolo.example");
        e.SiteAddress = QStringLiteral("www.brikolo.example");
        e.SitePage = flags.UkrainianLanguage
                         ? QStringLiteral("http://www.brikolo.example/cubes/ukr/")
                         : QStringLiteral("http://www.brikolo.example/cubes/");
        e.ResultsInfoUrl = QStringLiteral("http://www.brikolo.example/cubes/vovuvizev.edi");
    }
    e.ResultsAddress = e.SupportAddress;
    return e;
}

TResultsSite BuiltInResultsSite() {
    return {QStringLiteral(BRIKOLO_RESULTS_SITE_PAGE), QStringLiteral(BRIKOLO_RESULTS_INFO_URL),
            QStringLiteral(BRIKOLO_RESULTS_MAIL_SERVER), QStringLiteral(BRIKOLO_RESULTS_ADDRESS)};
}

namespace {

void Overlay(TEndpoints& e, const TResultsSite& site) {
    const auto take = [](QString& into, const QString& given) {
        if (!given.trimmed().isEmpty()) into = given.trimmed();
    };
    take(e.ResultsInfoUrl, site.ResultsInfoUrl);
    take(e.MailServer, site.MailServer);
    take(e.ResultsAddress, site.ResultsAddress);
    if (!site.SitePage.trimmed().isEmpty()) {
        e.SitePage = site.SitePage.trimmed();
        const QUrl url(e.SitePage);
        if (!url.host().isEmpty())
            e.SiteAddress = url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port())
                                           : url.host();
    }
}

}  // namespace

// The later overlay wins, so a chosen value beats the build's value and both beat the language's.
TEndpoints WithResultsSite(TEndpoints endpoints, const TResultsSite& chosen) {
    Overlay(endpoints, BuiltInResultsSite());
    Overlay(endpoints, chosen);
    return endpoints;
}

// "Saves|*.sav;*.bak|All|*.*" gives "Saves (*.sav *.bak);;All (*.*)". A trailing odd part is
// dropped, and a text without "|" is returned as it is.
QString DialogFilter(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 2) return text;
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(
            parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filters.join(QStringLiteral(";;"));
}

}  // namespace brikolo
