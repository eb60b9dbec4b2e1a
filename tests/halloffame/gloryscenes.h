// The hall of fame and the player dialog drawn from fixed data: a full table
// with the longest entries the files allow, the window's background and the
// faces with one selected. How the stored pictures were made, and what the
// tests compare them with.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "halloffame/results.h"

namespace brikolo::testing_support {

// Ten entries in the table: cut and whole names, long and empty messages,
// the widest score, cheats, faces from first to last.
void FillSampleTable(TResults& results, int table);

struct TGloryScene {
    QString Name;
    QImage Image;
    bool HasText = false;
};

// Drawn at the factor the screen has now.
std::vector<TGloryScene> GloryScenes();

}  // namespace brikolo::testing_support
