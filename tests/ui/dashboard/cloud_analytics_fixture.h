/*
 * Sets up what the cloud analytics tests share: a fixed clock, a store, a signed-in user and a
 * local cloud double that serves the canned JSON bodies below. A test gives the double its
 * answers, opens the dashboard and follows it to further pages, waiting for each to finish loading
 * before it reads labels or counts requests. Pages are destroyed in TearDown, while the services
 * they refer to still exist.
 */
#pragma once

#include "core/common/time.h"
#include "core/dashboard/analytics_services.h"
#include "core/l10n/localizations_scope.h"
#include "core/users/rights_map.h"
#include "core/users/users_services.h"
#include "support/older_cloud_double.h"
#include "support/test_graph.h"
#include "ui/dashboard/dashboard_screen.h"
#include "ui/shell/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// The cloud analytics screens over a till's store on a temporary folder,
// talking to the older cloud double with its token, a signed-in manager
// holding analytics.view, English texts and a navigator in a window.
class CloudAnalyticsScreenTest : public ::testing::Test {
public:
    static inline const QDateTime kNow{QDate(2025, 3, 7), QTime(9, 30)};
    // Longer than the 4 s request time-out set below, so a request that times out still ends
    // within the wait.
    static constexpr int kWaitMs = 10000;

    // Static because it runs in the initialiser of graph, before the fixture is fully built.
    static ServiceOptions screenOptions(const OlderCloudDouble& cloud)
    {
        ServiceOptions options = testServiceOptions();
        options.olderCloudOrigin = cloud.origin();
        options.analyticsTimeout = std::chrono::milliseconds(4000);
        return options;
    }

    // Must stay above graph: members are built in this order, and the graph's options need the
    // double's origin.
    OlderCloudDouble cloud;
    TestGraph<AnalyticsServices, UsersServices> graph{screenOptions(cloud)};
    AnalyticsService& analytics = graph.analytics;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    Navigator navigator;
    // The older account's sign-in the dashboard offers; none unless a test sets one.
    std::function<bool(const QString&, const QString&)> signInAccount;

    void SetUp() override
    {
        // The clock is fixed before the store is set up, so whatever asks for the time from here
        // on gets kNow.
        Clock::setFixed(kNow);
        graph.store.initialize();
        // The token has to match the double's, as the screens send their requests with it.
        graph.settings.setAuthToken(QString::fromStdString(cloud.token()));
        signIn({QStringLiteral("analytics.view")});
        navigator.resize(1100, 760);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    void TearDown() override
    {
        // Each page is taken off the navigator before it is deleted, so depth() falls every round
        // and the loop ends.
        while (navigator.depth() > 0) {
            QWidget* page = navigator.top();
            navigator.removeWidget(page);
            delete page;
        }
        // Lets events left over from the deleted pages run before the user and the clock are
        // reset.
        QCoreApplication::processEvents();
        graph.signedInUser.clear();
        // The clock is shared by the process; left fixed, it would carry kNow into the tests that
        // follow.
        Clock::reset();
    }

    void signIn(const QStringList& rights)
    {
        User user;
        user.id = 4;
        user.username = QStringLiteral("mona");
        user.name = QStringLiteral("Mona");
        // Only the listed rights are granted, so a test can sign in without analytics.view by
        // passing another list.
        user.accessRights = RightsMap::allOf(rights, true);
        graph.signedInUser.set(user);
    }

    // The dashboard on the navigator once its first load has ended.
    DashboardScreen* openDashboard()
    {
        // signInAccount is handed over here, so a test that needs it must set it before this call.
        auto* screen = new DashboardScreen(DashboardScreen::Services{analytics, graph.signedInUser, signInAccount});
        navigator.push(screen);
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, kWaitMs));
        QCoreApplication::processEvents();
        return screen;
    }

    // The page of type T on top of the navigator once its load has ended.
    template <typename T>
    T* topPage()
    {
        // T must be a QObject class with isLoading(). The top page is looked up afresh on each
        // poll, since it may not have been pushed yet. If the wait fails the result can be null,
        // so a caller should check it before use.
        T* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                page = qobject_cast<T*>(navigator.top());
                return page && !page->isLoading();
            },
            kWaitMs));
        QCoreApplication::processEvents();
        return page;
    }

    // Counts from the start of the test, so the effect of one action is the difference between two
    // readings.
    std::size_t calls() const { return cloud.analyticsRequests().size(); }

    // The text of the first label of that name under the widget, without the
    // marks that keep runs in their direction.
    static QString labelText(const QWidget* under, const char* name);
    static QStringList labelTexts(const QWidget* under, const char* name);

    // The six revenues add up to the total of 1530.5, and 1530.5 / 12 gives the average. The
    // margin is null and the last share is 140, beyond a full bar, so the screen meets both a
    // missing and an out-of-range value.
    static std::string todayBody()
    {
        return R"({"total_revenue": 1530.5, "transaction_count": 12, "avg_order_value": 127.541,
                   "gross_margin_pct": null, "computed_at": "2025-03-07T06:15:09Z",
                   "top_products": [
                     {"product_name": "Tea", "revenue": 700, "revenue_pct": 45.7},
                     {"product_name": "Coffee", "revenue": 500.5, "revenue_pct": 32.7},
                     {"product_name": "Cake", "revenue": 200, "revenue_pct": 13.1},
                     {"product_name": "Juice", "revenue": 80, "revenue_pct": 5.2},
                     {"product_name": "Water", "revenue": 30, "revenue_pct": 2.0},
                     {"product_name": "Bread", "revenue": 20, "revenue_pct": 140}]})";
    }
    // The payments, 900 + 600.5 + 29.5, and the products both add up to 1530. Juice has no
    // trend_direction, next to one product for each of up, down and flat.
    static std::string weeklyBody()
    {
        return R"({"period": "weekly", "period_start": "2025-03-03", "period_end": "2025-03-09",
                   "total_revenue": 1530, "revenue_change_pct": 12.5,
                   "payment_breakdown": {"cash": 900, "card": 600.5, "other": 29.5},
                   "top_products": [
                     {"product_name": "Tea", "units_sold": 120, "revenue": 700, "trend_direction": "up"},
                     {"product_name": "Coffee", "units_sold": 80, "revenue": 500.5, "trend_direction": "down"},
                     {"product_name": "Cake", "units_sold": 40, "revenue": 200, "trend_direction": "flat"},
                     {"product_name": "Juice", "units_sold": 30, "revenue": 129.5}]})";
    }
    // The id "s/1" contains a slash, which has to be escaped when it becomes part of a request
    // path. The second session has no cashier, closing time or status, and its opening time
    // carries no zone.
    static std::string sessionsBody()
    {
        return R"({"sessions": [
                     {"session_id": "s/1", "cashier_name": "Sara", "opened_at": "2025-03-07T08:05:00Z",
                      "closed_at": "2025-03-07T16:40:00Z", "status": "closed", "total_sales": 812.25},
                     {"session_id": "s2", "opened_at": "2025-03-07T09:00:00", "total_sales": 95}],
                   "total": 2})";
    }
    // The count of 99 differs from the two listed transactions, so a test can tell which of the
    // two a screen shows. The payments add up to the total: 500 + 300.25 + 12 = 812.25.
    static std::string sessionBody()
    {
        return R"({"session_id": "s/1", "cashier_name": "Sara", "opened_at": "2025-03-07T08:05:00Z",
                   "closed_at": "2025-03-07T16:40:00Z", "status": "closed", "total_sales": 812.25,
                   "transaction_count": 99,
                   "payment_breakdown": {"cash": 500, "card": 300.25, "other": 12},
                   "transactions": [
                     {"order_id": "POS/0001", "amount": 12.5, "payment_method": "cash",
                      "created_at": "2025-03-07T08:10:00Z"},
                     {"order_id": "POS/0002", "amount": 40, "payment_method": "card",
                      "created_at": "2025-03-07T09:45:00Z"}]})";
    }
    // The severity comes in two spellings and once not at all, and the third alert is already
    // acknowledged. total_active is 12 while two unacknowledged alerts are listed, so the two
    // numbers cannot be confused.
    static std::string alertsBody()
    {
        return R"({"alerts": [
                     {"id": "a1", "alert_type": "low_cash", "severity": "critical", "message": "Cash drawer short",
                      "triggered_at": "2025-03-07T06:30:00Z"},
                     {"id": "a2", "alert_type": "void_spike", "severity": "Critical", "message": "Many voids today",
                      "triggered_at": "2025-03-07T07:00:00Z"},
                     {"id": "a3", "alert_type": "refund", "message": "Refund over limit",
                      "triggered_at": "2025-03-07T07:10:00Z", "acknowledged_at": "2025-03-07T08:00:00Z"}],
                   "total_active": 12})";
    }
};
