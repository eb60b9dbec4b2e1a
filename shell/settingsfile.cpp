#include "shell/settingsfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace brikolo {

namespace {

const QString OptionsSection = QStringLiteral("Options");
const QString NotToChangeSection = QStringLiteral("NotToChange");

// The keys of Options up to the custom style's direction, in the order of
// the file, each with the value it holds in memory and, for numbers, the
// range it is brought into when read. Works on const values for writing.
template <class Settings, class Engine, class Custom, class Visit>
void VisitOptions(Settings& s, Engine& e, Custom& custom, Visit&& visit) {
    auto& a = s.Animation;
    visit("WhatShowNewField", e.WhatShowNewField, 0, 6);
    visit("AppearanceNewCube", a.AppearanceNewCube, 0, 1);
    visit("WhatMixToLines", e.WhatMixToLines, 0, 8);
    visit("FullScreenMode", s.FullScreenMode);
    visit("AutomaticSearchSecondMove", e.AutomaticSearchSecondMove);
    visit("Sound", s.Sound);
    visit("ShowGameMsg", s.ShowGameMsg);
    visit("AnimationScore", s.AnimationScore);
    visit("SaturationSkin", s.SaturationSkin, 0, 255);
    visit("DelayChangeCubs", a.DelayChangeCubs, 0, 5);
    visit("ScrollChangeCubs", a.ScrollChangeCubs, 0, 5);
    visit("DelayDecCubs", a.DelayDecCubs, 0, 5);
    visit("ScrollDecCubs", a.ScrollDecCubs, 0, 4);
    visit("DelayDownCubs", a.DelayDownCubs, 0, 5);
    visit("ScrollDownCubs", a.ScrollDownCubs, 0, 7);
    visit("AmountCubs", custom.Kinds, 2, 12);
    visit("AmountLines", custom.LineLength, 2, 10);
}

template <class Settings, class Engine, class Visit>
void VisitNotToChange(Settings& s, Engine& e, Visit&& visit) {
    visit("DefaultChainReaction", e.DefaultChainReaction);
    visit("DefaultRandomSequenceCubes", s.DefaultRandomSequenceCubes);
    visit("DefaultEasyGame", e.DefaultEasyGame);
    visit("DefaultMsgShadow", s.DefaultMsgShadow);
    visit("DefaultShowAlphaBlend", s.DefaultShowAlphaBlend);
    visit("AddCheatScore", e.AddCheatScore);
    visit("DefaultShowTempo", s.DefaultShowTempo);
}

// The windows whose sections come before the language choice, and those
// after the player's section, as the file has always had them.
constexpr const char* WindowsFirst[] = {"FormGame", "FormOptions", "FormNewGame", "FormLanguage"};
constexpr const char* WindowsAfterPlayer[] = {"FormPlayer", "FormGlory", "FormAbout"};

// Reads and writes one value; the reader's readings follow the profile
// functions, the writer reports a value that cannot be stored.
struct TReader {
    const platform::TIniFile& Ini;
    QString Section;
    void operator()(const char* key, bool& value) const {
        value = Ini.BoolValue(Section, QLatin1String(key), value);
    }
    void operator()(const char* key, int& value, int lo, int hi) const {
        value = std::clamp(Ini.IntValue(Section, QLatin1String(key), value), lo, hi);
    }
};

struct TWriter {
    platform::TIniFile& Ini;
    QString Section;
    bool& Ok;
    void operator()(const char* key, bool value) const {
        Ok = Ini.SetBool(Section, QLatin1String(key), value) && Ok;
    }
    void operator()(const char* key, int value, int = 0, int = 0) const {
        Ok = Ini.SetInt(Section, QLatin1String(key), value) && Ok;
    }
    void operator()(const char* key, const QString& value) const {
        Ok = Ini.SetValue(Section, QLatin1String(key), value) && Ok;
    }
};

void ReadPlacements(const platform::TIniFile& ini, TSettings& s) {
    auto read = [&ini, &s](const char* name) {
        const QString section = QLatin1String(name);
        TPlacement& p = s.Placements[section];
        int value = 0;
        if (platform::ParseProfileInt(ini.Value(section, QStringLiteral("Left")), &value))
            p.Left = value;
        if (platform::ParseProfileInt(ini.Value(section, QStringLiteral("Top")), &value))
            p.Top = value;
    };
    for (const char* name : WindowsFirst) read(name);
    for (const char* name : WindowsAfterPlayer) read(name);
}

void WritePlacement(platform::TIniFile& ini, const TSettings& s, const char* name, bool& ok) {
    const auto found = s.Placements.find(QLatin1String(name));
    if (found == s.Placements.end()) return;
    const TWriter write{ini, QLatin1String(name), ok};
    if (found->second.Left) write("Left", *found->second.Left);
    if (found->second.Top) write("Top", *found->second.Top);
}

// No name of a folder, file or player holds a NUL, and such a value could
// not be written back: it is taken as missing.
QString ReadText(const platform::TIniFile& ini, const QString& section, const char* key,
                 const QString& now) {
    const QString v = ini.Value(section, QLatin1String(key), now);
    return v.contains(QChar(u'\0')) ? now : v;
}

}  // namespace

TSettingsFile::TSettingsFile(const QString& path) : Ini_(path) {}

void TSettingsFile::LoadSettings(TSettings& s, TEngineOptions& e, TOneGame& custom) const {
    VisitOptions(s, e, custom, TReader{Ini_, OptionsSection});
    int direction = custom.Direction;
    TReader{Ini_, OptionsSection}("StyleNewLine", direction, 0, 5);
    custom.Direction = static_cast<std::uint8_t>(direction);
    TReader{Ini_, QStringLiteral("NewGame")}("TypeGame", e.TypeGame, 0, 2);
    // A set that does not exist leaves the current one.
    const int skin = Ini_.IntValue(OptionsSection, QStringLiteral("Skin"), s.Skin);
    if (skin >= 0 && skin <= 15) s.Skin = skin;
    TReader{Ini_, OptionsSection}("WindowSize", s.WindowSize, 0, 4);
    const QString dirs = QStringLiteral("Dirs");
    s.LastSaveDir = ReadText(Ini_, dirs, "LastSaveDir", s.LastSaveDir);
    s.LastOpenDir = ReadText(Ini_, dirs, "LastOpenDir", s.LastOpenDir);
    VisitNotToChange(s, e, TReader{Ini_, NotToChangeSection});

    ReadPlacements(Ini_, s);
    s.LanguageFile = ReadText(Ini_, QStringLiteral("LanguageForm"), "LanguageFile", s.LanguageFile);
    const QString player = QStringLiteral("Player");
    s.PlayerPicture = std::clamp(Ini_.IntValue(player, QStringLiteral("Picture"), 0), 0, 199);
    s.PlayerName = ReadText(Ini_, player, "Name", s.PlayerName);
    TReader{Ini_, QStringLiteral("AboutForm")}("TimerInterval", s.AboutTimerInterval, 1, 5000);
    const QString results = QStringLiteral("Results");
    s.ResultsSitePage = ReadText(Ini_, results, "SitePage", s.ResultsSitePage);
    s.ResultsInfoUrl = ReadText(Ini_, results, "ResultsInfoUrl", s.ResultsInfoUrl);
    s.ResultsMailServer = ReadText(Ini_, results, "MailServer", s.ResultsMailServer);
    s.ResultsAddress = ReadText(Ini_, results, "ResultsAddress", s.ResultsAddress);
}

bool TSettingsFile::SaveSettings(const TSettings& s, const TEngineOptions& e,
                                 const TOneGame& custom, const QStringList& args) {
    bool ok = true;
    for (const char* name : WindowsFirst) WritePlacement(Ini_, s, name, ok);
    TWriter{Ini_, QStringLiteral("LanguageForm"), ok}("LanguageFile", s.LanguageFile);
    const TWriter player{Ini_, QStringLiteral("Player"), ok};
    player("Picture", s.PlayerPicture);
    player("Name", s.PlayerName);
    for (const char* name : WindowsAfterPlayer) WritePlacement(Ini_, s, name, ok);
    TWriter{Ini_, QStringLiteral("AboutForm"), ok}("TimerInterval", s.AboutTimerInterval);

    const TWriter options{Ini_, OptionsSection, ok};
    VisitOptions(s, e, custom, options);
    options("StyleNewLine", static_cast<int>(custom.Direction));
    TWriter{Ini_, QStringLiteral("NewGame"), ok}("TypeGame", e.TypeGame);
    options("Skin", s.Skin);
    options("WindowSize", s.WindowSize);
    const TWriter dirs{Ini_, QStringLiteral("Dirs"), ok};
    dirs("LastSaveDir", s.LastSaveDir);
    dirs("LastOpenDir", s.LastOpenDir);
    if (SaveSecretsRequested(args)) VisitNotToChange(s, e, TWriter{Ini_, NotToChangeSection, ok});
    // Whatever could be stored is written even when a value could not.
    return Ini_.Save() && ok;
}

void LoadSettings(const QString& path, TSettings& s, TEngineOptions& e, TOneGame& custom) {
    TSettingsFile(path).LoadSettings(s, e, custom);
}

bool SaveSettings(const QString& path, const TSettings& s, const TEngineOptions& e,
                  const TOneGame& custom, const QStringList& args) {
    return TSettingsFile(path).SaveSettings(s, e, custom, args);
}

bool SaveSecretsRequested(const QStringList& args) {
    if (args.isEmpty()) return false;
    QString first = args.first();
    for (QChar& c : first)
        if (c.unicode() < 128) c = c.toUpper();
    return first == QStringLiteral("/SAVESECRETS");
}

QPoint PlacementInWorkArea(QPoint p, QSize size, const QRect& area) {
    if (p.x() < area.left()) p.setX(area.left());
    if (p.y() < area.top()) p.setY(area.top());
    const int right = area.left() + area.width(), bottom = area.top() + area.height();
    if (right < p.x()) p.setX(right - size.width());
    if (bottom < p.y()) p.setY(bottom - size.height());
    return p;
}

namespace {

// The primary screen's whole area and work area.
std::pair<QRect, QRect> ScreenAreas() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return {full, screen ? screen->availableGeometry() : full};
}

}  // namespace

std::optional<TPlacement> PlacementWithoutWindow(const TSettings& settings, const QString& name) {
    const auto found = settings.Placements.find(name);
    if (found == settings.Placements.end() || !found->second.Left || !found->second.Top)
        return std::nullopt;
    const QRect work = ScreenAreas().second;
    const QPoint saved(*found->second.Left, *found->second.Top);
    if (saved.x() > work.left() + work.width() || saved.y() > work.top() + work.height())
        return std::nullopt;
    const QPoint p = PlacementInWorkArea(saved, QSize(), work);
    return TPlacement{p.x(), p.y()};
}

void RestorePlacement(QWidget* window, const TSettings& settings) {
    const auto [full, work] = ScreenAreas();
    const QSize size = window->frameGeometry().size();
    TPlacement saved;
    if (const auto found = settings.Placements.find(window->objectName());
        found != settings.Placements.end())
        saved = found->second;
    const QPoint wanted(saved.Left.value_or((full.width() - size.width()) / 2),
                        saved.Top.value_or((full.height() - size.height()) / 2));
    // The place is the client area's (see SavePlacement).
    window->move(PlacementInWorkArea(wanted, size, work));
}

// The frame belongs to the window manager, whose borders are not known before
// a window shows, and a window moved before it shows is placed by its client
// area. So the client area's place is saved: a frame's place saved and
// restored as the client's makes the window creep up by a title bar at every
// start.
void SavePlacement(const QWidget* window, TSettings& settings) {
    // A minimised or maximised window saves where it would come back.
    const QPoint p = (window->isMinimized() || window->isMaximized() || window->isFullScreen())
                         ? window->normalGeometry().topLeft()
                         : window->geometry().topLeft();
    settings.Placements[window->objectName()] = TPlacement{p.x(), p.y()};
}

}  // namespace brikolo
