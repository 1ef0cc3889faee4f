/*
 * Switches log levels with Qt's filter rules and checks which lines LogCapture receives, in order.
 */
#include "core/common/log.h"
#include "support/log_capture.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

TEST(Log, DebugLinesAreOffUnlessAskedForAndEveryLevelFollowsTheRules)
{
    LogCapture log;
    Log::debug(QStringLiteral("hidden"));
    Log::warn(QStringLiteral("shown"));
    EXPECT_FALSE(Log::debugOn());
    // The rules name the debug and warning levels alone, so fail keeps its default and still logs.
    QLoggingCategory::setFilterRules(QStringLiteral("vaxel.debug=true\nvaxel.warning=false"));
    EXPECT_TRUE(Log::debugOn());
    Log::debug(QStringLiteral("asked for"));
    Log::warn(QStringLiteral("turned off"));
    Log::fail(QStringLiteral("still on"));
    // Filter rules hold for the whole process; an empty set restores the defaults for the tests
    // that follow.
    QLoggingCategory::setFilterRules(QString());
    Log::debug(QStringLiteral("hidden again"));
    EXPECT_EQ(log.lines(), (QStringList{"⚠️ shown", "asked for", "❌ still on"}));
}
