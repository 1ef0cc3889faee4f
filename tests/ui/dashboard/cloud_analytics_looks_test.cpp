#include "cloud_analytics_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/dashboard/alert_badge.h"
#include "ui/dashboard/alerts_panel.h"
#include "ui/dashboard/reports_screen.h"
#include "ui/dashboard/session_detail_screen.h"
#include "ui/dashboard/session_history_screen.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

class CloudAnalyticsLooks : public LooksOf<CloudAnalyticsScreenTest> {
protected:
    // Takes the whole navigator, so the picture is of whichever page is on top. Names must differ
    // within a test, because the same name and suffix would ask for the same picture twice.
    void shoot(const char* name)
    {
        // A new layout reaches the page over a few posted events.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        saveScreenshot(navigator, QString::fromLatin1(name) + suffix);
    }
};

TEST_P(CloudAnalyticsLooks, Dashboard)
{
    cloud.setAnalytics("/dashboard", {200, todayBody()});
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    DashboardScreen* screen = openDashboard();
    // The count comes after the page itself, so a picture taken without this wait could lack the
    // badge.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->alertBadge()->count() == 12; }, kWaitMs));
    shoot("cloud_dashboard");
    navigator.resize(640, 900);
    shoot("cloud_dashboard_narrow");
    navigator.resize(1100, 760);

    // An hour on, the stored figures have outlived their lifetime, so the refresh meets the 503
    // and falls back on them, marked stale.
    Clock::setFixed(kNow.addSecs(3600));
    cloud.setAnalytics("/dashboard", {503, ""});
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->summary() && screen->summary()->isStale; }, kWaitMs));
    shoot("cloud_dashboard_offline");
}

TEST_P(CloudAnalyticsLooks, DashboardEmptyAndRefused)
{
    // No answer is set for the dashboard, which gives the empty page; signing in with no rights
    // then gives the refusal.
    openDashboard();
    shoot("cloud_dashboard_empty");
    signIn({});
    openDashboard();
    shoot("cloud_dashboard_refused");
}

TEST_P(CloudAnalyticsLooks, DashboardOffersTheAccountsSignIn)
{
    graph.settings.clearAuthToken();
    // This sign-in fails without asking any service, so the error state does not hang on a
    // connection.
    signInAccount = [](const QString&, const QString&) { return false; };
    DashboardScreen* screen = openDashboard();
    ASSERT_TRUE(screen->needsAccount());
    shoot("cloud_dashboard_sign_in");
    QTest::keyClicks(screen->accountEmail(), QStringLiteral("owner@example.com"));
    QTest::keyClicks(screen->accountPassword(), QStringLiteral("guess"));
    QTest::mouseClick(screen->accountSignInButton(), Qt::LeftButton);
    // The form is drawn again after a failure, so the error label may be missing for a moment and
    // its pointer is tested first.
    ASSERT_TRUE(QTest::qWaitFor(
        [screen] { return !screen->isSigningIn() && screen->accountError() && screen->accountError()->isVisible(); },
        kWaitMs));
    shoot("cloud_dashboard_sign_in_failed");
    navigator.resize(640, 900);
    shoot("cloud_dashboard_sign_in_narrow");
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->wordWrap()) continue;
        // A wrapped label must be as tall as its text needs at its width, give or take one pixel:
        // if 40 are needed, 39 passes and 38 means cut-off text.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
    }
}

TEST_P(CloudAnalyticsLooks, Reports)
{
    cloud.setAnalytics("/reports", {200, weeklyBody()});
    navigator.push(new ReportsScreen(analytics));
    ReportsScreen* screen = topPage<ReportsScreen>();
    ASSERT_TRUE(screen);
    shoot("cloud_reports_weekly");
    screen->setPeriod("monthly");
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, kWaitMs));
    shoot("cloud_reports_monthly");
    // popup() returns at once, where exec() would block the test. The menu is a window of its own,
    // so it is saved directly and not through shoot().
    screen->shareMenu()->popup(screen->shareButton()->mapToGlobal(QPoint(0, screen->shareButton()->height())));
    QCoreApplication::processEvents();
    saveScreenshot(*screen->shareMenu(), QStringLiteral("cloud_reports_share_menu") + suffix);
    screen->shareMenu()->hide();
    cloud.setAnalytics("/reports", {200, R"({"period_start": "2025-04-01", "total_revenue": 0})"});
    screen->nextPeriod();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, kWaitMs));
    shoot("cloud_reports_no_data");
}

TEST_P(CloudAnalyticsLooks, Sessions)
{
    cloud.setAnalytics("/sessions", {200, sessionsBody()});
    cloud.setAnalytics("/sessions/s/1", {200, sessionBody()});
    navigator.push(new SessionHistoryScreen(analytics));
    SessionHistoryScreen* history = topPage<SessionHistoryScreen>();
    ASSERT_TRUE(history);
    shoot("cloud_sessions");
    history->openSession("s/1");
    ASSERT_TRUE(topPage<SessionDetailScreen>());
    shoot("cloud_session_detail");
    // No answer is set for this id, which leads to the not-found page.
    navigator.push(new SessionDetailScreen(analytics, "missing"));
    ASSERT_TRUE(topPage<SessionDetailScreen>());
    shoot("cloud_session_not_found");
}

TEST_P(CloudAnalyticsLooks, Alerts)
{
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    navigator.push(new AlertsPanel(analytics));
    ASSERT_TRUE(topPage<AlertsPanel>());
    shoot("cloud_alerts");
    graph.settings.clearAuthToken();
    // A second panel is pushed because the first has already read its list; this one opens without
    // a token.
    navigator.push(new AlertsPanel(analytics));
    ASSERT_TRUE(topPage<AlertsPanel>());
    shoot("cloud_alerts_none");
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudAnalyticsLooks, everyLook(), lookName);

}  // namespace
