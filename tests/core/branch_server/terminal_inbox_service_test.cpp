#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/local_server.h"
#include "core/checkout/completion_fixture.h"
#include "core/data/branch_context.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

class InboxTest : public CompletionFixtureOf<BranchServerServices> {
protected:
    TerminalInboxService& inbox = graph.terminalInbox;

    void SetUp() override
    {
        CompletionFixtureOf<BranchServerServices>::SetUp();
        store.writeTable("pos_sessions",
                         {Json{{"id", 1}, {"state", "opened"}, {"terminal_id", BranchContext::instance().terminalId()}},
                          Json{{"id", 2}, {"state", "closed"}, {"terminal_id", BranchContext::instance().terminalId()}},
                          Json{{"id", 3}, {"state", "opened"}, {"terminal_id", "another-till"}}});
    }

    // A terminal's paid sale of two wraps, with figures and ids of its own.
    Json terminalSale()
    {
        PosOrder o = paid(PosOrder{}, {tender("Cash", 23)});
        o.name = QStringLiteral("T1-0001");
        o.sessionId = 1;
        o.dateOrder = now;
        o.lines = {line(kWrap, "Falafel wrap", 2, 10)};
        Json json = o.toJson();
        json["amount_total"] = 999;
        json["odoo_id"] = 77;
        json["branch_id"] = "OTHER";
        json["synced"] = true;
        return json;
    }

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

    Json record(long long id) { return store.findRecord(LocalServer::kInbox, id).value(); }
};

}  // namespace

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
    EXPECT_EQ(order->branchId, BranchContext::instance().branchId());
    EXPECT_EQ(order->terminalId, "0b1e9f4c-0000-4000-8000-000000000001");
    EXPECT_FALSE(order->odooId);
    EXPECT_FALSE(order->synced);
    EXPECT_EQ(movesOf(*order->id).size(), 1u);
    EXPECT_EQ(paymentsOf(*order->id).size(), 1u);

    // Nothing is queued any more.
    EXPECT_EQ(inbox.drainOnce(), 0);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 1u);
}

TEST_F(InboxTest, AnOrderThisTillCannotTakeFailsWithItsReason)
{
    struct Case {
        const char* what;
        std::function<Json(Json)> change;  // of the terminal's sale; a text payload stays as it is
        const char* error;                 // the start of the reason
    };
    const std::vector<Case> cases{
        {"not json", [](Json) { return Json("{not json"); }, "[json.exception"},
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
    for (const Case& c : cases) {
        const long long id = queue(std::string("op-") + c.what, c.change(terminalSale()));
        const auto before = counts();
        EXPECT_EQ(inbox.drainOnce(), 0) << c.what;
        const Json failed = record(id);
        EXPECT_EQ(failed["status"], "failed") << c.what;
        EXPECT_TRUE(failed["processed_at"].is_string()) << c.what;
        EXPECT_FALSE(failed["error"].get<std::string>().empty()) << c.what;
        EXPECT_EQ(failed["error"].get<std::string>().rfind(c.error, 0), 0u) << c.what << ": " << failed["error"];
        EXPECT_EQ(counts(), before) << c.what;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Terminal order op-a closed shift failed: session 2")));
}

TEST_F(InboxTest, TwoRecordsMakeTwoOrdersAndADraftStaysADraft)
{
    Json draft = terminalSale();
    draft["state"] = "draft";
    draft["payments"] = Json::array();
    queue("op-a", draft);
    queue("op-b", draft);
    EXPECT_EQ(inbox.drainOnce(), 2);
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), 2u);
    for (const PosOrder& o : orders.getOrdersBySession(1)) EXPECT_EQ(o.state, "draft");
}

TEST_F(InboxTest, AnInboxThatGoesWaitsForItsPassWhichStopsAfterTheRecordInHand)
{
    Json draft = terminalSale();
    draft["state"] = "draft";
    draft["payments"] = Json::array();
    std::vector<long long> ids;
    for (int n = 0; n < 30; ++n) ids.push_back(queue("op-" + std::to_string(n), draft));

    auto leaving = std::make_unique<TerminalInboxService>(store, orders, graph.outbox);
    std::thread pass([&leaving] { leaving->drainOnce(); });
    // Until the pass has begun (or already stored the first record).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!leaving->passRunning() && record(ids.front())["status"] == "queued" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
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
    EXPECT_EQ(store.countRecords(PosOrderService::kTable), processed);
}
