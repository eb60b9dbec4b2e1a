#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>

#include "tests/support/scratchdisk.h"

int main(int argc, char** argv) {
    // The small disks of these tests are mounts in a namespace of this
    // process and its children alone; this must come before any thread.
    brikolo::testing_support::EnterPrivateMounts();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!brikolo::testing_support::PrivateMounts())
        std::fprintf(stderr, "No private mounts (%s): the full-disk tests are skipped.\n",
                     brikolo::testing_support::PrivateMountsProblem().c_str());
    return RUN_ALL_TESTS();
}
