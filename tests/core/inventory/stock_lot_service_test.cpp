/*
 * Tests how stock lots are sorted into expiring and expired ones, with the clock fixed at noon on
 * one day. Rows are built with an expiry given in hours from that moment, so the expected days can
 * be worked out by hand. Some tests read a lot straight from its row, others store the rows and
 * ask the service for its lists.
 */
#include "core/inventory/stock_lot_service.h"
#include "core/common/format_error.h"
#include "stock_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lots near expiry, on a set clock.
namespace {

const QDateTime kLotsNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0));

class StockLots : public StockFixture {
protected:
    // The base SetUp comes first, as it prepares the units; the base TearDown resets the clock
    // fixed here.
    void SetUp() override
    {
        StockFixture::SetUp();
        Clock::setFixed(kLotsNow);
    }

    static Json lot(long long id, const char* number, std::optional<qint64> hoursFromNow, double qty = 5)
    {
        Json row{{"id", id}, {"product_id", 1}, {"product_name", "Milk"}, {"lot_number", number}, {"quantity", qty}};
        // With no hours given the key is left out altogether, which is how an undated lot is made.
        if (hoursFromNow) row["expiration_date"] = Time::toLocalIso(kLotsNow.addSecs(*hoursFromNow * 3600));
        return row;
    }
    std::vector<QString> numbers(const std::vector<StockLot>& lots)
    {
        std::vector<QString> out;
        for (const StockLot& l : lots) out.push_back(l.lotNumber);
        return out;
    }

    StockLotService& lots = graph.stockLots;
};

TEST_F(StockLots, DaysLeftAreWholeDaysTruncatedTowardZero)
{
    struct Case {
        qint64 hours;
        int days;
        bool expired;
    };
    // 36 hours are 1.5 days and give 1; -36 hours give -1 and not -2. At 23 and -23 hours the days
    // are both 0, so expiry has to be judged from the time itself and not from the day count.
    const std::vector<Case> cases{{23, 0, false},           {36, 1, false},           {5 * 24, 5, false},
                                  {10 * 24 + 3, 10, false}, {40 * 24 + 3, 40, false}, {-23, 0, true},
                                  {-36, -1, true}};
    for (const Case& c : cases) {
        const StockLot l = StockLot::fromMap(lot(1, "L", c.hours));
        EXPECT_EQ(l.daysUntilExpiration(Clock::now()), c.days) << c.hours;
        EXPECT_EQ(l.isExpired(Clock::now()), c.expired) << c.hours;
    }
    const StockLot undated = StockLot::fromMap(lot(1, "L", std::nullopt));
    EXPECT_EQ(undated.daysUntilExpiration(Clock::now()), 0);
    EXPECT_FALSE(undated.isExpired(Clock::now()));
}

TEST_F(StockLots, TheWindowChoosesTheExpiringLotsAndNeverTheExpired)
{
    // The rows are stored out of order because the lists must come back with the earliest expiry
    // first. EMPTY and GONE have quantity 0 and appear in neither list, nor does UNDATED, yet all
    // ten count as lots.
    put(StockLotService::kTable, {lot(1, "D40", 40 * 24 + 3), lot(2, "H36", 36), lot(3, "D10", 10 * 24 + 3),
                                  lot(4, "H23", 23), lot(5, "D5", 5 * 24), lot(6, "OLD", -48), lot(7, "OLDER", -96),
                                  lot(8, "EMPTY", 24, 0), lot(9, "UNDATED", std::nullopt), lot(10, "GONE", -24, 0)});
    EXPECT_EQ(numbers(lots.getExpiringLots(7)), (std::vector<QString>{"H23", "H36", "D5"}));
    EXPECT_EQ(numbers(lots.getExpiringLots(30)), (std::vector<QString>{"H23", "H36", "D5", "D10"}));
    for (int days : {60, 90})
        EXPECT_EQ(numbers(lots.getExpiringLots(days)), (std::vector<QString>{"H23", "H36", "D5", "D10", "D40"}));
    EXPECT_EQ(numbers(lots.getExpiredLots()), (std::vector<QString>{"OLDER", "OLD"}));
    EXPECT_EQ(lots.getAllLots().size(), 10u);
}

TEST_F(StockLots, ARowThatCannotBeReadFailsBothListsAndAnEmptyTableGivesNone)
{
    EXPECT_TRUE(lots.getExpiringLots(30).empty());
    EXPECT_TRUE(lots.getExpiredLots().empty());

    // The changed row expires in 24 hours, so it would not belong among the expired lots; that
    // list must fail all the same, and the readable lot beside it is not returned alone.
    const std::vector<std::pair<const char*, Json>> broken{
        {"product_id", "1"}, {"product_id", nullptr}, {"expiration_date", "soon"}, {"lot_number", 7}};
    for (const auto& [key, value] : broken) {
        Json row = lot(1, "L", 24);
        row[key] = value;
        put(StockLotService::kTable, {lot(2, "OK", 24), row});
        EXPECT_THROW(lots.getExpiringLots(30), std::exception) << key;
        EXPECT_THROW(lots.getExpiredLots(), std::exception) << key;
    }
}

}  // namespace
