#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>

#include "../faults/scratchdisk.h"

int main(int argc, char** argv) {
    // The small disks of these tests are mounts in a namespace of this
    // process and its children alone; this must come before any thread.
    brikolo::faults::EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!brikolo::faults::PrivateMounts())
        std::fprintf(stderr, "No private mounts (%s): the full-disk tests are skipped.\n",
                     brikolo::faults::PrivateMountsProblem().c_str());
    return RUN_ALL_TESTS();
}
