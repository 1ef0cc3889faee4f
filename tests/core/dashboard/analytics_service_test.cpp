/*
 * Drives the analytics client against the cloud double and checks what it returns, which requests
 * it sends and which rows it leaves in analytics_cache. The usual course is to store a row through
 * a real read, move the fixed clock to age it, change the double's answer and read again. Tables
 * cover freshness and fallback, the request and lifetime of each cached read, and the statuses of
 * an acknowledgement. Single tests cover missing tokens, a change of account, single sessions,
 * which are not cached, and origins that must not be called.
 */
#include "analytics_fixture.h"
#include "core/data/simple_database_service.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace {

// A fresh row is 1 ms short of its lifetime, an expired one exactly at it; with none the test
// makes no preparing read.
enum class CachedRow { none, fresh, expired };
// What the double serves to the read under test. All but good count as failures, whether the fault
// lies in the status, the delay or the body.
enum class Answer { good, serverError, timeOut, unreadable, unauthorized };

// What a dashboard read gives for a cached row and the service's answer.
struct CacheCase {
    const char* name;
    CachedRow row;
    Answer answer;
    std::optional<double> revenue;  // none: the read gives nothing
    // Compared only when the read gives a value, so it has no effect in the rows that expect
    // nothing.
    bool stale;
    // Requests of the read under test alone, without the one that stored the row.
    std::size_t requests;
    // What the row holds afterwards: none when there is no row.
    std::optional<double> storedRevenue;
};

// A stored row is worth 10 and a good new answer 20, so the figure tells its source.
// ExpiredRowAsksAndIsReplaced gives 20, not stale, and stores 20; ServerErrorFallsBackStale makes
// its one request, then gives the old 10 marked stale and leaves 10 in the row.
const CacheCase kCacheCases[] = {
    {"FreshRowAnswersWithoutARequest", CachedRow::fresh, Answer::good, 10, false, 0, 10},
    {"ExpiredRowAsksAndIsReplaced", CachedRow::expired, Answer::good, 20, false, 1, 20},
    {"NoRowAsksAndStores", CachedRow::none, Answer::good, 20, false, 1, 20},
    {"ServerErrorFallsBackStale", CachedRow::expired, Answer::serverError, 10, true, 1, 10},
    {"TimeOutFallsBackStale", CachedRow::expired, Answer::timeOut, 10, true, 1, 10},
    {"UnreadableAnswerFallsBackAndIsNotStored", CachedRow::expired, Answer::unreadable, 10, true, 1, 10},
    {"RefusedTokenFallsBackAndIsKept", CachedRow::expired, Answer::unauthorized, 10, true, 1, 10},
    {"ServerErrorWithoutRowGivesNothing", CachedRow::none, Answer::serverError, std::nullopt, false, 1, std::nullopt},
    {"UnreadableAnswerWithoutRowGivesNothing", CachedRow::none, Answer::unreadable, std::nullopt, false, 1,
     std::nullopt},
};

// Adds only the parameter interface, because AnalyticsTest already derives from ::testing::Test
// and TestWithParam would bring in a second copy of that base.
class AnalyticsCacheRead : public AnalyticsTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(AnalyticsCacheRead, FollowsTheRowAndTheAnswer)
{
    const CacheCase& c = GetParam();
    // The row is made by the client itself, so its key, account and payload are the ones a later
    // read looks for.
    if (c.row != CachedRow::none) {
        cloud.setAnalytics("/dashboard", {200, dashboardBody(10)});
        ASSERT_TRUE(analytics.getDashboard());
    }
    const std::size_t before = calls();
    // The row's lifetime is 300000 ms: at its exact expiry it counts as old.
    at(c.row == CachedRow::expired ? AnalyticsService::kShortLifetimeMs : AnalyticsService::kShortLifetimeMs - 1);
    switch (c.answer) {
        case Answer::good:
            cloud.setAnalytics("/dashboard", {200, dashboardBody(20)});
            break;
        case Answer::serverError:
            cloud.setAnalytics("/dashboard", {500, R"({"error":"down"})"});
            break;
        case Answer::timeOut:
            cloud.setAnalytics("/dashboard", {200, dashboardBody(20)});
            // The body is a good one worth 20 and the stall of 3500 ms outlasts the timeout of
            // 1500 ms, so a result of 10 shows that the delay alone caused the fallback.
            cloud.setAnalyticsStallMs(kStallMs);
            break;
        case Answer::unreadable:
            // Valid JSON with status 200: only turning it into a summary fails, since top_products
            // is not a list. It must not replace the row.
            cloud.setAnalytics("/dashboard", {200, R"({"top_products": 7})"});
            break;
        case Answer::unauthorized:
            cloud.setAnalytics("/dashboard", {401, ""});
            break;
    }

    const std::optional<DailySummary> read = analytics.getDashboard();
    cloud.setAnalyticsStallMs(0);
    // Has to stop the test on a mismatch, because the block below dereferences the expected
    // revenue whenever a value was read.
    ASSERT_EQ(read.has_value(), c.revenue.has_value());
    if (read) {
        EXPECT_EQ(read->totalRevenue, *c.revenue);
        EXPECT_EQ(read->isStale, c.stale);
    }
    EXPECT_EQ(calls() - before, c.requests);

    const std::vector<Json> rows = graph.store.findRecords("analytics_cache", "cache_key", "dashboard_today");
    // A good answer replaces the row and does not add a second one; a failure with no earlier row
    // must not store anything.
    ASSERT_EQ(rows.size(), c.storedRevenue ? 1u : 0u);
    if (c.storedRevenue) {
        // The payload column holds JSON as text, so it needs a parse of its own.
        const Json payload = Json::parse(rows[0]["payload"].get<std::string>());
        EXPECT_EQ(payload["total_revenue"].get<double>(), *c.storedRevenue);
        // The difference holds for a row kept from the first read as well as for one rewritten
        // 300000 ms later.
        EXPECT_EQ(rows[0]["expires_at"].get<long long>() - rows[0]["fetched_at"].get<long long>(),
                  AnalyticsService::kShortLifetimeMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsCacheRead, ::testing::ValuesIn(kCacheCases),
                         [](const auto& given) { return std::string(given.param.name); });

// Each cached read: its path and query, its key and its lifetime.
struct CachedCall {
    const char* name;
    const char* path;
    // Compared as one string, so the order of the parameters counts: date stands before period.
    const char* query;
    // A report's key joins period and date, so daily and weekly reports for the same day are kept
    // in separate rows.
    const char* key;
    // Written as plain milliseconds, not through the service's constants, so a changed lifetime
    // there fails here: 300000 is five minutes, 3600000 an hour, 86400000 a day.
    qint64 lifetimeMs;
    // Reduces the different result types to whether there was a value, which lets one test body
    // serve all the reads.
    std::function<bool(AnalyticsService&)> read;
};

// The lists are called without arguments, so their queries also pin the defaults: 20 sessions from
// offset 0, and no acknowledged alerts.
const CachedCall kCachedCalls[] = {
    {"Dashboard", "/dashboard", "", "dashboard_today", 300000,
     [](AnalyticsService& a) { return a.getDashboard().has_value(); }},
    {"Sessions", "/sessions", "limit=20&offset=0", "sessions_list", 300000,
     [](AnalyticsService& a) { return a.listSessions().has_value(); }},
    {"Alerts", "/alerts", "include_acknowledged=false", "alerts_active", 300000,
     [](AnalyticsService& a) { return a.listAlerts().has_value(); }},
    {"DailyReport", "/reports", "date=2025-03-07&period=daily", "report_daily_2025-03-07", 86400000,
     [](AnalyticsService& a) { return a.getReport("daily", "2025-03-07").has_value(); }},
    {"WeeklyReport", "/reports", "date=2025-03-07&period=weekly", "report_weekly_2025-03-07", 3600000,
     [](AnalyticsService& a) { return a.getReport("weekly", "2025-03-07").has_value(); }},
    {"MonthlyReport", "/reports", "date=2025-03-01&period=monthly", "report_monthly_2025-03-01", 3600000,
     [](AnalyticsService& a) { return a.getReport("monthly", "2025-03-01").has_value(); }},
};

class AnalyticsCachedCall : public AnalyticsTest, public ::testing::WithParamInterface<CachedCall> {};

// Reads at 0, at lifetime - 1 and at the lifetime itself, and expects one, one and two requests in
// total. The dashboard is still answered from its row at 299999 ms and asked for again at 300000
// ms.
TEST_P(AnalyticsCachedCall, AsksOnceWithTheBearerAndKeepsTheAnswerForItsLifetime)
{
    const CachedCall& c = GetParam();
    // An empty object is a readable answer for each of these records, so the same body fits every
    // case.
    cloud.setAnalytics(c.path, {200, "{}"});
    ASSERT_TRUE(c.read(analytics));
    const auto requests = cloud.analyticsRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, std::string("/api/v1/analytics") + c.path);
    EXPECT_EQ(requests[0].query, c.query);
    EXPECT_EQ(requests[0].authorization, "Bearer " + cloud.token());

    at(c.lifetimeMs - 1);
    EXPECT_TRUE(c.read(analytics));
    EXPECT_EQ(calls(), 1u);
    at(c.lifetimeMs);
    EXPECT_TRUE(c.read(analytics));
    EXPECT_EQ(calls(), 2u);

    const std::vector<Json> rows = graph.store.findRecords("analytics_cache", "cache_key", c.key);
    ASSERT_EQ(rows.size(), 1u);
    // This is the row of the second fetch, so it also shows that the lifetime starts anew with
    // each fetch.
    EXPECT_EQ(rows[0]["expires_at"].get<long long>() - rows[0]["fetched_at"].get<long long>(), c.lifetimeMs);
    // The row keeps the answer itself, not the record with its defaults filled in.
    EXPECT_EQ(rows[0]["payload"], "{}");
}

TEST_P(AnalyticsCachedCall, AfterAFailureAnExpiredRowAnswersMarkedStaleAndStaysUnchanged)
{
    const CachedCall& c = GetParam();
    cloud.setAnalytics(c.path, {200, "{}"});
    ASSERT_TRUE(c.read(analytics));
    // Keeps the entire row, so the comparison at the end also covers its two times: a failed
    // request must not make an old row look fresh.
    const Json before = graph.store.findRecords("analytics_cache", "cache_key", c.key).at(0);
    at(c.lifetimeMs + 5000);
    cloud.setAnalytics(c.path, {503, ""});
    EXPECT_TRUE(c.read(analytics));
    // The first fetch and the failed attempt: the old row is used only after the service was
    // asked.
    EXPECT_EQ(calls(), 2u);
    EXPECT_EQ(graph.store.findRecords("analytics_cache", "cache_key", c.key).at(0), before);
}

INSTANTIATE_TEST_SUITE_P(Calls, AnalyticsCachedCall, ::testing::ValuesIn(kCachedCalls),
                         [](const auto& given) { return std::string(given.param.name); });

// The cases above see only whether a value came back; here the mark is read from each kind of
// record, first fresh and then after a failure.
TEST_F(AnalyticsTest, StaleMarkReachesEveryCachedRecord)
{
    cloud.setAnalytics("/sessions", {200, R"({"sessions": [{"session_id": "s1"}]})"});
    cloud.setAnalytics("/alerts", {200, R"({"alerts": [], "total_active": 2})"});
    cloud.setAnalytics("/reports", {200, R"({"total_revenue": 5})"});
    ASSERT_FALSE(analytics.listSessions()->isStale);
    ASSERT_FALSE(analytics.listAlerts()->isStale);
    ASSERT_FALSE(analytics.getReport("weekly", "2025-03-07")->isStale);
    // A full day, the longest lifetime in the table, so all three rows have expired at once.
    at(AnalyticsService::kDailyReportLifetimeMs);
    for (const char* path : {"/sessions", "/alerts", "/reports"}) cloud.setAnalytics(path, {500, ""});
    EXPECT_TRUE(analytics.listSessions()->isStale);
    EXPECT_EQ(analytics.listAlerts()->totalActive, 2);
    EXPECT_TRUE(analytics.listAlerts()->isStale);
    EXPECT_TRUE(analytics.getReport("weekly", "2025-03-07")->isStale);
}

// The dashboard's row is still fresh, as the clock does not move, so getting nothing shows that
// the token is required even for an answer that needs no request.
TEST_F(AnalyticsTest, WithoutATokenNothingIsReadOrAskedEvenWithStoredFigures)
{
    cloud.setAnalytics("/dashboard", {200, dashboardBody(10)});
    // The double would accept this acknowledgement, so the false below can come only from the
    // missing token.
    cloud.setAnalytics("/alerts/a1/acknowledge", {200, ""});
    ASSERT_TRUE(analytics.getDashboard());
    // A token that was cleared and one stored as an empty string must both count as signed out.
    for (const bool empty : {false, true}) {
        if (empty) {
            graph.settings.setAuthToken(QString());
        } else {
            graph.settings.clearAuthToken();
        }
        const std::size_t before = calls();
        EXPECT_FALSE(analytics.getDashboard());
        EXPECT_FALSE(analytics.listSessions());
        EXPECT_FALSE(analytics.listAlerts());
        EXPECT_FALSE(analytics.getReport("daily", "2025-03-07"));
        EXPECT_FALSE(analytics.getSession("s1"));
        EXPECT_FALSE(analytics.acknowledgeAlert("a1"));
        EXPECT_EQ(calls(), before);
    }
}

TEST_F(AnalyticsTest, FiguresBelongToTheAccountThatFetchedThemAndGoAtSignOut)
{
    cloud.setAnalytics("/dashboard", {200, dashboardBody(10)});
    ASSERT_TRUE(analytics.getDashboard());
    const Json row = graph.store.findRecords("analytics_cache", "cache_key", "dashboard_today").at(0);
    // The row must not contain the token in any field; its owner is recorded as the value
    // accountOf derives from it.
    EXPECT_EQ(row.dump().find(cloud.token()), std::string::npos);
    EXPECT_EQ(row["account_id"], AnalyticsService::accountOf(QString::fromStdString(cloud.token())).toStdString());

    // Another account's token: the service refuses it, and the first
    // account's figures are not offered in their place.
    graph.settings.setAuthToken(QStringLiteral("token-of-another-account"));
    EXPECT_FALSE(analytics.getDashboard());

    graph.settings.setAuthToken(QString::fromStdString(cloud.token()));
    // The first account is signed in again and its row would still be within its lifetime, so
    // forgetAccount has to delete it.
    analytics.forgetAccount();
    EXPECT_EQ(graph.store.countRecords("analytics_cache"), 0u);
    // With the service failing, a leftover row would be the only source of a figure, so an empty
    // result confirms that none remains.
    cloud.setAnalytics("/dashboard", {500, ""});
    EXPECT_FALSE(analytics.getDashboard());
}

// An acknowledgement counts only with 200, and then drops only the alerts.
struct AckCase {
    const char* name;
    int status;
    bool acknowledged;
};

// 201 and 204 are successes in HTTP but not here: only 200 confirms an acknowledgement.
const AckCase kAckCases[] = {
    {"Ok", 200, true},        {"Created", 201, false},     {"NoContent", 204, false},
    {"NotFound", 404, false}, {"ServerError", 500, false},
};

class AnalyticsAcknowledge : public AnalyticsTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AnalyticsAcknowledge, CountsOnlyAnOkAndThenDropsOnlyTheAlerts)
{
    const AckCase& c = GetParam();
    // The id holds a slash and a space, two characters that would change the address if they were
    // sent as they are.
    cloud.setAnalytics("/alerts", {200, R"({"alerts": [{"id": "a/1 x"}], "total_active": 1})"});
    cloud.setAnalytics("/dashboard", {200, dashboardBody(10)});
    cloud.setAnalytics("/sessions", {200, R"({"sessions": []})"});
    ASSERT_TRUE(analytics.listAlerts());
    ASSERT_TRUE(analytics.getDashboard());
    ASSERT_TRUE(analytics.listSessions());
    // The double matches the decoded path, so the id appears raw here, while the target checked
    // below shows it as it was sent.
    cloud.setAnalytics("/alerts/a/1 x/acknowledge", {c.status, ""});

    EXPECT_EQ(analytics.acknowledgeAlert(QStringLiteral("a/1 x")), c.acknowledged);
    const auto requests = cloud.analyticsRequests();
    // Three reads that fill the cache, then the acknowledgement as the fourth, at index 3.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].method, "POST");
    EXPECT_EQ(requests[3].body, "");
    // The id is one segment of the path.
    EXPECT_EQ(requests[3].target, "/api/v1/analytics/alerts/a%2F1%20x/acknowledge");
    EXPECT_EQ(graph.store.countRecords("analytics_cache", "cache_key", "alerts_active"), c.acknowledged ? 0u : 1u);
    // Of the three rows only the alerts go; the dashboard and the sessions stay. When the
    // acknowledgement fails, all three remain.
    EXPECT_EQ(graph.store.countRecords("analytics_cache"), c.acknowledged ? 2u : 3u);

    // After an acknowledgement the next list asks the service.
    ASSERT_TRUE(analytics.listAlerts());
    // A dropped row forces a fifth request; a row that was kept is still fresh and answers without
    // one.
    EXPECT_EQ(calls(), c.acknowledged ? 5u : 4u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AnalyticsAcknowledge, ::testing::ValuesIn(kAckCases),
                         [](const auto& given) { return std::string(given.param.name); });

TEST_F(AnalyticsTest, ASessionIsAskedForByItsIdAndNeverCached)
{
    cloud.setAnalytics("/sessions/s 1/2", {200, R"({"session_id": "s 1/2", "cashier_name": "Sara"})"});
    const std::optional<SessionSummary> session = analytics.getSession(QStringLiteral("s 1/2"));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->cashierName, QStringLiteral("Sara"));
    // The slash inside the id is sent as %2F and the space as %20, so the id remains a single
    // segment.
    EXPECT_EQ(cloud.analyticsRequests().at(0).target, "/api/v1/analytics/sessions/s%201%2F2");
    EXPECT_EQ(graph.store.countRecords("analytics_cache"), 0u);

    // The body is a readable session each time, so the status alone makes the read fail, even for
    // 201.
    for (int status : {201, 404, 500}) {
        cloud.setAnalytics("/sessions/s 1/2", {status, R"({"session_id": "s 1/2"})"});
        EXPECT_FALSE(analytics.getSession(QStringLiteral("s 1/2"))) << status;
    }
    cloud.setAnalytics("/sessions/s 1/2", {200, R"({"session_id": "s 1/2"})"});
    // A good answer that comes too late gives nothing, since a single session has no stored row to
    // fall back on.
    cloud.setAnalyticsStallMs(kStallMs);
    EXPECT_FALSE(analytics.getSession(QStringLiteral("s 1/2")));
}

// The origin is plain http on another host, and both a read and an acknowledgement must fail.
TEST_F(AnalyticsTest, AnAddressThatIsNeitherHttpsNorThisComputerIsNeverCalled)
{
    ServiceOptions options = analyticsOptions(cloud);
    options.olderCloudOrigin = QStringLiteral("http://example.com");
    TestGraph<AnalyticsServices> plain(options);
    // The fixture's SetUp prepares only its own graph, so this one needs its own store and token;
    // without a token both calls would fail for that reason and the address rule would go
    // untested.
    plain.store.initialize();
    plain.settings.setAuthToken(QStringLiteral("secret"));
    EXPECT_FALSE(plain.analytics.getDashboard());
    EXPECT_FALSE(plain.analytics.acknowledgeAlert("a1"));
}

}  // namespace
