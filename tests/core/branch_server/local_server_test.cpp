/*
 * Sends real HTTP requests to a served branch and checks the status, the body and what ends up in
 * the store. The first test walks a table of requests in order against one server, the second
 * races equal submissions of one order, and the third crowds a server that has a single worker and
 * a short queue. Devices are paired through the store the server works on, so their tokens count
 * while it is already serving.
 */
#include "core/branch_server/served_branch.h"

#include <gtest/gtest.h>
#include <thread>

TEST(LocalServer, AnswersEachRequestAsTheApiSays)
{
    ServedBranch branch;
    const QString token = branch.clients.pairDevice(QStringLiteral("Kiosk")).token;
    const QString revoked = branch.clients.pairDevice(QStringLiteral("Old")).token;
    // Ids follow the order of pairing: the kiosk is device 1, so 2 revokes the one called Old and
    // leaves the first token valid. The last_seen_at check at the end relies on the same
    // numbering.
    branch.clients.revokeDevice(2);
    // A table's name in the API can differ from its name in the store: this one is served as
    // sessions, and asking for pos_sessions is answered 404 below.
    branch.graph.store.writeTable("pos_sessions", {Json{{"id", 1}, {"state", "opened"}}});
    branch.graph.store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Cake"}}});

    struct Case {
        const char* what;
        const char* method;
        std::string path;
        // Without a value no header is sent, while a null QString sends the header with nothing in
        // it; the cases expect the same 401 for both.
        std::optional<QString> token;
        std::string body;
        int status;
        // Compared over its own length only. An empty string therefore accepts whatever body comes
        // back, as in the 413 case, and the health answer leaves off its closing brace so that
        // more fields may follow.
        std::string answer;  // the body, or the start of it
    };
    const std::string orders = "/api/v1/sync/orders";
    // The order of the op-1 rows matters. The submission without an order must be refused without
    // using up the id, the next is queued with 202, the repeat gets 200 and the duplicate mark,
    // and the status read then finds the record. Swapping the two full submissions would store
    // name B and break the check of the payload after the loop.
    const std::vector<Case> cases{
        {"health without a token", "GET", "/api/v1/health", std::nullopt, "", 200,
         R"({"status":"ok","app":"tesk-branch-server","api":"v1","branch_id":"BR-7","version":"dev")"},
        {"health posted", "POST", "/api/v1/health", std::nullopt, "{}", 404, "Route not found"},
        {"no token", "GET", "/api/v1/products", std::nullopt, "", 401, R"({"error":"missing X-Device-Token"})"},
        {"no token, unknown path", "GET", "/nowhere", std::nullopt, "", 401, R"({"error":"missing X-Device-Token"})"},
        {"empty token", "GET", "/api/v1/products", QString(), "", 401, R"({"error":"missing X-Device-Token"})"},
        {"wrong token", "GET", "/api/v1/products", QString(64, QLatin1Char('0')), "", 401,
         R"({"error":"unknown or revoked device token"})"},
        {"revoked token", "GET", "/api/v1/products", revoked, "", 401,
         R"({"error":"unknown or revoked device token"})"},
        {"a served table", "GET", "/api/v1/products", token, "", 200,
         R"({"data":[{"id":1,"name":"Tea"},{"id":2,"name":"Cake"}],"count":2})"},
        {"sessions", "GET", "/api/v1/sessions", token, "", 200, R"({"data":[{"id":1,"state":"opened"}],"count":1})"},
        {"the table itself", "GET", "/api/v1/pos_sessions", token, "", 404,
         R"({"error":"unknown resource \"pos_sessions\""})"},
        {"the devices", "GET", "/api/v1/api_clients", token, "", 404,
         R"({"error":"unknown resource \"api_clients\""})"},
        {"one segment", "GET", "/api/v1/sync", token, "", 404, R"({"error":"unknown resource \"sync\""})"},
        {"unknown route", "GET", "/api/v2/products", token, "", 404, "Route not found"},
        {"a list", "POST", orders, token, "[1]", 400, R"({"error":"body must be a JSON object"})"},
        {"not json", "POST", orders, token, "{", 400, R"({"error":"body must be a JSON object"})"},
        {"numeric op id", "POST", orders, token, R"({"client_op_id":5,"order":{}})", 400,
         R"({"error":"client_op_id is required"})"},
        {"empty object", "POST", orders, token, "{}", 400, R"({"error":"client_op_id is required"})"},
        {"no order", "POST", orders, token, R"({"client_op_id":"op-1"})", 400,
         R"({"error":"order object is required"})"},
        {"queued", "POST", orders, token, R"({"client_op_id":"op-1","order":{"name":"A"}})", 202,
         R"({"client_op_id":"op-1","status":"queued","order_id":null,"error":null})"},
        {"again", "POST", orders, token, R"({"client_op_id":"op-1","order":{"name":"B"}})", 200,
         R"({"client_op_id":"op-1","status":"queued","order_id":null,"error":null,"duplicate":true})"},
        {"status", "GET", orders + "/op-1", token, "", 200,
         R"({"client_op_id":"op-1","status":"queued","order_id":null,"error":null})"},
        {"unknown op id", "GET", orders + "/op-9", token, "", 404, R"({"error":"unknown client_op_id"})"},
        {"too big", "POST", orders, token, std::string(300 * 1024, ' '), 413, ""},
    };
    for (const Case& c : cases) {
        // A new client for each case, so that none runs on a connection an earlier answer, such as
        // the 413, may have ended.
        httplib::Client client = branch.client();
        httplib::Headers headers;
        if (c.token) headers.emplace("X-Device-Token", c.token->toStdString());
        const httplib::Result result = std::string(c.method) == "GET"
                                           ? client.Get(c.path, headers)
                                           : client.Post(c.path, headers, c.body, "application/json");
        // A result without a response means that the exchange itself failed, so this has to stop
        // the test before the lines below reach into it.
        ASSERT_TRUE(result) << c.what << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status) << c.what;
        EXPECT_EQ(result->body.substr(0, c.answer.size()), c.answer) << c.what << ": " << result->body;
    }
    // The first order stays as submitted; last-seen was written for the device.
    const auto inbox = branch.graph.store.findRecords(LocalServer::kInbox, "client_op_id", "op-1");
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]["payload"], R"({"name":"A"})");
    EXPECT_EQ(inbox[0]["device_name"], "Kiosk");
    EXPECT_TRUE((*branch.graph.store.findRecord(ApiClientService::kTable, 1))["last_seen_at"].is_string());
}

TEST(LocalServer, AnOpIdBelongsToItsDeviceAndRacingSubmissionsMakeOneRecord)
{
    ServedBranch branch;
    const std::string first = branch.clients.pairDevice(QStringLiteral("A")).token.toStdString();
    const std::string second = branch.clients.pairDevice(QStringLiteral("B")).token.toStdString();
    const std::string body = R"({"client_op_id":"op-7","order":{"name":"X"}})";

    // Each thread writes only its own element and the vector is not resized while they run, so no
    // lock is needed; the joins come before the counts.
    std::vector<int> statuses(6, 0);
    std::vector<std::thread> racers;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        racers.emplace_back([&, i] {
            httplib::Client client = branch.client();
            const auto r = client.Post("/api/v1/sync/orders", {{"X-Device-Token", first}}, body, "application/json");
            statuses[i] = r ? r->status : -1;
        });
    }
    for (auto& racer : racers) racer.join();
    // Six equal posts must split into one 202 and five 200. A second 202 would mean that looking
    // for the id and storing the record can be torn apart by another request.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 202), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 5);
    EXPECT_EQ(branch.graph.store.findRecords(LocalServer::kInbox, "client_op_id", "op-7").size(), 1u);

    httplib::Client client = branch.client();
    // The other device sends the same id and body. Its submission is a conflict rather than a
    // duplicate, and its status read gets the same 404 as an id nobody has used.
    const auto other = client.Post("/api/v1/sync/orders", {{"X-Device-Token", second}}, body, "application/json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 409);
    const auto status = client.Get("/api/v1/sync/orders/op-7", {{"X-Device-Token", second}});
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 404);
}

TEST(LocalServer, ATakenPortIsReportedAndAFloodIsTurnedAwayQuickly)
{
    ServedBranch branch(LocalServer::Limits{1, 2});
    TestGraph<DataServices> other;
    // Built over another graph, so the port is what the two servers compete for. create() does not
    // touch the port yet; the clash shows in bind().
    auto clash =
        LocalServer::create(other.store, {other.store.dataDirectoryPath(), branch.server->boundPort(), {}, {}}, {});
    EXPECT_THROW(clash->bind(), PosError);

    // More connections at once than the one worker and its queue take: the
    // rest are answered 503 at once, and the server answers again after.
    // Half of them carry a paired device's token.
    const std::string token = branch.clients.pairDevice(QStringLiteral("Kiosk")).token.toStdString();
    std::vector<int> statuses(24, 0);
    std::vector<std::thread> flood;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        flood.emplace_back([&, i] {
            httplib::Client client = branch.client();
            // Odd threads present the paired token and even ones an unknown one, so the index
            // alone tells which answer a request should get if it is not turned away.
            const auto r = client.Get("/api/v1/products", {{"X-Device-Token", i % 2 ? token : "nobody"}});
            statuses[i] = r ? r->status : -1;
        });
    }
    for (auto& t : flood) t.join();
    // Timing decides which requests find room, so 503 is allowed for any index. Otherwise i = 3
    // must give 200 and i = 4 must give 401; a dropped connection was noted as -1 and fails here.
    for (std::size_t i = 0; i < statuses.size(); ++i)
        EXPECT_TRUE(statuses[i] == (i % 2 ? 200 : 401) || statuses[i] == 503) << i << ": " << statuses[i];

    httplib::Client client = branch.client();
    // The flood's threads are joined by now, so a slow answer would mean that their connections
    // still hold the worker.
    const auto started = std::chrono::steady_clock::now();
    const auto health = client.Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}
