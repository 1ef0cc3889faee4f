/*
 * Exercises the analytics screen on orders written straight to the store, with the clock standing
 * at 10 March 2026. A change of cashier, method or dates makes the screen load again and announce
 * it through shownChanged, while a change of measure or chart type redraws the figures it already
 * holds. The tests therefore connect to that signal before they act and wait for it before they
 * read the chart. The last test checks that the menu can build the screen.
 */
#include "ui/dashboard/bi_analytics_screen.h"
#include "dashboard_screen_fixture.h"
#include "ui/dashboard/dashboard_registration.h"
#include "ui/shell/menu_screens.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

class BiAnalyticsScreenTest : public DashboardScreenTest {
protected:
    void SetUp() override
    {
        DashboardScreenTest::SetUp();
        addShift(1, "Ali");
        // A shift without a cashier name; the user list shows it as "Unknown".
        addShift(2, nullptr);
        addMethod(1, "Cash");
        addMethod(2, "Visa");
    }

    BiAnalyticsScreen* opened()
    {
        auto* screen = show(new BiAnalyticsScreen(graph.biFigures, graph.currencyFormat));
        // The first load runs in the background, so nothing on the screen may be read before it
        // ends.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        return screen;
    }
    // Chooses the list's item by keys, as a user would, and waits for the
    // figures it asks for.
    static void choose(BiAnalyticsScreen* screen, QComboBox* list, int index)
    {
        // The index must differ from the current one: otherwise no key is sent, no figures are
        // asked for and the wait below fails.
        list->setFocus();
        bool shown = false;
        // Connected before the first key, so that a quick answer cannot be missed.
        const auto connection =
            QObject::connect(screen, &BiAnalyticsScreen::shownChanged, screen, [&shown] { shown = true; });
        while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 10000));
        QObject::disconnect(connection);
    }
    static std::vector<double> barsOf(BiAnalyticsScreen* screen)
    {
        // value(0) gives null when the chart has no series, and the cast passes it on, so an empty
        // chart yields an empty list and not a crash.
        auto* series = qobject_cast<QBarSeries*>(screen->barChart()->chart()->series().value(0));
        std::vector<double> values;
        if (!series || series->barSets().isEmpty()) return values;
        // Only the first bar set is read, one value for each day that has orders, oldest day
        // first.
        for (int i = 0; i < series->barSets()[0]->count(); ++i) values.push_back(series->barSets()[0]->at(i));
        return values;
    }
};

TEST_F(BiAnalyticsScreenTest, OpensOnTheLast30DaysAndFiltersByCashierAndMethod)
{
    // Three orders fall on 8 March: 100 + 50 - 30 = 120, the negative one lowering the day's
    // total.
    addOrder(at(-2 * kDay), "paid", 100, 15, 1, {{"Cash", 100}});
    addOrder(at(-2 * kDay + kHour), "paid", 50, 5, 2, {{"Visa", 30}, {"Cash", 20}});
    addOrder(at(-2 * kDay + 2 * kHour), "done", -30, -3, 1, {{"Cash", -30}});
    // A draft is not a sale, so its 900 must not show up in any bar.
    addOrder(at(-kDay), "draft", 900, 0, 1, {{"Cash", 900}});
    addOrder(at(5 * kHour), "paid", 10, 0, 1, {{"Cash", 10}});  // later today
    // Forty days back lies outside the default 30 days, so the 70 is left out.
    addOrder(at(-40 * kDay), "paid", 70, 0, 1, {{"Cash", 70}});
    BiAnalyticsScreen* screen = opened();

    // Thirty days before 10 March is 8 February. The direction marks are stripped because they are
    // invisible but would break the comparison.
    EXPECT_EQ(BidiText::withoutMarks(screen->dateButton()->text()), QStringLiteral("08/02 - 10/03"));
    // All users, Ali and the shift without a name.
    ASSERT_EQ(screen->userList()->count(), 3);
    EXPECT_EQ(screen->userList()->itemText(0), QStringLiteral("All Users"));
    EXPECT_EQ(screen->userList()->itemText(2), QStringLiteral("Unknown"));
    EXPECT_EQ(screen->methodList()->itemText(0), QStringLiteral("All Methods"));
    EXPECT_EQ(screen->methodList()->placeholderText(), QStringLiteral("All Payment Methods"));
    EXPECT_EQ(screen->visualisation()->currentWidget(), screen->barChart());
    // Days without sales get no bar. The 10 is the order dated later today, so the range covers
    // the rest of the current day.
    EXPECT_EQ(barsOf(screen), (std::vector<double>{120, 10}));

    choose(screen, screen->userList(), 2);  // Unknown: shift 2's one order
    EXPECT_EQ(barsOf(screen), (std::vector<double>{50}));
    // The user filter is lifted first, so the next result comes from the method filter alone.
    choose(screen, screen->userList(), 0);
    choose(screen, screen->methodList(), 2);  // Visa: that order with its cash too
    // The method picks whole orders: the bar shows the full 50, not just the 30 paid by Visa.
    EXPECT_EQ(barsOf(screen), (std::vector<double>{50}));
    QTest::mouseClick(screen->chartButton(BiAnalyticsScreen::ChartType::pie), Qt::LeftButton);
    auto* pie = qobject_cast<QPieSeries*>(screen->pieChart()->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    // The shares are taken over that order's payments, the larger first: 30 of 50 is 60% and 20 of
    // 50 is 40%.
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("60.0%"));
    EXPECT_EQ(pie->slices()[1]->label(), QStringLiteral("40.0%"));
    const QList<QLabel*> amounts = screen->pieLegend()->findChildren<QLabel*>(QStringLiteral("biLegendAmount"));
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts[0]->text(), QStringLiteral("30.00 SAR"));
}

TEST_F(BiAnalyticsScreenTest, MeasuresChartTypesAndTheTable)
{
    // The payments differ from the order totals on purpose of the check: bars that followed them
    // would show 370 for this day instead of 120.
    addOrder(at(-2 * kDay), "paid", 100, 15, 1, {{"Cash", 300}});
    addOrder(at(-2 * kDay + kHour), "paid", 50, 5, 1, {{"Visa", 100}});
    addOrder(at(-2 * kDay + 2 * kHour), "done", -30, -3, 1, {{"Cash", -30}});
    addOrder(at(-kDay), "paid", -10, 0, 1, {{"Cash", -10}});
    BiAnalyticsScreen* screen = opened();

    struct Case {
        int measure;
        std::vector<double> bars;
    };
    // Measure 0 is the total, 100 + 50 - 30 = 120, and measure 2 adds the fourth arguments, 15 + 5
    // - 3 = 17. Measure 1 gives 60, which is 120 over the two positive orders; the refund lowers
    // the sum but not the divisor. The list starts at 0, so putting 0 last makes every row a real
    // change.
    for (const Case& c : std::vector<Case>{{1, {60, -10}}, {2, {17, 0}}, {0, {120, -10}}}) {
        screen->measureList()->setFocus();
        while (screen->measureList()->currentIndex() != c.measure)
            QTest::keyClick(screen->measureList(),
                            c.measure > screen->measureList()->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        // Read without waiting, since a new measure only redraws the loaded figures.
        EXPECT_EQ(barsOf(screen), c.bars) << c.measure;
    }

    QTest::mouseClick(screen->chartButton(BiAnalyticsScreen::ChartType::pivot), Qt::LeftButton);
    EXPECT_TRUE(screen->chartButton(BiAnalyticsScreen::ChartType::pivot)->isChecked());
    EXPECT_FALSE(screen->chartButton(BiAnalyticsScreen::ChartType::bar)->isChecked());
    QTableWidget* table = screen->pivotTable();
    ASSERT_EQ(screen->visualisation()->currentWidget(), table);
    ASSERT_EQ(table->rowCount(), 2);
    QStringList newest;
    QStringList older;
    for (int column = 0; column < 5; ++column) {
        newest << BidiText::withoutMarks(table->item(0, column)->text());
        older << BidiText::withoutMarks(table->item(1, column)->text());
    }
    // The table lists the newest day first, the reverse of the bars. For the day with only a
    // refund the last column is 0.00, although the bar of measure 1 showed -10.
    EXPECT_EQ(newest, (QStringList{"09/03/2026", "1", "-10.00", "0.00", "0.00"}));
    // All three orders are counted here, the refund included, while the last column still divides
    // by two.
    EXPECT_EQ(older, (QStringList{"08/03/2026", "3", "120.00", "17.00", "60.00"}));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("orders"));
    // Tab leaves the table (the arrows walk it).
    window.activateWindow();
    // Key focus moves only in an active window, so the Tab check would mean nothing without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);

    // A day picked alone; then a range with nothing in it shows the no-data text in every chart type.
    bool shown = false;
    // The connection stays for both range changes below, so the flag has to be lowered between
    // them.
    QObject::connect(screen, &BiAnalyticsScreen::shownChanged, screen, [&shown] { shown = true; });
    // The same day as first and last covers that whole day, so the order made during it still
    // gives one row.
    screen->setDateRange(QDate(2026, 3, 9), QDate(2026, 3, 9));
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 10000));
    EXPECT_EQ(BidiText::withoutMarks(screen->dateButton()->text()), QStringLiteral("09/03 - 09/03"));
    EXPECT_EQ(table->rowCount(), 1);
    shown = false;
    screen->setDateRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 10000));
    for (auto type :
         {BiAnalyticsScreen::ChartType::bar, BiAnalyticsScreen::ChartType::pie, BiAnalyticsScreen::ChartType::pivot}) {
        // The chart type can still be switched without data, but each type must lead to the same
        // text.
        QTest::mouseClick(screen->chartButton(type), Qt::LeftButton);
        EXPECT_EQ(screen->visualisation()->currentWidget(), screen->noDataText());
    }
    EXPECT_EQ(screen->noDataText()->text(), QStringLiteral("No data available for selected filters."));
}

TEST_F(BiAnalyticsScreenTest, TheDateButtonPicksTheFirstDayThenTheLast)
{
    addOrder(at(-3 * kDay), "paid", 7, 0, 1, {{"Cash", 7}});
    addOrder(at(-kDay), "paid", 40, 0, 1, {{"Cash", 40}});
    BiAnalyticsScreen* screen = opened();
    // One bar each for 7 and 9 March; the range picked below keeps only the first.
    EXPECT_EQ(barsOf(screen), (std::vector<double>{7, 40}));

    // Cancelling the first day changes nothing.
    QTest::mouseClick(screen->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->dateDialog() && screen->dateDialog()->isVisible(); }, 5000));
    EXPECT_EQ(screen->dateDialog()->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(screen->dateDialog()->calendar()->maximumDate(), kNow.date());
    // The calendar opens on the start of the range in force, and days after today cannot be
    // chosen.
    EXPECT_EQ(screen->dateDialog()->calendar()->selectedDate(), QDate(2026, 2, 8));
    QTest::mouseClick(screen->dateDialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return !screen->dateDialog() || !screen->dateDialog()->isVisible(); }, 5000));
    // The untouched default start keeps its time of day, unlike picked days, which begin at
    // midnight.
    EXPECT_EQ(screen->filter().start, kNow.addSecs(-30 * kDay));

    QTest::mouseClick(screen->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->dateDialog() && screen->dateDialog()->isVisible(); }, 5000));
    DatePickDialog* first = screen->dateDialog();
    first->calendar()->setSelectedDate(QDate(2026, 3, 7));
    bool shown = false;
    // Connected before the first OK, though only the second one completes the range and loads the
    // figures.
    QObject::connect(screen, &BiAnalyticsScreen::shownChanged, screen, [&shown] { shown = true; });
    QTest::mouseClick(first->okButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([screen, first] { return screen->dateDialog() && screen->dateDialog() != first; }, 5000));
    DatePickDialog* last = screen->dateDialog();
    // The last day cannot lie before the first, because the calendar starts at the day just
    // picked.
    EXPECT_EQ(last->calendar()->minimumDate(), QDate(2026, 3, 7));
    last->calendar()->setSelectedDate(QDate(2026, 3, 8));
    QTest::mouseClick(last->okButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 10000));
    EXPECT_EQ(screen->filter().start, QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
    EXPECT_EQ(screen->filter().end, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
    EXPECT_EQ(BidiText::withoutMarks(screen->dateButton()->text()), QStringLiteral("07/03 - 08/03"));
    // The 40 of 9 March lies after the picked end and drops out.
    EXPECT_EQ(barsOf(screen), (std::vector<double>{7}));
}

TEST_F(BiAnalyticsScreenTest, TheMenuOpensTheScreen)
{
    registerDashboardScreens(graph.biFigures, graph.currencyFormat);
    const MenuScreens::Builder builder = MenuScreens::builderFor(QStringLiteral("BiAnalyticsScreen"));
    // The builder is copied out and the entry emptied before the assertion, so even a failure
    // leaves no registered builder pointing at this test's graph.
    MenuScreens::registerScreen(QStringLiteral("BiAnalyticsScreen"), {});
    ASSERT_TRUE(builder);
    std::unique_ptr<QWidget> screen(builder());
    EXPECT_NE(qobject_cast<BiAnalyticsScreen*>(screen.get()), nullptr);
}

}  // namespace
