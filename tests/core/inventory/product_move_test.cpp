/*
 * Checks how ProductMove turns a stored JSON row into a record and back. One complete row is the
 * starting point, and each test changes or removes fields of a copy to see what fromMap accepts
 * and what toMap writes.
 */
#include "core/inventory/product_move.h"
#include "core/common/format_error.h"
#include "core/common/time.h"

#include <gtest/gtest.h>

namespace {

Json storedMove()
{
    return Json{{"id", 4},
                {"external_id", nullptr},
                {"product_id", 1},
                {"product_name", "Tea"},
                {"variant_id", 11},
                {"variant_name", "Tea L"},
                {"quantity", -2},
                {"move_type", "sale"},
                {"reference_id", 9},
                {"reference_name", "Order 9"},
                {"notes", "POS Sale"},
                {"move_date", "2025-01-31T14:05:09.123"},
                {"created_at", "2025-01-31T14:05:09.200"},
                {"updated_at", nullptr}};
}

TEST(ProductMoveRecord, ReadsARowAndWritesItBackInKeyOrder)
{
    const ProductMove m = ProductMove::fromMap(storedMove());
    EXPECT_EQ(m.id, 4);
    EXPECT_EQ(m.productId, 1);
    EXPECT_EQ(m.variantId, 11);
    EXPECT_EQ(m.quantity, -2.0);  // any number, held as a real
    EXPECT_EQ(m.referenceName, QStringLiteral("Order 9"));
    EXPECT_EQ(m.moveDate, QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123)));
    // A null time is read as an invalid date, not as an error. That is what later lets toMap fill
    // in the current time.
    EXPECT_FALSE(m.updatedAt.isValid());

    Clock::setFixed(QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    Json expected = storedMove();
    expected["quantity"] = -2.0;
    expected["updated_at"] = "2025-02-01T08:00:00.000";  // none becomes now
    // Comparing the dumped text checks the key order and also tells -2.0 from -2, which a
    // comparison by value would treat as equal.
    EXPECT_EQ(m.toMap().dump(), expected.dump());
    // The clock is shared, so the fixed time must not carry over into later tests.
    Clock::reset();

    // Keys that are missing altogether must read like nulls, so older or shorter rows stay
    // readable.
    Json sparse = storedMove();
    for (const char* key : {"id", "external_id", "variant_id", "variant_name", "reference_id", "reference_name",
                            "notes", "created_at", "updated_at"})
        sparse.erase(key);
    const ProductMove bare = ProductMove::fromMap(sparse);
    EXPECT_FALSE(bare.id || bare.variantId || bare.referenceId || bare.notes || bare.createdAt.isValid());
}

TEST(ProductMoveRecord, RefusesRowsThatBreakItsReadingRules)
{
    struct Case {
        const char* key;
        Json stored;
    };
    // Each case breaks one field of a good row, so the refusal can only come from that field.
    // Optional fields may be null or absent, but a value of the wrong type, such as a variant_id
    // of 11.5, is refused and not dropped.
    const std::vector<Case> cases{
        {"product_id", nullptr},    {"product_id", 1.5}, {"product_id", "1"},  {"product_name", nullptr},
        {"quantity", nullptr},      {"quantity", "2"},   {"move_type", 3},     {"move_date", nullptr},
        {"move_date", "yesterday"}, {"id", "4"},         {"variant_id", 11.5}, {"created_at", "soon"},
    };
    for (const Case& c : cases) {
        Json row = storedMove();
        row[c.key] = c.stored;
        EXPECT_THROW(ProductMove::fromMap(row), FormatError) << c.key << " = " << c.stored.dump();
    }
    EXPECT_THROW(ProductMove::fromMap(Json::array()), FormatError);
}

}  // namespace
