// The game's lasting choices, held for the whole run.
#pragma once

#include <QString>

#include "engine/engine.h"
#include "presentation/animationsettings.h"

namespace brikolo {

struct TSettings {
    // Options
    bool FullScreenMode = false;
    bool Sound = true;
    bool ShowGameMsg = true;
    bool AnimationScore = true;
    int SaturationSkin = 200;
    int Skin = 6;
    TAnimationSettings Animation;
    // NotToChange
    bool DefaultRandomSequenceCubes = true;
    bool DefaultMsgShadow = true;
    bool DefaultShowAlphaBlend = true;
    bool DefaultShowTempo = true;
    // Dirs
    QString LastSaveDir;
    QString LastOpenDir;
};

}  // namespace brikolo
