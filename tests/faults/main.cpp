#include <QApplication>

#include <gtest/gtest.h>

#include "resources/gameresources.h"
#include "tests/faults/scratchdisk.h"

int main(int argc, char** argv) {
    // Mounts made by the tests stay in a namespace of this process alone and
    // go with it; this must come before any thread is started.
    brikolo::faults::EnterPrivateMounts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brikolo::InitGameResources();
    ::testing::InitGoogleTest(&argc, argv);
    if (!brikolo::faults::PrivateMounts())
        std::fprintf(stderr, "No private mounts (%s): falling back to size limits and modes.\n",
                     brikolo::faults::PrivateMountsProblem().c_str());
    return RUN_ALL_TESTS();
}
