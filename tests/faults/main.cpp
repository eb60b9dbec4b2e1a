#include <QApplication>

#include <gtest/gtest.h>

#include "resources/gameresources.h"
#include "tests/support/scratchdisk.h"

int main(int argc, char** argv) {
    // Mounts made by the tests stay in a namespace of this process alone and
    // go with it; this must come before any thread is started.
    brikolo::testing_support::EnterPrivateMounts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    if (!brikolo::testing_support::PrivateMounts())
        std::fprintf(stderr, "No private mounts (%s): falling back to size limits and modes.\n",
                     brikolo::testing_support::PrivateMountsProblem().c_str());
    return RUN_ALL_TESTS();
}
