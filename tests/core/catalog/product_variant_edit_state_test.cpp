/*
 * Checks the state behind a form that edits one product variant: the unit lists on offer, the
 * parent template, whether a save may start and what it would write. Loaded data is fed in through
 * the apply and set calls, in whatever state of completion a test needs, and planSave then turns
 * the typed fields into either errors or a set of changes. No database is involved; rows are
 * passed in directly.
 */
#include "core/catalog/product_variant_edit_state.h"

#include <gtest/gtest.h>

namespace {

// A variant with an id counts as stored; passing nullopt gives one that is not stored yet. The
// sales and cost units differ, so mixing up the two lists would show.
ProductVariant shirtSmall(std::optional<long long> id = 7)
{
    ProductVariant v;
    v.id = id;
    v.productTmplId = 1;
    v.name = QStringLiteral("Shirt S");
    v.listPrice = 12.0;
    v.standardPrice = 5.0;
    v.uomId = 1;
    v.uomPoId = 2;
    return v;
}

// The form's text for the stored variant, with the cost changed from 5 to 6 so that there is a new
// cost to write.
ProductVariantEdit::Fields typedShirt()
{
    ProductVariantEdit::Fields f = ProductVariantEdit::fieldsOf(shirtSmall());
    f.standardPrice = QStringLiteral("6");
    return f;
}

}  // namespace

// Until units arrive, the list is empty and the current index is -1. A row with an unreadable id
// is left out, so Dozens sits at index 1 although it was the third row.
TEST(ProductVariantEditState, TheUnitListsOfferTheStoredUnits)
{
    ProductVariantEditState state(shirtSmall());
    EXPECT_TRUE(state.salesUnits().units.empty());
    EXPECT_EQ(state.salesUnits().current, -1);
    state.applyUnits({Json{{"id", 1}, {"name", "Units"}}, Json{{"id", "x"}, {"name", "Broken"}},
                      Json{{"id", 2}, {"name", "Dozens"}}});
    const std::vector<std::pair<long long, QString>> offered = {{1, QStringLiteral("Units")},
                                                                {2, QStringLiteral("Dozens")}};
    EXPECT_EQ(state.salesUnits().units, offered);
    EXPECT_EQ(state.salesUnits().current, 0);
    EXPECT_EQ(state.costUnits().current, 1);
    // Units are chosen by id, while current is a position in the list: id 2 is at index 1.
    state.chooseSalesUnit(2);
    EXPECT_EQ(state.salesUnits().current, 1);
    state.chooseCostUnit(9);  // not offered: none of the list is shown chosen
    EXPECT_EQ(state.costUnits().current, -1);
    // The chosen id is kept even though the list cannot show it, so it is not silently swapped for
    // another unit.
    EXPECT_EQ(state.costUnitId(), 9);
}

// A missing row leaves the form without a template, and a readable row sets it.
TEST(ProductVariantEditState, TheTemplateComesFromItsStoredRow)
{
    ProductVariantEditState state(shirtSmall());
    state.applyParentRow(std::nullopt);
    EXPECT_FALSE(state.parentTemplate().has_value());
    state.applyParentRow(Json{{"id", 1}, {"name", "Shirt"}});
    ASSERT_TRUE(state.parentTemplate().has_value());
    EXPECT_EQ(state.parentTemplate()->name, QStringLiteral("Shirt"));
    state.applyParentRow(Json{{"id", 1}, {"name", "Shirt"}, {"list_price", "cheap"}});  // unreadable: kept
    EXPECT_EQ(state.parentTemplate()->name, QStringLiteral("Shirt"));
}

// A save waits for the vendor list of a stored variant and for the save before it.
TEST(ProductVariantEditState, SavingWaitsForTheVendorsAndTheLastSave)
{
    struct Case {
        const char* what;
        std::optional<long long> id;
        bool vendorsLoaded;
        bool saving;
        bool canSave;
    };
    const std::vector<Case> cases = {
        {"stored, vendors loading", 7, false, false, false},
        {"stored, vendors loaded", 7, true, false, true},
        {"stored, saving", 7, true, true, false},
        {"not stored: no vendors to wait for", std::nullopt, false, false, true},
    };
    // Each case gets a new state, because setVendorsLoaded has no counterpart here that would take
    // it back.
    for (const Case& c : cases) {
        ProductVariantEditState state(shirtSmall(c.id));
        if (c.vendorsLoaded) state.setVendorsLoaded();
        state.setSaving(c.saving);
        EXPECT_EQ(state.canSave(), c.canSave) << c.what;
    }

    ProductVariantEditState state(shirtSmall());
    // Loads are counted: after two begins, the first finish still leaves one running, and loading
    // ends with the second.
    state.beginLoad();
    state.beginLoad();
    state.finishLoad();
    EXPECT_TRUE(state.loading());
    state.finishLoad();
    EXPECT_FALSE(state.loading());
}

// The cost is checked and written only by whoever may see it, and not while
// a recipe computes it; the chosen units go with the typed fields.
TEST(ProductVariantEditState, ASaveWritesWhatTheUserMayChange)
{
    struct Case {
        const char* what;
        bool mayViewCost;
        bool hasRecipe;
        bool writesCost;
    };
    const std::vector<Case> cases = {
        {"may see the cost", true, false, true},
        {"may not see the cost", false, false, false},
        {"a recipe computes it", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductVariantEditState state(shirtSmall());
        state.setHasRecipe(c.hasRecipe);
        state.chooseSalesUnit(3);
        // The sales unit 3 was picked after loading and replaces the stored 1, while the cost unit
        // goes along as 2 although nobody changed it.
        const ProductVariantEditState::SavePlan plan = state.planSave(typedShirt(), c.mayViewCost);
        EXPECT_FALSE(plan.errors.any());
        EXPECT_EQ(plan.changes.contains("standard_price"), c.writesCost);
        EXPECT_EQ(plan.changes["uom_id"], 3);
        EXPECT_EQ(plan.changes["uom_po_id"], 2);

        ProductVariantEdit::Fields noCost = typedShirt();
        noCost.standardPrice.clear();
        // An empty cost is an error only when the cost would be written. Otherwise a user who
        // cannot see the field would be stopped by an error in it.
        EXPECT_EQ(state.planSave(noCost, c.mayViewCost).errors.standardPrice.isEmpty(), !c.writesCost);
    }
    ProductVariantEdit::Fields unnamed = typedShirt();
    unnamed.name.clear();
    const ProductVariantEditState::SavePlan refused = ProductVariantEditState(shirtSmall()).planSave(unnamed, true);
    EXPECT_FALSE(refused.errors.name.isEmpty());
    // With an error present, the changes are null and not a partial set, so there is nothing to
    // write by accident.
    EXPECT_TRUE(refused.changes.is_null());
}
