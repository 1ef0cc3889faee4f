/*
 * Checks how StoreServerService turns a branch server's answers, good or bad, into health maps,
 * lists of rows and one line of text for the user. The fixture's tests talk to a scripted HTTP
 * server: they set its answer before a call and read the paths and tokens it noted afterwards.
 * Address and token come from the graph's settings, which the service keeps after first use, so
 * the order of writing settings, calling and resetting matters. The last test uses a real branch
 * server in the same process and pairs, revokes and stops it along the way.
 */
#include "core/branch_server/store_server_service.h"
#include "core/branch_server/branch_server_services.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The terminal's settings over a temporary folder, and a branch server of
// this test's own that answers each GET as the case says and keeps the
// token header it saw.
struct StoreServerFixture : ::testing::Test {
    TestGraph<SettingsServices> graph;
    LocalHttpServer remote;
    // Guards the answer, the flags and the two logs between the test and the handler, which runs
    // on the server's threads.
    std::mutex mutex;
    std::condition_variable released;
    // Ends the waits that stall begins; set once, in TearDown.
    bool releasing = false;
    int status = 200;
    std::string body = R"({"status":"ok","branch_id":"BR-3"})";
    bool stall = false;
    std::vector<std::string> paths;
    std::vector<std::string> tokens;  // "-" where the header was missing

    void SetUp() override
    {
        remote.http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            paths.push_back(req.path);
            tokens.push_back(req.has_header("X-Device-Token") ? req.get_header_value("X-Device-Token") : "-");
            // The request is noted before this wait and the answer is read after it. Waiting gives
            // up the mutex, so answer() and other requests can go on meanwhile, and the 5 s bound
            // it even if nobody releases it.
            if (stall) released.wait_for(lock, std::chrono::seconds(5), [this] { return releasing; });
            res.status = status;
            res.set_content(body, "application/json");
        });
        remote.start();
    }
    void TearDown() override
    {
        {
            // Set under the mutex, so that a handler between testing the flag and falling asleep
            // cannot miss the notification. It comes before stop(), so that no handler is left
            // stalling while the server shuts down.
            std::lock_guard lock(mutex);
            releasing = true;
        }
        released.notify_all();
        remote.stop();
    }
    void answer(int code, std::string text)
    {
        std::lock_guard lock(mutex);
        status = code;
        body = std::move(text);
    }
    StoreServerService client(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        StoreServerService::Options options;
        options.healthTimeout = timeout;
        options.listTimeout = timeout;
        return StoreServerService(graph.settings, options);
    }
};

}  // namespace

TEST_F(StoreServerFixture, HealthAnswersBecomeAMapThatNeverFails)
{
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string expectedStatus;
        QString messageStart;
    };
    // A status other than 200 is named in the message. JSON of the wrong shape and text that is no
    // JSON count as failed connections, although HTTP itself delivered a 200.
    const std::vector<Case> cases{
        {"the health object", 200, R"({"status":"ok","branch_id":"BR-3"})", "ok", {}},
        {"not found", 404, "Route not found", "error", QStringLiteral("Server returned 404")},
        {"a list", 200, "[1,2]", "error", QStringLiteral("Connection failed: ")},
        {"no JSON", 200, "<html>", "error", QStringLiteral("Connection failed: ")},
    };
    graph.settings.setStoreServerUrl(remote.baseUrl() + QStringLiteral("/"));
    StoreServerService service = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.status, c.body);
        const Json health = service.checkHealth();
        EXPECT_EQ(health.value("status", std::string()), c.expectedStatus);
        if (!c.messageStart.isEmpty()) {
            EXPECT_TRUE(QString::fromStdString(health.value("message", std::string())).startsWith(c.messageStart))
                << health.dump();
        }
    }
    // A trailing slash of the setting is not doubled; the health check carries no token.
    EXPECT_EQ(paths.back(), "/api/v1/health");
    EXPECT_EQ(tokens.back(), "-");
}

TEST_F(StoreServerFixture, AServerThatDoesNotAnswerInTimeIsAConnectionFailure)
{
    graph.settings.setStoreServerUrl(remote.baseUrl());
    {
        std::lock_guard lock(mutex);
        stall = true;
    }
    // 300 ms against the handler's 5 s: the client gives up long before an answer comes, so both
    // calls below end by their timeout.
    StoreServerService service = client(std::chrono::milliseconds(300));
    const Json health = service.checkHealth();
    EXPECT_EQ(health.value("status", std::string()), "error");
    EXPECT_TRUE(QString::fromStdString(health.value("message", std::string())).startsWith("Connection failed: "));
    const StoreServerService::ListAnswer list = service.fetchList(QStringLiteral("products"));
    // Status 0 means that no HTTP answer came, which keeps this apart from a refusal such as 401,
    // where the status is handed on and only the rows are empty.
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(list.failure.isEmpty());
}

TEST_F(StoreServerFixture, ListReadsGiveTheRowsOfATableAnswerOrAList)
{
    struct Case {
        const char* what;
        int status;
        std::string body;
        Json items;
    };
    // Rows are taken from the data key or from a list at the top. Other bodies give an empty list
    // with the status unchanged, so 200 without rows can also mean a body of the wrong shape.
    const std::vector<Case> cases{
        {"a table answer", 200, R"({"data":[{"id":1},{"id":2}],"count":2})", Json::parse(R"([{"id":1},{"id":2}])")},
        {"a list", 200, R"([{"id":5}])", Json::parse(R"([{"id":5}])")},
        {"data not a list", 200, R"({"data":{"id":1}})", Json::array()},
        {"refused", 401, R"({"error":"missing X-Device-Token"})", Json::array()},
        {"server error", 500, "Internal Server Error", Json::array()},
    };
    graph.settings.setStoreServerUrl(remote.baseUrl());
    graph.settings.setStoreServerDeviceToken(QStringLiteral("token-one"));
    StoreServerService service = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.status, c.body);
        const StoreServerService::ListAnswer list = service.fetchList(QStringLiteral("products"));
        EXPECT_EQ(list.status, c.status);
        EXPECT_EQ(list.items, c.items);
        EXPECT_EQ(paths.back(), "/api/v1/products");
        EXPECT_EQ(tokens.back(), "token-one");
    }
}

TEST_F(StoreServerFixture, KeepsAddressAndTokenUntilResetAndAnEmptyAddressIsTheDefault)
{
    // A second server at the address the settings name later.
    LocalHttpServer later;
    // The branch_id tells the two servers apart: LATER comes from this one, BR-3 from the
    // fixture's.
    later.http().Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok","branch_id":"LATER"})", "application/json");
    });
    later.start();

    StoreServerService::Options options;
    options.defaultBaseUrl = remote.baseUrl();
    StoreServerService service(graph.settings, options);
    EXPECT_EQ(service.baseUrl(), remote.baseUrl());  // nothing stored: the default
    (void)service.fetchList(QStringLiteral("products"));
    EXPECT_EQ(tokens.back(), "-");  // no token stored, no header

    // Both settings change after the service has read them. If it read them afresh for each call,
    // the next health check would already answer LATER.
    graph.settings.setStoreServerUrl(later.baseUrl());
    graph.settings.setStoreServerDeviceToken(QStringLiteral("token-two"));
    EXPECT_EQ(service.checkHealth().value("branch_id", std::string()), "BR-3");  // still the kept address
    (void)service.fetchList(QStringLiteral("products"));
    EXPECT_EQ(tokens.back(), "-");
    service.resetCache();
    EXPECT_EQ(service.checkHealth().value("branch_id", std::string()), "LATER");

    // "Save & Test" with blanks stores an empty address and tests the default one.
    answer(200, R"({"status":"ok","branch_id":"BR-3"})");
    // saveAndTest() makes two requests, the health check and the product list, hence the rise by
    // two. Both get the same body, which has no data key, so the list is empty and the text says 0
    // products.
    const std::size_t before = paths.size();
    // The service still holds the second server's address here, so reaching the first one shows
    // that saving also drops the kept values.
    EXPECT_EQ(service.saveAndTest(QStringLiteral("   "), QStringLiteral(" token-two ")),
              "Connected — branch BR-3, 0 products visible");
    // The fallback text tells an empty address that was stored from no stored address at all.
    EXPECT_EQ(graph.settings.getStoreServerUrl().value_or(QStringLiteral("unset")), QString());
    EXPECT_EQ(graph.settings.getStoreServerDeviceToken().value_or(QString()), "token-two");
    ASSERT_EQ(paths.size(), before + 2);
    EXPECT_EQ(tokens.back(), "token-two");
}

TEST(StoreServerService, TestsTheConnectionToARealBranchServer)
{
    TestGraph<BranchServerServices> graph;
    graph.store.initialize();
    graph.store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Cake"}},
                                        Json{{"id", 3}, {"name", "Juice"}}});
    graph.branchServerHost.start({graph.store.dataDirectoryPath(), 0, QStringLiteral("BR-9"), QStringLiteral("dev")});
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(graph.branchServerHost.port());
    const ApiClientService::Pairing pairing = ApiClientService(graph.store).pairDevice(QStringLiteral("Tablet 1"));

    // Starts before the token is first used, so the check at the end covers the accepted, the
    // rejected and the failed attempts.
    LogCapture logs;
    StoreServerService& client = graph.storeServer;
    EXPECT_EQ(client.saveAndTest(QStringLiteral(" ") + url + QStringLiteral(" "), pairing.token),
              "Connected — branch BR-9, 3 products visible");
    // The health check needs no token, so a bad one only shows in the list request that follows. A
    // missing token and a revoked one give the same text.
    EXPECT_EQ(client.saveAndTest(url, QString()), "Failed: token rejected");
    ApiClientService(graph.store).revokeDevice(pairing.id);
    EXPECT_EQ(client.saveAndTest(url, pairing.token), "Failed: token rejected");
    graph.branchServerHost.stop();
    // The token is still revoked, but with nothing listening the connection fails before any token
    // can be judged.
    EXPECT_TRUE(client.saveAndTest(url, pairing.token).startsWith("Failed: Connection failed: "));
    EXPECT_TRUE(client.saveAndTest(QStringLiteral("ftp://till"), pairing.token)
                    .startsWith("Failed: Connection failed: Invalid address"));
    for (const QString& line : logs.lines()) EXPECT_FALSE(line.contains(pairing.token)) << line.toStdString();
}
