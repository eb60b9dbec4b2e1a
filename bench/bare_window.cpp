// The yardstick for the game's start: a bare Qt window with one label that
// ends once it is painted and settled (firstpaint.h). "--size WxH" gives it
// the game window's size, so both paint as many pixels.
#include <QApplication>
#include <QLabel>
#include <cstring>

#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Brikolo"));
    for (int i = 1; i + 1 < argc; ++i) {
        int width = 0, height = 0;
        if (std::strcmp(argv[i], "--size") == 0 &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            label.setFixedSize(width, height);
    }
    brikolo::bench::TAfterFirstPaint end(label);
    label.show();
    return app.exec();
}
