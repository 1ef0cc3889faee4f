/*
 * Puts rows straight into the report table, opens the reports list over them and checks order,
 * signs, colours, paging and the empty state. The rows are JSON built by the class's two makers,
 * so totals and notes are chosen by hand and need no real count behind them. The table has to be
 * written before the screen opens, or loadReports() called afterwards, since the list shows what
 * it read at its last load. Labels that may carry direction marks are compared with the marks
 * taken out.
 */
#include "stock_count_fixture.h"
#include "ui/inventory/stock_adjustment_report_card.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class StockAdjustmentReportsList : public StockCountFixture {
protected:
    // The cost is worked back from the other two numbers: a difference of -2 worth -7 gives a cost
    // of 3.5 and a counted quantity of 3, as the quantity on hand is fixed at 5. A difference of 0
    // takes a cost of 0, which avoids a division by zero.
    static Json reportLine(const char* name, double difference, double value)
    {
        return Json{{"product_id", 2},          {"product_name", name},
                    {"variant_id", nullptr},    {"variant_name", nullptr},
                    {"onhand_qty", 5},          {"counted_qty", 5 + difference},
                    {"difference", difference}, {"cost", difference ? value / difference : 0},
                    {"value_difference", value}};
    }
    // Notes left out are stored as null, which is not the same as an empty text: null gives no
    // label in the details, "" gives an empty one.
    static Json report(long long id, double total, Json lines, Json notes = nullptr)
    {
        return Json{{"id", id},
                    {"name", StockAdjustmentService::reportNumber(id).toStdString()},
                    {"adjustment_date", "2026-03-01T14:05:09.123"},
                    {"lines", std::move(lines)},
                    {"total_value_difference", total},
                    {"notes", std::move(notes)},
                    {"created_at", "2026-03-01T14:05:09.123"}};
    }
    static QStringList texts(QWidget* widget)
    {
        QStringList out;
        // The order is that of the object tree, and the comparisons of whole lists below depend on
        // it.
        for (QLabel* label : widget->findChildren<QLabel*>()) out << BidiText::withoutMarks(label->text());
        return out;
    }
    // Takes the text before the first semicolon, so the colour has to be the first declaration of
    // the label's style.
    static QString colourOf(QLabel* label) { return label->styleSheet().section(';', 0, 0); }
};

}  // namespace

TEST_F(StockAdjustmentReportsList, NewestFirstWithTheirSignsAndColours)
{
    // All three carry the same dates, so the order expected below cannot come from them.
    store.writeTable(StockAdjustmentService::kTable,
                     {report(1, -7, Json::array({reportLine("Cap", -2, -7)}), "Stock Adjustment 2026-03-01"),
                      report(2, 0, Json::array({reportLine("Mug", -1, 0)})), report(3, 0, Json::array(), "")});
    StockAdjustmentReportsScreen* screen = openReports();
    ASSERT_EQ(screen->cards().size(), 3);
    QStringList order;
    for (StockAdjustmentReportCard* card : screen->cards()) order << BidiText::withoutMarks(card->titleLabel()->text());
    EXPECT_EQ(order, QStringList({"ADJ/00003", "ADJ/00002", "ADJ/00001"}));

    StockAdjustmentReportCard* empty = screen->cards()[0];
    EXPECT_EQ(BidiText::withoutMarks(empty->subtitleLabel()->text()), QStringLiteral("01/03/2026 14:05\n0 items"));
    EXPECT_EQ(BidiText::withoutMarks(empty->amountLabel()->text()), QStringLiteral("+0.00")) << "zero is positive";
    QTest::mouseClick(empty->header(), Qt::LeftButton);
    EXPECT_EQ(texts(empty->details()), QStringList({"", "Adjustment Lines:"})) << "empty notes still show";

    StockAdjustmentReportCard* noCost = screen->cards()[1];
    noCost->setExpanded(true);
    // On hand 5 with a difference of -1 reads "5.0 → 4.0". The line's zero value has no plus sign,
    // unlike the zero total on a card's header.
    EXPECT_EQ(texts(noCost->details()), QStringList({"Adjustment Lines:", "Mug", "5.0 → 4.0", "-1.0", "0.00"}))
        << "no notes, no plus signs on a loss without value";
    auto* difference = noCost->details()->findChild<QLabel*>(QStringLiteral("lineDifference"));
    auto* value = noCost->details()->findChild<QLabel*>(QStringLiteral("lineValue"));
    EXPECT_EQ(colourOf(difference), QStringLiteral("color: #d32f2f")) << difference->styleSheet().toStdString();
    EXPECT_EQ(colourOf(value), colourOf(difference)) << "the row follows the difference";

    StockAdjustmentReportCard* loss = screen->cards()[2];
    EXPECT_EQ(BidiText::withoutMarks(loss->amountLabel()->text()), QStringLiteral("-7.00"));
    loss->setExpanded(true);
    EXPECT_EQ(texts(loss->details()).first(), QStringLiteral("Stock Adjustment 2026-03-01"));
    loss->setExpanded(false);
    EXPECT_FALSE(loss->expanded());
}

TEST_F(StockAdjustmentReportsList, EmptyOrUnreadableShowsNoReportsYet)
{
    StockAdjustmentReportsScreen* screen = openReports();
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("Stock Adjustment Reports"));

    // The name is a number where a text belongs, and the date, lines and total are absent.
    store.writeTable(StockAdjustmentService::kTable, {Json{{"id", 1}, {"name", 5}}});
    screen->loadReports();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 5000));
    EXPECT_TRUE(screen->emptyState()->isVisible()) << "a report that cannot be read is left out";
}

TEST_F(StockAdjustmentReportsList, PagesLoadAsTheListScrolls)
{
    std::vector<Json> stored;
    // 45 has to stay above kPageSize, or the first load would bring them all and morePages() would
    // be false.
    for (long long id = 1; id <= 45; ++id) stored.push_back(report(id, 1, Json::array({reportLine("Cap", 1, 1)})));
    store.writeTable(StockAdjustmentService::kTable, stored);
    StockAdjustmentReportsScreen* screen = openReports();
    ASSERT_EQ(screen->cards().size(), static_cast<qsizetype>(StockAdjustmentService::kPageSize));
    EXPECT_TRUE(screen->morePages());
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // Until the list is laid out the maximum may still be 0, and moving the bar to it would scroll
    // nowhere and load nothing.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 5000));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->cards().size() == 45; }, 5000));
    EXPECT_FALSE(screen->morePages());
    // Ids run down from 45 across the pages, so the last card is the oldest report.
    EXPECT_EQ(BidiText::withoutMarks(screen->cards().last()->titleLabel()->text()), QStringLiteral("ADJ/00001"));
}
