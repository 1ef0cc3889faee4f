/*
 * Checks that VAXEL_CHECK returns its condition's value and logs a line just when the condition is
 * false.
 */
#include "core/common/check.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

TEST(Check, AFalseConditionIsLoggedWithItsFileAndLineAndTheProgramGoesOn)
{
    LogCapture log;
    const int* missing = nullptr;
    // Must stay directly above the check, whose line number it works out for the expected message.
    const int line = __LINE__ + 1;
    const bool held = VAXEL_CHECK(missing != nullptr);
    EXPECT_FALSE(held);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("❌ Check failed: missing != nullptr at "
                                                      "tests/core/common/check_test.cpp:%1")
                                           .arg(line)});
    EXPECT_TRUE(VAXEL_CHECK(log.lines().size() == 1));
    EXPECT_EQ(log.lines().size(), 1);
}
