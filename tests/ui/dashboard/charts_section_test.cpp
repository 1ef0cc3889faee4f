/*
 * Checks the dashboard's two charts, daily sales against bills and the revenue trend, by reading
 * the series and axes Qt draws from. The section loads its figures once, when it is first shown,
 * so a test adds its orders and bills before calling loaded(). The last test also covers that
 * single load and how the two cards are placed at different widths.
 */
#include "ui/dashboard/charts_section.h"
#include "core/dashboard/dashboard_charts.h"
#include "dashboard_screen_fixture.h"
#include "ui/dashboard/chart_look.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QLineSeries>
#include <QValueAxis>

namespace {

QValueAxis* valueAxisOf(QChartView* view)
{
    // Null when the chart has no vertical axis or one of another kind.
    return qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
}

class ChartsSectionTest : public DashboardScreenTest {
protected:
    ChartsSection* loaded()
    {
        auto* section = new ChartsSection(graph.dashboardFigures);
        // The section counts as loading even before it is shown, so the wait below cannot pass
        // before the load has begun.
        EXPECT_TRUE(section->isLoading());
        show(section);
        EXPECT_TRUE(QTest::qWaitFor([section] { return !section->isLoading(); }, 10000));
        return section;
    }
};

TEST_F(ChartsSectionTest, DrawsTheWeekAgainstItsBillsAndTheRevenueByWeek)
{
    // Index 6 is today, Tuesday, and index 4 is Sunday, two days earlier. The drafts of 999 and 5
    // must appear nowhere.
    addOrder(at(-kHour), "paid", 250);
    addOrder(at(-(2 * kDay + kHour)), "done", 80);
    addOrder(at(-kHour), "draft", 999);
    addOrder(at(-15 * kDay), "paid", 3000);
    addBill(at(-kHour), "received", 1000);
    addBill(at(-kHour), "draft", 5);
    ChartsSection* section = loaded();

    auto* bars = qobject_cast<QBarSeries*>(section->barChart()->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    // In the shop's money, read off the value axis.
    EXPECT_EQ(bars->barSets()[0]->at(6), 250.0);
    EXPECT_EQ(bars->barSets()[0]->at(4), 80.0);
    EXPECT_EQ(bars->barSets()[1]->at(6), 1000.0);
    EXPECT_EQ(bars->barSets()[0]->color(), ChartLook::kGreen);
    EXPECT_EQ(bars->barSets()[1]->color(), ChartLook::kOrange);
    // The top leaves a fifth above the highest bar: 1000 x 1.2 = 1200. The trend's 3000 gives 3600
    // in the same way.
    EXPECT_DOUBLE_EQ(valueAxisOf(section->barChart())->max(), 1200.0);
    // Each chart has its value axis, labelled at round steps.
    const auto labels = [](QChartView* chart) {
        auto* axis = qobject_cast<QCategoryAxis*>(valueAxisOf(chart));
        QStringList shown;
        if (axis) {
            // The labels may carry a zero-width space, which nobody sees but which would break the
            // comparison.
            for (const QString& label : axis->categoriesLabels()) shown << QString(label).remove(QChar(0x200B));
        }
        return shown;
    };
    EXPECT_TRUE(valueAxisOf(section->barChart())->labelsVisible());
    // The zero line has an empty label, and the steps stop at the last round value below the top,
    // here 1K under 1200.
    EXPECT_EQ(labels(section->barChart()), (QStringList{"", "250", "500", "750", "1K"}));
    EXPECT_EQ(labels(section->trendChart()), (QStringList{"", "1K", "2K", "3K"}));
    auto* days = qobject_cast<QBarCategoryAxis*>(section->barChart()->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->categories(), (QStringList{"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"}));

    ASSERT_EQ(section->trendChart()->chart()->series().size(), 2);
    auto* area = qobject_cast<QAreaSeries*>(section->trendChart()->chart()->series().value(0));
    ASSERT_NE(area, nullptr);
    auto* over = qobject_cast<QLineSeries*>(section->trendChart()->chart()->series().value(1));
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->pointsVisible());
    const QList<QPointF> line = over->points();
    // The filled area and the line over it must share their points, or the edge would drift from
    // the fill.
    EXPECT_EQ(area->upperSeries()->points(), line);
    ASSERT_EQ(line.size(), 12);
    // The last point adds the two recent sales, 250 + 80 = 330.
    EXPECT_EQ(line.last(), QPointF(11, 330));
    EXPECT_EQ(line[4], QPointF(4, 3000));
    EXPECT_DOUBLE_EQ(valueAxisOf(section->trendChart())->max(), 3600);
    EXPECT_TRUE(valueAxisOf(section->trendChart())->isGridLineVisible());
}

TEST_F(ChartsSectionTest, WithoutSalesTheChartsKeepARangeWithAHeight)
{
    ChartsSection* section = loaded();
    // With nothing to scale by, each axis falls back to a fixed top, since a range from 0 to 0
    // could not be drawn.
    EXPECT_DOUBLE_EQ(valueAxisOf(section->barChart())->max(), 24.0);
    EXPECT_DOUBLE_EQ(valueAxisOf(section->trendChart())->max(), 6000.0);
    EXPECT_DOUBLE_EQ(valueAxisOf(section->trendChart())->min(), 0.0);
}

TEST_F(ChartsSectionTest, LoadsOnceWhenFirstShownAndLaysOutByWidth)
{
    ChartsSection* section = loaded();
    // Added after the load; if showing the section again loaded it anew, the last day would read
    // 500.
    addOrder(at(-kHour), "paid", 500);
    section->hide();
    section->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(section->isLoading());
    EXPECT_EQ(section->dailySales().back(), 0.0);  // the state of the moment it was opened

    struct Case {
        int width;
        bool sideBySide;
        int height;
    };
    // 800 and 799 stand on either side of the switch from side by side to stacked.
    for (const Case& c : std::vector<Case>{{1100, true, 400}, {800, true, 400}, {799, false, 300}, {600, false, 300}}) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 900);
        QCoreApplication::processEvents();
        const QRect sales = section->salesCard()->geometry();
        const QRect trend = section->trendCard()->geometry();
        EXPECT_EQ(sales.height(), c.height);
        EXPECT_EQ(trend.height(), c.height);
        if (c.sideBySide) {
            EXPECT_EQ(sales.top(), trend.top());
            // QRect::right() is the last pixel inside, hence the extra 1: a card ending at pixel
            // 393 and the next starting at 406 leave 406 - 393 - 1 = 12.
            EXPECT_EQ(trend.left() - sales.right() - 1, 12);
            // An odd width cannot be halved evenly, so one pixel of difference is allowed.
            EXPECT_LE(std::abs(sales.width() - trend.width()), 1);
        } else {
            EXPECT_EQ(trend.top() - sales.bottom() - 1, 12);
        }
    }
}

}  // namespace
