#pragma once

#include "core/manufacturing/recipe_item.h"
#include "core/manufacturing/restaurant_bom_line.h"

#include <QString>
#include <optional>

// What the ingredient line dialog holds and checks, without the dialog: the
// ingredient chosen (a variant stands as its product's line with the variant
// named beside it), its unit ("unit" when none is named) and the price of
// one unit, and the line Save hands back from the quantity and note typed.
// An edited line keeps its id and recipe.
class IngredientLineForm {
public:
    enum class QuantityProblem { none, missing, invalid };

    explicit IngredientLineForm(std::optional<RestaurantBomLine> edited = std::nullopt);

    bool isEditing() const { return edited_.has_value(); }
    void takeIngredient(const RecipeItem& item);
    bool hasIngredient() const { return ingredientId_.has_value(); }
    const std::optional<QString>& ingredientName() const { return name_; }
    const QString& unitName() const { return unitName_; }
    double price() const { return price_; }
    // The quantity and note the dialog opens with: the edited line's, else none.
    QString openingQuantity() const;
    QString openingNote() const { return edited_ ? edited_->note.value_or(QString()) : QString(); }

    // Blank, or not a number.
    static QuantityProblem quantityProblem(const QString& text);
    // The cost of the quantity typed; none while it is not a number.
    std::optional<double> lineCost(const QString& quantityText) const;
    // The line Save hands back; none while the quantity or the ingredient is
    // missing.
    std::optional<RestaurantBomLine> line(const QString& quantityText, const QString& note) const;

private:
    std::optional<RestaurantBomLine> edited_;
    std::optional<long long> ingredientId_;
    std::optional<long long> variantId_;
    std::optional<QString> name_;
    std::optional<QString> code_;
    double price_ = 0.0;
    std::optional<long long> unitId_;
    QString unitName_ = QStringLiteral("unit");
};
