/*
 * Checks how the working quantity of a product is made from the last cloud figure plus the local
 * moves that figure does not hold yet. Each test writes stock rows, moves and logged order
 * operations, sets the reflected sequence, and compares the result with sums worked out by hand. A
 * sale or refund is left out when its operation's sequence is reflected and the figure was taken
 * after the move; both conditions are needed. Where computeAll and computeFor are asked about the
 * same product they must agree.
 */
#include "stock_fixture.h"

namespace {

class Working : public StockFixture {
protected:
    WorkingStock working{store};

    // All figures fall on one day, the day of the moves, so that hour and minute alone decide
    // which came first. The time is built as local time and stored as UTC.
    static QString cloudTime(int hour, int minute)
    {
        return Time::toUtcIso(QDateTime(QDate(2025, 1, 31), QTime(hour, minute)));
    }
    // Stores the sequence as text, so that an empty or non-numeric value can be tried as well.
    void reflects(const char* seq)
    {
        store.setMigrationState(QString::fromLatin1(WorkingStock::kReflectsSeqKey), QString::fromUtf8(seq));
    }
};

TEST_F(Working, NoCloudFiguresGiveNoEntries)
{
    // A move alone gives no entry, as there is no cloud figure to add it to.
    put(ProductMoveService::kTable, {moveRow(1, 1, 5)});
    EXPECT_TRUE(working.computeAll().empty());
    EXPECT_FALSE(working.computeFor(1).has_value());
    Json textId = stockRow(1, 1, 3, cloudTime(10, 0));
    // A product id stored as text is not taken for product 1, so this row gives no figure either.
    textId["product_id"] = "1";
    put(WorkingStock::kStockTable, {textId});
    EXPECT_TRUE(working.computeAll().empty());
}

TEST_F(Working, ASaleOrRefundCountsUntilTheCloudFigureHoldsIt)
{
    // The figure and the time it was taken, the reflected sequence beside it, and whether the move
    // must still be added.
    struct Case {
        const char* what;
        double cloud;
        int hour, minute;
        const char* reflectsSeq;
        bool counted;
    };
    // For the sale of 2, a figure of 10 gives 8 while the sale is not in it. The figure of 8 taken
    // at 10:10 stays 8 with sequence 7 reflected, but becomes 6 when just 6 is reflected. Text
    // that cannot be read counts as 0, which is below 7, so the move is added.
    const std::vector<Case> cases{
        {"the operation is not reflected yet", 10, 10, 0, "6", true},
        {"reflected, but the figure was taken before the move", 10, 10, 0, "7", true},
        {"a figure taken after the move that reflects it", 8, 10, 10, "7", false},
        {"a figure taken after the move, not reflecting it", 8, 10, 10, "6", true},
        {"no reflected sequence stored counts as 0", 8, 10, 10, "", true},
        {"a reflected sequence that is not a number counts as 0", 8, 10, 10, "seven", true},
    };
    // A sale of 2, or a refund of 2, at 10:05 whose order operation is seq 7.
    for (const auto& [type, quantity] : {std::pair{"pos.order.paid", -2.0}, std::pair{"pos.order.refunded", 2.0}}) {
        put(ProductMoveService::kTable, {moveRow(1, 1, quantity, {}, "2025-01-31T10:05:00.000", "Order 5")});
        Json operation = paidOperation(1, 7, "Order 5");
        operation["op_type"] = type;
        put(WorkingStock::kCloudLogTable, {operation});
        for (const Case& c : cases) {
            put(WorkingStock::kStockTable, {stockRow(1, 1, c.cloud, cloudTime(c.hour, c.minute))});
            reflects(c.reflectsSeq);
            // The quantity carries its own sign: a sale takes 2 away and a refund puts 2 back.
            const double expected = c.cloud + (c.counted ? quantity : 0.0);
            EXPECT_EQ(working.computeAll(), (std::map<long long, double>{{1, expected}})) << type << ": " << c.what;
            EXPECT_EQ(working.computeFor(1), expected) << type << ": " << c.what;
        }
    }
}

TEST_F(Working, MovesWithoutAReflectedSaleOrRefundAreAlwaysAdded)
{
    // 100 is above every sequence used here and the figures are from noon, after all the moves, so
    // a move is left out as soon as it finds its operation.
    reflects("100");
    put(WorkingStock::kStockTable, {stockRow(1, 1, 10, cloudTime(12, 0)), stockRow(2, 2, 1, cloudTime(12, 0))});
    Json refund = paidOperation(2, 4, "Refund 1");
    refund["op_type"] = "pos.order.refunded";
    put(WorkingStock::kCloudLogTable, {paidOperation(1, 3, "Order 1", false), refund});
    put(ProductMoveService::kTable, {
                                        moveRow(1, 1, 5, {}, "2025-01-31T09:00:00.000"),              // a purchase
                                        moveRow(2, 1, -1, {}, "2025-01-31T09:00:00.000", "Order 9"),  // no operation
                                        moveRow(3, 1, 1, {}, "2025-01-31T09:00:00.000", "Refund 1"),  // reflected
                                        moveRow(4, 1, -4, {}, "2025-01-31T09:00:00.000", "Order 1"),  // reflected
                                        moveRow(5, 3, -2, {}, "2025-01-31T09:00:00.000"),             // no cloud figure
                                    });
    // Product 1 is 10 + 5 - 1 = 14; the refund of 1 and the sale of 4 are already in the 10.
    // Product 2 has no moves and keeps its 1. Product 3 has a move but no figure, so it gets no
    // entry.
    EXPECT_EQ(working.computeAll(), (std::map<long long, double>{{1, 14}, {2, 1}}));
    EXPECT_EQ(working.computeFor(1), 14);
    EXPECT_FALSE(working.computeFor(3).has_value());
}

TEST_F(Working, AFigureWithoutATimeHoldsNoMoveAndALaterRowReplacesAnEarlierOne)
{
    reflects("100");
    put(WorkingStock::kCloudLogTable, {paidOperation(1, 3, "Order 1")});
    put(ProductMoveService::kTable, {moveRow(1, 1, -4, {}, "2025-01-31T09:00:00.000", "Order 1")});
    Json untimed = stockRow(2, 1, 20, QString());
    // Without a time nothing shows that the figure was taken after the sale, so the sale counts
    // although its sequence is reflected.
    untimed.erase("synced_at");
    put(WorkingStock::kStockTable, {stockRow(1, 1, 10, cloudTime(12, 0)), untimed});
    // The later row wins: 20 - 4 = 16. The two figures are not summed, and the earlier row on its
    // own would have given 10, since its noon figure holds the sale.
    EXPECT_EQ(working.computeAll(), (std::map<long long, double>{{1, 16}}));
}

}  // namespace
