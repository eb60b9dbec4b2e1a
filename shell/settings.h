// The game's lasting choices, held for the whole run: everything the
// settings file keeps besides the engine's own options and custom style.
#pragma once

#include <QString>
#include <map>
#include <optional>

#include "engine/engine.h"
#include "presentation/animationsettings.h"

namespace brikolo {

// Where a window stood; a coordinate the file lacks centres the window.
struct TPlacement {
    std::optional<int> Left;
    std::optional<int> Top;
};

struct TSettings {
    // Options
    bool FullScreenMode = false;
    bool Sound = true;
    bool ShowGameMsg = true;
    bool AnimationScore = true;
    int SaturationSkin = 200;
    int Skin = 6;
    // The main window's factor: 0 follows the screen, 1..4 are the player's.
    int WindowSize = 0;
    TAnimationSettings Animation;
    // NotToChange
    bool DefaultRandomSequenceCubes = true;
    bool DefaultMsgShadow = true;
    bool DefaultShowAlphaBlend = true;
    bool DefaultShowTempo = true;
    // Dirs
    QString LastSaveDir;
    QString LastOpenDir;
    // One section per window, named after the window.
    std::map<QString, TPlacement> Placements;
    // LanguageForm: a file of the Language folder; empty means the built-in texts.
    QString LanguageFile = QStringLiteral("english.lng");
    // Player: the last portrait and name entered.
    int PlayerPicture = 0;
    QString PlayerName;
    // AboutForm
    int AboutTimerInterval = 100;
    // Results: a results site of one's own (its page, the thresholds file,
    // the mail server as host:port, the results address). Read, never
    // written: the section is the site keeper's; an empty key keeps the
    // built-in endpoint.
    QString ResultsSitePage, ResultsInfoUrl, ResultsMailServer, ResultsAddress;
};

}  // namespace brikolo
