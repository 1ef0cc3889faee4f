/*
 * Checks which stored shifts come back as recently closed, in what order and up to what limit.
 * Rows go straight into the session table, so a test can pick any state and stop time; the service
 * then reads them back and the names are compared in order.
 */
#include "shifts_fixture.h"

namespace {

struct RecentSessionsTest : ShiftsTest {
    // A stored shift in that state, stopped that many days before now (none: never stopped).
    void storeShift(long long id, const char* state, std::optional<double> daysAgo)
    {
        PosSession s = newShift(10);
        s.id = id;
        s.name = QStringLiteral("Shift %1").arg(id);
        s.state = QString::fromLatin1(state);
        // Days become whole seconds, so 0.5 gives 43200 seconds before now, and a negative number
        // lands in the future.
        if (daysAgo) s.stopAt = kNow.addSecs(-static_cast<qint64>(*daysAgo * 86400));
        store.appendRecords(PosSessionService::kSessionsTable, {s.toJson()});
    }

    QStringList namesOf(const std::vector<PosSession>& sessions)
    {
        QStringList names;
        for (const PosSession& s : sessions) names << s.name;
        return names;
    }
};

TEST_F(RecentSessionsTest, TheFiveLatestClosedShiftsComeNewestFirst)
{
    // Shift 4 stopped most recently but is not closed, and shift 10 is closed without a stop time;
    // neither may take a place.
    storeShift(1, "closed", 3);
    storeShift(2, "closed", 0.5);
    storeShift(3, "opened", std::nullopt);
    storeShift(4, "closing_control", 0.1);
    storeShift(5, "closed", 1);
    storeShift(6, "closed", 2);
    storeShift(7, "closed", 0.2);
    storeShift(8, "closed", 4);
    storeShift(9, "closed", 5);
    storeShift(10, "closed", std::nullopt);
    EXPECT_EQ(namesOf(sessions->getRecentClosedSessions(5)),
              (QStringList{"Shift 7", "Shift 2", "Shift 5", "Shift 6", "Shift 1"}));
}

TEST_F(RecentSessionsTest, ShiftsClosedLongAgoAreFoundWhenTheLastWeekHasTooFew)
{
    storeShift(1, "closed", 400);
    storeShift(2, "closed", 2);
    storeShift(3, "closed", 40);
    storeShift(4, "closed", -1);  // a clock that ran ahead
    // The future stop ranks first, and four matches under a limit of five give four names.
    EXPECT_EQ(namesOf(sessions->getRecentClosedSessions(5)), (QStringList{"Shift 4", "Shift 2", "Shift 3", "Shift 1"}));
    EXPECT_EQ(namesOf(sessions->getRecentClosedSessions(2)), (QStringList{"Shift 4", "Shift 2"}));
}

TEST_F(RecentSessionsTest, NoClosedShiftGivesNone)
{
    storeShift(1, "opened", std::nullopt);
    EXPECT_TRUE(sessions->getRecentClosedSessions(5).empty());
}

}  // namespace
