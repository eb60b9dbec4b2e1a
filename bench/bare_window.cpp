// The yardstick for the game's start: a bare Qt window with one label that
// ends right after it is painted for the first time.
#include <QApplication>
#include <QLabel>

#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Brikolo"));
    brikolo::bench::TAfterFirstPaint end(label);
    label.show();
    return app.exec();
}
