/*
 * Holds the texts and ini helpers shared by setup and the uninstaller. These cover exit codes for
 * outcomes, the product name in the chosen language, and ini reads and writes that place bare file
 * names in the Windows folder. They also cover built-in messages in English, Russian or Ukrainian,
 * chosen by the system locale. BuiltInText fills the ### marker with a file name; LanguageText
 * prefers a language file's text and otherwise falls back to a built-in one, leaving its marker
 * for the caller.
 */
#include "installer/texts.h"

#include <QLocale>
#include <cerrno>

#include "installer/setupstate.h"
#include "platform/folders.h"
#include "platform/inifile.h"

namespace brikolo::installer {

// Installed gives 0 and Cancelled gives 1, while both Incomplete and Failed give 2; a value
// outside the enum also gives 2.
int ExitCode(TSetupOutcome outcome) {
    switch (outcome) {
        case TSetupOutcome::Installed:
            return 0;
        case TSetupOutcome::Cancelled:
            return 1;
        case TSetupOutcome::Incomplete:
        case TSetupOutcome::Failed:
            return 2;
    }
    return 2;
}

// The native name is shown only when the chosen language file declared itself native; otherwise
// the foreign name is used, which is also the folder and registry name.
QString ShownProductName(const TSetupState& state) {
    return state.NativeLanguage ? state.ProductNativeName : state.ProductForeignName;
}

// A name containing any '/' is used as given; a bare name such as "game.ini" goes into the Windows
// folder.
QString ProfilePath(const QString& file) {
    if (file.contains(QChar('/'))) return file;
    return platform::WindowsFolder() + QChar('/') + file;
}

QString ReadIniString(const QString& file, const QString& section, const QString& key) {
    return platform::ReadProfileString(ProfilePath(file), section, key);
}

QString ReadIniText(const QString& file, const QString& section, const QString& key,
                    const QString& current) {
    return platform::ReadProfileString(ProfilePath(file), section, key, current);
}

// Discards the error code and reports only success.
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    int error = 0;
    return WriteIniString(file, section, key, value, error);
}

// The error is EIO when the file could not be read, which returns before Save, so an unreadable
// file is never overwritten. It is EINVAL when the value is refused, and otherwise whatever Save
// reports.
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value, int& error) {
    platform::TIniFile ini(ProfilePath(file));
    error = 0;
    if (!ini.ReadOk()) {
        error = EIO;
        return false;
    }
    if (!ini.SetValue(section, key, value)) {
        error = EINVAL;
        return false;
    }
    return ini.Save(error);
}

// Replaces every non-overlapping occurrence from left to right, and inserted values are never
// searched again: ReplaceMarker("a###b###", "###", "X") gives "aXbX". An empty marker returns the
// text unchanged, since indexOf would otherwise match at the same place forever.
QString ReplaceMarker(const QString& text, const QString& marker, const QString& value) {
    if (marker.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(marker, from);
        if (at < 0) break;
        out += text.mid(from, at - from) + value;
        from = at + marker.size();
    }
    return out + text.mid(from);
}

namespace {

enum class TLocaleLanguage { English, Russian, Ukrainian };

// Only a Russian or Ukrainian system locale selects those texts; every other language gets
// English.
TLocaleLanguage LocaleLanguage() {
    switch (QLocale::system().language()) {
        case QLocale::Russian:
            return TLocaleLanguage::Russian;
        case QLocale::Ukrainian:
            return TLocaleLanguage::Ukrainian;
        default:
            return TLocaleLanguage::English;
    }
}

struct TTexts {
    const char* English;
    const char* Russian;
    const char* Ukrainian;
};

// ### stands for a file or folder name that BuiltInText fills in. XXXL is left for the caller,
// since BuiltInText never replaces it. A value outside the enum yields empty texts.
TTexts TextsOf(TBuiltInText which) {
    switch (which) {
        case TBuiltInText::SetupTitle:
            return {"Setup", "Установка программы", "Установка програми"};
        case TBuiltInText::UninstallTitle:
            return {"Uninstall", "Удаление программы", "Видалення програми"};
        case TBuiltInText::DamagedPackage:
            return {"The setup file ### is incomplete or damaged. Please download it again.",
                    "Файл установки ### загружен не полностью или повреждён. Загрузите его "
                    "заново.",
                    "Файл установки ### завантажено не повністю або пошкоджено. Завантажте його "
                    "знову."};
        case TBuiltInText::NoProductName:
            return {"The setup package does not name its product and cannot be installed.",
                    "В пакете установки не указано имя программы. Установка невозможна.",
                    "У пакеті установки не вказано ім'я програми. Установка неможлива."};
        case TBuiltInText::DamagedUninstaller:
            return {
                "The uninstaller ### holds no readable installation data. Nothing was "
                "removed.",
                "Программа удаления ### не содержит читаемых данных об установке. Ничего не "
                "удалено.",
                "Програма видалення ### не містить даних про установку, які можна прочитати. "
                "Нічого не видалено."};
        case TBuiltInText::OtherProductFolder:
            return {"The uninstaller's data name another folder than ###. Nothing was removed.",
                    "Данные программы удаления относятся не к папке ###. Ничего не удалено.",
                    "Дані програми видалення стосуються не теки ###. Нічого не видалено."};
        case TBuiltInText::ErrorPrefix:
            return {"Error:", "Ошибка:", "Помилка:"};
        case TBuiltInText::SetupIncomplete:
            return {"Installing the program XXXL did not complete. Not installed:",
                    "Установка программы XXXL не завершена. Не установлено:",
                    "Установка програми XXXL не завершена. Не встановлено:"};
        case TBuiltInText::UninstallIncomplete:
            return {"Removing the program XXXL did not complete. Not removed:",
                    "Удаление программы XXXL не завершено. Не удалено:",
                    "Видалення програми XXXL не завершено. Не видалено:"};
        case TBuiltInText::BadGroup:
            return {
                "The name of the program group must not be empty, \".\" or \"..\", and must "
                "not hold \"/\", \"\\\" or a line break.",
                "Имя программной группы не может быть пустым, \".\" или \"..\" и не может "
                "содержать \"/\", \"\\\" или перевод строки.",
                "Ім`я програмної групи не може бути порожнім, \".\" або \"..\" і не може "
                "містити \"/\", \"\\\" або переведення рядка."};
        case TBuiltInText::FolderNotEmpty:
            return {
                "The folder ### is not empty. Files of the same names will be replaced; "
                "everything else stays there, also after the program is removed. Install "
                "into this folder?",
                "Папка ### не пуста. Файлы с теми же именами будут заменены; всё остальное "
                "останется в ней и после удаления программы. Установить программу в эту "
                "папку?",
                "Папка ### не порожня. Файли з тими самими іменами буде замінено; все інше "
                "залишиться в ній і після видалення програми. Встановити програму в цю "
                "папку?"};
        case TBuiltInText::KeptFiles:
            return {"Files that Setup did not install were kept in ###:",
                    "Файлы, которые не устанавливались программой установки, оставлены в "
                    "папке ###:",
                    "Файли, які не встановлювалися програмою установки, залишено в папці ###:"};
    }
    return {"", "", ""};
}

}  // namespace

// Picks the locale's variant and puts `file` at every ###; texts without ### come back unchanged
// whatever `file` is.
QString BuiltInText(TBuiltInText which, const QString& file) {
    const TTexts texts = TextsOf(which);
    const char* text = texts.English;
    switch (LocaleLanguage()) {
        case TLocaleLanguage::Russian:
            text = texts.Russian;
            break;
        case TLocaleLanguage::Ukrainian:
            text = texts.Ukrainian;
            break;
        case TLocaleLanguage::English:
            break;
    }
    return ReplaceMarker(QString::fromUtf8(text), QStringLiteral("###"), file);
}

// A non-empty text from the language file wins. An empty or missing one falls back to the built-in
// text: either its Russian variant regardless of locale, or the locale's variant with ### replaced
// by itself, so the marker stays in both cases.
QString LanguageText(const QString& languageFile, const QString& section, const QString& key,
                     TBuiltInText fallback, TFallback how) {
    QString text = ReadIniString(languageFile, section, key);
    if (!text.isEmpty()) return text;
    // The placeholder stays for the caller, as in a language file's text.
    return how == TFallback::Russian ? QString::fromUtf8(TextsOf(fallback).Russian)
                                     : BuiltInText(fallback, QStringLiteral("###"));
}

}  // namespace brikolo::installer
