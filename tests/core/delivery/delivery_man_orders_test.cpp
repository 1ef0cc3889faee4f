/*
 * Checks what one delivery man sees of his own orders and how he collects for them. Orders are
 * stored with a man, a state and a date, then loaded by the man's id as pending and completed
 * lists with a count and a cursor to the next page. Collection runs through the delivery man's own
 * actions object, with the tender it finds for cash, and is followed into the order, the journal
 * and the payments. One test records the SQL of a load to hold down its cost.
 */
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/order_chips_index.h"
#include "core/common/pos_error.h"
#include "core/delivery/delivery_collection.h"
#include "core/payments/payment_service.h"
#include "delivery_fixture.h"
#include "support/statements_run.h"

namespace {

using DeliveryManOrdersTest = DeliveryFixtureOf<>;
using ManMade = DeliveryManOrdersTest::Made;

// A full hour in March 2026, the month of kNow: day 1 is the day before the fixed clock and day 2
// the same day.
QDateTime manAt(int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// Pending holds his for_delivery orders and completed his paid ones, both newest first: 10:00
// comes before 9:00. The forDelivery flag and the session make no difference. Orders that are
// cancelled, draft or done appear in neither list, nor does an order of the other Sami, which
// shows the match is by id.
TEST_F(DeliveryManOrdersTest, HisOrdersOutForDeliveryAndPaidWhateverTheirFlag)
{
    DeliveryManOrders& his = graph.deliveryManOrders;
    const auto out = stored(ManMade{.date = manAt(2, 9), .deliveryManId = 9, .deliveryManName = "Sami"});
    const auto unflagged =
        stored(ManMade{.forDelivery = false, .date = manAt(2, 10), .deliveryManId = 9, .deliveryManName = "Sami"});
    const auto paid =
        stored(ManMade{.state = "paid", .date = manAt(1, 9), .deliveryManId = 9, .deliveryManName = "Sami"});
    const auto paidLater = stored(
        ManMade{.state = "paid", .sessionId = 2, .date = manAt(1, 12), .deliveryManId = 9, .deliveryManName = "Sami"});
    for (const char* state : {"cancelled", "draft", "done"})
        stored(ManMade{.state = state, .date = manAt(2, 11), .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(ManMade{.date = manAt(2, 12), .deliveryManId = 10, .deliveryManName = "Sami"});
    stored(ManMade{.state = "paid", .date = manAt(2, 12)});

    const auto orders = his.load(9);
    EXPECT_EQ(idsOf(orders.pending), (std::vector<long long>{*unflagged.id, *out.id}));
    EXPECT_EQ(idsOf(orders.completed), (std::vector<long long>{*paidLater.id, *paid.id}));
    EXPECT_EQ(orders.completedCount, 2u);
    EXPECT_FALSE(orders.nextCompleted.has_value());

    // The paid ones come a page at a time.
    const auto first = his.load(9, 1);
    // With a page of one, the first page holds the later paid order and a cursor, while the count
    // still covers both. Passing the cursor on gives the earlier order, with none repeated or
    // skipped.
    ASSERT_TRUE(first.nextCompleted.has_value());
    EXPECT_EQ(idsOf(first.completed), std::vector<long long>{*paidLater.id});
    EXPECT_EQ(first.completedCount, 2u);
    const auto second = his.completedAfter(9, *first.nextCompleted, 1);
    EXPECT_EQ(idsOf(second.orders), std::vector<long long>{*paid.id});
}

// His paid orders run to tens of thousands in a busy shop: their count is
// kept, not counted at each opening.
TEST_F(DeliveryManOrdersTest, TheCountOfHisPaidOrdersCountsNoOrderRows)
{
    // The hours 8 to 19 make twelve orders. Those at 9, 12, 15 and 18 divide by three and are
    // done, which leaves eight paid ones for the count below.
    for (int hour = 8; hour < 20; ++hour)
        stored(ManMade{.state = hour % 3 ? "paid" : "done",
                       .date = manAt(1, hour),
                       .deliveryManId = 9,
                       .deliveryManName = "Sami"});
    // A paid order of another man: a count that ignored the man would come to nine.
    stored(ManMade{.state = "paid", .date = manAt(1, 9), .deliveryManId = 10, .deliveryManName = "Adel"});
    store.withDatabase([](AppDatabase& db) { OrderChipsIndex::ensure(db); });  // as the start-up makes it
    DeliveryManOrders::Orders orders;
    // The index is ensured before the recording starts, so run holds just what the load itself
    // executes.
    const std::vector<std::string> run = statementsRunBy(store, [&] { orders = graph.deliveryManOrders.load(9, 3); });
    EXPECT_EQ(orders.completedCount, 8u);
    EXPECT_EQ(orders.completed.size(), 3u);
    // Without this an empty recording would let the loop below pass without having looked at a
    // statement.
    ASSERT_FALSE(run.empty());
    for (const std::string& sql : run) EXPECT_EQ(sql.find("COUNT("), std::string::npos) << sql;
}

// Follows one order from a refused collection of nothing to a paid sale, on the same stored row.
// The refusal must leave it pending, or the second collection could not go through.
TEST_F(DeliveryManOrdersTest, ACollectionInCashCompletesTheSaleAndNothingCollectedIsRefused)
{
    const auto order = stored(ManMade{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 5});
    DeliveryOrderActions& manActions = graph.deliveryManActions;
    const auto cash = manActions.cashMethod();
    ASSERT_TRUE(cash.has_value());
    // The line's 23 and the fee of 5 make 28 due.
    const double due = DeliveryCollection::expectedAmount(order);
    EXPECT_THROW(manActions.collectPayment(*order.id, cash->name, 0), PosError);
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));
    const PosOrder paid = manActions.collectPayment(*order.id, cash->name, due);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, QStringLiteral("Cash"));
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, due);
    // The sale must reach the books as well as the order: entries under the order's id, and one
    // payment filed under pos_order.
    EXPECT_FALSE(graph.journalEntries.getEntriesByReference(*order.id).empty());
    EXPECT_EQ(graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *order.id).size(), 1u);
    // Once paid it moves to his completed orders, and cannot be paid twice.
    EXPECT_EQ(graph.deliveryManOrders.load(9).completedCount, 1u);
    EXPECT_THROW(manActions.collectPayment(*order.id, cash->name, due), PosError);
}

// The type decides, whatever the case of its letters, and the name plays no part: Drawer of type
// CASH wins over a later method named Cash, and a method named Cash of type card is no tender.
TEST_F(DeliveryManOrdersTest, TheTenderIsTheFirstActiveMethodOfTypeCash)
{
    struct Case {
        const char* what;
        std::vector<Json> methods;
        std::optional<QString> tender;
    };
    const std::vector<Case> cases{
        {"named otherwise",
         {Json{{"id", 1}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}},
          Json{{"id", 2}, {"name", "Drawer"}, {"type", "CASH"}, {"is_active", 1}},
          Json{{"id", 3}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}},
         QStringLiteral("Drawer")},
        {"an inactive one skipped",
         {Json{{"id", 1}, {"name", "Old cash"}, {"type", "cash"}, {"is_active", 0}},
          Json{{"id", 2}, {"name", "Till"}, {"type", "cash"}, {"is_active", 1}}},
         QStringLiteral("Till")},
        {"none of type cash", {Json{{"id", 1}, {"name", "Cash"}, {"type", "card"}, {"is_active", 1}}}, std::nullopt},
        {"no methods", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Writing the table replaces its rows, so the methods of SetUp and of the case before are
        // gone.
        store.writeTable("payment_methods", c.methods);
        const auto method = graph.deliveryManActions.cashMethod();
        // A missing method becomes an empty optional, so the cases with and without a tender share
        // one comparison.
        EXPECT_EQ(method ? std::optional<QString>(method->name) : std::nullopt, c.tender) << c.what;
    }
}

}  // namespace
