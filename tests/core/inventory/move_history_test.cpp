/*
 * Stores five moves through the shared stock fixture and checks which ids historyPage hands back,
 * and in what order, for a type, a search text and a cursor. Page walking feeds the cursor of one
 * page into the next call until none comes back. The statistics are read over the same rows, so
 * the quantities given in SetUp decide the expected sums.
 */
#include "core/common/pos_error.h"
#include "stock_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The move history's pages: newest first through the move_date index, a
// type chip and a case-folded search over the product name, the reference
// name and the notes, read a page at a time.
namespace {

class MoveHistory : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        const auto move = [](long long id, const char* type, const char* product, double qty, const char* date,
                             Json reference, Json notes, Json variant) {
            // The id serves as the product id too, so each move belongs to a product of its own.
            // The text fields are then overwritten, because the cases search by them.
            Json row = moveRow(id, id, qty, std::nullopt, date);
            row["move_type"] = type;
            row["product_name"] = product;
            row["reference_name"] = reference;
            row["notes"] = notes;
            row["variant_name"] = variant;
            return row;
        };
        put(ProductMoveService::kTable,
            {move(1, "purchase", "Green Tea", 10, "2025-02-01T09:00:00.000", "BILL/001", nullptr, nullptr),
             move(2, "sale", "Green Tea", -2, "2025-02-03T09:00:00.000", "Order 00001", nullptr, "Large"),
             move(3, "adjustment", "Café Crème", 4, "2025-02-02T09:00:00.000", "ADJ/00001", "Counted in the back",
                  nullptr),
             move(4, "out", "Sugar", -1, "2025-02-04T09:00:00.000", nullptr, nullptr, nullptr),
             move(5, "sale", "ÉCLAIR", 0, "2025-02-03T09:00:00.000", "Order 00002", "tea party", nullptr)});
    }

    std::vector<long long> ids(const std::optional<QString>& type, const QString& search)
    {
        std::vector<long long> out;
        for (const ProductMove& m : moves.historyPage(type, search).moves) out.push_back(*m.id);
        return out;
    }
};

TEST_F(MoveHistory, ChipsAndSearchNarrowTogether)
{
    struct Case {
        const char* what;
        std::optional<QString> type;
        const char* search;
        std::vector<long long> ids;
    };
    // Moves 2 and 5 share a date, so the later stored 5 comes first. The search "tea" under the
    // sale chip finds 2 by its product name and 5 by its notes, while purchase 1, also Green Tea,
    // is kept out by the chip.
    const std::vector<Case> cases{
        {"every move, newest first; equal dates newest stored first", std::nullopt, "", {4, 5, 2, 3, 1}},
        {"one type", QStringLiteral("sale"), "", {5, 2}},
        {"the out move shows under no chip", QStringLiteral("purchase"), "", {1}},
        {"no move is ever manufacturing", QStringLiteral("manufacturing"), "", {}},
        {"product name in any case", std::nullopt, "GREEN", {2, 1}},
        {"reference name", std::nullopt, "order 0000", {5, 2}},
        {"notes", std::nullopt, "BACK", {3}},
        {"accented letters fold", std::nullopt, "crème", {3}},
        {"accented capitals fold", std::nullopt, "éclair", {5}},
        {"a chip with a search", QStringLiteral("sale"), "tea", {5, 2}},
        {"a chip with a search that only another type holds", QStringLiteral("adjustment"), "tea", {}},
        {"the variant name is not searched", std::nullopt, "large", {}},
        {"a wildcard is a letter", std::nullopt, "%", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(c.type, QString::fromUtf8(c.search)), c.ids) << c.what;
}

TEST_F(MoveHistory, PagesFollowOneAnotherAndTheStatisticsCoverEveryMove)
{
    std::vector<long long> walked;
    std::optional<RecordPageCursor> after;
    // At two moves a page the walk goes {4, 5}, {2, 3}, {1}. The bound of ten rounds ends the test
    // if a cursor ever fails to advance.
    for (int guard = 0; guard < 10; ++guard) {
        const ProductMoveService::MovePage page = moves.historyPage(std::nullopt, QString(), after, 2);
        EXPECT_LE(page.moves.size(), 2u);
        for (const ProductMove& m : page.moves) walked.push_back(*m.id);
        if (!page.next) break;
        after = page.next;
    }
    EXPECT_EQ(walked, (std::vector<long long>{4, 5, 2, 3, 1}));

    // In is 10 + 4 and out is 2 + 1. The sale of quantity 0 adds to neither sum, yet it counts as
    // a sale.
    const ProductMoveService::MoveStatistics stats = moves.getMoveStatistics();
    EXPECT_EQ(stats.totalMoves, 5);
    EXPECT_DOUBLE_EQ(stats.totalIn, 14);
    EXPECT_DOUBLE_EQ(stats.totalOut, 3);
    EXPECT_DOUBLE_EQ(stats.netChange, 11);
    EXPECT_EQ(stats.saleCount, 2);
}

TEST_F(MoveHistory, AMoveThatCannotBeReadFailsItsPage)
{
    std::vector<Json> stored = rows(ProductMoveService::kTable);
    // Index 3 is move 4, the "out" move. A page of all types has to read it and throws, while the
    // sale page never selects it.
    stored[3]["product_id"] = "four";
    put(ProductMoveService::kTable, stored);
    EXPECT_THROW(moves.historyPage(std::nullopt, QString()), std::exception);
    EXPECT_EQ(ids(QStringLiteral("sale"), QString()), (std::vector<long long>{5, 2})) << "pages without it still read";
}

}  // namespace
