#include "cloud_analytics_fixture.h"
#include "ui/dashboard/report_share.h"
#include "ui/dashboard/reports_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QUrlQuery>

namespace {

class CloudReports : public CloudAnalyticsScreenTest {
protected:
    // The result is null when another kind of page is on top, so callers assert on it before use.
    ReportsScreen* openReports()
    {
        navigator.push(new ReportsScreen(analytics));
        return topPage<ReportsScreen>();
    }
    // The query of the last report asked for.
    std::string lastQuery() const { return cloud.analyticsRequests().back().query; }
    // A failed ASSERT leaves only this helper, not the test that called it. The events run
    // afterwards so that labels are drawn before they are read.
    void waitLoaded(ReportsScreen* screen)
    {
        ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, kWaitMs));
        QCoreApplication::processEvents();
    }
    // Buttons are matched by their period property and not by their caption, so a changed wording
    // does not matter. An unknown period gives null.
    QAbstractButton* periodButton(ReportsScreen* screen, const char* period)
    {
        for (QAbstractButton* b : screen->periodButtons()->buttons())
            if (b->property("period").toString() == QLatin1String(period)) return b;
        return nullptr;
    }
};

TEST_F(CloudReports, OpensOnThisWeekAndShowsTheReport)
{
    cloud.setAnalytics("/reports", {200, weeklyBody()});
    ReportsScreen* screen = openReports();
    ASSERT_TRUE(screen);
    // The date asked with is today's, not the start of the week; the title's Monday to Sunday
    // comes from the report. lastQuery() needs at least one request to have been made, which
    // opening the page sees to.
    EXPECT_EQ(lastQuery(), "date=2025-03-07&period=weekly");
    EXPECT_TRUE(periodButton(screen, "weekly")->isChecked());
    EXPECT_EQ(labelText(screen, "periodTitle"), "2025-03-03 — 2025-03-09");
    EXPECT_EQ(labelText(screen, "totalRevenue"), "1530.00");
    EXPECT_EQ(labelText(screen, "changeChip"), "+12.5%");
    EXPECT_TRUE(screen->shareButton()->isEnabled());
    // Every product is listed, each with its trend.
    EXPECT_EQ(screen->reportArea()->findChildren<QLabel*>("analyticsRank").size(), 4);
    EXPECT_EQ(screen->reportArea()->findChildren<QLabel*>("trendUp").size(), 1);
    EXPECT_EQ(screen->reportArea()->findChildren<QLabel*>("trendDown").size(), 1);
    EXPECT_EQ(screen->reportArea()->findChildren<QLabel*>("trendFlat").size(), 1);
}

TEST_F(CloudReports, PeriodsAndStepsAskForTheirDates)
{
    cloud.setAnalytics("/reports", {200, weeklyBody()});
    ReportsScreen* screen = openReports();
    ASSERT_TRUE(screen);
    // Each click, then the query it asks with.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { QTest::mouseClick(periodButton(screen, "monthly"), Qt::LeftButton); }, "date=2025-03-07&period=monthly"},
        {[&] { QTest::mouseClick(screen->nextButton(), Qt::LeftButton); }, "date=2025-04-01&period=monthly"},
        {[&] { QTest::mouseClick(periodButton(screen, "weekly"), Qt::LeftButton); }, "date=2025-04-01&period=weekly"},
        {[&] { QTest::mouseClick(screen->previousButton(), Qt::LeftButton); }, "date=2025-03-25&period=weekly"},
        {[&] { QTest::mouseClick(periodButton(screen, "daily"), Qt::LeftButton); }, "date=2025-03-25&period=daily"},
        {[&] { QTest::mouseClick(screen->nextButton(), Qt::LeftButton); }, "date=2025-03-26&period=daily"},
    };
    // The rows are one walk and cannot be reordered, since each starts from the date the one
    // before left. A new period keeps the date, a month forward lands on the first (March 7 to
    // April 1), a week back takes seven days (April 1 to March 25) and a day forward adds one. No
    // query repeats, so each step must reach the service to change the last one.
    for (const auto& [click, query] : steps) {
        click();
        waitLoaded(screen);
        EXPECT_EQ(lastQuery(), query);
    }
    // The daily title is the period's start as the report gives it.
    EXPECT_EQ(labelText(screen, "periodTitle"), "2025-03-03");
}

TEST_F(CloudReports, AReportWithNoRevenueShowsNoDataButCanBeShared)
{
    cloud.setAnalytics("/reports", {200, R"({"period_start": "2025-03-03", "period_end": "2025-03-09",
                                            "total_revenue": 0, "top_products": [{"product_name": "Tea"}]})"});
    // The answer lists a product but no revenue: the zero total decides what is shown. The report
    // still exists, which is why sharing stays possible.
    ReportsScreen* screen = openReports();
    ASSERT_TRUE(screen);
    EXPECT_EQ(labelText(screen, "noSalesData"), "No sales data for this period");
    EXPECT_TRUE(screen->shareButton()->isEnabled());

    // Nothing from the service at all: no report, nothing to share.
    cloud.setAnalytics("/reports", {500, ""});
    // The step moves to a week that was never fetched, so no stored report can stand in for the
    // failed one.
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    waitLoaded(screen);
    EXPECT_FALSE(screen->report());
    EXPECT_EQ(labelText(screen, "periodTitle"), "Reports");
    EXPECT_FALSE(screen->shareButton()->isEnabled());
}

TEST_F(CloudReports, SharesTheSummaryOnTheClipboardOrInAnEmail)
{
    cloud.setAnalytics("/reports", {200, weeklyBody()});
    ReportsScreen* screen = openReports();
    ASSERT_TRUE(screen);
    // The text names three products, although the page lists four from the same answer.
    const QString expected =
        "Reports: 2025-03-03 — 2025-03-09\nTotal Revenue: 1530.00\nChange: +12.5%\n\n"
        "Top Products\n- Tea: 700.00\n- Coffee: 500.50\n- Cake: 200.00";
    EXPECT_EQ(screen->shareText(), expected);
    EXPECT_EQ(screen->shareSubject(), "Reports — 2025-03-03");

    // Emptied first, so that text left by an earlier test cannot pass for the copy.
    QApplication::clipboard()->clear();
    screen->shareMenu()->findChild<QAction*>("copyShare")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    QUrl opened;
    // Catches the address instead of starting a mail program.
    ReportShare::setOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    screen->shareMenu()->findChild<QAction*>("mailShare")->trigger();
    // The opener is shared beyond this test and the one set above writes to a local variable, so
    // it must be taken out before the test ends.
    ReportShare::setOpener({});
    EXPECT_EQ(opened.scheme(), "mailto");
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Reports — 2025-03-03");
    // Full decoding turns the escaped line breaks and signs back into text, so the body can be
    // compared with what the clipboard got.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), expected);
}

}  // namespace
