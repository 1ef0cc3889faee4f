/*
 * Runs the till's sync round, sync reset and sync inventory against the cloud double, then checks
 * the requests made, the status published and the outbox rows left behind. A round delivers queued
 * rows before its heartbeat and asks for catalog, stock and heartbeat in that order; the reset
 * first probes the server about an operation and holds the coordinator in maintenance while it
 * works. Both work on the same outbox table and the same coordinator, reached through the
 * fixture's graph. Clock time moves when a test advances it, while stalls last real milliseconds
 * and are watched from a second thread.
 */
#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_sync/cloud_sync_reset_service.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/cloud_sync/pos_inventory_service.h"
#include "core/common/json_fields.h"
#include "core/data/branch_context.h"
#include "sync_fixture.h"

#include <QElapsedTimer>
#include <thread>

namespace {

// Adds short ways to the graph's parts and helpers that put outbox rows straight into a state
// which would otherwise take several rounds to reach.
class SyncRound : public SyncFixture {
protected:
    PosCloudSyncCoordinator& coordinator() { return graph().syncCoordinator; }
    CloudStatusFeed& status() { return graph().cloudStatus; }
    std::size_t callsTo(const std::string& prefix) { return cloud.requestsTo(prefix).size(); }
    // Posted rows: sent and confirmed against the double.
    void postAll()
    {
        outbox().deliverPending();
        // The hour between the two steps lets the rows' confirm time come due; without it
        // confirmPending could find nothing to ask about.
        advance(std::chrono::hours(1));
        outbox().confirmPending();
    }
    // Writes fields over the stored row, past the outbox's own transitions. The id must belong to
    // an existing row, because row() gives a null Json otherwise and there is no "id" to read. The
    // ASSERT leaves this helper, not the calling test, so a failed merge is recorded and the test
    // runs on.
    void setRow(const QString& clientOpId, const Json& fields)
    {
        const Json stored = row(clientOpId);
        ASSERT_TRUE(store().mergeRecord(PosCloudOutboxService::kTable, stored["id"].get<long long>(), fields));
    }
    // Waits (bounded) until the double has seen a call to the prefix.
    bool waitForCall(const std::string& prefix)
    {
        // Measures real time, since the test's Clock stands still unless it is advanced.
        QElapsedTimer waited;
        waited.start();
        while (callsTo(prefix) == 0 && waited.elapsed() < 10000) std::this_thread::yield();
        // The loop ends on a call or after 10 seconds, so the count is asked once more to tell the
        // two apart.
        return callsTo(prefix) > 0;
    }
};

// A row is queued so that an empty request list means the tick held back, not that it had nothing
// to send. The status stays unset too: an unenrolled till is not shown as offline.
TEST_F(SyncRound, ATillThatIsNotEnrolledSendsNothingAndPublishesNothing)
{
    graph().machineCredentials.clear();
    queue();
    coordinator().syncTick(QStringLiteral("1.0"));
    EXPECT_TRUE(cloud.requests().empty());
    EXPECT_FALSE(status().current());
}

// The first tick must leave no request at all, and the same tick after endMaintenance sends one
// heartbeat, which shows that the flag was what stopped it.
TEST_F(SyncRound, ATickDuringMaintenanceReturnsAtOnce)
{
    queue();
    coordinator().beginMaintenance();
    coordinator().syncTick(QStringLiteral("1.0"));
    EXPECT_TRUE(cloud.requests().empty());
    coordinator().endMaintenance();
    coordinator().syncTick(QStringLiteral("1.0"));
    EXPECT_EQ(callsTo("/pos/heartbeat"), 1u);
}

// Five rows are posted first, which makes the last acked seq 5, and two more are queued behind
// them. The heartbeat must then report seq 5 and depth 2, and the published status must carry the
// same depth.
TEST_F(SyncRound, TheHeartbeatSendsTheLastAckedSeqAndTheQueueAndStoresTheOpenShift)
{
    for (int i = 0; i < 5; ++i) queue();
    postAll();
    queue();
    queue();
    // The round's delivery fails, so rows 6 and 7 stay queued for the heartbeat.
    cloud.pushFaults("/pos/sync/events", {CloudDouble::Fault::serverError});
    // An empty object is a valid reply without a shift, which lets the test tell "heard from, none
    // open" from "not heard from yet".
    cloud.answer("/pos/heartbeat", 200, "{}");
    coordinator().syncTick(QStringLiteral("2.4.1"));

    const auto beats = cloud.requestsTo("/pos/heartbeat");
    ASSERT_EQ(beats.size(), 1u);
    const Json body = Json::parse(beats[0].body);
    EXPECT_EQ(body["last_acked_seq"], 5);
    EXPECT_EQ(body["queue_depth"], 2);
    EXPECT_EQ(body["version"], "2.4.1");
    EXPECT_EQ(body["terminal_ref"], store().branch().terminalId().toStdString());
    ASSERT_TRUE(status().current());
    EXPECT_TRUE(status().current()->online);
    EXPECT_EQ(status().current()->queueDepth, 2);
    // A reply without open_shift_ref: heard from, no shift open.
    EXPECT_TRUE(coordinator().everHeardFromServer());
    EXPECT_FALSE(coordinator().serverOpenShiftRef());

    cloud.answer("/pos/heartbeat", 200, R"({"open_shift_ref":"session-4"})");
    coordinator().syncTick(QStringLiteral("2.4.1"));
    EXPECT_EQ(coordinator().serverOpenShiftRef(), QStringLiteral("session-4"));
}

// Each case first runs a good round, then one where a single step gets a server error. The
// expected counts give the order of the steps: a failing catalog stops the round before stock (0,
// 0), a failing stock before the heartbeat (1, 0), and a failing heartbeat is itself counted (1,
// 1). The failed delivery does not end the round, since the later steps are still reached.
TEST_F(SyncRound, AFailingStepEndsTheRoundOfflineKeepingTheLastHeartbeat)
{
    struct Case {
        const char* failing;
        std::size_t stockCalls;  // in the failing round
        std::size_t heartbeats;
    };
    const Case cases[] = {{"/pos/catalog", 0, 0}, {"/pos/stock", 1, 0}, {"/pos/heartbeat", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        status().clear();
        coordinator().syncTick(QStringLiteral("1.0"));
        ASSERT_TRUE(status().current() && status().current()->online);
        const QDateTime beatAt = *status().current()->lastHeartbeatAt;
        // Moves the clock so that a heartbeat time stamped again by the failing round would differ
        // from beatAt by a minute.
        advance(std::chrono::minutes(1));
        // The double keeps its requests across the cases, so each case compares the difference
        // from these counts.
        const std::size_t stockBefore = callsTo("/pos/stock");
        const std::size_t beatsBefore = callsTo("/pos/heartbeat");
        queue();
        cloud.pushFaults("/pos/sync/events", {CloudDouble::Fault::serverError});
        cloud.pushFaults(c.failing, {CloudDouble::Fault::serverError});
        coordinator().syncTick(QStringLiteral("1.0"));

        ASSERT_TRUE(status().current());
        EXPECT_FALSE(status().current()->online);
        EXPECT_EQ(status().current()->lastHeartbeatAt, beatAt);
        // Compared with the outbox's own count instead of a fixed number, so rows left by earlier
        // cases do not matter.
        EXPECT_EQ(status().current()->queueDepth, outbox().counts().queued);
        EXPECT_EQ(callsTo("/pos/stock") - stockBefore, c.stockCalls);
        EXPECT_EQ(callsTo("/pos/heartbeat") - beatsBefore, c.heartbeats);
        outbox().deliverPending();
    }
}

// The first tick is held inside its catalog call while the second one is made. Were the second to
// start a round of its own, the catalog would be asked for twice.
TEST_F(SyncRound, TwoTicksAtOnceRunOneRound)
{
    // 300 ms leaves time to act during the stall and stays below the client timeout of 1200 ms, so
    // the first round is slowed but does not fail.
    cloud.setStallMs(300);
    cloud.pushFaults("/pos/catalog", {CloudDouble::Fault::stall});
    std::thread first([this] { coordinator().syncTick(QStringLiteral("1.0")); });
    ASSERT_TRUE(waitForCall("/pos/catalog"));
    // The catalog call has been seen and its reply is still held back, so the round is certainly
    // in progress here.
    EXPECT_TRUE(coordinator().isBusy());
    coordinator().syncTick(QStringLiteral("1.0"));
    first.join();
    EXPECT_EQ(callsTo("/pos/catalog"), 1u);
}

TEST_F(SyncRound, ARefreshDuringALongTickAnswersFromTheStoredValue)
{
    // Stored before the tick, as the answer a refresh falls back on when it cannot get its turn.
    store().setMigrationState(QString::fromLatin1(PosCloudSyncCoordinator::kServerOpenShiftKey),
                              QStringLiteral("session-9"));
    // A coordinator of its own over the same services, built with 20 ms. That is far below the 300
    // ms stall, so the refresh gives up on the running round long before it ends.
    PosCloudSyncCoordinator quick(store(), outbox(), graph().cloudClient, graph().machineCredentials,
                                  graph().catalogSync, graph().stockSync, graph().eventMapper, status(),
                                  std::chrono::milliseconds(20));
    cloud.setStallMs(300);
    cloud.pushFaults("/pos/catalog", {CloudDouble::Fault::stall});
    std::thread tick([&quick] { quick.syncTick(QStringLiteral("1.0")); });
    ASSERT_TRUE(waitForCall("/pos/catalog"));
    EXPECT_EQ(quick.refreshServerOpenShift(QStringLiteral("1.0")), QStringLiteral("session-9"));
    // The round is still at its catalog step and the heartbeat comes last, so a count of 0 shows
    // that session-9 came from the store and not from the server.
    EXPECT_EQ(callsTo("/pos/heartbeat"), 0u);
    tick.join();

    // Once the round is over, a refresh asks the server.
    cloud.answer("/pos/heartbeat", 200, R"({"open_shift_ref":"session-10"})");
    // The new value also proves that the stored session-9 is not preferred once the server can be
    // asked.
    EXPECT_EQ(quick.refreshServerOpenShift(QStringLiteral("1.0")), QStringLiteral("session-10"));
}

// One emitStockSnapshot call both queues and sends, with no tick in between. After the credentials
// are cleared the count stays at 1, so the second snapshot sends nothing.
TEST_F(SyncRound, TheStockSnapshotIsQueuedAndSentOnlyOnAnEnrolledTill)
{
    store().appendRecords("products", {Json{{"id", 7}, {"name", "Tea"}, {"qty_available", 4}}});
    coordinator().emitStockSnapshot();
    EXPECT_EQ(callsTo("/pos/sync/events"), 1u);
    graph().machineCredentials.clear();
    coordinator().emitStockSnapshot();
    EXPECT_EQ(callsTo("/pos/sync/events"), 1u);
}

// The sync reset.

class SyncReset : public SyncRound {
protected:
    CloudSyncResetService& reset() { return graph().syncReset; }
    std::size_t rowCount() { return store().countRecords(PosCloudOutboxService::kTable); }
};

// The probe asks whether the server knows an operation. A 200 and a 404 are both real answers and
// let the reset run; 401 and 403 stop it as notAuthorized, while 500 and a dropped connection stop
// it as serverUnreachable. A stopped reset reports no operations, and in every case the row count
// stays and maintenance is over.
TEST_F(SyncReset, TheProbeDecidesWhetherTheResetRuns)
{
    struct Case {
        const char* name;
        std::optional<CloudDouble::Fault> fault;
        bool known;
        std::optional<PosResetAbort> abort;
    };
    const Case cases[] = {
        {"200", std::nullopt, true, std::nullopt},
        {"404", std::nullopt, false, std::nullopt},
        {"401", CloudDouble::Fault::unauthorized, false, PosResetAbort::notAuthorized},
        {"403", CloudDouble::Fault::forbidden, false, PosResetAbort::notAuthorized},
        {"500", CloudDouble::Fault::serverError, false, PosResetAbort::serverUnreachable},
        {"no answer", CloudDouble::Fault::drop, false, PosResetAbort::serverUnreachable},
    };
    // One row gives the reset something to report, so an empty operations list can be tied to an
    // abort.
    queue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud.setUnknownOperationsKnown(c.known);
        // The trailing slash aims the fault at the address of a single operation, which the probe
        // uses, and one fault is pushed per case.
        if (c.fault) cloud.pushFaults("/pos/sync/events/", {*c.fault});
        const std::size_t rows = rowCount();
        const PosResetReport report = reset().reconcile();
        // For "500" the abort is set, so ran must be false and the list empty; for "404" there is
        // no abort, so ran is true and the list holds the row.
        EXPECT_EQ(report.ran, !c.abort);
        EXPECT_EQ(report.abort, c.abort);
        EXPECT_EQ(report.operations.empty(), c.abort.has_value());
        EXPECT_FALSE(graph().syncCoordinator.inMaintenance());
        EXPECT_EQ(rowCount(), rows);
    }
}

// The missing token is noticed before the probe, so the abort is notEnrolled rather than
// notAuthorized and the double sees no request.
TEST_F(SyncReset, WithoutAMachineTokenNothingIsAskedOrChanged)
{
    queue();
    graph().machineCredentials.clear();
    const PosResetReport report = reset().reconcile();
    EXPECT_FALSE(report.ran);
    EXPECT_EQ(report.abort, PosResetAbort::notEnrolled);
    EXPECT_TRUE(cloud.requests().empty());
    EXPECT_FALSE(graph().syncCoordinator.inMaintenance());
}

// A row is quarantined when it is accepted, has at least 5 confirm attempts, and its last error is
// missing or not_found_on_server. The cases sit on each side of that rule: 5 attempts qualify and
// 4 do not, 7 attempts with http_500 do not, and a queued row with 9 does not.
TEST_F(SyncReset, QuarantinesOnlyAcceptedOperationsConfirmedInVain)
{
    struct Case {
        const char* name;
        const char* opType;
        Json fields;
        PosResetDisposition disposition;
        std::optional<QString> reason;
    };
    const std::vector<Case> cases = {
        {"accepted 5 no error", "pos.cash.move", Json{{"status", "accepted"}, {"confirm_attempts", 5}},
         PosResetDisposition::quarantined, QStringLiteral("unconfirmed")},
        {"accepted 6 not found", "customer.payment",
         Json{{"status", "accepted"}, {"confirm_attempts", 6}, {"last_error", "not_found_on_server"}},
         PosResetDisposition::quarantined, QStringLiteral("not_found_on_server")},
        {"accepted 4", "pos.cash.move", Json{{"status", "accepted"}, {"confirm_attempts", 4}},
         PosResetDisposition::preserved, std::nullopt},
        {"accepted 7 http_500", "customer.upsert",
         Json{{"status", "accepted"}, {"confirm_attempts", 7}, {"last_error", "http_500"}},
         PosResetDisposition::preserved, std::nullopt},
        {"queued 9", "customer.upsert", Json{{"status", "queued"}, {"confirm_attempts", 9}, {"attempts", 9}},
         PosResetDisposition::preserved, std::nullopt},
        {"posted flagged", "pos.order.paid",
         Json{{"status", "posted"}, {"review_flagged_at", "2026-01-01T00:00:00Z"}, {"review_reason", "x"}},
         PosResetDisposition::completed, std::nullopt},
        {"dead", "pos.order.paid", Json{{"status", "dead"}}, PosResetDisposition::terminal, std::nullopt},
    };
    std::vector<QString> ids;
    // Queued in the order of the cases, so ids[i], cases[i] and report.operations[i] speak of the
    // same row.
    for (const Case& c : cases) ids.push_back(queue(QString::fromLatin1(c.opType)));
    // Rows set up as they stand, with nothing left for the reset to send or confirm.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Json fields = cases[i].fields;
        // Both times lie an hour ahead (3,600,000 ms), so the reset finds neither a delivery nor a
        // confirmation due and judges the rows as written.
        fields["next_retry_at"] = nowMs() + 3'600'000;
        fields["next_confirm_at"] = nowMs() + 3'600'000;
        setRow(ids[i], fields);
    }
    const std::size_t rows = rowCount();
    const PosResetReport report = reset().reconcile();
    ASSERT_TRUE(report.ran);
    ASSERT_EQ(report.operations.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(report.operations[i].clientOpId, ids[i]);
        EXPECT_EQ(report.operations[i].disposition, cases[i].disposition);
        const Json stored = row(ids[i]);
        // The reason is the row's last error, or "unconfirmed" when it has none. Rows without an
        // expected reason must carry no flag, which for "posted flagged" means that the reset
        // removed the one it started with.
        if (cases[i].reason) {
            EXPECT_EQ(stored["review_reason"], cases[i].reason->toStdString());
            EXPECT_TRUE(stored["review_flagged_at"].is_string());
        } else {
            EXPECT_TRUE(JsonFields::isMissing(stored, "review_flagged_at"));
        }
    }
    // A preserved cash move and a quarantined payment move money; the customer does not.
    EXPECT_EQ(report.unresolvedFinancial(), 3);
    // The three unresolved money operations are the cash moves with 5 and 4 attempts and the
    // payment with 6. Of these the one with 4 is preserved, which leaves two quarantined. The
    // order rows are completed or terminal and count in neither sum.
    EXPECT_EQ(report.quarantined(), 2);
    EXPECT_TRUE(report.receivablesRefreshed);
    EXPECT_EQ(rowCount(), rows);
    // inspect sees the flags the reset left and changes nothing.
    const PosResetReport seen = reset().inspect();
    EXPECT_FALSE(seen.ran);
    EXPECT_EQ(seen.quarantined(), 2);
}

// The first reset is held in its probe while a second is asked for. The second must leave the
// running one alone, and maintenance must end both after a normal run and after one whose last
// pull fails.
TEST_F(SyncReset, ASecondResetWhileOneRunsReturnsAtOnceAndMaintenanceAlwaysEnds)
{
    queue();
    cloud.setStallMs(300);
    cloud.pushFaults("/pos/sync/events/", {CloudDouble::Fault::stall});
    std::thread first([this] { (void)reset().reconcile(); });
    ASSERT_TRUE(waitForCall("/pos/sync/events/"));
    EXPECT_TRUE(graph().syncCoordinator.inMaintenance());
    // Taken while the first reset waits for its reply, so a higher count afterwards would come
    // from the second call.
    const std::size_t calls = cloud.requests().size();
    const PosResetReport second = reset().reconcile();
    EXPECT_FALSE(second.ran);
    // Not run and yet no abort: this pair is how a caller recognises that another reset was
    // already under way.
    EXPECT_FALSE(second.abort);
    EXPECT_TRUE(second.operations.empty());
    EXPECT_EQ(cloud.requests().size(), calls);
    first.join();
    EXPECT_FALSE(graph().syncCoordinator.inMaintenance());

    // A failing receivables pull leaves the flag down and still reports.
    cloud.pushFaults("/pos/receivables", {CloudDouble::Fault::serverError});
    const PosResetReport report = reset().reconcile();
    EXPECT_TRUE(report.ran);
    EXPECT_FALSE(report.receivablesRefreshed);
}

// The sync inventory.

TEST_F(SyncRound, TheInventoryCountsThisTerminalsOperationsAndListsTheUnresolved)
{
    const QString terminal = store().branch().terminalId();
    // Writes one operation for the given terminal reference and overlays its state. The retry time
    // an hour ahead keeps the row from coming due.
    const auto op = [&](const QString& type, const Json& fields, const QString& ref) {
        const QString id = outbox().writeEvent(type, Json{{"n", 1}}, ref);
        Json f = fields;
        f["next_retry_at"] = nowMs() + 3'600'000;
        setRow(id, f);
        return id;
    };
    op(QStringLiteral("pos.order.paid"),
       Json{{"status", "posted"}, {"server_status", "posted"}, {"confirmed_at", "2026-02-27T10:00:00Z"}}, terminal);
    // An empty reference counts as this terminal's own, which brings posted to 2. Its confirmation
    // is the later of the two, so it supplies lastConfirmedAt.
    op(QStringLiteral("pos.order.paid"), Json{{"status", "posted"}, {"confirmed_at", "2026-02-28T10:00:00Z"}},
       QString());
    op(QStringLiteral("pos.cash.move"), Json{{"status", "delivered"}, {"occurred_at", "2026-02-01T08:00:00Z"}},
       terminal);
    op(QStringLiteral("customer.upsert"), Json{{"status", "weird"}, {"occurred_at", "2026-02-03T08:00:00Z"}}, terminal);
    op(QStringLiteral("pos.order.paid"),
       Json{{"status", "failed"}, {"occurred_at", "2026-02-02T08:00:00Z"}, {"review_flagged_at", "x"}}, terminal);
    // Older than all the others on purpose: if foreign rows were not left out, oldestUnresolvedAt
    // would become 2026-01-01 instead of 2026-02-01.
    op(QStringLiteral("pos.order.paid"), Json{{"status", "queued"}, {"occurred_at", "2026-01-01T08:00:00Z"}},
       QStringLiteral("another-terminal"));
    // Published by hand because no round runs here; the inventory takes its connection state from
    // it.
    status().publish(PosCloudStatus{true, Clock::now(), 0});

    const PosInventory inv = graph().syncInventory.getInventory();
    EXPECT_EQ(inv.identity.terminalId, terminal);
    EXPECT_TRUE(inv.identity.enrolled);
    EXPECT_EQ(inv.identity.tenantCode, QStringLiteral("acme"));
    EXPECT_EQ(inv.sync.posted, 2);
    EXPECT_EQ(inv.sync.legacyDelivered, 1);
    EXPECT_EQ(inv.sync.queued, 1);  // the unknown status
    EXPECT_EQ(inv.sync.failed, 1);
    EXPECT_EQ(inv.sync.needsReview, 1);
    // One delivered, one queued and one failed make 3. The failed row is also the flagged one and
    // is not added a second time.
    EXPECT_EQ(inv.sync.totalUnresolved(), 3);
    EXPECT_EQ(inv.sync.oldestUnresolvedAt, QStringLiteral("2026-02-01T08:00:00Z"));
    EXPECT_EQ(inv.sync.newestUnresolvedAt, QStringLiteral("2026-02-03T08:00:00Z"));
    EXPECT_EQ(inv.lastConfirmedAt, QStringLiteral("2026-02-28T10:00:00Z"));
    // The first posted row alone carries a server_status, and one such row is enough.
    EXPECT_TRUE(inv.hasServerStatus);
    EXPECT_EQ(inv.foreignOperations, 1);
    ASSERT_EQ(inv.operations.size(), 3u);
    EXPECT_EQ(inv.operations[0].status, QStringLiteral("delivered"));
    EXPECT_TRUE(inv.operations[0].isFinancial());
    // The failed operation makes the health an error although the link is online.
    EXPECT_EQ(inv.connection, PosConnectionState::online);
    EXPECT_EQ(inv.health.state(), PosSyncUiState::error);
    // The delivered row is counted as accepted here, as no row has the status "accepted" itself.
    EXPECT_EQ(inv.health.accepted, 1);
    // Counts the whole table, posted and foreign rows included: 2 posted, 3 unresolved and 1
    // foreign. An unknown table name gives 0 instead of failing.
    EXPECT_EQ(inv.protectedCount("pos_cloud_outbox"), 6);
    EXPECT_EQ(inv.protectedCount("no_such_table"), 0);
}

}  // namespace
