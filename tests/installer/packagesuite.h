#pragma once
// A test suite whose cases share one standard package, packed once with the
// real launcher and uninstaller that were built beside the tests.
#include <gtest/gtest.h>

#include <memory>

#include "tests/installer/fixture.h"

class PackageSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        built =
            BuildStandardPackage(QStringLiteral(KELVO_PROGRAM), QStringLiteral(UNINSTALL_PROGRAM));
        ASSERT_FALSE(built->Path.isEmpty()) << built->Log.toStdString();
    }
    static void TearDownTestSuite() { built.reset(); }

    inline static std::unique_ptr<BuiltPackage> built;
};
