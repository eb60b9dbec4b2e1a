// The window size tests run on a virtual screen of their own: tall enough
// for the window at every factor, with the desktop's ratio given as its
// logical DPI (BRIKOLO_TEST_SCREEN_DPI, 96 for a ratio of 1).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "resources/gameresources.h"

int main(int argc, char** argv) {
    QTemporaryDir gameDir;
    qputenv("BRIKOLO_GAME_DIR", gameDir.path().toLocal8Bit());
    const QByteArray dpi = qEnvironmentVariableIsSet("BRIKOLO_TEST_SCREEN_DPI")
                               ? qgetenv("BRIKOLO_TEST_SCREEN_DPI")
                               : QByteArray("96");
    const QString config = gameDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(
        "{\"screens\": [{\"name\": \"Tall\", \"x\": 0, \"y\": 0, \"width\": 2600, "
        "\"height\": 1560, \"logicalDpi\": " +
        dpi + ", \"logicalBaseDpi\": 96}]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
