#include "cloud_analytics_fixture.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/cloud_sync/cloud_sync_service.h"
#include "core/cloud_sync/older_cloud_api.h"
#include "core/cloud_sync/outbox_delivery.h"
#include "support/local_zone.h"
#include "support/log_capture.h"
#include "ui/dashboard/alert_badge.h"
#include "ui/dashboard/alerts_panel.h"
#include "ui/dashboard/kpi_tile.h"
#include "ui/dashboard/product_rank_list.h"
#include "ui/dashboard/reports_screen.h"
#include "ui/dashboard/session_history_screen.h"
#include "ui/shell/sync_warning_indicator.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using CloudDashboard = CloudAnalyticsScreenTest;

TEST_F(CloudDashboard, WithoutTheRightOnlyTheRefusalShowsAndNothingIsAsked)
{
    // This right alone does not open the page. An answer is ready all the same, so a count of zero
    // calls means that nothing was asked, not that nothing was found.
    signIn({QStringLiteral("pos.dashboard")});
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    DashboardScreen* screen = openDashboard();
    EXPECT_FALSE(screen->isAuthorized());
    EXPECT_EQ(screen->message(), "Not authorized — restricted to owners and managers");
    // A refresh keeps the refusal and still asks nothing.
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // A request that should not happen cannot be waited for, so a stray one gets 50 ms to turn up
    // before the calls are counted.
    QTest::qWait(50);
    EXPECT_EQ(screen->message(), "Not authorized — restricted to owners and managers");
    EXPECT_EQ(calls(), 0u);
}

TEST_F(CloudDashboard, UntilTheCloudAccountIsSignedInItsSignInIsOfferedThenTheFiguresShow)
{
    // The sign-in runs through the real account service, built from the objects declared before
    // it. The callback holds that service by reference, so it may be called only while this test
    // body runs.
    OutboxService outbox{graph.legacyDatabase};
    OutboxDelivery delivery{graph.legacyDatabase, outbox};
    OlderCloudApi api{cloud.origin()};
    CloudSyncService account{graph.settings, api, delivery};
    signInAccount = [&account](const QString& email, const QString& password) {
        return account.login(email, password);
    };
    // The missing token is what makes the page offer the sign-in, so it has to be cleared before
    // the page opens.
    graph.settings.clearAuthToken();
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    // Capture starts before the page opens so that both sign-in attempts are covered by the checks
    // on the log at the end.
    LogCapture log;
    DashboardScreen* screen = openDashboard();
    ASSERT_TRUE(screen->needsAccount());
    EXPECT_FALSE(screen->summary());
    EXPECT_EQ(calls(), 0u) << "nothing is asked without the account";
    ASSERT_TRUE(screen->accountEmail() && screen->accountPassword() && screen->accountSignInButton());
    EXPECT_TRUE(screen->accountEmail()->hasFocus());
    EXPECT_EQ(screen->accountPassword()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(screen->accountError()->isVisible());

    // A wrong password: the sign-in says so and the form stays, the e-mail kept.
    QTest::keyClicks(screen->accountEmail(), QStringLiteral("owner@example.com"));
    QTest::keyClick(screen->accountEmail(), Qt::Key_Return);
    EXPECT_TRUE(screen->accountPassword()->hasFocus());
    QTest::keyClicks(screen->accountPassword(), QStringLiteral("guess"));
    QTest::keyClick(screen->accountPassword(), Qt::Key_Return);
    // The form is drawn again with the failure (shown once the events are through).
    ASSERT_TRUE(QTest::qWaitFor(
        [screen] { return !screen->isSigningIn() && screen->accountError() && screen->accountError()->isVisible(); },
        kWaitMs));
    // The accessors are called afresh from here on, since widgets from before the redraw may be
    // gone.
    ASSERT_TRUE(screen->needsAccount());
    EXPECT_EQ(screen->accountError()->text(), "Sign-in failed: check the e-mail, the password and the connection.");
    EXPECT_EQ(screen->accountEmail()->text(), "owner@example.com");
    // The next step relies on this: keys typed into a field still holding "guess" would be added
    // to it and spoil the right password.
    EXPECT_EQ(screen->accountPassword()->text(), "");
    EXPECT_TRUE(screen->accountPassword()->hasFocus());

    // The right one: the token is kept and the figures come.
    QTest::keyClicks(screen->accountPassword(), QStringLiteral("account-password"));
    QTest::mouseClick(screen->accountSignInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->needsAccount() && screen->summary(); }, kWaitMs));
    EXPECT_DOUBLE_EQ(screen->summary()->totalRevenue, 1530.5);
    EXPECT_EQ(graph.settings.getAuthToken(), QString::fromStdString(cloud.token()));
    // One request for the wrong password and one for the right one; neither attempt is repeated or
    // held back.
    EXPECT_EQ(cloud.requestsTo("/api/v1/auth/login").size(), 2u);
    EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("account-password")));
    EXPECT_FALSE(log.lines().join('\n').contains(QString::fromStdString(cloud.token())));
}

TEST_F(CloudDashboard, ShowsTheFiguresTilesAndAtMostFiveProducts)
{
    // The update time is written in local time, so the zone is fixed to keep the expected text the
    // same on every machine.
    const LocalZone riyadh("Asia/Riyadh");
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    DashboardScreen* screen = openDashboard();
    ASSERT_TRUE(screen->summary());
    EXPECT_EQ(labelText(screen, "offlineChip"), "");
    // 06:15:09 UTC is 09:15:09 in Riyadh.
    EXPECT_EQ(labelText(screen, "lastUpdated"), "2025-03-07 09:15:09.000");
    // Captions and values are compared as one list, which also pins the order of the tiles. The
    // figures agree with each other: 1530.50 over 12 transactions is 127.54.
    std::vector<std::pair<QString, QString>> shown;
    for (KpiTile* tile : screen->tiles()) shown.emplace_back(tile->caption(), tile->value());
    EXPECT_EQ(
        shown,
        (std::vector<std::pair<QString, QString>>{
            {"Revenue", "1530.50"}, {"Transactions", "12"}, {"Avg Order Value", "127.54"}, {"Gross Margin", "N/A"}}));
    auto* ranks = screen->findChild<ProductRankList*>();
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->rowCount(), 5);
    // The bar counts in tenths of a percent, with 1000 as full. A value of 457 is a share of about
    // 45.7 percent, while the 250 percent further down would be 2500 and is held at 1000.
    EXPECT_EQ(ranks->bars().front()->value(), 457);
    ASSERT_TRUE(screen->reportsButton() && screen->sessionsButton());

    // A margin of 0 is a figure; a share over 100 fills its bar.
    cloud.setAnalytics(
        "/dashboard", {200, R"({"gross_margin_pct": 0, "top_products": [{"product_name": "A", "revenue_pct": 250}]})"});
    // At exactly this age the stored answer no longer counts as fresh, so the refresh reads the
    // new one.
    Clock::setFixed(kNow.addMSecs(AnalyticsService::kShortLifetimeMs));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->tiles().size() == 4 && screen->tiles()[3]->value() == "0.0%"; }, kWaitMs));
    // The list is looked up again because the refresh may have replaced the widget found before.
    ranks = screen->findChild<ProductRankList*>();
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->bars().front()->value(), 1000);
}

TEST_F(CloudDashboard, TilesStandInOneRowFromSevenHundredPixels)
{
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    DashboardScreen* screen = openDashboard();
    EXPECT_TRUE(screen->tilesInOneRow());
    const auto tiles = screen->tiles();
    // The first and the last of the four tiles are compared: the same height on the page means one
    // row, a lower last tile means that they wrap.
    EXPECT_EQ(tiles[0]->y(), tiles[3]->y());
    navigator.resize(600, 760);
    // The new width reaches the layout through posted events, so the positions are read after
    // these have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->tilesInOneRow());
    EXPECT_LT(screen->tiles()[0]->y(), screen->tiles()[3]->y());
}

TEST_F(CloudDashboard, NothingFetchedShowsNoSalesAndNoWayOn)
{
    // The service has no figures (404) and none are stored.
    DashboardScreen* screen = openDashboard();
    EXPECT_FALSE(screen->summary());
    EXPECT_EQ(labelText(screen, "noSummary"), "No product sales yet");
    EXPECT_FALSE(screen->reportsButton());
    // Looking through the child widgets as well makes sure that no hidden button was left behind a
    // null accessor.
    EXPECT_TRUE(screen->findChildren<QPushButton*>("viewReportsButton").isEmpty());
}

TEST_F(CloudDashboard, AfterAFailureTheStoredFiguresShowUnderTheOfflineChip)
{
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    // This first read stores the figures. The clock must move and the failure be set after it, or
    // the screen would have nothing old to fall back on.
    ASSERT_TRUE(analytics.getDashboard());
    Clock::setFixed(kNow.addSecs(3600));
    cloud.setAnalytics("/dashboard", {503, ""});
    DashboardScreen* screen = openDashboard();
    ASSERT_TRUE(screen->summary());
    EXPECT_TRUE(screen->summary()->isStale);
    EXPECT_EQ(labelText(screen, "offlineChip"), "Offline — showing cached data");
    EXPECT_EQ(screen->tiles().at(0)->value(), "1530.50");

    // Signed out of the older account, the stored figures are not shown.
    graph.settings.clearAuthToken();
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->summary(); }, kWaitMs));
    // The summary is gone before the labels are drawn again, so the pending events run before the
    // text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText(screen, "noSummary"), "No product sales yet");
}

TEST_F(CloudDashboard, ButtonsAndTheBellOpenTheirPagesAndBackReturns)
{
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    DashboardScreen* screen = openDashboard();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->alertBadge()->count() == 12; }, kWaitMs));
    EXPECT_TRUE(screen->syncIndicator());
    EXPECT_EQ(screen->syncIndicator()->iconSize(), 22);

    QTest::mouseClick(screen->reportsButton(), Qt::LeftButton);
    ASSERT_TRUE(topPage<ReportsScreen>());
    QTest::mouseClick(topPage<ReportsScreen>()->backButton(), Qt::LeftButton);
    // Comparing with the same pointer shows that the earlier page is back, not a new one like it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == screen; }, kWaitMs));

    QTest::mouseClick(screen->sessionsButton(), Qt::LeftButton);
    ASSERT_TRUE(topPage<SessionHistoryScreen>());
    navigator.pop();

    QTest::mouseClick(screen->alertBadge(), Qt::LeftButton);
    AlertsPanel* panel = topPage<AlertsPanel>();
    ASSERT_TRUE(panel);
    // Two alerts are listed while the badge says 12: the badge takes the total the service gives
    // and does not count the list.
    EXPECT_EQ(panel->dismissButtons().size(), 2u);
}

TEST(AlertBadgeCount, WritesUpToNineThenNinePlus)
{
    // The cases sit on the edges: 9 is the last count written out and 10 the first to be
    // shortened, while zero and below give no text.
    const std::pair<int, const char*> cases[] = {{-1, ""}, {0, ""}, {1, "1"}, {9, "9"}, {10, "9+"}, {250, "9+"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(AlertBadge::countText(count), text) << count;
}

TEST_F(CloudDashboard, TheBellPollsEveryFiveMinutesAndKeepsItsCountUntilThen)
{
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    // The callback is empty because this badge is never clicked.
    AlertBadge badge(
        analytics, [] {}, Qt::white);
    badge.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge.count() == 12; }, kWaitMs));
    EXPECT_EQ(badge.timer()->interval(), 300 * 1000);
    EXPECT_TRUE(badge.timer()->isActive());
    // A dismissal elsewhere: the badge learns of it at its next poll, from
    // the service, once the cached alerts were dropped.
    cloud.setAnalytics("/alerts/a1/acknowledge", {200, ""});
    ASSERT_TRUE(analytics.acknowledgeAlert("a1"));
    cloud.setAnalytics("/alerts", {200, R"({"alerts": [], "total_active": 0})"});
    // Dropping the cached alerts does not reach the badge by itself, so the old count stands until
    // it polls.
    EXPECT_EQ(badge.count(), 12);
    // Called by hand in place of waiting 300 seconds for the timer. The empty answer has to be set
    // before it.
    badge.poll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge.count() == 0; }, kWaitMs));
}

}  // namespace
