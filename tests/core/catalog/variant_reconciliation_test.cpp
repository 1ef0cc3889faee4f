/*
 * Checks how a product's wanted variants are compared with the stored ones to decide which rows
 * are updated, created or deleted. Wanted and stored variants are matched by their attribute
 * values, not by their names, and the result is a plan with three lists. The plan carries stored
 * ids for rows to keep or delete, and whole variants without an id for rows to create.
 */
#include "core/catalog/variant_reconciliation.h"

#include <gtest/gtest.h>

namespace {

using Map = ProductVariant::AttributeMap;

// An absent map and an empty one are different inputs, so the attributes are passed as an
// optional.
ProductVariant variant(std::optional<long long> id, std::optional<Map> attributes, const char* name = "")
{
    ProductVariant v;
    v.id = id;
    v.attributeValues = std::move(attributes);
    v.name = QString::fromUtf8(name);
    return v;
}

Map color(const char* value) { return Map{{QStringLiteral("Color"), QString::fromLatin1(value)}}; }

}  // namespace

TEST(VariantReconciliation, AttributeMapsCompareByEntries)
{
    const Map sizeAndColor{{"Size", "L"}, {"Color", "Red"}};
    const Map colorAndSize{{"Color", "Red"}, {"Size", "L"}};
    struct Case {
        const char* what;
        std::optional<Map> a, b;
        bool equal;
    };
    // The temporary vector lives until the loop ends, because the range-based for binds it to a
    // reference.
    for (const Case& c : std::vector<Case>{
             {"both absent", std::nullopt, std::nullopt, true},
             {"one absent", color("Red"), std::nullopt, false},
             {"the other absent", std::nullopt, color("Red"), false},
             {"both empty", Map{}, Map{}, true},
             {"order aside", sizeAndColor, colorAndSize, true},
             {"another value", color("Red"), color("Blue"), false},
             {"more entries", sizeAndColor, color("Red"), false},
             {"case matters", color("Red"), color("red"), false},
         }) {
        EXPECT_EQ(VariantReconciliation::areAttributesEqual(c.a, c.b), c.equal) << c.what;
    }
}

// Kept, added and removed variants: the stored Red (7) and Green (8) with
// Red and Blue picked keep 7, create Blue and delete 8.
TEST(VariantReconciliation, KeepsAddsAndRemoves)
{
    const std::vector<ProductVariant> stored = {variant(7, color("Red"), "Old Red"), variant(8, color("Green"))};
    const std::vector<ProductVariant> wanted = {variant(std::nullopt, color("Red"), "Shirt - Red"),
                                                variant(std::nullopt, color("Blue"), "Shirt - Blue")};
    // The 3 is the product template's id. It goes into the changes of the kept variant and into
    // the created one, although neither input list sets it.
    const VariantReconciliation::Plan plan = VariantReconciliation::plan(wanted, stored, 3);

    ASSERT_EQ(plan.toKeep.size(), 1u);
    // Red matches although its stored name is "Old Red"; the name is then among the changes. The
    // attributes are written as JSON text inside a string, not as a nested object.
    EXPECT_EQ(plan.toKeep[0].id, 7);
    // Only what follows from the pick changes on a kept variant.
    EXPECT_EQ(plan.toKeep[0].changes,
              (Json{{"name", "Shirt - Red"}, {"attribute_values", "{\"Color\":\"Red\"}"}, {"product_tmpl_id", 3}}));
    ASSERT_EQ(plan.toCreate.size(), 1u);
    EXPECT_EQ(plan.toCreate[0].name, QStringLiteral("Shirt - Blue"));
    EXPECT_EQ(plan.toCreate[0].productTmplId, 3);
    EXPECT_FALSE(plan.toCreate[0].id.has_value());
    EXPECT_EQ(plan.toDelete, std::vector<long long>{8});
}

TEST(VariantReconciliation, EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<ProductVariant> wanted, stored;
        std::vector<long long> kept;
        std::size_t created;
        std::vector<long long> deleted;
    };
    // Absent attributes compare equal, so in the first case each wanted variant must still get a
    // stored row of its own; if both took row 4, row 5 would be deleted. A stored row without an
    // id cannot be named in the delete list. In the case with id 6 twice, Green matches nothing,
    // yet deleting its id would delete the Red row that is kept.
    const std::vector<Case> cases = {
        {"two variants without attributes, saved unchanged, stay two",
         {variant(4, std::nullopt), variant(5, std::nullopt)},
         {variant(4, std::nullopt), variant(5, std::nullopt)},
         {4, 5},
         0,
         {}},
        {"a stored combination twice: the first is kept, the second deleted",
         {variant(std::nullopt, color("Red"))},
         {variant(1, color("Red")), variant(2, color("Red"))},
         {1},
         0,
         {2}},
        {"a stored variant without id is left alone",
         {variant(std::nullopt, color("Blue"))},
         {variant(std::nullopt, color("Red"))},
         {},
         1,
         {}},
        {"a stored variant without id takes the wanted one's id",
         {variant(9, color("Red"))},
         {variant(std::nullopt, color("Red"))},
         {9},
         0,
         {}},
        {"rows stored twice under one kept id are not deleted",
         {variant(std::nullopt, color("Red"))},
         {variant(6, color("Red")), variant(6, color("Green"))},
         {6},
         0,
         {}},
        {"nothing stored: everything is created", {variant(std::nullopt, color("Red"))}, {}, {}, 1, {}},
    };
    for (const Case& c : cases) {
        const VariantReconciliation::Plan plan = VariantReconciliation::plan(c.wanted, c.stored, 1);
        // Only the ids are compared, but in the plan's order, so a kept list in another order
        // fails too.
        std::vector<long long> kept;
        for (const auto& k : plan.toKeep) kept.push_back(k.id);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(plan.toCreate.size(), c.created) << c.what;
        EXPECT_EQ(plan.toDelete, c.deleted) << c.what;
    }
}
