/*
 * Keeps the chosen units apart from the opened variant and merges them with the typed fields only
 * when a save is planned, so the variant stays the baseline its changes are measured against.
 */
#include "core/catalog/product_variant_edit_state.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"

// variant_ must stay declared before the unit ids: they are read from it, as the parameter has
// been moved away by then.
ProductVariantEditState::ProductVariantEditState(ProductVariant variant)
    : variant_(std::move(variant)),
      salesUnitId_(variant_.uomId),
      costUnitId_(variant_.uomPoId)
{}

void ProductVariantEditState::applyParentRow(const std::optional<Json>& row)
{
    if (!row) return;
    try {
        parent_ = ProductTemplate::fromMap(*row);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error loading parent template: ") + PosError::displayOf(e));
    }
}

ProductVariantEditState::UnitChoice ProductVariantEditState::choiceOf(std::optional<long long> chosen) const
{
    UnitChoice choice;
    for (const Json& unit : units_) {
        const Json& id = JsonFields::valueOf(unit, "id");
        if (!id.is_number_integer()) continue;
        // current counts the units offered, not the rows: with rows of no id, 4 and 7, choosing 7
        // gives 1.
        if (chosen == id.get<long long>()) choice.current = static_cast<int>(choice.units.size());
        choice.units.emplace_back(id.get<long long>(), JsonFields::textOr(unit, "name", QString()));
    }
    return choice;
}

ProductVariantEditState::SavePlan ProductVariantEditState::planSave(ProductVariantEdit::Fields typed,
                                                                    bool mayViewCost) const
{
    typed.uomId = salesUnitId_;
    typed.uomPoId = costUnitId_;
    // One flag serves both check and changes, so a cost left unchecked is not written either.
    const bool withCost = writesCost(mayViewCost);
    SavePlan plan;
    plan.errors = ProductVariantEdit::check(typed, withCost);
    if (!plan.errors.any()) plan.changes = ProductVariantEdit::changesOf(variant_, typed, withCost);
    return plan;
}
