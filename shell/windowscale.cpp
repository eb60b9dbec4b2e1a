#include "shell/windowscale.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace brikolo {

namespace {

// Share of the available height a window chosen automatically may fill.
constexpr double AutomaticShare = 0.6;

// Each screen's ratio as the desktop gave it, by screen name, kept from
// before the game set a factor of its own.
QHash<QString, double>& NaturalRatios() {
    static QHash<QString, double> ratios;
    return ratios;
}

// Qt takes a screen's own factor in place of the desktop's only once some
// screen was given a factor other than 1.
bool OwnFactorsTaken = false;

void RememberNatural(const QScreen* screen) {
    if (!NaturalRatios().contains(screen->name()))
        NaturalRatios().insert(screen->name(), screen->devicePixelRatio());
}

}  // namespace

int ChooseWindowScale(int choice, const TScreenFacts& screen) {
    const int height = std::max(1, screen.WindowHeight);
    const int fits = screen.AvailableHeight > 0
                         ? std::clamp(screen.AvailableHeight / height, 1, LargestWindowSize)
                         : LargestWindowSize;
    int factor = choice;
    if (choice < 1 || choice > LargestWindowSize) {
        // A fractional ratio takes the nearest whole factor: every logical
        // pixel then stays whole device pixels of art drawn for it.
        factor = std::clamp(static_cast<int>(std::lround(screen.Ratio)), 1, LargestWindowSize);
        if (factor == 1 && screen.AvailableHeight > 0)
            factor = std::clamp(
                static_cast<int>(std::floor(screen.AvailableHeight * AutomaticShare / height)), 1,
                LargestWindowSize);
    }
    return std::min(factor, fits);
}

int SteppedWindowSize(int shown, int step) {
    return std::clamp(shown + step, 1, LargestWindowSize);
}

double NaturalRatio(const QScreen* screen) {
    if (!screen) return 1.0;
    RememberNatural(screen);
    return NaturalRatios().value(screen->name(), 1.0);
}

void ApplyQtScale(int factor) {
    for (QScreen* screen : QGuiApplication::screens()) {
        RememberNatural(screen);
        const bool active = QHighDpiScaling::isActive();
        // The ratio is the platform's own times Qt's global factor (the
        // environment's) times the screen's factor: only the last is ours.
        const double ours = active ? QHighDpiScaling::factor(screen) : 1.0;
        const double global =
            active ? QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr)) : 1.0;
        const double platform = screen->devicePixelRatio() / ours;
        const double wanted = factor / (platform * global);
        if (!OwnFactorsTaken && qFuzzyCompare(wanted, 1.0))
            QHighDpiScaling::setScreenFactor(screen, 2.0);
        QHighDpiScaling::setScreenFactor(screen, wanted);
        OwnFactorsTaken = true;
    }
}

}  // namespace brikolo
