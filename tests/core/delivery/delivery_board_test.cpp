/*
 * Runs the board's queries on a real store filled through the fixture: which orders are pending or
 * completed, their newest-first order, the limits set by shift, man and day, the counts beside the
 * lists, and paging by cursor. The tests store orders with chosen states, dates and men, and
 * mostly compare the ids that come back. One test strips columns and indexes from the table to see
 * them filled again, and another stores a broken record to see the load fail.
 */
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "delivery_fixture.h"

namespace {

using DeliveryBoardTest = DeliveryFixtureOf<>;
using Made = DeliveryBoardTest::Made;

QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

TEST_F(DeliveryBoardTest, ListsPendingAndCompletedOrdersNewestFirstOfTheStoreOrOfOneShift)
{
    const auto pending = stored(Made{.date = at(2, 9)});
    // A draft is pending only when flagged for delivery; the unflagged draft below appears in no
    // list.
    const auto flaggedDraft = stored(Made{.state = "draft", .date = at(2, 11)});
    // A done order is in neither list, though its date lies between orders that are shown.
    stored(Made{.state = "done", .date = at(2, 10)});
    stored(Made{.forDelivery = false, .date = at(2, 10)});
    stored(Made{.state = "draft", .forDelivery = false, .date = at(2, 10)});
    const auto paid = stored(Made{.state = "paid", .date = at(1, 9)});
    const auto cancelled = stored(Made{.state = "cancelled", .date = at(1, 10)});
    const auto otherShift = stored(Made{.sessionId = 2, .date = at(2, 12)});

    const auto all = board.load(std::nullopt, {});
    // Times on 2 March run 12:00, 11:00, 9:00, so the order of storing plays no part.
    EXPECT_EQ(idsOf(all.orders.pending), (std::vector<long long>{*otherShift.id, *flaggedDraft.id, *pending.id}));
    EXPECT_EQ(idsOf(all.orders.completed), (std::vector<long long>{*cancelled.id, *paid.id}));
    EXPECT_EQ(all.orders.pendingCount, 3u);
    EXPECT_EQ(all.orders.completedCount, 2u);
    EXPECT_FALSE(all.orders.nextCompleted.has_value());
    EXPECT_EQ(all.deliveryMen.size(), 2u);

    // Shift 1 loses just the order of session 2, so pending falls from 3 to 2 while completed
    // stays at 2.
    const auto shift = board.orders(1, {});
    EXPECT_EQ(idsOf(shift.pending), (std::vector<long long>{*flaggedDraft.id, *pending.id}));
    EXPECT_EQ(shift.pendingCount, 2u);
    EXPECT_EQ(shift.completedCount, 2u);
}

TEST_F(DeliveryBoardTest, BothFiltersCombineAndTheCountsFollowThem)
{
    // 23:59 is still inside 2 March, while the next order, at 0:00 on 3 March, is the first moment
    // outside it.
    const auto samiLate = stored(Made{.date = at(2, 23, 59), .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.date = at(3, 0, 0), .deliveryManId = 9, .deliveryManName = "Sami"});
    // Same name but id 10, so a filter that compared names instead of ids would wrongly find it.
    stored(Made{.date = at(2, 8), .deliveryManId = 10, .deliveryManName = "Sami"});
    stored(Made{.date = at(2, 8)});
    const auto samiPaid =
        stored(Made{.state = "paid", .date = at(2, 1), .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.state = "cancelled", .date = at(1, 1), .deliveryManId = 9, .deliveryManName = "Sami"});

    // All these orders belong to shift 1, so reading the whole store and reading that shift must
    // agree.
    for (const std::optional<long long>& session : {std::optional<long long>(), std::optional<long long>(1)}) {
        const auto both = board.orders(session, {9, QDate(2026, 3, 2)});
        EXPECT_EQ(idsOf(both.pending), std::vector<long long>{*samiLate.id});
        EXPECT_EQ(idsOf(both.completed), std::vector<long long>{*samiPaid.id});
        EXPECT_EQ(both.pendingCount, 1u);
        EXPECT_EQ(both.completedCount, 1u);

        const auto man = board.orders(session, {9, std::nullopt});
        EXPECT_EQ(man.pendingCount, 2u);
        EXPECT_EQ(man.completedCount, 2u);
        const auto day = board.orders(session, {std::nullopt, QDate(2026, 3, 2)});
        // Pending on that day are the orders of man 9, of man 10 and of no man; the one at
        // midnight falls out.
        EXPECT_EQ(day.pendingCount, 3u);
        EXPECT_EQ(day.completedCount, 1u);
    }
}

TEST_F(DeliveryBoardTest, CompletedOrdersComeAPageAtATime)
{
    std::vector<long long> made;
    // Five completed orders, two of one instant.
    for (int hour : {9, 10, 10, 11, 12}) {
        // Odd hours are paid and even ones cancelled, so the pages run across both states.
        made.push_back(*stored(Made{.state = hour % 2 ? "paid" : "cancelled", .date = at(1, hour)}).id);
    }
    for (const std::optional<long long>& session : {std::optional<long long>(), std::optional<long long>(1)}) {
        const auto first = board.orders(session, {}, 2);
        EXPECT_EQ(first.completedCount, 5u);
        ASSERT_TRUE(first.nextCompleted.has_value());
        EXPECT_EQ(idsOf(first.completed), (std::vector<long long>{made[4], made[3]}));
        const auto second = board.completedAfter(session, {}, *first.nextCompleted, 2);
        // Both orders are of 10:00; the one stored later comes first, and the cursor neither skips
        // nor repeats either of them.
        EXPECT_EQ(idsOf(second.orders), (std::vector<long long>{made[2], made[1]}));
        ASSERT_TRUE(second.next.has_value());
        const auto third = board.completedAfter(session, {}, *second.next, 2);
        // Five orders in pages of two leave one for the third page, which therefore has no next
        // cursor.
        EXPECT_EQ(idsOf(third.orders), std::vector<long long>{made[0]});
        EXPECT_FALSE(third.next.has_value());
    }
    // A day is shown whole.
    const auto day = board.orders(std::nullopt, {std::nullopt, QDate(2026, 3, 1)}, 2);
    // All five come back although a page size of 2 was passed, so no cursor is needed.
    EXPECT_EQ(day.completed.size(), 5u);
    EXPECT_FALSE(day.nextCompleted.has_value());
}

TEST_F(DeliveryBoardTest, OrdersOfAnOlderFileAreFoundByTheirNewColumns)
{
    // Rows written before for_delivery and delivery_man_id were indexed: the
    // store fills the columns from the records when it opens the file.
    const auto order = stored(Made{.state = "paid", .deliveryManId = 9, .deliveryManName = "Sami"});
    store.withDatabase([](AppDatabase& db) {
        // The indexes go before the columns, because SQLite refuses to drop a column that an index
        // still uses.
        db.sql().exec("DROP INDEX idx_pos_orders_for_delivery__state__delivery_man_id");
        db.sql().exec("DROP INDEX idx_pos_orders_delivery_man_id__state__date_order");
        db.sql().exec("DROP INDEX idx_pos_orders_for_delivery");
        db.sql().exec("DROP INDEX idx_pos_orders_delivery_man_id");
        db.sql().exec("ALTER TABLE pos_orders DROP COLUMN for_delivery");
        db.sql().exec("ALTER TABLE pos_orders DROP COLUMN delivery_man_id");
    });
    store.prepareForRestore();
    store.reinitializeAfterRestore();
    // Reading by man 9 finds the order only if the dropped column is back and filled from the
    // stored record.
    EXPECT_EQ(idsOf(board.orders(std::nullopt, {9, std::nullopt}).completed), std::vector<long long>{*order.id});
}

TEST_F(DeliveryBoardTest, AnUnreadableOrderFailsTheLoad)
{
    // A readable order stands beside the broken one: the load must throw, not return the part it
    // could read.
    stored(Made{});
    store.appendRecords("pos_orders",
                        {Json{{"id", 99}, {"state", "for_delivery"}, {"for_delivery", 1}, {"name", "broken"}}});
    EXPECT_ANY_THROW(board.load(std::nullopt, {}));
}

}  // namespace
