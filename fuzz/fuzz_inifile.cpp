// INI files as the game meets them: any settings or language file. Every value
// read survives the file being written back with one more key; the settings
// read from it are brought into range and write back to a steady file.
#include <QFile>
#include <QMap>
#include <QString>

#include "fuzz/fuzzsupport.h"
#include "platform/inifile.h"
#include "shell/language.h"
#include "shell/settingsfile.h"

using namespace brikolo;

namespace {

QString Scratch(const char* name) {
    return QString::fromStdString(fuzzsupport::ScratchDir() + "/" + name);
}

// An empty array when the file cannot be opened.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using TValues = QMap<QString, QString>;

// Section and key names are lowercased and joined by a newline, so "Main"/"Size" becomes
// "main\nsize". Names that differ only in case share one entry, and QMap::insert keeps the value
// read last.
TValues AllValues(const platform::TIniFile& ini) {
    TValues out;
    for (const QString& s : ini.Sections())
        for (const QString& k : ini.Keys(s))
            out.insert(s.toLower() + '\n' + k.toLower(), ini.Value(s, k));
    return out;
}

// Works on a copy so the input file stays as written for Language and Settings, which read the
// same path afterwards.
void RoundTrip(const std::string& input) {
    const QString copy = Scratch("copy.ini");
    // QFile::copy does not overwrite an existing file, so the copy from the previous run has to go
    // first.
    QFile::remove(copy);
    FUZZ_CHECK(QFile::copy(QString::fromStdString(input), copy));
    platform::TIniFile ini(copy);
    FUZZ_CHECK(ini.ReadOk());
    const TValues before = AllValues(ini);
    // Every value is also read as a number only to exercise the parsers; the results are ignored.
    for (const QString& s : ini.Sections())
        for (const QString& k : ini.Keys(s)) {
            int n = 0;
            (void)ini.IntValue(s, k, 0);
            (void)platform::ParseProfileInt(ini.Value(s, k), &n);
        }
    // The spaces around the value check that leading and trailing blanks survive a save and a
    // reload.
    FUZZ_CHECK(ini.SetValue(QStringLiteral("Added"), QStringLiteral("Key"), QStringLiteral(" v ")));
    FUZZ_CHECK(ini.Save());
    const platform::TIniFile again(copy);
    TValues after = AllValues(again);
    FUZZ_CHECK(again.Value(QStringLiteral("Added"), QStringLiteral("Key")) ==
               QStringLiteral(" v "));
    // The lowercased form of the Added/Key pair, skipped because the input may already hold that
    // key with another value.
    const QString added = QStringLiteral("added\nkey");
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.key() != added) FUZZ_CHECK(after.value(it.key()) == it.value());
}

void Language(const std::string& input) {
    const platform::TIniFile ini = OpenLanguageFile(QString::fromStdString(input));
    const TLanguageFlags flags = ReadLanguageFlags(ini);
    FUZZ_CHECK(!(flags.CyrillicAlphabet && flags.LatinAlphabet));
    const TEndpoints e = EndpointsFor(flags);
    FUZZ_CHECK(!e.ResultsInfoUrl.isEmpty());
}

// Load, save, load and save again. Once the values have been brought into range, a second save
// must give the very same bytes as the first. Both loads start from the same preset skin.
void Settings(const std::string& input) {
    const QString once = Scratch("once.ini"), twice = Scratch("twice.ini");
    QFile::remove(once);
    QFile::remove(twice);
    TSettings s;
    s.Skin = -1;
    TEngineOptions e;
    TOneGame custom;
    LoadSettings(QString::fromStdString(input), s, e, custom);
    FUZZ_CHECK(s.Skin >= -1 && s.Skin <= 15);
    FUZZ_CHECK(SaveSettings(once, s, e, custom, {}));
    TSettings s2;
    s2.Skin = -1;
    TEngineOptions e2;
    TOneGame custom2;
    LoadSettings(once, s2, e2, custom2);
    FUZZ_CHECK(SaveSettings(twice, s2, e2, custom2, {}));
    FUZZ_CHECK(Bytes(once) == Bytes(twice));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::WriteInput("input.ini", data, size);
    RoundTrip(input);
    Language(input);
    Settings(input);
    return 0;
}
