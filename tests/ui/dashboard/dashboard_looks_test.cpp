/*
 * Takes screenshots of the dashboard's charts and of the analytics screen, once for each look that
 * everyLook() gives. Both tests fill the store with the same sales, open a screen in the fixture's
 * window, wait until loading has ended and then save the pictures. The current look's suffix is
 * added to each picture's name.
 */
#include "dashboard_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/dashboard/bi_analytics_screen.h"
#include "ui/dashboard/charts_section.h"

#include <QToolButton>

namespace {

class DashboardLooks : public LooksOf<DashboardScreenTest> {
protected:
    void storeSales()
    {
        addShift(1, "Ali");
        addShift(2, "سلمى");
        addMethod(1, "Cash");
        addMethod(2, "نقد");
        addMethod(3, "Visa");
        for (int day = 0; day < 12; ++day) {
            // One order for every 24 hours back from an hour before the fixed clock. The two
            // tenders add up to the total: day 2 is 190, paid as 120 in Cash and 70 by Visa.
            addOrder(at(-day * kDay - kHour), "paid", 120.0 + day * 35, 18, 1 + day % 2,
                     {{day % 3 ? "Cash" : "نقد", 80.0 + day * 20}, {"Visa", 40.0 + day * 15}});
            // Days 0, 3, 6 and 9 also get a negative order, so the charts have to cope with
            // refunds.
            if (day % 3 == 0) addOrder(at(-day * kDay - 3 * kHour), "done", -25, -3, 1, {{"Cash", -25}});
        }
        // A single large sale that lies well before the twelve days above.
        addOrder(at(-20 * kDay), "paid", 2400, 360, 1, {{"Visa", 2400}});
        // Bills on days 0, 2, 4 and 6, of 300, 480, 660 and 840.
        for (int day = 0; day < 7; day += 2) addBill(at(-day * kDay - 2 * kHour), "received", 300.0 + day * 90);
    }
};

TEST_P(DashboardLooks, ChartsSection)
{
    storeSales();
    auto* section = show(new ChartsSection(graph.dashboardFigures));
    ASSERT_TRUE(QTest::qWaitFor([section] { return !section->isLoading(); }, 10000));
    QCoreApplication::processEvents();
    saveScreenshot(window, QStringLiteral("dashboard_charts") + suffix);
    window.resize(700, 760);
    QCoreApplication::processEvents();
    saveScreenshot(window, QStringLiteral("dashboard_charts_narrow") + suffix);
}

TEST_P(DashboardLooks, BiAnalytics)
{
    storeSales();
    auto* screen = show(new BiAnalyticsScreen(graph.biFigures, graph.currencyFormat));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
    QCoreApplication::processEvents();
    saveScreenshot(window, QStringLiteral("bi_bar") + suffix);
    const std::pair<BiAnalyticsScreen::ChartType, const char*> types[] = {
        {BiAnalyticsScreen::ChartType::pie, "bi_pie"}, {BiAnalyticsScreen::ChartType::pivot, "bi_pivot"}};
    for (const auto& [type, name] : types) {
        QTest::mouseClick(screen->chartButton(type), Qt::LeftButton);
        QCoreApplication::processEvents();
        saveScreenshot(window, QString::fromLatin1(name) + suffix);
    }
    QTest::mouseClick(screen->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->dateDialog() && screen->dateDialog()->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    saveScreenshot(*screen->dateDialog(), QStringLiteral("bi_date_picker") + suffix);
    screen->dateDialog()->reject();
    bool shown = false;
    // Connected before the range changes, so the signal cannot be missed. The range ends more than
    // a year before the oldest stored sale, which leaves the screen without data.
    QObject::connect(screen, &BiAnalyticsScreen::shownChanged, screen, [&shown] { shown = true; });
    screen->setDateRange(QDate(2025, 1, 1), QDate(2025, 1, 2));
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 10000));
    window.resize(560, 600);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    saveScreenshot(window, QStringLiteral("bi_no_data_narrow") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardLooks, everyLook(), lookName);

}  // namespace
