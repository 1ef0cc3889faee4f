/*
 * Holds the chosen ingredient apart from the typed quantity and note, which are passed in as text
 * when a cost or a finished line is needed. The ingredient comes either from an edited line or
 * from a picked item, and a later pick replaces it whole while the edited line's identity is kept.
 */
#include "core/manufacturing/ingredient_line_form.h"

#include "core/catalog/form_numbers.h"

#include <utility>

IngredientLineForm::IngredientLineForm(std::optional<RestaurantBomLine> edited) : edited_(std::move(edited))
{
    if (!edited_) return;
    ingredientId_ = edited_->ingredientId;
    variantId_ = edited_->ingredientVariantId;
    name_ = edited_->ingredientName;
    code_ = edited_->ingredientCode;
    price_ = edited_->ingredientPrice;
    unitId_ = edited_->uomId;
    unitName_ = edited_->uomName.value_or(QStringLiteral("unit"));
}

void IngredientLineForm::takeIngredient(const RecipeItem& item)
{
    // For a variant the two ids split: item 12 of template 5 gives ingredient 5 and variant 12. A
    // plain item 5 gives ingredient 5 and clears any earlier variant.
    ingredientId_ = item.variant ? item.templateId.value_or(0) : item.id;
    variantId_ = item.variant ? std::optional<long long>(item.id) : std::nullopt;
    name_ = item.displayName;
    code_ = item.code;
    price_ = item.price;
    unitId_ = item.uomId;
    unitName_ = item.uomName.value_or(QStringLiteral("unit"));
}

QString IngredientLineForm::openingQuantity() const
{
    return edited_ ? FormNumbers::text(edited_->quantity) : QString();
}

IngredientLineForm::QuantityProblem IngredientLineForm::quantityProblem(const QString& text)
{
    if (text.trimmed().isEmpty()) return QuantityProblem::missing;
    if (!FormNumbers::parse(text)) return QuantityProblem::invalid;
    return QuantityProblem::none;
}

std::optional<double> IngredientLineForm::lineCost(const QString& quantityText) const
{
    const std::optional<double> quantity = FormNumbers::parse(quantityText);
    if (!quantity) return std::nullopt;
    return price_ * *quantity;
}

std::optional<RestaurantBomLine> IngredientLineForm::line(const QString& quantityText, const QString& note) const
{
    const std::optional<double> quantity = FormNumbers::parse(quantityText);
    // The dereferences of the quantity and the ingredient id below rely on this test.
    if (quantityProblem(quantityText) != QuantityProblem::none || !quantity || !ingredientId_) return std::nullopt;
    RestaurantBomLine line;
    line.id = edited_ ? edited_->id : std::nullopt;
    line.bomId = edited_ ? edited_->bomId : 0;
    line.ingredientId = *ingredientId_;
    line.ingredientVariantId = variantId_;
    line.ingredientName = name_;
    line.ingredientCode = code_;
    line.quantity = *quantity;
    line.uomId = unitId_;
    line.uomName = unitName_;
    // Worked out afresh from the price held here, so 2.5 units at 4 cost 10, whatever cost the
    // edited line had.
    line.cost = price_ * *quantity;
    line.ingredientPrice = price_;
    line.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    return line;
}
