/*
 * Checks the rows that OutboxService puts into the outbox_events table of the legacy database.
 * Each event starts as pending with no attempts, and a key given by the caller lets it in only
 * once.
 */
#include "core/cloud_seams/outbox_service.h"
#include "core/common/time.h"
#include "core/data/database_service.h"
#include "support/temp_data_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(OutboxServiceTest, WriteEventStoresOnePendingEventDueAtOnce)
{
    TempDataFolder home;
    DatabaseService legacy(home.path() + "/vaxel_pos");
    OutboxService outbox(legacy);
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 30));
    // Fixes the time so that created_at can be compared exactly. The clock is shared, so it is
    // reset after the writes.
    Clock::setFixed(now);
    const Json payload{{"snapshot_date", "2026-12-14"}, {"cash_balance", 120.0}, {"customer_debit", 0}};
    outbox.writeEvent("accounting.financial.snapshot", payload);
    outbox.writeEvent("accounting.financial.snapshot", payload);
    Clock::reset();

    // Both rows carry the same created_at, so the order of writing is taken from rowid.
    const auto rows = legacy.database().query("SELECT * FROM outbox_events ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    const Json& row = rows[0];
    EXPECT_EQ(row["event_type"], "accounting.financial.snapshot");
    // The fields keep the order in which they were given, and 120.0 keeps its decimal.
    EXPECT_EQ(row["payload"], R"({"snapshot_date":"2026-12-14","cash_balance":120.0,"customer_debit":0})");
    EXPECT_EQ(row["status"], "pending");
    EXPECT_EQ(row["attempt_count"], 0);
    // Zero lies before any present time, so the event is due without a wait.
    EXPECT_EQ(row["next_retry_at"], 0);
    EXPECT_EQ(row["created_at"], now.toMSecsSinceEpoch());
    EXPECT_TRUE(row["last_error"].is_null());
    // The same event written twice without a key gets its own id and key each time.
    EXPECT_NE(row["id"], rows[1]["id"]);
    EXPECT_NE(row["idempotency_key"], rows[1]["idempotency_key"]);
    EXPECT_NE(row["id"], row["idempotency_key"]);
}

TEST(OutboxServiceTest, AnEventUnderAKeyIsWrittenOnce)
{
    TempDataFolder home;
    DatabaseService legacy(home.path() + "/vaxel_pos");
    OutboxService outbox(legacy);
    EXPECT_TRUE(outbox.writeEvent("pos.session.closed", Json{{"session_id", 1}}, "pos.session.closed:t:session-1"));
    // The key alone decides: the payload differs, but the write is refused with false and the
    // first payload stays.
    EXPECT_FALSE(outbox.writeEvent("pos.session.closed", Json{{"session_id", 2}}, "pos.session.closed:t:session-1"));
    EXPECT_TRUE(outbox.writeEvent("pos.session.closed", Json{{"session_id", 2}}, "pos.session.closed:t:session-2"));

    const auto rows = legacy.database().query("SELECT * FROM outbox_events ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["payload"], R"({"session_id":1})");
    EXPECT_EQ(rows[0]["idempotency_key"], "pos.session.closed:t:session-1");
    EXPECT_EQ(rows[1]["status"], "pending");
}

TEST(OutboxServiceTest, AFailedWriteReachesTheCaller)
{
    TempDataFolder home;
    // A plain file where the database folder should be makes the database impossible to create.
    // Constructing the services still succeeds; the error comes with the first write.
    QFile blocker(home.path() + "/vaxel_pos");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DatabaseService legacy(home.path() + "/vaxel_pos");
    OutboxService outbox(legacy);
    EXPECT_ANY_THROW(outbox.writeEvent("pos.order.created", Json::object()));
}

}  // namespace
