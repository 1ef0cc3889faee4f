/*
 * Checks how category rows are numbered, created and edited by calling ProductCategory directly on
 * JSON rows, with no store involved. Timestamps come from the shared Clock, so the test that fixes
 * it has to reset it before later tests run.
 */
#include "core/catalog/product_category.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"

#include <gtest/gtest.h>

TEST(ProductCategoryRecord, NewIdIsTheLargestPlusOne)
{
    struct Case {
        std::vector<long long> ids;
        long long next;
    };
    // The last case shows that the largest id counts, not the last row: 7 then 2 gives 8, not 3.
    const std::vector<Case> cases{{{}, 1}, {{1, 2, 7}, 8}, {{7, 2}, 8}};
    for (const auto& c : cases) {
        std::vector<Json> rows;
        for (long long id : c.ids) rows.push_back(Json{{"id", id}, {"name", "x"}});
        EXPECT_EQ(ProductCategory::nextId(rows), c.next);
    }
    // An id held as text, or none at all, fails the numbering instead of being skipped.
    EXPECT_THROW(ProductCategory::nextId({Json{{"id", "3"}}}), FormatError);
    EXPECT_THROW(ProductCategory::nextId({Json{{"name", "no id"}}}), FormatError);
}

TEST(ProductCategoryRecord, NewRecordIsTrimmedActiveAndStamped)
{
    Clock::setFixed(QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6, 7)));
    const Json row = ProductCategory::newRecord(8, QStringLiteral("  Drinks "), std::nullopt);
    // Comparing the dumped text pins the key order as well as the values.
    EXPECT_EQ(row.dump(), R"({"id":8,"name":"Drinks","printer_id":null,"active":true,)"
                          R"("created_at":"2025-02-03T04:05:06.007","updated_at":"2025-02-03T04:05:06.007"})");
    EXPECT_EQ(ProductCategory::newRecord(9, QStringLiteral("Food"), 4)["printer_id"], 4);
    EXPECT_THROW(ProductCategory::newRecord(9, QStringLiteral("   "), std::nullopt), PosError);

    // Two categories may share a name; an edit keeps the keys it does not set.
    Json edited{{"id", 1}, {"name", "Drinks"}, {"printer_id", 9}, {"active", true}, {"odoo_id", 55}};
    Clock::setFixed(QDateTime(QDate(2025, 2, 4), QTime(0, 0)));
    ProductCategory::applyEdit(edited, QStringLiteral(" Hot drinks"), std::nullopt);
    Clock::reset();
    // The missing printer clears the stored 9 to null, odoo_id is kept, and no created_at is made
    // up for a row that had none.
    EXPECT_EQ(edited.dump(), R"({"id":1,"name":"Hot drinks","printer_id":null,"active":true,"odoo_id":55,)"
                             R"("updated_at":"2025-02-04T00:00:00.000"})");
}
