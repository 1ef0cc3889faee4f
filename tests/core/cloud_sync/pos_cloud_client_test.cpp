/*
 * Drives PosCloudClient against a cloud double: how statuses become results or exceptions, what
 * the requests look like on the wire, and which answers and addresses are refused. A refused token
 * ends in PosCloudAuthException, another refusal by the service in PosCloudException with its
 * status, error and message, and an unreadable answer, a forbidden address or a time-out in
 * PosError. The status table turns each outcome into a short text, so that one loop can check it.
 * A last test covers the text DeviceAgent makes of the OS version.
 */
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/device_agent.h"
#include "core/cloud_sync/pos_cloud_auth_exception.h"
#include "core/cloud_sync/pos_cloud_exception.h"
#include "core/common/pos_error.h"
#include "support/cloud_double.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// One row of the status table: the double answers path with status and body, call makes the
// request, and expected is the text outcomeOf must give. The rows are filled by position, so a new
// field in the middle shifts the values after it.
struct ClientCase {
    const char* name;
    std::string path;  // the endpoint answered
    int status;
    std::string body;
    // The token is handed in when the case runs because each case starts a double of its own. The
    // enrolment calls ignore it, as they are made before there is one.
    std::function<void(const PosCloudClient&, const std::string& token)> call;
    // The refusal expected: "auth", "none" (no result), "ok", or "<status> <error> <message or null>".
    std::string expected;
};

// Puts the end of a call into words, so a refusal with status 400, error invalid_code and message
// "Unknown code" gives "400 invalid_code Unknown code", and a missing message gives "null". Other
// exceptions are not caught here: a PosError, or the runtime_error a case throws over a wrong
// result, passes through and fails the test.
std::string outcomeOf(const ClientCase& c, const PosCloudClient& client, const std::string& token)
{
    try {
        c.call(client, token);
        return "ok";
    } catch (const PosCloudAuthException&) {
        return "auth";
    } catch (const PosCloudException& e) {
        return std::to_string(e.statusCode()) + " " + e.error().toStdString() + " " +
               e.serverMessage().value_or(QStringLiteral("null")).toStdString();
    }
}

QString tokenOf(const std::string& t) { return QString::fromStdString(t); }

}  // namespace

TEST(PosCloudClient, EveryStatusMapsToItsOneResult)
{
    // For calls made with the machine token, 401 and 403 mean that the token was refused.
    // Enrolment and cashier login are the exceptions: enrolment has no token yet, and a 401 at
    // login concerns the cashier's own credentials. The body's error is not used everywhere
    // either: events with 429 report rate_limited, while login with 403 and a status query with
    // 500 ignore the body and report http_403 and http_500.
    const std::vector<ClientCase> cases = {
        {"enrolment refused with error and message", "/pos/enroll", 400,
         R"({"error":"invalid_code","message":"Unknown code"})",
         [](const PosCloudClient& c, const std::string&) { c.enroll("1.0", "X", "till"); },
         "400 invalid_code Unknown code"},
        {"enrolment refused with an empty body", "/pos/enroll", 500, "",
         [](const PosCloudClient& c, const std::string&) { c.enroll("1.0", "X", "till"); }, "500 enroll_failed null"},
        {"enrolment 401 is no token refusal", "/pos/enroll", 401, "",
         [](const PosCloudClient& c, const std::string&) { c.enroll("1.0", "X", "till"); }, "401 enroll_failed null"},
        {"cashier login 401, empty body", "/pos/cashier/login", 401, "",
         [](const PosCloudClient& c, const std::string& t) { c.cashierLogin("a@b", tokenOf(t), "x"); },
         "401 invalid_credentials null"},
        {"cashier login 401 with the body's error", "/pos/cashier/login", 401, R"({"error":"locked","message":"m"})",
         [](const PosCloudClient& c, const std::string& t) { c.cashierLogin("a@b", tokenOf(t), "x"); }, "401 locked m"},
        {"cashier login 403 is ordinary", "/pos/cashier/login", 403, R"({"error":"ignored"})",
         [](const PosCloudClient& c, const std::string& t) { c.cashierLogin("a@b", tokenOf(t), "x"); },
         "403 http_403 null"},
        {"events 401", "/pos/sync/events", 401, "",
         [](const PosCloudClient& c, const std::string& t) { c.postSyncEvents(Json::array(), tokenOf(t)); }, "auth"},
        {"events 403", "/pos/sync/events", 403, "",
         [](const PosCloudClient& c, const std::string& t) { c.postSyncEvents(Json::array(), tokenOf(t)); }, "auth"},
        {"events 429 takes the body's error", "/pos/sync/events", 429, R"({"error":"rate_limited","message":"slow"})",
         [](const PosCloudClient& c, const std::string& t) { c.postSyncEvents(Json::array(), tokenOf(t)); },
         "429 rate_limited slow"},
        {"events 500 without a body", "/pos/sync/events", 500, "",
         [](const PosCloudClient& c, const std::string& t) { c.postSyncEvents(Json::array(), tokenOf(t)); },
         "500 http_500 null"},
        {"status 404 is no result", "/pos/sync/events/abc", 404, "",
         [](const PosCloudClient& c, const std::string& t) {
             // Here 404 is an answer, "no such operation", and comes back as an empty result,
             // while the heartbeat's 404 further down is an error. The throw makes an unexpected
             // result fail the test.
             if (c.getSyncEventStatus("abc", tokenOf(t))) throw std::runtime_error("a result");
         },
         "ok"},
        {"status 500", "/pos/sync/events/abc", 500, R"({"error":"ignored"})",
         [](const PosCloudClient& c, const std::string& t) { c.getSyncEventStatus("abc", tokenOf(t)); },
         "500 http_500 null"},
        {"heartbeat 404", "/pos/heartbeat", 404, "",
         [](const PosCloudClient& c, const std::string& t) { c.heartbeat({}, tokenOf(t)); }, "404 http_404 null"},
        {"heartbeat 403", "/pos/heartbeat", 403, "",
         [](const PosCloudClient& c, const std::string& t) { c.heartbeat({}, tokenOf(t)); }, "auth"},
        {"catalogue 200 with an empty body", "/pos/catalog/full", 200, "",
         [](const PosCloudClient& c, const std::string& t) {
             // An empty body with status 200 has to read as an empty object, neither as null nor
             // as a broken answer.
             if (c.getCatalogFull(std::nullopt, tokenOf(t)) != Json::object()) throw std::runtime_error("not {}");
         },
         "ok"},
        {"stock delta 401", "/pos/stock/delta", 401, "",
         [](const PosCloudClient& c, const std::string& t) { c.getStockDelta(tokenOf(t), 3); }, "auth"},
        {"receivables 502", "/pos/receivables", 502, "",
         [](const PosCloudClient& c, const std::string& t) { c.getReceivables(tokenOf(t), "t"); }, "502 http_502 null"},
        {"cash categories 403", "/pos/cash-categories", 403, "",
         [](const PosCloudClient& c, const std::string& t) { c.getCashCategories(tokenOf(t)); }, "auth"},
    };
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A double for each case, so that an answer set for one path cannot reach the next case.
        CloudDouble cloud;
        cloud.answer(c.path, c.status, c.body);
        const PosCloudClient client(cloud.apiUrl(), 2000ms);
        EXPECT_EQ(outcomeOf(c, client, cloud.token()), c.expected);
    }
}

TEST(PosCloudClient, SendsEachRequestAsTheServiceReadsIt)
{
    CloudDouble cloud;
    const PosCloudClient client(cloud.apiUrl(), 2000ms);
    const QString token = QString::fromStdString(cloud.token());

    // The first two calls differ in how they say "no cursor", by nullopt and by a null QString;
    // both must leave the parameter out.
    client.getCatalogFull(std::nullopt, token);
    client.getCatalogFull(QString(), token);
    // The space and the ampersand must arrive as %20 and %26. Left as it is, the ampersand would
    // end the cursor and start another parameter.
    client.getCatalogFull(QStringLiteral("page 2&x"), token);
    client.getCatalogDelta(token, 41);
    client.getStockFull(QStringLiteral("c1"), token);
    client.getStockDelta(token, 7);
    // A null terminal leaves the whole query away, not just the value; the call after it shows the
    // parameter when there is one.
    client.getReceivables(token, QString());
    client.getReceivables(token, QStringLiteral("term-1"));
    PosCloudClient::Heartbeat beat;
    beat.version = QStringLiteral("1.2.3");
    beat.lastAckedSeq = 5;
    beat.queueDepth = 2;
    beat.platform = QStringLiteral("linux");
    client.heartbeat(beat, token);
    const PosCloudEnrollResult enrolled =
        client.enroll(QStringLiteral("1.2.3"), QStringLiteral("ABC-123"), QStringLiteral("till-1"));

    const std::vector<CloudDouble::Request> sent = cloud.requests();
    // The checks below go by position, so the calls above must keep their order: 0 to 3 catalogue,
    // 4 and 5 stock, 6 and 7 receivables, 8 heartbeat, 9 enrolment.
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[0].query, "limit=1000&caps=pay_later");
    EXPECT_EQ(sent[1].query, "limit=1000&caps=pay_later");
    EXPECT_EQ(sent[2].query, "cursor=page%202%26x&limit=1000&caps=pay_later");
    EXPECT_EQ(sent[3].query, "since=41&caps=pay_later");
    EXPECT_EQ(sent[4].query, "cursor=c1&limit=1000");
    EXPECT_EQ(sent[5].query, "since=7");
    EXPECT_EQ(sent[6].path, "/pos/receivables");
    EXPECT_EQ(sent[6].query, "");
    EXPECT_EQ(sent[7].query, "terminal=term-1");
    // Compared as text, so the order of the fields and the kind of each value count too.
    // terminals_online was not set on beat and goes out as 0.
    EXPECT_EQ(sent[8].body,
              R"({"queue_depth":2,"terminals_online":0,"version":"1.2.3","last_acked_seq":5,"platform":"linux"})");
    EXPECT_EQ(sent[9].body, R"({"code":"ABC-123","server_info":{"version":"1.2.3","hostname":"till-1"}})");
    // Stops before the last request: enrolment is the call that fetches the token, so it is sent
    // without an Authorization header, as checked after the loop.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(sent[i].authorization, "Bearer " + cloud.token());
        EXPECT_EQ(sent[i].contentType, "application/json");
    }
    EXPECT_EQ(sent[9].authorization, "");
    EXPECT_EQ(enrolled.machineToken.toStdString(), cloud.token());
    EXPECT_EQ(enrolled.branchId, QStringLiteral("branch-7"));
    EXPECT_EQ(enrolled.branchName, QStringLiteral("Main Street"));
    EXPECT_EQ(enrolled.tenantCode, QStringLiteral("acme"));
}

TEST(PosCloudClient, RefusesAnswersItCannotTrust)
{
    // The last body is well-formed JSON of 600 arrays inside one another; it must end in the same
    // exception as the others.
    const std::vector<std::pair<const char*, std::string>> answers = {
        {"a list, not an object", "[1,2]"},
        {"not JSON", "<html>"},
        {"nested beyond the limit", std::string(600, '[') + std::string(600, ']')},
    };
    for (const auto& [name, body] : answers) {
        SCOPED_TRACE(name);
        CloudDouble cloud;
        // The status is 200, so the refusal can come from reading the body alone.
        cloud.answer("/pos/cash-categories", 200, body);
        const PosCloudClient client(cloud.apiUrl(), 2000ms);
        EXPECT_THROW(client.getCashCategories(QString::fromStdString(cloud.token())), PosError);
    }
    // An enrolment answer without its token, or with a version that is no number.
    for (const std::string body : {R"({"branch_id":"b"})", R"({"machine_token":7,"branch_id":"b"})",
                                   R"({"machine_token":"t","branch_id":"b","catalog_version":"1"})"}) {
        // Values are not converted to fit: the number 7 is not taken as a token, nor the text "1"
        // as a version.
        SCOPED_TRACE(body);
        CloudDouble cloud;
        cloud.answer("/pos/enroll", 200, body);
        const PosCloudClient client(cloud.apiUrl(), 2000ms);
        EXPECT_THROW(client.enroll("1", "c", "h"), PosError);
    }
}

TEST(PosCloudClient, TheTokenTravelsOnlyOverTlsOrToThisComputer)
{
    CloudDouble cloud;
    // Two plain http addresses on other machines, one in a private network and one by name, and a
    // loopback address with another scheme. Being on the local network does not excuse plain http,
    // and being this computer does not excuse ftp.
    for (const QString& url :
         {QStringLiteral("http://10.1.2.3/api/middleware"), QStringLiteral("http://cloud.example.com/api/middleware"),
          QStringLiteral("ftp://127.0.0.1/api/middleware")}) {
        SCOPED_TRACE(url.toStdString());
        const PosCloudClient client(url, 2000ms);
        // A PosError raised by the address check is expected before the token is put on any
        // connection.
        EXPECT_THROW(client.getCashCategories(QStringLiteral("secret")), PosError);
    }
    EXPECT_TRUE(cloud.requests().empty());
}

TEST(PosCloudClient, AStalledAnswerEndsAtTheTimeOutAsATransportFailure)
{
    CloudDouble cloud;
    // The double stalls for 3000 ms and the client gives up after 300 ms. The limit of 2500 ms at
    // the end lies between the two, so the test passes when the client ended the wait itself and
    // not when the stall ran out.
    cloud.setStallMs(3000);
    cloud.pushFaults("/pos/heartbeat", {CloudDouble::Fault::stall});
    const PosCloudClient client(cloud.apiUrl(), 300ms);
    QElapsedTimer timer;
    timer.start();
    try {
        client.heartbeat({}, QString::fromStdString(cloud.token()));
        FAIL() << "no time-out";
    } catch (const PosCloudException&) {
        FAIL() << "a time-out is no refusal";
    } catch (const PosError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("timed out"))) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 2500);
}

TEST(DeviceAgent, OsVersionIsOneLineOfAtMost120Characters)
{
    // Tabs, line breaks and repeated blanks become one blank, and those at the ends go away.
    EXPECT_EQ(DeviceAgent::osVersionOf(QStringLiteral("  Debian \t GNU/Linux\n13  ")),
              QStringLiteral("Debian GNU/Linux 13"));
    const QString long130 = QString(130, QLatin1Char('x'));
    // A text that is too long keeps 117 characters and gets three dots, 120 in all. The check
    // after it shows that exactly 120 characters are left uncut.
    EXPECT_EQ(DeviceAgent::osVersionOf(long130), QString(117, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(DeviceAgent::osVersionOf(QString(120, QLatin1Char('y'))).size(), 120);
    EXPECT_FALSE(DeviceAgent::platform().isEmpty());
}
