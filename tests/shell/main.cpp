#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "resources/gameresources.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The game writes its settings beside itself; here, into a scratch folder.
    QTemporaryDir gameDir;
    qputenv("BRIKOLO_GAME_DIR", gameDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
