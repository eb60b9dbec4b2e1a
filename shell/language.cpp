#include "shell/language.h"

#include <QStringList>

namespace brikolo {

platform::TIniFile OpenLanguageFile(const QString& path) {
    platform::TIniFile ini(path);
    if (ini.FileEncoding() != platform::TIniFile::Encoding::Utf8 &&
        ini.Value(QStringLiteral("Main"), QStringLiteral("ThreeFirstLettersOfTheAlphabet")) ==
            QStringLiteral("ABC"))
        return platform::TIniFile(path, platform::TIniFile::Encoding::Windows1252);
    return ini;
}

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
    return e;
}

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
