// Writes the hall-of-fame scenes as pictures into a folder: how the stored
// fixtures were made, and how a person looks at what the test compares.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "tests/halloffame/gloryscenes.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glorycapture <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) return 1;
    for (const auto& scene : brikolo::testing_support::GloryScenes()) {
        const QString path = dir.filePath(scene.Name + QStringLiteral(".png"));
        if (!scene.Image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
