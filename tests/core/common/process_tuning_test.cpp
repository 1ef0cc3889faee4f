/*
 * Checks that ProcessTuning::apply points an unset TZ at /etc/localtime without moving local times
 * or the system zone id, and that it keeps a TZ already there. Both tests edit the environment of
 * the whole process, so each makes a KeptTimeZoneVariable before touching TZ and calls tzset
 * after.
 */
#include "core/common/process_tuning.h"
#include "core/common/time.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Puts TZ back as it was when the test ends.
class KeptTimeZoneVariable {
public:
    KeptTimeZoneVariable()
    {
        if (qEnvironmentVariableIsSet("TZ")) saved_ = qgetenv("TZ");
    }
    ~KeptTimeZoneVariable()
    {
        if (saved_) {
            qputenv("TZ", *saved_);
        } else {
            qunsetenv("TZ");
        }
        // The C library keeps the zone it last read, so restoring the variable alone would leave
        // later tests on the old one.
        tzset();
    }

private:
    std::optional<QByteArray> saved_;
};

// The UTC offsets of a winter and a summer moment read as local time.
std::pair<int, int> localOffsets()
{
    // Two seasons, so that losing a zone's daylight-saving rules shows in one of them.
    return {Time::parseIso(QStringLiteral("2025-01-31T14:05:09.123")).offsetFromUtc(),
            Time::parseIso(QStringLiteral("2025-07-31T14:05:09.123")).offsetFromUtc()};
}

TEST(ProcessTuning, ReadsTheSameLocalZoneOnceWhenTzIsNotSet)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) GTEST_SKIP() << "no /etc/localtime here";
    KeptTimeZoneVariable kept;
    qunsetenv("TZ");
    tzset();
    const auto before = localOffsets();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();

    ProcessTuning::apply();

    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(localOffsets(), before);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zoneBefore);
}

TEST(ProcessTuning, LeavesATzThatIsSetAlone)
{
    KeptTimeZoneVariable kept;
    qputenv("TZ", "Africa/Cairo");
    tzset();
    ProcessTuning::apply();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Africa/Cairo"));
}

}  // namespace
