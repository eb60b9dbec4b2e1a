// The whole factor the game is shown at: how many device pixels each of its
// logical pixels takes, chosen from the screen or by the player, and handed
// to Qt so that every window, dialog, picture and font follows it.
#pragma once

#include <QSize>

class QScreen;

namespace brikolo {

// The player's choice: Automatic, or a factor of its own.
constexpr int AutomaticWindowSize = 0;
constexpr int LargestWindowSize = 4;

// What the automatic choice looks at: the screen's own device pixel ratio
// (as the desktop set it, before the game changed anything) and its
// available height in device pixels; and the window's height at factor 1.
struct TScreenFacts {
    double Ratio = 1.0;
    int AvailableHeight = 0;
    int WindowHeight = 0;
};

// The factor for a choice (Automatic or 1..4) on a screen. Automatic follows
// the ratio, rounded to the nearest whole factor; a screen of ratio 1 whose
// height allows it takes the largest factor whose window fills at most
// about 60 % of the available height. No choice exceeds what fits on the
// screen at all, and the factor is never below 1.
int ChooseWindowScale(int choice, const TScreenFacts& screen);

// The next choice for Ctrl+Plus (step 1) or Ctrl+Minus (step -1), starting
// from the factor shown now; it stays within 1..4.
int SteppedWindowSize(int shown, int step);

// The screen's ratio before the game set its own factor.
double NaturalRatio(const QScreen* screen);

// Makes every screen show `factor` device pixels for each logical one:
// windows made afterwards take it, and windows shown take it once given
// their geometry again.
void ApplyQtScale(int factor);

}  // namespace brikolo
