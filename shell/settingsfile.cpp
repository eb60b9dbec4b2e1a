#include "settingsfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/inifile.h"

namespace brikolo {

namespace {

// One key of the file and the value it holds in memory.
struct TKey {
    const char* Section;
    const char* Name;
    bool* Flag = nullptr;
    int* Number = nullptr;
    int Lo = 0, Hi = 0;
};

// The keys in the order of the file; Skin and the folders have rules of
// their own and are handled apart.
struct TKeys {
    int Direction;
    std::vector<TKey> Options, NotToChange;
    TKey TypeGame;

    TKeys(TSettings& s, TEngineOptions& e, TOneGame& custom) : Direction(custom.Direction) {
        auto num = [](const char* sec, const char* key, int& v, int lo, int hi) {
            return TKey{sec, key, nullptr, &v, lo, hi};
        };
        auto flag = [](const char* sec, const char* key, bool& v) { return TKey{sec, key, &v}; };
        TAnimationSettings& a = s.Animation;
        Options = {num("Options", "WhatShowNewField", e.WhatShowNewField, 0, 6),
                   num("Options", "AppearanceNewCube", a.AppearanceNewCube, 0, 1),
                   num("Options", "WhatMixToLines", e.WhatMixToLines, 0, 8),
                   flag("Options", "FullScreenMode", s.FullScreenMode),
                   flag("Options", "AutomaticSearchSecondMove", e.AutomaticSearchSecondMove),
                   flag("Options", "Sound", s.Sound),
                   flag("Options", "ShowGameMsg", s.ShowGameMsg),
                   flag("Options", "AnimationScore", s.AnimationScore),
                   num("Options", "SaturationSkin", s.SaturationSkin, 0, 255),
                   num("Options", "DelayChangeCubs", a.DelayChangeCubs, 0, 5),
                   num("Options", "ScrollChangeCubs", a.ScrollChangeCubs, 0, 5),
                   num("Options", "DelayDecCubs", a.DelayDecCubs, 0, 5),
                   num("Options", "ScrollDecCubs", a.ScrollDecCubs, 0, 4),
                   num("Options", "DelayDownCubs", a.DelayDownCubs, 0, 5),
                   num("Options", "ScrollDownCubs", a.ScrollDownCubs, 0, 7),
                   num("Options", "AmountCubs", custom.Kinds, 2, 12),
                   num("Options", "AmountLines", custom.LineLength, 2, 10),
                   num("Options", "StyleNewLine", Direction, 0, 5)};
        TypeGame = num("NewGame", "TypeGame", e.TypeGame, 0, 2);
        NotToChange = {
            flag("NotToChange", "DefaultChainReaction", e.DefaultChainReaction),
            flag("NotToChange", "DefaultRandomSequenceCubes", s.DefaultRandomSequenceCubes),
            flag("NotToChange", "DefaultEasyGame", e.DefaultEasyGame),
            flag("NotToChange", "DefaultMsgShadow", s.DefaultMsgShadow),
            flag("NotToChange", "DefaultShowAlphaBlend", s.DefaultShowAlphaBlend),
            flag("NotToChange", "AddCheatScore", e.AddCheatScore),
            flag("NotToChange", "DefaultShowTempo", s.DefaultShowTempo)};
    }
};

void Read(const platform::IniFile& ini, const TKey& k) {
    const QString section = QLatin1String(k.Section), key = QLatin1String(k.Name);
    if (k.Flag) *k.Flag = ini.boolValue(section, key, *k.Flag);
    if (k.Number) *k.Number = std::clamp(ini.intValue(section, key, *k.Number), k.Lo, k.Hi);
}

void Write(platform::IniFile& ini, const TKey& k) {
    const QString section = QLatin1String(k.Section), key = QLatin1String(k.Name);
    if (k.Flag) ini.setBool(section, key, *k.Flag);
    if (k.Number) ini.setInt(section, key, *k.Number);
}

}  // namespace

void LoadSettings(const QString& path, TSettings& s, TEngineOptions& e, TOneGame& custom,
                  int& skin) {
    const platform::IniFile ini(path);
    TKeys keys(s, e, custom);
    for (const TKey& k : keys.Options) Read(ini, k);
    custom.Direction = static_cast<std::uint8_t>(keys.Direction);
    Read(ini, keys.TypeGame);
    // A set that does not exist leaves the current one.
    const int read = ini.intValue(QStringLiteral("Options"), QStringLiteral("Skin"), skin);
    if (read >= 0 && read <= 15) skin = read;
    // No folder name holds a NUL; such a value could not be written back either.
    auto folder = [&ini](const char* key, const QString& now) {
        const QString v = ini.value(QStringLiteral("Dirs"), QLatin1String(key), now);
        return v.contains(QChar(u'\0')) ? now : v;
    };
    s.LastSaveDir = folder("LastSaveDir", s.LastSaveDir);
    s.LastOpenDir = folder("LastOpenDir", s.LastOpenDir);
    for (const TKey& k : keys.NotToChange) Read(ini, k);
}

bool SaveSecretsRequested(const QStringList& args) {
    if (args.isEmpty()) return false;
    QString first = args.first();
    for (QChar& c : first)
        if (c.unicode() < 128) c = c.toUpper();
    return first == QStringLiteral("/SAVESECRETS");
}

bool SaveSettings(const QString& path, const TSettings& s, const TEngineOptions& e,
                  const TOneGame& custom, int skin, const QStringList& args) {
    platform::IniFile ini(path);
    // The table takes references; writing changes nothing in them.
    TSettings sc = s;
    TEngineOptions ec = e;
    TOneGame cc = custom;
    TKeys keys(sc, ec, cc);
    for (const TKey& k : keys.Options) Write(ini, k);
    Write(ini, keys.TypeGame);
    ini.setInt(QStringLiteral("Options"), QStringLiteral("Skin"), skin);
    ini.setValue(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir"), s.LastSaveDir);
    ini.setValue(QStringLiteral("Dirs"), QStringLiteral("LastOpenDir"), s.LastOpenDir);
    if (SaveSecretsRequested(args))
        for (const TKey& k : keys.NotToChange) Write(ini, k);
    return ini.save();
}

QPoint PlacementInWorkArea(QPoint p, QSize size, const QRect& area) {
    if (p.x() < area.left()) p.setX(area.left());
    if (p.y() < area.top()) p.setY(area.top());
    const int right = area.left() + area.width(), bottom = area.top() + area.height();
    if (right < p.x()) p.setX(right - size.width());
    if (bottom < p.y()) p.setY(bottom - size.height());
    return p;
}

void RestorePlacement(QWidget* window, const QString& path, const QString& section) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : full;
    const QSize size = window->frameGeometry().size();
    const platform::IniFile ini(path);
    const QPoint wanted(
        ini.intValue(section, QStringLiteral("Left"), (full.width() - size.width()) / 2),
        ini.intValue(section, QStringLiteral("Top"), (full.height() - size.height()) / 2));
    window->move(PlacementInWorkArea(wanted, size, work));
}

void SavePlacement(const QWidget* window, const QString& path, const QString& section) {
    // A minimised or maximised window saves where it would come back.
    const QPoint p = (window->isMinimized() || window->isMaximized() || window->isFullScreen())
                         ? window->normalGeometry().topLeft()
                         : window->pos();
    platform::IniFile ini(path);
    ini.setInt(section, QStringLiteral("Left"), p.x());
    ini.setInt(section, QStringLiteral("Top"), p.y());
    ini.save();
}

}  // namespace brikolo
