#pragma once
// Test suites whose cases share one standard package, packed once.
#include <gtest/gtest.h>

#include <memory>

#include "tests/installer/fixture.h"

template <bool WithBuiltPrograms>
class PackageSuiteOf : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        built = WithBuiltPrograms ? BuildStandardPackage(QStringLiteral(KELVO_PROGRAM),
                                                         QStringLiteral(UNINSTALL_PROGRAM))
                                  : BuildStandardPackage(QString(), QString());
        ASSERT_FALSE(built->Path.isEmpty()) << built->Log.toStdString();
    }
    static void TearDownTestSuite() { built.reset(); }

    inline static std::unique_ptr<BuiltPackage> built;
};

// Placeholder bytes stand for the launcher and the uninstaller.
using PackageSuite = PackageSuiteOf<false>;
// The real launcher and uninstaller, built beside the tests.
using ProgramsPackageSuite = PackageSuiteOf<true>;
