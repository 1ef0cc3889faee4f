#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/catalog/product_variant_edit.h"
#include "core/common/json.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// What the variant edit screen holds besides the texts of its fields: the
// variant as it was opened, its template (for the banners and the links),
// the units offered with the sale and purchase unit chosen, the recipe flag,
// the loads still running, and whether a save may start.
//
// A save waits for the vendor list: before it has loaded, a save would
// replace the template's vendors with an empty list. The cost is checked
// and written only by whoever may see it, and not while a recipe computes it.
//
// Threads: the UI thread only.
class ProductVariantEditState {
public:
    // The units a unit list offers, and the one chosen (-1: none of them).
    struct UnitChoice {
        std::vector<std::pair<long long, QString>> units;  // id, name
        int current = -1;
    };

    // What a save writes, or why it cannot.
    struct SavePlan {
        ProductVariantEdit::Errors errors;
        Json changes;  // empty when errors.any()
    };

    explicit ProductVariantEditState(ProductVariant variant);

    const ProductVariant& variant() const { return variant_; }
    const std::optional<ProductTemplate>& parentTemplate() const { return parent_; }
    // The template's stored row; none, or a row that cannot be read, leaves
    // the template as it was.
    void applyParentRow(const std::optional<Json>& row);

    // Units (rows of product_uom); rows without a whole-number id are not offered.
    void applyUnits(std::vector<Json> rows) { units_ = std::move(rows); }
    UnitChoice salesUnits() const { return choiceOf(salesUnitId_); }
    UnitChoice costUnits() const { return choiceOf(costUnitId_); }
    void chooseSalesUnit(long long id) { salesUnitId_ = id; }
    void chooseCostUnit(long long id) { costUnitId_ = id; }
    std::optional<long long> salesUnitId() const { return salesUnitId_; }
    std::optional<long long> costUnitId() const { return costUnitId_; }

    bool hasRecipe() const { return hasRecipe_; }
    void setHasRecipe(bool hasRecipe) { hasRecipe_ = hasRecipe; }

    // A variant not stored yet has no vendor list to wait for.
    bool needsVendors() const { return variant_.id.has_value(); }
    bool vendorsLoaded() const { return vendorsLoaded_ || !needsVendors(); }
    void setVendorsLoaded() { vendorsLoaded_ = true; }

    void beginLoad() { ++pending_; }
    void finishLoad() { --pending_; }
    bool loading() const { return pending_ > 0; }

    bool saving() const { return saving_; }
    void setSaving(bool saving) { saving_ = saving; }
    bool canSave() const { return !saving_ && vendorsLoaded(); }

    // Whether the cost is checked and written, for a user who may see it or not.
    bool writesCost(bool mayViewCost) const { return mayViewCost && !hasRecipe_; }
    // The typed fields with the chosen units, checked; their changes when they pass.
    SavePlan planSave(ProductVariantEdit::Fields typed, bool mayViewCost) const;

private:
    UnitChoice choiceOf(std::optional<long long> chosen) const;

    const ProductVariant variant_;
    std::optional<ProductTemplate> parent_;
    std::vector<Json> units_;
    std::optional<long long> salesUnitId_;
    std::optional<long long> costUnitId_;
    bool hasRecipe_ = false;
    bool vendorsLoaded_ = false;
    bool saving_ = false;
    int pending_ = 0;
};
