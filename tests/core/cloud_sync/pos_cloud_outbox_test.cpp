/*
 * Follows operations through PosCloudOutboxService: a row is written as queued with the next
 * sequence number, deliverPending sends due rows in batches, and confirmPending later asks the
 * service about accepted ones until an answer is final. The tests tell the cloud double what to
 * answer or which fault to show, start a run and read the row back. Fault queues are used up
 * request by request, and the test clock is moved by hand, so the due times can be compared
 * exactly. The last tests cover the state rules, runs started side by side and taking an operation
 * back before it is sent.
 */
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/pos_sync_health.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_sync_state.h"
#include "core/common/json_fields.h"
#include "core/data/store_unit.h"
#include "sync_fixture.h"

#include <QElapsedTimer>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Fault = CloudDouble::Fault;

// Falls back to 0, so an expected 0 also covers a column that holds no number.
long long field(const Json& row, const char* key) { return JsonFields::integerOr(row, key, 0); }
// A null column reads as empty text. Where null itself matters, the tests look at
// valueOf(...).is_null() or isMissing instead.
std::string text(const Json& row, const char* key)
{
    return JsonText::toText(JsonFields::valueOf(row, key)).toStdString();
}

class PosCloudOutbox : public SyncFixture {};

}  // namespace

TEST_F(PosCloudOutbox, WritesAQueuedRowWithTheNextSequenceNumber)
{
    const QString first = queue();
    const QString second = outbox().writeEvent(QStringLiteral("pos.cash.move"), Json{{"kind", "cash_in"}},
                                               QStringLiteral("terminal-1"), QStringLiteral("session-4"));
    const Json a = row(first);
    const Json b = row(second);
    EXPECT_EQ(field(a, "seq"), 1);
    EXPECT_EQ(field(b, "seq"), 2);
    EXPECT_EQ(text(a, "status"), "queued");
    // queue() was called without a session, so the column is present and null rather than left
    // out.
    EXPECT_TRUE(JsonFields::valueOf(a, "shift_ref").is_null());
    EXPECT_EQ(text(b, "shift_ref"), "session-4");
    EXPECT_EQ(text(b, "payload"), R"({"kind":"cash_in"})");
    EXPECT_EQ(text(a, "occurred_at"), "2026-03-01T09:00:00.000Z");
    // The counter kept in the store is the last number given out, not the next one: after two
    // writes it is 2.
    EXPECT_EQ(store().migrationState(QString::fromLatin1(PosCloudOutboxService::kSeqCounterKey)), QStringLiteral("2"));
    // The columns are compared in the order the row yields them, so adding, dropping or moving one
    // shows up here.
    std::vector<std::string> keys;
    for (const auto& [key, value] : b.items()) keys.push_back(key);
    const std::vector<std::string> expected = {"id",
                                               "client_op_id",
                                               "op_type",
                                               "seq",
                                               "terminal_ref",
                                               "shift_ref",
                                               "occurred_at",
                                               "payload",
                                               "status",
                                               "attempts",
                                               "next_retry_at",
                                               "last_error",
                                               "server_status",
                                               "odoo_id",
                                               "confirm_attempts",
                                               "next_confirm_at",
                                               "confirmed_at",
                                               "operation_key"};
    EXPECT_EQ(keys, expected);
}

TEST_F(PosCloudOutbox, EachSendAnswerMovesTheRowAsTheTableSays)
{
    struct Case {
        const char* name;
        Json ack;  // merged into the double's acknowledgement; {"status": null} drops the ack's status
        bool noAck;
        std::string status;
        std::string lastError;  // "" for null
        bool confirmed;
        long long odooId;  // 0: none
    };
    // No ack, queued, posting and an ack without status say no more than that the batch arrived,
    // so the row is accepted and will be asked about. Posted, rejected and discarded are final.
    // Failed is not: it keeps the error but is asked about again. As ERP id a whole number other
    // than 0 counts, so "77" as text and 0 leave the column without one.
    const std::vector<Case> cases = {
        {"no ack", Json::object(), true, "accepted", "", false, 0},
        {"queued", Json{{"status", "queued"}}, false, "accepted", "", false, 0},
        {"posting", Json{{"status", "posting"}}, false, "accepted", "", false, 0},
        {"no status", Json{{"status", nullptr}}, false, "accepted", "", false, 0},
        {"rejected without error", Json{{"status", "rejected"}}, false, "dead", "rejected_by_server", true, 0},
        {"rejected with error", Json{{"status", "rejected"}, {"error", "bad tax"}}, false, "dead", "bad tax", true, 0},
        {"discarded", Json{{"status", "discarded"}}, false, "dead", "rejected_by_server", true, 0},
        {"posted", Json{{"status", "posted"}, {"odoo_id", 77}}, false, "posted", "", true, 77},
        {"posted with a text id", Json{{"status", "posted"}, {"odoo_id", "77"}}, false, "posted", "", true, 0},
        {"posted with id 0", Json{{"status", "posted"}, {"odoo_id", 0}}, false, "posted", "", true, 0},
        {"failed", Json{{"status", "failed"}, {"error", "erp down"}}, false, "failed", "erp down", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = queue();
        if (c.noAck) {
            cloud.setAckStatus("");
        } else {
            // Set again in each case because the double outlives the loop and would otherwise keep
            // the setting of the "no ack" case.
            cloud.setAckStatus("queued");
            // The answer is tied to the operation's own id, so rows left over from earlier cases
            // do not affect this one.
            cloud.setAnswerFor(id.toStdString(), c.ack);
        }
        outbox().deliverPending();
        const Json r = row(id);
        EXPECT_EQ(text(r, "status"), c.status);
        EXPECT_EQ(text(r, "last_error"), c.lastError);
        EXPECT_EQ(JsonFields::valueOf(r, "confirmed_at").is_string(), c.confirmed);
        // A row that is settled has no next question. The others are asked about 5000 ms after the
        // send.
        EXPECT_EQ(field(r, "next_confirm_at"), c.confirmed ? 0 : nowMs() + 5000);
        EXPECT_EQ(field(r, "odoo_id"), c.odooId);
        // attempts counts sends that failed. Here the service answered, even if it said no, so it
        // stays at 0.
        EXPECT_EQ(field(r, "attempts"), 0);
    }
}

TEST_F(PosCloudOutbox, EachStatusAnswerMovesTheRowAsTheTableSays)
{
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        Json answer;
        std::string status;
        std::string lastError;
        qint64 nextQueryIn;  // ms from now; -1: final
    };
    // The last three cases are faults of the query itself. They tell nothing about the operation,
    // so the row stays accepted and is asked about again, after 300 s for a refused token and
    // after 5 s for the others.
    const std::vector<Case> cases = {
        {"posted", std::nullopt, Json{{"status", "posted"}}, "posted", "", -1},
        {"rejected is final", std::nullopt, Json{{"status", "rejected"}}, "dead", "rejected_by_server", -1},
        {"rejected with error", std::nullopt, Json{{"status", "rejected"}, {"error", "vat"}}, "dead", "vat", -1},
        {"dead", std::nullopt, Json{{"status", "dead"}}, "dead", "", -1},
        {"failed", std::nullopt, Json{{"status", "failed"}, {"error", "x"}}, "failed", "x", 5000},
        {"still posting", std::nullopt, Json{{"status", "posting"}}, "accepted", "", 5000},
        {"refused token", Fault::unauthorized, Json::object(), "accepted", "", 300000},
        {"server error", Fault::serverError, Json::object(), "accepted", "", 5000},
        {"connection dropped", Fault::drop, Json::object(), "accepted", "", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = queue();
        cloud.setAckStatus("queued");
        outbox().deliverPending();
        // The send set the first question 5 s ahead, so the row is due exactly now.
        advance(5s);
        cloud.setAnswerFor(id.toStdString(), c.answer);
        // The closing slash makes the fault hit status queries, whose path goes on with the
        // operation's id, and not the sending of events.
        if (c.fault) cloud.pushFaults("/pos/sync/events/", {*c.fault});
        outbox().confirmPending();
        const Json r = row(id);
        EXPECT_EQ(text(r, "status"), c.status);
        EXPECT_EQ(text(r, "last_error"), c.lastError);
        // The query counts as an attempt to confirm even when the token was refused or the
        // connection dropped.
        EXPECT_EQ(field(r, "confirm_attempts"), 1);
        if (c.nextQueryIn >= 0) {
            EXPECT_EQ(field(r, "next_confirm_at"), nowMs() + c.nextQueryIn);
        }
        // confirmed_at marks a final answer, so it is set for posted and dead and stays empty
        // while another question is to come.
        EXPECT_EQ(JsonFields::valueOf(r, "confirmed_at").is_string(), c.nextQueryIn < 0);
        // Out of the way of the next case's queries.
        store().mergeRecord(PosCloudOutboxService::kTable, field(r, "id"), Json{{"status", "posted"}});
        advance(1h);
    }
}

TEST_F(PosCloudOutbox, AnOperationTheServerLostIsSentAgainUnderItsOwnIdSequenceAndPayload)
{
    // The send is acknowledged as queued and queries answer "posting", so both rows stay accepted
    // until the test says otherwise.
    cloud.setAckStatus("queued");
    cloud.setQueryStatus("posting");
    const QString earlier = queue(QStringLiteral("pos.order.paid"), Json{{"order_ref", "Order 1"}});
    const QString lost = queue(QStringLiteral("customer.payment"), Json{{"amount", 60}});
    outbox().deliverPending();
    ASSERT_EQ(text(row(lost), "status"), "accepted");
    const long long seq = field(row(lost), "seq");
    cloud.loseOperation(lost.toStdString());
    // requestsTo goes by the beginning of the path, so the status queries are counted in the first
    // number too and have to be taken off to leave the sends.
    const std::size_t sends =
        cloud.requestsTo("/pos/sync/events").size() - cloud.requestsTo("/pos/sync/events/").size();

    // One unknown answer is not enough: the state stays and the row is asked again later.
    advance(5s);
    outbox().confirmPending();
    Json r = row(lost);
    EXPECT_EQ(text(r, "status"), "accepted");
    EXPECT_EQ(text(r, "last_error"), "not_found_on_server");
    EXPECT_EQ(field(r, "confirm_attempts"), 1);
    // Asked again at the same instant, no query may go out, because the first unknown answer moved
    // next_confirm_at ahead.
    const std::size_t queries = cloud.requestsTo("/pos/sync/events/").size();
    outbox().confirmPending();
    EXPECT_EQ(cloud.requestsTo("/pos/sync/events/").size(), queries) << "not before its back-off";

    // Unknown again a poll later: lost, so it goes again at once, alone.
    advance(1h);
    outbox().confirmPending();
    // Keeps the requests whose path matches exactly, which leaves out the status queries that
    // begin with the same path.
    const std::vector<CloudDouble::Request> posts = [&] {
        std::vector<CloudDouble::Request> out;
        for (const auto& request : cloud.requestsTo("/pos/sync/events"))
            if (request.path == "/pos/sync/events") out.push_back(request);
        return out;
    }();
    ASSERT_EQ(posts.size(), sends + 1);
    const Json resent = Json::parse(posts.back().body).at("events");
    ASSERT_EQ(resent.size(), 1u);
    // The id, number and payload must be the ones of the first send. Under a new id the service
    // would see a second payment of 60 instead of the one it lost.
    EXPECT_EQ(resent[0].at("client_op_id"), lost.toStdString());
    EXPECT_EQ(resent[0].at("seq"), seq);
    EXPECT_EQ(resent[0].at("op_type"), "customer.payment");
    EXPECT_EQ(resent[0].at("payload"), (Json{{"amount", 60}}));
    r = row(lost);
    EXPECT_EQ(text(r, "status"), "accepted");
    EXPECT_EQ(field(r, "attempts"), 0) << "a resend is no failed send";
    // The earlier row was asked about in the same runs, but its answer was "posting", so it stays
    // out of the resend.
    EXPECT_EQ(text(row(earlier), "status"), "accepted") << "the one the service kept is not sent again";

    // The service has it again, once; the next answer settles it.
    std::map<std::string, int> taken;
    for (const CloudDouble::ErpOperation& op : cloud.erp()) ++taken[op.clientOpId];
    // Counted by operation id in the double's books: the lost one is there once more and the kept
    // one was not taken twice.
    EXPECT_EQ(taken, (std::map<std::string, int>{{earlier.toStdString(), 1}, {lost.toStdString(), 1}}));
    cloud.setQueryStatus("posted");
    advance(1h);
    outbox().confirmPending();
    EXPECT_EQ(text(row(lost), "status"), "posted");
    EXPECT_EQ(text(row(earlier), "status"), "posted");
}

TEST_F(PosCloudOutbox, AnUnknownAnswerBetweenKnownOnesSendsNothingAgain)
{
    cloud.setAckStatus("queued");
    const QString id = queue();
    outbox().deliverPending();
    cloud.loseOperation(id.toStdString());
    // Taken after the send, so that the rise below counts what the three confirmation runs send.
    const std::size_t requests = cloud.requests().size();
    // Unknown, then known ("queued"), then unknown: never twice in a row.
    for (const bool known : {false, true, false}) {
        advance(1h);
        cloud.setUnknownOperationsKnown(known);
        outbox().confirmPending();
        EXPECT_EQ(text(row(id), "status"), "accepted");
    }
    // The mark comes from the third answer, and a single unknown answer leaves the status alone.
    EXPECT_EQ(text(row(id), "last_error"), "not_found_on_server");
    EXPECT_EQ(cloud.requests().size(), requests + 3) << "status queries only";
}

TEST_F(PosCloudOutbox, SendsInSequenceOrderInBatchesOf200)
{
    for (int i = 0; i < 450; ++i) queue();
    outbox().deliverPending();
    const auto sends = cloud.requestsTo("/pos/sync/events");
    ASSERT_EQ(sends.size(), 3u);
    long long expected = 1;
    for (std::size_t b = 0; b < 3; ++b) {
        const Json events = Json::parse(sends[b].body)["events"];
        EXPECT_EQ(events.size(), b < 2 ? 200u : 50u);
        // expected runs on from one batch to the next, so a gap, a repeat or a swap anywhere from
        // 1 to 450 is caught.
        for (const Json& e : events) EXPECT_EQ(e["seq"].get<long long>(), expected++);
    }
    EXPECT_EQ(outbox().counts().queued, 0);
    // Nothing due: nothing sent.
    outbox().deliverPending();
    EXPECT_EQ(cloud.requestsTo("/pos/sync/events").size(), 3u);
}

TEST_F(PosCloudOutbox, AFailedBatchEndsTheRunAndNothingOvertakesItsRows)
{
    // 250 rows need two batches. The first one fails, and the single request below shows that the
    // second was not tried in that run.
    for (int i = 0; i < 250; ++i) queue();
    // One fault for each of the first three sends: a server error, a dropped connection and a 429.
    // All three must lead to the same growing wait.
    cloud.pushFaults("/pos/sync/events", {Fault::serverError, Fault::drop, Fault::tooMany});
    outbox().deliverPending();
    ASSERT_EQ(cloud.requestsTo("/pos/sync/events").size(), 1u);
    const QString later = queue();  // due at once, but behind the waiting ones
    outbox().deliverPending();
    EXPECT_EQ(cloud.requestsTo("/pos/sync/events").size(), 1u);

    const std::vector<qint64> waits = {60000, 120000, 240000};
    for (std::size_t i = 0; i < waits.size(); ++i) {
        // The head of the queue is taken from the last request and read again from the store: the
        // first event sent must be the same row each time, with its attempts going up.
        const Json head =
            outbox()
                .getByClientOpId(QString::fromStdString(
                    Json::parse(cloud.requestsTo("/pos/sync/events").back().body)["events"][0]["client_op_id"]
                        .get<std::string>()))
                .value();
        EXPECT_EQ(field(head, "attempts"), static_cast<long long>(i + 1));
        EXPECT_EQ(field(head, "next_retry_at"), nowMs() + waits[i]);
        EXPECT_EQ(text(head, "status"), "queued");
        // Moves the clock just far enough for the waiting batch. The first two rounds run into the
        // next fault, and the third has none left and goes through.
        advance(std::chrono::milliseconds(waits[i]));
        outbox().deliverPending();
    }
    // The third retry went through: every row in order, the later one last.
    const auto sends = cloud.requestsTo("/pos/sync/events");
    // Three failed sends, the first batch of 200 at the fourth, then the rest: 50 rows and the
    // later one.
    ASSERT_EQ(sends.size(), 5u);
    EXPECT_EQ(Json::parse(sends[3].body)["events"][0]["seq"], 1);
    EXPECT_EQ(Json::parse(sends[4].body)["events"].back()["client_op_id"], later.toStdString());
    EXPECT_TRUE(QString::fromStdString(text(row(later), "status")) == QLatin1String("accepted"));
}

TEST_F(PosCloudOutbox, ARefusedTokenParksTheBatchForFiveMinutes)
{
    const QString id = queue();
    // 401 and 403 are treated alike. The wait is the same both times and does not grow, because a
    // refused token is not counted as a failed send.
    for (const Fault fault : {Fault::unauthorized, Fault::forbidden}) {
        cloud.pushFaults("/pos/sync/events", {fault});
        outbox().deliverPending();
        const Json r = row(id);
        EXPECT_EQ(text(r, "status"), "queued");
        EXPECT_EQ(text(r, "last_error"), "auth_stale");
        EXPECT_EQ(field(r, "attempts"), 0);
        EXPECT_EQ(field(r, "next_retry_at"), nowMs() + 300000);
        advance(300s);
    }
    outbox().deliverPending();
    EXPECT_EQ(text(row(id), "status"), "accepted");
}

TEST_F(PosCloudOutbox, AcknowledgementsCountOnlyForTheBatchsOwnOperations)
{
    const QString first = queue();
    outbox().deliverPending();
    ASSERT_EQ(text(row(first), "status"), "accepted");
    const QString second = queue();
    // The answer repeats each ack and adds a "dead" one for the first operation.
    cloud.pushFaults("/pos/sync/events", {Fault::repeat});
    outbox().deliverPending();
    // The second batch did not contain this operation, so the "dead" ack for it is ignored. Were
    // it applied, an answer about other rows could end an operation still under way.
    EXPECT_EQ(text(row(first), "status"), "accepted");
    // Getting its own ack twice makes no difference to the second row.
    EXPECT_EQ(text(row(second), "status"), "accepted");
}

TEST_F(PosCloudOutbox, APostedCustomerGivesThePartnerItsErpIdOnce)
{
    // Partner 12 has no ERP id yet and partner 13 already has 5. The references c-12 and c-13 in
    // the payloads name these local ids.
    store().writeTable("partners", {Json{{"id", 12}, {"name", "Rana"}, {"odoo_id", nullptr}},
                                    Json{{"id", 13}, {"name", "Omar"}, {"odoo_id", 5}}});
    const QString rana = queue(QStringLiteral("customer.upsert"), Json{{"local_ref", "c-12"}});
    const QString omar = queue(QStringLiteral("customer.upsert"), Json{{"local_ref", "c-13"}});
    cloud.setAckStatus("posted");
    outbox().deliverPending();
    const Json partner12 = *store().findRecord("partners", 12);
    EXPECT_EQ(field(partner12, "odoo_id"), field(row(rana), "odoo_id"));
    // The external id is written along with the number, in the form odoo:res.partner:<id>.
    EXPECT_EQ(text(partner12, "external_id"), "odoo:res.partner:" + std::to_string(field(row(rana), "odoo_id")));
    // An ERP id already there is not replaced, and then the external id is left alone as well.
    EXPECT_EQ(field(*store().findRecord("partners", 13), "odoo_id"), 5);
    EXPECT_TRUE(JsonFields::isMissing(*store().findRecord("partners", 13), "external_id"));
    (void)omar;
}

TEST_F(PosCloudOutbox, ASignedQrReachesThePaidOrderOnce)
{
    store().writeTable("pos_orders", {Json{{"id", 1}, {"name", "Order 0001"}, {"state", "paid"}}});
    // Both operations name the same order, found by order_ref in the name column, so two QR texts
    // compete for one field.
    const QString first = queue(QStringLiteral("pos.order.paid"), Json{{"order_ref", "Order 0001"}});
    const QString second = queue(QStringLiteral("pos.order.paid"), Json{{"order_ref", "Order 0001"}});
    cloud.setAnswerFor(first.toStdString(), Json{{"zatca_qr", "  QR-ONE "}});
    cloud.setAnswerFor(second.toStdString(), Json{{"zatca_qr", "QR-TWO"}});
    outbox().deliverPending();
    advance(5s);
    outbox().confirmPending();
    // The first text is kept, without the blanks around it, and QR-TWO does not replace it.
    EXPECT_EQ(text(*store().findRecord("pos_orders", 1), "zatca_qr"), "QR-ONE");
    // Leaving the second QR unused does not hold its operation back: it is posted like the first.
    EXPECT_EQ(text(row(second), "status"), "posted");
}

TEST_F(PosCloudOutbox, ASnapshotIsSentOnceNeverAskedAfterAndNeverPending)
{
    const std::optional<QString> snapshot =
        graph().eventMapper.stockSnapshot(Json::array({Json{{"product_odoo_id", 1}, {"qty", 4}}}));
    ASSERT_TRUE(snapshot);
    // While the first snapshot still waits to be sent, another one is not written and the call
    // gives no id.
    EXPECT_FALSE(graph().eventMapper.stockSnapshot(Json::array({Json{{"product_odoo_id", 1}, {"qty", 3}}})));
    outbox().deliverPending();
    advance(1h);
    outbox().confirmPending();
    // The path with the closing slash is that of the status queries: sending settles a snapshot,
    // so nothing is asked even an hour later.
    EXPECT_TRUE(cloud.requestsTo("/pos/sync/events/").empty());
    const Json r = row(*snapshot);
    // The row gives up its payload once it is sent. What went out is checked further down in the
    // double's books, where the one item arrived.
    EXPECT_EQ(text(r, "payload"), "{}");
    EXPECT_EQ(text(r, "status"), "posted");
    const auto counts = outbox().counts();
    EXPECT_EQ(counts.queued + counts.accepted, 0);
    EXPECT_EQ(cloud.erp().at(0).payload["items"].size(), 1u);
    // With the first one sent, the next snapshot is written.
    EXPECT_TRUE(graph().eventMapper.stockSnapshot(Json::array()));
}

TEST_F(PosCloudOutbox, CountsRewriteOlderDeliveredRowsAsAccepted)
{
    const QString older = queue(QStringLiteral("pos.order.paid"));
    queue(QStringLiteral("customer.upsert"));
    // Puts the row by hand into the older state, with a next_confirm_at other than 0 so that its
    // reset can be seen.
    store().mergeRecord(PosCloudOutboxService::kTable, field(row(older), "id"),
                        Json{{"status", "delivered"}, {"next_confirm_at", 99}});
    // counts() does more than count: it first turns delivered rows into accepted ones and sets
    // their next question to 0, so that they are due to be asked about.
    const PosCloudOutboxService::Counts counts = outbox().counts();
    EXPECT_EQ(counts.accepted, 1);
    EXPECT_EQ(counts.queued, 1);
    EXPECT_EQ(counts.unconfirmedFinancial, 1);
    EXPECT_EQ(field(row(older), "next_confirm_at"), 0);
    // Filled by position: connection, queued, accepted, failed, dead. Online with rows still under
    // way gives "syncing".
    PosSyncHealth health{PosConnectionState::online, counts.queued, counts.accepted, counts.failed, counts.dead};
    EXPECT_EQ(health.state(), PosSyncUiState::syncing);
}

TEST_F(PosCloudOutbox, DiscardAndReviewFlagsTouchOnlyTheRowsTheyMayChange)
{
    const QString queued = queue();
    const QString accepted = queue();
    store().mergeRecord(PosCloudOutboxService::kTable, field(row(accepted), "id"), Json{{"status", "accepted"}});
    // An accepted operation is already with the service, so it cannot be dropped on this side and
    // the call changes nothing.
    outbox().discard(accepted);
    EXPECT_EQ(text(row(accepted), "status"), "accepted");
    outbox().discard(queued);
    EXPECT_EQ(text(row(queued), "status"), "dead");
    // The error text sets a row discarded here apart from one the server rejected, as both end as
    // dead.
    EXPECT_EQ(text(row(queued), "last_error"), "discarded_locally");

    outbox().flagForReview(queued, QStringLiteral("final"));
    // The row is dead by now, and a final row takes no review flag.
    EXPECT_TRUE(JsonFields::isMissing(row(queued), "review_reason"));
    outbox().flagForReview(accepted, QStringLiteral("first"));
    const std::string flaggedAt = text(row(accepted), "review_flagged_at");
    // The hour makes a changed time visible. A second flag replaces the reason but keeps the
    // moment the row was first flagged.
    advance(1h);
    outbox().flagForReview(accepted, QStringLiteral("second"));
    EXPECT_EQ(text(row(accepted), "review_reason"), "second");
    EXPECT_EQ(text(row(accepted), "review_flagged_at"), flaggedAt);
    outbox().clearReviewFlag(accepted);
    EXPECT_TRUE(JsonFields::valueOf(row(accepted), "review_flagged_at").is_null());
    // An id without a row is passed over without an exception.
    outbox().discard(QStringLiteral("unknown"));
}

TEST_F(PosCloudOutbox, WithoutAMachineTokenNothingIsSentOrAsked)
{
    queue();
    graph().machineCredentials.clear();
    // Both runs must stop before their first request when the machine has no token, even though a
    // row is due.
    outbox().deliverPending();
    outbox().confirmPending();
    EXPECT_TRUE(cloud.requests().empty());
}

TEST(PosSyncState, StatesAndKinds)
{
    // Answers other than posted, dead, discarded and failed become accepted, unknown words
    // included: the row is asked about again rather than settled on a word the code does not know.
    const std::vector<std::pair<const char*, const char*>> answers = {
        {"posted", "posted"},   {"dead", "dead"},        {"discarded", "dead"}, {"failed", "failed"},
        {"queued", "accepted"}, {"posting", "accepted"}, {"", "accepted"},      {"whatever", "accepted"}};
    for (const auto& [server, local] : answers)
        EXPECT_EQ(PosSyncState::fromServerStatus(QString::fromLatin1(server)), QString::fromLatin1(local)) << server;
    EXPECT_TRUE(PosSyncState::isFinancial(QStringLiteral("pos.cash.move")));
    EXPECT_FALSE(PosSyncState::isFinancial(QStringLiteral("pos.order.voided")));
    EXPECT_FALSE(PosSyncState::requiresConfirmation(QStringLiteral("stock.snapshot")));
    // The reference is read with or without its "c-". Zero, text that is no number and a missing
    // reference all give no id.
    EXPECT_EQ(PosCloudOutboxService::localPartnerIdFromRef(QStringLiteral("c-12")), 12);
    EXPECT_EQ(PosCloudOutboxService::localPartnerIdFromRef(QStringLiteral("12")), 12);
    EXPECT_FALSE(PosCloudOutboxService::localPartnerIdFromRef(QStringLiteral("c-0")));
    EXPECT_FALSE(PosCloudOutboxService::localPartnerIdFromRef(QStringLiteral("c-x")));
    EXPECT_FALSE(PosCloudOutboxService::localPartnerIdFromRef(std::nullopt));
    // Both delays double up to a limit. A confirmation starts at 5000 ms: doubled six times it is
    // 320 000, doubled seven times it would be 640 000 and is held at 600 000. A retry is held at
    // 1 800 000.
    EXPECT_EQ(PosCloudOutboxService::retryDelayMs(6), 1800000);
    EXPECT_EQ(PosCloudOutboxService::confirmDelayMs(7), 600000);
    EXPECT_EQ(PosCloudOutboxService::confirmDelayMs(6), 320000);
    // A failed row weighs more than a lost connection, so the state is error and not offline. A
    // connection state not yet known counts as offline.
    EXPECT_EQ((PosSyncHealth{PosConnectionState::offline, 0, 0, 1, 0}.state()), PosSyncUiState::error);
    EXPECT_EQ((PosSyncHealth{PosConnectionState::unknown, 0, 0, 0, 0}.state()), PosSyncUiState::offline);
    EXPECT_EQ((PosSyncHealth{PosConnectionState::online, 0, 0, 0, 0}.state()), PosSyncUiState::synced);
}

TEST_F(PosCloudOutbox, ARunOfEachKindAtATimeAndAConfirmationRunIsBounded)
{
    // 150 rows fit into one batch, so a single request is all the first run can send while it
    // stalls.
    for (int i = 0; i < 150; ++i) queue();
    cloud.setStallMs(3000);
    cloud.pushFaults("/pos/sync/events", {Fault::stall});
    std::thread first([&] { outbox().deliverPending(); });
    // The stalled run holds the flag: a second call returns at once.
    for (int i = 0; i < 200 && cloud.requestsTo("/pos/sync/events").empty(); ++i) std::this_thread::sleep_for(10ms);
    // Started once the first request has been seen. The other run is stalled for far longer than
    // 300 ms, so a second call that waited for it could not end in time.
    QElapsedTimer timer;
    timer.start();
    outbox().deliverPending();
    EXPECT_LT(timer.elapsed(), 300);
    first.join();
    EXPECT_EQ(cloud.requestsTo("/pos/sync/events").size(), 1u);

    // The stalled send put the rows back with a wait. An hour is more than enough to make them due
    // again.
    advance(1h);
    outbox().deliverPending();
    ASSERT_EQ(outbox().counts().accepted, 150);
    advance(5s);
    outbox().confirmPending();
    // One run asks about no more than kConfirmPerRun rows and leaves the rest due, so a long list
    // cannot keep it busy. The next run takes the remainder of the 150.
    EXPECT_EQ(cloud.requestsTo("/pos/sync/events/").size(), PosCloudOutboxService::kConfirmPerRun);
    outbox().confirmPending();
    EXPECT_EQ(outbox().counts().posted, 150);
}

// An operation is taken back (a payment undone) only while nobody has sent
// it: queued and never tried, and not in the batch on its way.
TEST_F(PosCloudOutbox, AnOperationIsTakenBackOnlyBeforeItIsSent)
{
    CloudOperations& operations = graph().cloudOperations;
    // The check and the removal run in one unit over the tables the operation names, so they take
    // effect as a single change to the store.
    const auto withdraw = [&](const QString& clientOpId) {
        return store().inUnit(CloudOperations::unitTables(),
                              [&](StoreUnit& unit) { return operations.withdrawOperation(unit, clientOpId); });
    };
    const QString kept = queue();
    const QString taken = queue();
    EXPECT_EQ(withdraw(taken), CloudOperations::Withdrawal::withdrawn);
    // Taking back removes the row altogether instead of marking it, so a second try finds nothing
    // and answers none.
    EXPECT_FALSE(outbox().getByClientOpId(taken).has_value());
    EXPECT_EQ(withdraw(taken), CloudOperations::Withdrawal::none);

    // Its batch stalls on the way: meanwhile it is not taken back.
    cloud.setStallMs(3000);
    cloud.pushFaults("/pos/sync/events", {Fault::stall});
    // Sent from a thread of its own, because this test has to try the withdrawal while the request
    // is still open.
    std::thread sending([&] { outbox().deliverPending(); });
    for (int i = 0; i < 300 && cloud.requestsTo("/pos/sync/events").empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(cloud.requestsTo("/pos/sync/events").size(), 1u);
    // The row is still queued with no attempt counted, so nothing in the table shows that it is on
    // its way. isBeingSent is what tells, and the withdrawal has to heed it.
    EXPECT_TRUE(outbox().isBeingSent(kept));
    EXPECT_EQ(withdraw(kept), CloudOperations::Withdrawal::sent);
    sending.join();
    // The mark ends with the run, even though the run failed. From here on it is the counted
    // attempt that keeps the row from being taken back.
    EXPECT_FALSE(outbox().isBeingSent(kept));
    // Tried once (the answer did not come in time), it may have reached the cloud: it stays.
    EXPECT_EQ(field(row(kept), "attempts"), 1);
    EXPECT_EQ(withdraw(kept), CloudOperations::Withdrawal::sent);
    EXPECT_EQ(text(row(kept), "status"), "queued");
    const Json sent = Json::parse(cloud.requestsTo("/pos/sync/events").front().body);
    // The batch held the kept operation alone, which shows that the one taken back did not leave
    // with it.
    ASSERT_EQ(sent.at("events").size(), 1u);
    EXPECT_EQ(sent.at("events")[0].at("client_op_id"), kept.toStdString());
}
