/*
 * Drives the terminal inbox of a branch server through explicit passes and checks what becomes of
 * the orders that other devices submit. A test queues a payload as an inbox record, calls
 * drainOnce, then reads the record's status, reason and order_id and follows that id into the
 * stored orders, stock moves and payments. The store, the order service and the inbox belong to
 * one fixture, so orders made directly and orders made by a pass land in the same tables. A record
 * ends processed, failed with nothing stored, or failed with a draft kept for a later submission
 * to complete.
 */
#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/local_server.h"
#include "core/checkout/completion_fixture.h"
#include "core/checkout/refund_lines.h"
#include "core/data/branch_context.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

class InboxTest : public CompletionFixtureOf<BranchServerServices> {
protected:
    // Bound to the inbox inside the base fixture's graph, which is constructed before the members
    // of this class.
    TerminalInboxService& inbox = graph.terminalInbox;

    void SetUp() override
    {
        CompletionFixtureOf<BranchServerServices>::SetUp();
        // Session 1 is the shift an order may name: open, and of this till. Session 2 fails on its
        // state alone and session 3 on its terminal alone, so the two refusals show that both
        // conditions are checked.
        store.writeTable("pos_sessions",
                         {Json{{"id", 1}, {"state", "opened"}, {"terminal_id", store.branch().terminalId()}},
                          Json{{"id", 2}, {"state", "closed"}, {"terminal_id", store.branch().terminalId()}},
                          Json{{"id", 3}, {"state", "opened"}, {"terminal_id", "another-till"}}});
    }

    // A terminal's paid sale of two wraps, with figures and ids of its own.
    Json terminalSale()
    {
        // The cash of 23 pays the two wraps exactly: 2 × 10 = 20, plus 15% tax.
        PosOrder o = paid(PosOrder{}, {tender("Cash", 23)});
        o.name = QStringLiteral("T1-0001");
        o.sessionId = 1;
        o.dateOrder = now;
        o.lines = {line(kWrap, "Falafel wrap", 2, 10)};
        Json json = o.toJson();
        // From here on the payload claims things the till has to decide for itself. The total of
        // 999 disagrees with the lines, and the other three keys would mark the order as another
        // branch's and as already synced if they were copied into the stored order.
        json["amount_total"] = 999;
        json["odoo_id"] = 77;
        json["branch_id"] = "OTHER";
        json["synced"] = true;
        return json;
    }

    // Appends a queued record as if a device had submitted it and returns its id. An object is
    // dumped to text, because the payload column holds text; a string goes in untouched, which is
    // how a test queues text that is not JSON. The device_uuid is the same on each call, so orders
    // queued here count as coming from one device.
    long long queue(const std::string& op, const Json& payloadOrText)
    {
        const long long id = store.largestId(LocalServer::kInbox) + 1;
        store.appendRecords(LocalServer::kInbox,
                            {Json{{"id", id},
                                  {"client_op_id", op},
                                  {"api_client_id", 1},
                                  {"device_uuid", "0b1e9f4c-0000-4000-8000-000000000001"},
                                  {"payload", payloadOrText.is_string() ? payloadOrText : Json(payloadOrText.dump())},
                                  {"status", "queued"}}});
        return id;
    }

    // A missing record makes value() throw, which fails the test instead of handing back an empty
    // record.
    Json record(long long id) { return store.findRecord(LocalServer::kInbox, id).value(); }

    // Queues the payload, expects a pass to refuse it with a reason that
    // begins with reason and to write nothing else, and gives its record.
    Json refused(const std::string& what, const Json& payloadOrText, const std::string& reason)
    {
        const long long id = queue("op-" + what, payloadOrText);
        // Taken after the record is queued, so the comparison below covers just what the pass
        // itself writes.
        const auto before = counts();
        const std::size_t orderCount = store.countRecords(PosOrderService::kTable);
        // A refused record does not count towards the result of a pass, so 0 means that no order
        // was stored or changed.
        EXPECT_EQ(inbox.drainOnce(), 0) << what;
        const Json failed = record(id);
        EXPECT_EQ(failed["status"], "failed") << what;
        EXPECT_TRUE(failed["processed_at"].is_string()) << what;
        EXPECT_FALSE(failed["error"].get<std::string>().empty()) << what;
        // rfind with position 0 looks for the reason at the very start and nowhere else. An empty
        // reason matches any text, which is why the check above for a non-empty error is needed as
        // well.
        EXPECT_EQ(failed["error"].get<std::string>().rfind(reason, 0), 0u) << what << ": " << failed["error"];
        EXPECT_EQ(counts(), before) << what;
        EXPECT_EQ(store.countRecords(PosOrderService::kTable), orderCount) << what;
        return failed;
    }
};

}  // namespace

// Follows one sale the whole way: the record names the order, the order is paid, and its stock
// move and payment exist once. The forged keys of terminalSale must all have been replaced, and
// the order's terminalId is the device_uuid of the record, not the till's own id.
TEST_F(InboxTest, ATerminalsPaidSaleBecomesACompletedSaleOfThisTill)
{
    const long long id = queue("op-1", terminalSale());
    EXPECT_EQ(inbox.drainOnce(), 1);

    const Json done = record(id);
    EXPECT_EQ(done["status"], "processed");
    ASSERT_TRUE(done["order_id"].is_number_integer());
    const auto order = orders.getOrderById(done["order_id"].get<long long>());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->state, "paid");
    EXPECT_DOUBLE_EQ(order->amountTotal, 23);  // from its lines, not the terminal's figure
    EXPECT_EQ(order->branchId, store.branch().branchId());
    EXPECT_EQ(order->terminalId, "0b1e9f4c-0000-4000-8000-000000000001");
    EXPECT_FALSE(order->odooId);
    EXPECT_FALSE(order->synced);
    EXPECT_EQ(movesOf(*order->id).size(), 1u);
    EXPECT_EQ(paymentsOf(*order->id).size(), 1u);

    // Nothing is queued any more.
    EXPECT_EQ(inbox.drainOnce(), 0);
    // The second pass must leave the processed record alone; taking it up again would show as a
    // second order here.
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 1u);
}

// Each case breaks one thing in an otherwise acceptable sale, so the reason that comes back
// belongs to that one change.
TEST_F(InboxTest, AnOrderThisTillCannotTakeFailsWithItsReason)
{
    struct Case {
        const char* what;
        std::function<Json(Json)> change;  // of the terminal's sale; a text payload stays as it is
        const char* error;                 // the start of the reason
    };
    // The two text payloads fail at different steps: the first does not parse, the second parses
    // but is a list. The case without a name leaves its reason empty, so there just the presence
    // of some reason is checked.
    const std::vector<Case> cases{
        {"not json", [](Json) { return Json("{not json"); }, "not JSON"},
        {"a list", [](Json) { return Json("[1]"); }, "payload must be a JSON object"},
        {"no name",
         [](Json j) {
             j.erase("name");
             return j;
         },
         ""},
        {"a closed shift",
         [](Json j) {
             j["session_id"] = 2;
             return j;
         },
         "session 2 is not an open shift of this till"},
        {"another till's shift",
         [](Json j) {
             j["session_id"] = 3;
             return j;
         },
         "session 3 is not an open shift"},
        {"an unknown product",
         [](Json j) {
             j["lines"][0]["product_id"] = 999;
             return j;
         },
         "product 999 does not exist"},
        {"a cancelled order",
         [](Json j) {
             j["state"] = "cancelled";
             return j;
         },
         "order state cancelled is not accepted"},
    };
    // The cases share one store and the name T1-0001. That works because a refused order stores
    // nothing, so the name is still free for the next case.
    for (const Case& c : cases) refused(c.what, c.change(terminalSale()), c.error);
    // The op id in the log line is the one refused() builds, "op-" followed by the name of the
    // case.
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Terminal order op-a closed shift failed: session 2")));
}

// The name is what ties a submission to an existing draft here: T1-0001 and T1-0002 become two
// orders, while T1-0001 under the new op id op-c finds the first draft again.
TEST_F(InboxTest, TwoOrdersMakeTwoDraftsAndASecondSubmissionOfOneMakesNoThird)
{
    Json draft = terminalSale();
    draft["state"] = "draft";
    draft["payments"] = Json::array();
    Json other = draft;
    other["name"] = "T1-0002";
    queue("op-a", draft);
    queue("op-b", other);
    EXPECT_EQ(inbox.drainOnce(), 2);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 2u);
    for (const PosOrder& o : orders.getOrdersBySession(1)) EXPECT_EQ(o.state, "draft");

    // The same order again, with one wrap more: the device's draft changes.
    draft["lines"][0] = line(kWrap, "Falafel wrap", 3, 10).toJson();
    const long long again = queue("op-c", draft);
    // A changed draft counts in the result just as a new one does.
    EXPECT_EQ(inbox.drainOnce(), 1);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 2u);
    const Json done = record(again);
    EXPECT_EQ(done["status"], "processed");
    const auto changed = orders.getOrderById(done["order_id"].get<long long>());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name, "T1-0001");
    EXPECT_EQ(changed->state, "draft");
    // 3 × 10 = 30, plus 15% tax: the total is worked out again from the changed line, and not kept
    // from the first submission.
    EXPECT_DOUBLE_EQ(changed->amountTotal, 34.5);
}

// Destroys an inbox on one thread while its pass runs on another. The destructor has to wait for
// drainOnce to leave the object, and the pass has to end between two records, not inside one.
TEST_F(InboxTest, AnInboxThatGoesWaitsForItsPassWhichStopsAfterTheRecordInHand)
{
    Json draft = terminalSale();
    draft["state"] = "draft";
    draft["payments"] = Json::array();
    std::vector<long long> ids;
    // Thirty drafts give the pass enough work for the reset to fall in the middle of it. The
    // checks below hold wherever it stops, even after the last record.
    for (int n = 0; n < 30; ++n) {
        draft["name"] = "T1-" + std::to_string(1000 + n);
        ids.push_back(queue("op-" + std::to_string(n), draft));
    }

    // A second inbox over the same store and orders, since the fixture's own one cannot be
    // destroyed during the test.
    auto leaving = std::make_unique<TerminalInboxService>(store, orders, graph.outbox);
    std::thread pass([&leaving] { leaving->drainOnce(); });
    // Until the pass has begun (or already stored the first record).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The thread calls through the unique_ptr, and reset() empties that pointer before it deletes
    // the object. Waiting for a sign of the pass keeps the reset from getting there before the
    // call.
    while (!leaving->passRunning() && record(ids.front())["status"] == "queued" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Runs the destructor here while drainOnce may still be at work on the other thread. The join
    // must come after it: joining first would let the pass finish and leave nothing to interrupt.
    leaving.reset();
    pass.join();

    // Every record was stored whole with its order, or is still queued for the next start.
    std::size_t processed = 0;
    for (long long id : ids) {
        const Json r = record(id);
        if (r["status"] == "processed") {
            ++processed;
            EXPECT_TRUE(r.contains("order_id")) << id;
        } else {
            EXPECT_EQ(r["status"], "queued") << id;
        }
    }
    // Equal counts mean that no order was stored for a record that is still queued.
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), processed);
}

// Sends payloads that a terminal could make but the till's checkout would refuse, and checks the
// start of each reason. Then two refunds of one sale in a single pass show that the remaining
// quantity is followed from record to record.
TEST_F(InboxTest, ATerminalsOrderPassesTheRulesOfTheTillsOwnCheckoutOrWritesNothing)
{
    // A completed sale of this till to refund from: two wraps.
    const PosOrder sold = storedDraft({line(kWrap, "Falafel wrap", 2, 10)});
    ASSERT_TRUE(orders.updateOrder(*sold.id, paid(sold, {tender("Cash", 23)})));
    // Read back after the completion, because the refund cases need the id the line has in the
    // store.
    const PosOrderLine soldLine = orders.getOrderById(*sold.id)->lines.at(0);
    // Swaps the lines and the tender together, so that the cash agrees with the line and the
    // reason comes from the line's own rule, not from a sum that does not match.
    const auto withLine = [](Json sale, const PosOrderLine& l, double cash) {
        sale["lines"] = Json::array({l.toJson()});
        sale["payments"] = Json::array({tender("Cash", cash).toJson()});
        return sale;
    };
    // Takes the quantity as a positive number; the line comes out negative, so one wrap refunds
    // -11.50.
    const auto refundOf = [&](double quantity) { return RefundLines::refundLine(sold, soldLine, quantity, now); };
    // The sale with one key set.
    const auto with = [](const char* key, Json value) {
        return [key, value](Json sale) {
            sale[key] = value;
            return sale;
        };
    };
    const auto tenders = [&](std::vector<PosPaymentLine> list) {
        Json json = Json::array();
        for (const auto& t : list) json.push_back(t.toJson());
        return with("payments", json);
    };

    struct Case {
        const char* what;
        std::function<Json(Json)> change;  // of the terminal's paid sale of two wraps for 23
        QString error;                     // the start of the reason
    };
    const std::vector<Case> cases{
        {"quantity -1000 with no sale behind it",
         [&](Json j) { return withLine(j, line(kWrap, "Falafel wrap", -1000, 10), -11500); },
         "line 1 (Falafel wrap): returns goods without the sale they were sold in"},
        {"a negative price", [&](Json j) { return withLine(j, line(kWrap, "Falafel wrap", 2, -10), -23); },
         "line 1 (Falafel wrap): unit price -10 is below 0"},
        {"50 units for 0.01",
         [&](Json j) {
             // Both subtotals and the tender say 0.01, so the payload agrees with itself. It is
             // caught because the till works the line out again: 50 × 10 = 500.00, and 575.00 with
             // tax.
             PosOrderLine cheap = line(kWrap, "Falafel wrap", 50, 10);
             cheap.priceSubtotal = cheap.priceSubtotalIncl = 0.01;
             return withLine(j, cheap, 0.01);
         },
         "line 1 (Falafel wrap): subtotal 0.01 (0.01 with tax) is not what 50 × 10 with its discount and tax make "
         "(500.00, 575.00 with tax)"},
        {"no quantity", [&](Json j) { return withLine(j, line(kWrap, "Falafel wrap", 0, 10), 0); },
         "line 1 (Falafel wrap): quantity 0 is not a number other than 0"},
        {"a discount beyond the line",
         [&](Json j) {
             // The subtotals stay as they were, so they no longer fit the discount either; the
             // expected reason shows that the discount is judged first.
             j["lines"][0]["discount"] = 150;
             return j;
         },
         "line 1 (Falafel wrap): discount 150 is not within the line"},
        {"no tender", tenders({}), "Payment method is required"},
        {"a 10^9 cash tender on a sale of 23", tenders({tender("Cash", 1e9)}),
         "tender 1 (Cash): Amount exceeds remaining balance of 23.00"},
        {"tenders short of the total", tenders({tender("Cash", 20)}),
         "Insufficient amount: the tenders add up to 20.00 of the 23.00 due"},
        {"a tender named Bitcoin", tenders({tender("Bitcoin", 23)}),
         "tender 1 (Bitcoin): not a payment method this till takes"},
        {"one method twice", tenders({tender("Cash", 20), tender("cash", 3)}),
         "tender 2 (cash): This payment method is already used"},
        {"the customer's account without a customer", tenders({tender("Customer Account", 23)}),
         "tender 1 (Customer Account): Customer Account payment method requires a customer selection"},
        {"a customer that does not exist", with("partner_id", 404), "customer 404 does not exist"},
        {"a refund of a line that does not exist",
         [&](Json j) {
             PosOrderLine refund = refundOf(1);
             refund.refundedOrderLineId = 999;
             return withLine(j, refund, -11.5);
         },
         "line 1 (Falafel wrap): returns line 999, which no completed sale " + sold.name + " holds"},
        {"a refund at a higher price than sold",
         [&](Json j) {
             PosOrderLine refund = refundOf(1);
             refund.priceUnit = 100;
             // Works out subtotals that fit the raised price, -100 and -115 with tax. The line is
             // then sound by itself, and what fails is its comparison with the line that was sold.
             const auto amounts = LineTax::forLine(false, 100, -1, 15);
             refund.priceSubtotal = amounts.excl;
             refund.priceSubtotalIncl = amounts.incl;
             return withLine(j, refund, -115);
         },
         "line 1 (Falafel wrap): is not returned as line " + QString::number(*soldLine.id) + " was sold"},
        {"a refund of more than was sold", [&](Json j) { return withLine(j, refundOf(3), -34.5); },
         "Cannot refund more than remaining quantity of Falafel wrap (2.000)"},
        {"a name already used", with("name", sold.name), "order name " + sold.name + " is already used"},
    };
    for (const Case& c : cases) {
        const Json failed = refused(c.what, c.change(terminalSale()), c.error.toStdString());
        // No draft may be left behind by a refusal, so the record names no order; a missing key
        // and a null both pass.
        EXPECT_TRUE(failed.value("order_id", Json(nullptr)).is_null()) << c.what;
    }

    // What the refund screen makes of the sale is taken, up to what remains of it.
    const long long refund = queue("op-refund", withLine(terminalSale(), refundOf(1), -11.5));
    // Needs a name of its own, as T1-0001 is taken by the refund queued before it. That refund
    // returns one of the two wraps, so this one asks for 2 where 1.000 remains. In the cases above
    // the remainder was still 2.000, because refused refunds use up nothing.
    const long long more =
        queue("op-refund-again", withLine(with("name", "T1-0002")(terminalSale()), refundOf(2), -23));
    EXPECT_EQ(inbox.drainOnce(), 1);
    EXPECT_EQ(record(refund)["status"], "processed");
    const auto refunded = orders.getOrderById(record(refund)["order_id"].get<long long>());
    ASSERT_TRUE(refunded);
    EXPECT_EQ(refunded->state, "paid");
    EXPECT_DOUBLE_EQ(refunded->amountTotal, -11.5);
    EXPECT_EQ(movesOf(*refunded->id).size(), 1u);
    EXPECT_EQ(record(more)["status"], "failed");
    EXPECT_EQ(record(more)["error"], "Cannot refund more than remaining quantity of Falafel wrap (1.000)");
}

// Shows the one outcome where a failed record still names an order: the draft is stored first, and
// the completion that follows fails.
TEST_F(InboxTest, ASubmissionAfterAFailedCompletionCompletesTheDraftItLeft)
{
    // Makes the completion fail at its payment, while the draft itself can still be stored.
    failWrites("payments");
    const long long first = queue("op-1", terminalSale());
    // Counted as 1 although the record ends failed, because the order was stored as a draft.
    EXPECT_EQ(inbox.drainOnce(), 1);
    const Json failed = record(first);
    EXPECT_EQ(failed["status"], "failed");
    EXPECT_TRUE(
        QString::fromStdString(failed["error"].get<std::string>()).startsWith("stored as a draft, not completed"));
    ASSERT_TRUE(failed["order_id"].is_number_integer());
    const long long draft = failed["order_id"].get<long long>();
    EXPECT_EQ(orders.getOrderById(draft)->state, "draft");
    healWrites("payments");

    // The terminal sends the order again under a new op id.
    const long long retry = queue("op-2", terminalSale());
    EXPECT_EQ(inbox.drainOnce(), 1);
    EXPECT_EQ(record(retry)["status"], "processed");
    EXPECT_EQ(record(retry)["order_id"], draft);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 1u);
    EXPECT_EQ(orders.getOrderById(draft)->state, "paid");
    // One move, not two: the failed completion left no stock move behind for the retry to add to.
    EXPECT_EQ(movesOf(draft).size(), 1u);
    EXPECT_EQ(paymentsOf(draft).size(), 1u);

    // Once it is a sale, the same order again is refused.
    const long long third = queue("op-3", terminalSale());
    // The name that led op-2 to the draft now belongs to a paid order, so the same payload is
    // refused where it was taken before.
    EXPECT_EQ(inbox.drainOnce(), 0);
    EXPECT_EQ(record(third)["error"], "order name T1-0001 is already used");
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 1u);
}

TEST_F(InboxTest, ARecordLeftQueuedWithItsOrderGoesOnWithThatOrder)
{
    // What a pass stopped between its units leaves: the draft stored and
    // named by the record, the record still queued; and the same once the
    // sale was completed but before the record was marked.
    const long long stopped = queue("op-1", terminalSale());
    Json sale = terminalSale();
    sale["name"] = "T1-0002";
    const long long completedOnly = queue("op-2", sale);
    // Builds by hand the state an interrupted pass leaves. It uses the device's terminalId and a
    // total worked out from the lines, since the payload itself says 999, and then writes order_id
    // into the record without touching its status.
    const auto leftBehind = [&](long long recordId, const Json& payload, bool complete) {
        PosOrder draft = PosOrder::fromJson(payload);
        draft.state = QStringLiteral("draft");
        draft.terminalId = QStringLiteral("0b1e9f4c-0000-4000-8000-000000000001");
        draft.amountTotal = PosOrderService::calculateOrderTotals(draft.lines).total;
        const long long id = orders.createOrder(draft);
        if (complete) orders.updateOrder(id, paid(*orders.getOrderById(id), {tender("Cash", 23)}));
        store.mergeRecord(LocalServer::kInbox, recordId, Json{{"order_id", id}});
        return id;
    };
    const long long draftId = leftBehind(stopped, terminalSale(), false);
    const long long saleId = leftBehind(completedOnly, sale, true);

    // Both records count, also the one whose sale was already complete and which just had to be
    // marked.
    EXPECT_EQ(inbox.drainOnce(), 2);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 2u);
    for (const auto& [recordId, orderId] : {std::pair{stopped, draftId}, std::pair{completedOnly, saleId}}) {
        EXPECT_EQ(record(recordId)["status"], "processed");
        EXPECT_EQ(record(recordId)["order_id"], orderId);
        EXPECT_EQ(orders.getOrderById(orderId)->state, "paid");
        // For the sale completed beforehand, a second move or payment here would mean that the
        // pass had completed it again.
        EXPECT_EQ(movesOf(orderId).size(), 1u);
        EXPECT_EQ(paymentsOf(orderId).size(), 1u);
    }
}
