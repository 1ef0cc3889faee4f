/*
 * Runs the older outbox from end to end: events become rows of outbox_events,
 * CloudSyncService::deliverOutbox posts the due ones to a cloud double in batches, and the answers
 * decide what becomes of the rows. The tests write rows through writeEvent or straight into the
 * table, run a delivery, then read the rows, the counts or the requests the double recorded. Time
 * comes from a Clock override that the fixture moves by hand, so waits and ages are checked to the
 * millisecond without sleeping. The last test covers login, the connection check, the heartbeat
 * and logout of the same account object.
 */
#include "core/cloud_seams/outbox_service.h"
#include "core/cloud_sync/outbox_delivery.h"
#include "core/cloud_sync/sync_services.h"
#include "core/common/time.h"
#include "core/data/database_service.h"
#include "core/settings/settings_service.h"
#include "support/older_cloud_double.h"
#include "support/test_graph.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class OlderOutbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        now_ = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        // Set before the graph is built, so that services created below already read the fixed
        // time. The lambda reads now_ afresh at each call, which is how advance() reaches them.
        Clock::set([this] { return now_; });
        graph_ = std::make_unique<TestGraph<SyncServices>>();
        api_ = std::make_unique<OlderCloudApi>(older.origin());
        account_ = std::make_unique<CloudSyncService>(graph_->settings, *api_, graph_->outboxDelivery);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the account was built on the api and on parts of the graph, so it
        // goes first. The clock is reset last because its lambda points into this fixture and must
        // not outlive it.
        account_.reset();
        api_.reset();
        graph_.reset();
        Clock::reset();
    }

    OutboxService& outbox() { return graph_->outbox; }
    OutboxDelivery& delivery() { return graph_->outboxDelivery; }
    CloudSyncService& account() { return *account_; }
    SettingsService& settings() { return graph_->settings; }
    // Delivers with the token the double accepts. Tests about a refused or absent token call
    // deliverOutbox themselves.
    void deliver() { account().deliverOutbox(QString::fromStdString(older.token())); }
    // Moves the test clock alone; nothing waits. A row whose next_retry_at lies ahead becomes due
    // once the clock has been moved that far.
    void advance(qint64 ms) { now_ = now_.addMSecs(ms); }
    qint64 nowMs() const { return now_.toMSecsSinceEpoch(); }

    // The id breaks ties between rows created in the same millisecond, so that the order is
    // repeatable. Tests that compare positions in the result rely on it.
    std::vector<Json> rows()
    {
        std::vector<Json> out;
        graph_->legacyDatabase.withDatabase(
            [&](SqliteDatabase& db) { out = db.query("SELECT * FROM outbox_events ORDER BY created_at, id"); });
        return out;
    }
    // Gives the oldest row of the kind, or a null Json if there is none. The result is a copy of
    // the row as it is now, so ask again after a delivery.
    Json rowOfKind(const std::string& kind)
    {
        for (const Json& r : rows())
            if (r["event_type"] == kind) return r;
        return Json();
    }
    // Rows written straight into the table in one transaction: count events
    // of a kind and status, created one millisecond apart from createdAt.
    void insertEvents(const std::string& kind, const std::string& status, int count, qint64 createdAt)
    {
        graph_->legacyDatabase.withDatabase([&](SqliteDatabase& db) {
            db.transaction([&] {
                for (int i = 0; i < count; ++i) {
                    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                    // With attempt_count and next_retry_at at 0 a pending row is due at once. The
                    // payload's n is the row's position: for 450 rows n runs from 0 to 449 and
                    // created_at from createdAt to createdAt + 449. The ids are random and say
                    // nothing about the order.
                    db.execute(
                        "INSERT INTO outbox_events (id, event_type, payload, idempotency_key, status, "
                        "attempt_count, next_retry_at, created_at) VALUES (?, ?, ?, ?, ?, 0, 0, ?)",
                        {id, kind, Json{{"n", i}}.dump(), id + "-key", status, createdAt + i});
                }
            });
        });
    }
    void insertDeadLetter(const std::string& kind, qint64 createdAt)
    {
        insertEvents(kind, "dead_letter", 1, createdAt);
    }

    OlderCloudDouble older;

private:
    QDateTime now_;
    std::unique_ptr<TestGraph<SyncServices>> graph_;
    std::unique_ptr<OlderCloudApi> api_;
    std::unique_ptr<CloudSyncService> account_;
};

TEST_F(OlderOutbox, SendsDueEventsOldestFirstInBatchesOf200)
{
    // The rows are created from 1000 ms to 551 ms before now, so all lie in the past, and 450 rows
    // make batches of 200, 200 and 50.
    insertEvents("test.event", "pending", 450, nowMs() - 1000);
    deliver();
    const std::vector<Json> batches = older.deliveredBatches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 200u);
    EXPECT_EQ(batches[1].size(), 200u);
    EXPECT_EQ(batches[2].size(), 50u);
    // The first event of the first batch and the last of the third show that the order holds
    // across the batches, not just within one.
    EXPECT_EQ(batches[0][0]["payload"]["n"], 0);
    EXPECT_EQ(batches[2][49]["payload"]["n"], 449);
    const Json first = batches[0][0];
    // The keys are gathered in the order the object yields them, so this pins the order of the
    // fields as well as their names.
    EXPECT_EQ(std::vector<std::string>({"idempotency_key", "event_type", "local_updated_at", "payload"}), [&] {
        std::vector<std::string> keys;
        for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
        return keys;
    }());
    EXPECT_EQ(delivery().counts().delivered, 450);
    EXPECT_EQ(older.requestsTo("/api/v1/sync/events")[0].authorization, "Bearer " + older.token());
}

TEST_F(OlderOutbox, WithoutATokenNothingIsSent)
{
    outbox().writeEvent(QStringLiteral("test.event"), Json{{"n", 1}});
    account().deliverOutbox(QString());
    EXPECT_TRUE(older.deliveredBatches().empty());
    // The event stays pending, so a later run with a token can still send it.
    EXPECT_EQ(delivery().counts().pending, 1);
}

TEST_F(OlderOutbox, UntilAnAccountIsSignedInOnlyTheNewestSnapshotWaits)
{
    // One sent already stays as it is.
    outbox().writeEvent(QStringLiteral("accounting.financial.snapshot"), Json{{"n", 0}});
    deliver();
    for (int n = 1; n <= 3; ++n) {
        advance(300'000);
        outbox().writeEvent(QStringLiteral("pos.order.created"), Json{{"n", n}});
        // One millisecond more gives the snapshot a later created_at than the order of the same
        // round, so the sending order checked below does not come down to ids.
        advance(1);
        outbox().writeEvent(QStringLiteral("accounting.financial.snapshot"), Json{{"n", n}});
        account().deliverOutbox(QString());
    }
    EXPECT_EQ(older.deliveredBatches().size(), 1u);
    // Three orders and the snapshot with n = 3 wait; the snapshots 1 and 2 were dropped in favour
    // of the newer one. Delivered stays at 1, the snapshot sent before the loop.
    EXPECT_EQ(delivery().counts().pending, 4);
    EXPECT_EQ(delivery().counts().delivered, 1);

    deliver();
    const std::vector<Json> batches = older.deliveredBatches();
    // Batch 0 holds the snapshot sent at the start, so what had waited is batch 1.
    ASSERT_EQ(batches.size(), 2u);
    std::vector<std::pair<std::string, int>> sent;
    for (const Json& event : batches[1]) sent.emplace_back(event["event_type"], event["payload"]["n"]);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"pos.order.created", 1},
                                                              {"pos.order.created", 2},
                                                              {"pos.order.created", 3},
                                                              {"accounting.financial.snapshot", 3}}));
    // Signed in, every snapshot waits its turn.
    older.setEventsStatus(500);
    for (int n = 4; n <= 5; ++n) {
        // Both sends fail with 500 and both snapshots stay pending: once a token is there, writing
        // n = 5 does not push out n = 4. The hour between them is longer than the first wait of 30
        // s.
        outbox().writeEvent(QStringLiteral("accounting.financial.snapshot"), Json{{"n", n}});
        deliver();
        advance(3'600'000);
    }
    EXPECT_EQ(delivery().counts().pending, 2);
}

TEST_F(OlderOutbox, AnUnprotectedEventDiesOnTheFifthFailureAProtectedOneNever)
{
    outbox().writeEvent(QStringLiteral("test.event"), Json{{"n", 1}});
    outbox().writeEvent(QStringLiteral("pos.order.created"), Json{{"n", 2}});
    outbox().writeEvent(QStringLiteral("accounting.financial.snapshot"), Json{{"n", 3}});
    outbox().writeEvent(QStringLiteral("financial.figures"), Json{{"n", 4}});
    older.setEventsStatus(500);
    // The wait doubles from 30 s and is held at 30 minutes: the seventh would be 30 000 * 64 = 1
    // 920 000 ms and becomes 1 800 000.
    const qint64 waits[] = {30'000, 60'000, 120'000, 240'000, 480'000, 960'000, 1'800'000, 1'800'000};
    for (int attempt = 1; attempt <= 10; ++attempt) {
        deliver();
        const Json unprotected = rowOfKind("test.event");
        const Json order = rowOfKind("pos.order.created");
        EXPECT_EQ(order["status"], "pending") << attempt;
        EXPECT_EQ(rowOfKind("accounting.financial.snapshot")["status"], "pending") << attempt;
        // Despite its name this kind is not protected and dies on the fifth failure like
        // test.event. Protection goes by the kinds the code knows, not by the sound of the name.
        EXPECT_EQ(rowOfKind("financial.figures")["status"], attempt < 5 ? "pending" : "dead_letter") << attempt;
        EXPECT_EQ(order["attempt_count"], attempt);
        EXPECT_EQ(order["last_error"], "http_500");
        // Attempts 9 and 10 lie beyond the table and stay at the upper limit.
        const qint64 wait = attempt <= 8 ? waits[attempt - 1] : 1'800'000;
        EXPECT_EQ(order["next_retry_at"].get<long long>(), nowMs() + wait) << attempt;
        if (attempt < 5) {
            EXPECT_EQ(unprotected["status"], "pending") << attempt;
        } else if (attempt == 5) {
            EXPECT_EQ(unprotected["status"], "dead_letter");
            EXPECT_EQ(unprotected["attempt_count"], 5);
        }
        // Moves the clock exactly to next_retry_at. The next attempt is counted, so a row is due
        // at that very instant and not just after it.
        advance(wait);
    }
}

TEST_F(OlderOutbox, TheAnswerOfEachEventDecidesIt)
{
    outbox().writeEvent(QStringLiteral("a.processed"), Json{{"v", 1}});
    outbox().writeEvent(QStringLiteral("a.duplicate"), Json{{"v", 1}});
    outbox().writeEvent(QStringLiteral("a.conflict.same"), Json{{"v", 1}});
    outbox().writeEvent(QStringLiteral("a.conflict.other"), Json{{"v", 1}});
    outbox().writeEvent(QStringLiteral("a.unknown"), Json{{"v", 1}});
    outbox().writeEvent(QStringLiteral("a.left.out"), Json{{"v", 1}});
    // The double is told its answers by idempotency key, and writeEvent made those keys, so they
    // are looked up in the rows after writing.
    const auto key = [&](const char* kind) { return rowOfKind(kind)["idempotency_key"].get<std::string>(); };
    // With 207 the outcome is read for each event on its own. No result is set for a.processed, so
    // it gets the double's ordinary answer.
    older.setEventsStatus(207);
    older.setResultFor(key("a.duplicate"), Json{{"status", "duplicate"}});
    // The server's value {"v":1} equals the payload sent, so this conflict leaves nothing to
    // settle and the row counts as delivered. The next one holds {"v":2} and differs.
    older.setResultFor(key("a.conflict.same"),
                       Json{{"status", "conflict"}, {"conflict", {{"server_value", {{"v", 1}}}}}});
    older.setResultFor(key("a.conflict.other"),
                       Json{{"status", "conflict"}, {"conflict", {{"server_value", {{"v", 2}}}}}});
    older.setResultFor(key("a.unknown"), Json{{"status", "later"}});
    older.setResultFor(key("a.left.out"), Json::object());
    deliver();

    EXPECT_EQ(rowOfKind("a.processed")["status"], "delivered");
    EXPECT_EQ(rowOfKind("a.duplicate")["status"], "delivered");
    EXPECT_EQ(rowOfKind("a.conflict.same")["status"], "delivered");
    // An answer without a known outcome is no failure: no attempt is counted and no wait is set,
    // so the row stays due.
    for (const char* kind : {"a.unknown", "a.left.out"}) {
        EXPECT_EQ(rowOfKind(kind)["status"], "pending") << kind;
        EXPECT_EQ(rowOfKind(kind)["next_retry_at"], 0) << kind;
        EXPECT_EQ(rowOfKind(kind)["attempt_count"], 0) << kind;
    }
    // The differing server value comes back once, as a new event of that kind.
    int echoes = 0;
    for (const Json& r : rows()) {
        if (r["event_type"] != "a.conflict.other") continue;
        if (r["status"] == "pending") {
            ++echoes;
            EXPECT_EQ(Json::parse(r["payload"].get<std::string>()), (Json{{"v", 2}}));
        } else {
            EXPECT_EQ(r["status"], "delivered");
        }
    }
    EXPECT_EQ(echoes, 1);
    // Six events were written and the conflict with another value added one, which makes seven
    // rows.
    EXPECT_EQ(rows().size(), 7u);
}

TEST_F(OlderOutbox, ARefusedTokenParksTheBatchAndAnUnreadableAnswerCountsAFailure)
{
    outbox().writeEvent(QStringLiteral("test.event"), Json{{"n", 1}});
    account().deliverOutbox(QStringLiteral("stale-token"));
    Json r = rowOfKind("test.event");
    // A refused token says nothing about the event itself, so the row waits five minutes without
    // losing one of its attempts.
    EXPECT_EQ(r["last_error"], "auth_stale");
    EXPECT_EQ(r["attempt_count"], 0);
    EXPECT_EQ(r["next_retry_at"].get<long long>(), nowMs() + 300'000);

    advance(300'000);
    older.setUnreadable(true);
    deliver();
    r = rowOfKind("test.event");
    // The token is good this time, but the answer cannot be read. That counts as a failed attempt,
    // yet one failure is below the five that end an unprotected event.
    EXPECT_EQ(r["attempt_count"], 1);
    EXPECT_EQ(r["status"], "pending");
}

TEST_F(OlderOutbox, OneDeliveryAtATime)
{
    outbox().writeEvent(QStringLiteral("test.event"), Json{{"n", 1}});
    // The double keeps the request unanswered, so the first run is still under way when the second
    // is started.
    older.hold();
    std::thread first([this] { deliver(); });
    QElapsedTimer waited;
    // Waits until the double has seen the request, for ten seconds at most. Without this the call
    // on this thread might become the first run and hang on the held answer.
    waited.start();
    while (older.requestsTo("/api/v1/sync/events").empty() && waited.elapsed() < 10000) std::this_thread::yield();
    deliver();  // returns at once: the first one is under way
    EXPECT_EQ(older.requestsTo("/api/v1/sync/events").size(), 1u);
    older.release();
    // Released before it is joined, or the thread would still be waiting for its answer. The count
    // is read after the join because the first run is the one that marks the row delivered.
    first.join();
    EXPECT_EQ(delivery().counts().delivered, 1);
}

TEST_F(OlderOutbox, ThePurgeKeepsTheNewest500UnprotectedDeadLettersAndEveryProtectedOne)
{
    insertEvents("test.event", "dead_letter", 503, nowMs() - 1000);
    insertDeadLetter("pos.session.closed", nowMs() - 40LL * 24 * 3600 * 1000);
    insertDeadLetter("accounting.financial.snapshot", nowMs() - 39LL * 24 * 3600 * 1000);
    insertDeadLetter("test.event", nowMs() - 31LL * 24 * 3600 * 1000);
    delivery().purgeDeadLetter();
    const std::vector<Json> left = rows();
    // Of the 504 unprotected rows the newest 500 stay, and the two protected ones stay despite
    // being 40 and 39 days old, which makes 502.
    ASSERT_EQ(left.size(), 502u);
    EXPECT_EQ(left[0]["event_type"], "pos.session.closed");
    EXPECT_EQ(left[1]["event_type"], "accounting.financial.snapshot");
    // The protected rows are the oldest and come first. The row after them is the oldest
    // unprotected one left: the row of 31 days and those at offsets 0, 1 and 2 are gone, so it was
    // created at offset 3.
    EXPECT_EQ(left[2]["created_at"].get<long long>(), nowMs() - 1000 + 3);
}

TEST_F(OlderOutbox, TheAccountSignsInWatchesTheConnectionAndKeepsNoPassword)
{
    EXPECT_FALSE(account().login(QStringLiteral("owner@shop.test"), QStringLiteral("wrong")));
    EXPECT_TRUE(account().login(QStringLiteral("owner@shop.test"), QStringLiteral("account-password")));
    // The failed login came first, so the token in the settings is the one the successful login
    // stored.
    EXPECT_EQ(settings().getAuthToken(), QString::fromStdString(older.token()));

    int changes = 0;
    bool last = false;
    QObject::connect(&account(), &CloudSyncService::connectionChanged, [&](bool online) {
        ++changes;
        last = online;
    });
    account().checkConnection();
    account().checkConnection();
    // The first check reports online and the second finds the same state, so the signal is sent on
    // a change and not on each check.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(last);
    account().sendHeartbeat();
    const auto beats = older.requestsTo("/api/v1/auth/heartbeat");
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].authorization, "Bearer " + older.token());
    EXPECT_TRUE(beats[0].body.empty());

    older.setHealthStatus(503);
    account().checkConnection();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(last);
    // Offline, the heartbeat waits.
    account().sendHeartbeat();
    EXPECT_EQ(older.requestsTo("/api/v1/auth/heartbeat").size(), 1u);

    account().logout();
    // A token that is missing and one stored as empty text both count as signed out here.
    EXPECT_TRUE(settings().getAuthToken().value_or(QString()).isEmpty());
    EXPECT_FALSE(account().hasToken());
}

}  // namespace
