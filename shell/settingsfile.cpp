#include "settingsfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/inifile.h"

namespace brikolo {

namespace {

struct TReader {
    const platform::IniFile& Ini;
    QString Section;
    bool Bool(const char* key, bool& v) const {
        return v = Ini.boolValue(Section, QLatin1String(key), v);
    }
    int Int(const char* key, int& v, int lo, int hi) const {
        return v = std::clamp(Ini.intValue(Section, QLatin1String(key), v), lo, hi);
    }
};

struct TWriter {
    platform::IniFile& Ini;
    QString Section;
    void Bool(const char* key, bool v) const { Ini.setBool(Section, QLatin1String(key), v); }
    void Int(const char* key, int v) const { Ini.setInt(Section, QLatin1String(key), v); }
};

}  // namespace

void LoadSettings(const QString& path, TSettings& s, TEngineOptions& e, TOneGame& custom,
                  int& skin) {
    const platform::IniFile ini(path);
    const TReader o{ini, QStringLiteral("Options")};
    o.Int("WhatShowNewField", e.WhatShowNewField, 0, 6);
    o.Int("AppearanceNewCube", s.Animation.AppearanceNewCube, 0, 1);
    o.Int("WhatMixToLines", e.WhatMixToLines, 0, 8);
    o.Bool("FullScreenMode", s.FullScreenMode);
    o.Bool("AutomaticSearchSecondMove", e.AutomaticSearchSecondMove);
    o.Bool("Sound", s.Sound);
    o.Bool("ShowGameMsg", s.ShowGameMsg);
    o.Bool("AnimationScore", s.AnimationScore);
    o.Int("SaturationSkin", s.SaturationSkin, 0, 255);
    o.Int("DelayChangeCubs", s.Animation.DelayChangeCubs, 0, 5);
    o.Int("ScrollChangeCubs", s.Animation.ScrollChangeCubs, 0, 5);
    o.Int("DelayDecCubs", s.Animation.DelayDecCubs, 0, 5);
    o.Int("ScrollDecCubs", s.Animation.ScrollDecCubs, 0, 4);
    o.Int("DelayDownCubs", s.Animation.DelayDownCubs, 0, 5);
    o.Int("ScrollDownCubs", s.Animation.ScrollDownCubs, 0, 7);
    o.Int("AmountCubs", custom.Kinds, 2, 12);
    o.Int("AmountLines", custom.LineLength, 2, 10);
    int direction = custom.Direction;
    o.Int("StyleNewLine", direction, 0, 5);
    custom.Direction = static_cast<std::uint8_t>(direction);
    TReader{ini, QStringLiteral("NewGame")}.Int("TypeGame", e.TypeGame, 0, 2);
    // A set that does not exist leaves the current one.
    const int read = ini.intValue(QStringLiteral("Options"), QStringLiteral("Skin"), skin);
    if (read >= 0 && read <= 15) skin = read;
    s.LastSaveDir = ini.value(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir"), s.LastSaveDir);
    s.LastOpenDir = ini.value(QStringLiteral("Dirs"), QStringLiteral("LastOpenDir"), s.LastOpenDir);
    const TReader n{ini, QStringLiteral("NotToChange")};
    n.Bool("DefaultChainReaction", e.DefaultChainReaction);
    n.Bool("DefaultRandomSequenceCubes", s.DefaultRandomSequenceCubes);
    n.Bool("DefaultEasyGame", e.DefaultEasyGame);
    n.Bool("DefaultMsgShadow", s.DefaultMsgShadow);
    n.Bool("DefaultShowAlphaBlend", s.DefaultShowAlphaBlend);
    n.Bool("AddCheatScore", e.AddCheatScore);
    n.Bool("DefaultShowTempo", s.DefaultShowTempo);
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
    const TWriter o{ini, QStringLiteral("Options")};
    o.Int("WhatShowNewField", e.WhatShowNewField);
    o.Int("AppearanceNewCube", s.Animation.AppearanceNewCube);
    o.Int("WhatMixToLines", e.WhatMixToLines);
    o.Bool("FullScreenMode", s.FullScreenMode);
    o.Bool("AutomaticSearchSecondMove", e.AutomaticSearchSecondMove);
    o.Bool("Sound", s.Sound);
    o.Bool("ShowGameMsg", s.ShowGameMsg);
    o.Bool("AnimationScore", s.AnimationScore);
    o.Int("SaturationSkin", s.SaturationSkin);
    o.Int("DelayChangeCubs", s.Animation.DelayChangeCubs);
    o.Int("ScrollChangeCubs", s.Animation.ScrollChangeCubs);
    o.Int("DelayDecCubs", s.Animation.DelayDecCubs);
    o.Int("ScrollDecCubs", s.Animation.ScrollDecCubs);
    o.Int("DelayDownCubs", s.Animation.DelayDownCubs);
    o.Int("ScrollDownCubs", s.Animation.ScrollDownCubs);
    o.Int("AmountCubs", custom.Kinds);
    o.Int("AmountLines", custom.LineLength);
    o.Int("StyleNewLine", custom.Direction);
    TWriter{ini, QStringLiteral("NewGame")}.Int("TypeGame", e.TypeGame);
    o.Int("Skin", skin);
    ini.setValue(QStringLiteral("Dirs"), QStringLiteral("LastSaveDir"), s.LastSaveDir);
    ini.setValue(QStringLiteral("Dirs"), QStringLiteral("LastOpenDir"), s.LastOpenDir);
    if (SaveSecretsRequested(args)) {
        const TWriter n{ini, QStringLiteral("NotToChange")};
        n.Bool("DefaultChainReaction", e.DefaultChainReaction);
        n.Bool("DefaultRandomSequenceCubes", s.DefaultRandomSequenceCubes);
        n.Bool("DefaultEasyGame", e.DefaultEasyGame);
        n.Bool("DefaultMsgShadow", s.DefaultMsgShadow);
        n.Bool("DefaultShowAlphaBlend", s.DefaultShowAlphaBlend);
        n.Bool("AddCheatScore", e.AddCheatScore);
        n.Bool("DefaultShowTempo", s.DefaultShowTempo);
    }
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
