#pragma once

#include "core/manufacturing/ingredient_line_form.h"
#include "core/manufacturing/recipe_item_listing.h"
#include "core/manufacturing/restaurant_bom_line.h"

#include <QDialog>
#include <optional>

class CurrencyFormat;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Adds one ingredient line to a recipe, or edits one: the ingredient
// (picked from the active products and their variants), the quantity in
// the ingredient's unit, and a note; the price of one unit and the line's
// cost follow the ingredient and the quantity. Stores nothing: Save hands
// the line back through line(). What it holds and checks is its form's
// (IngredientLineForm).
//
// Threads: the UI thread.
class IngredientLineDialog : public QDialog {
    Q_OBJECT
public:
    IngredientLineDialog(RecipeItemListing::Items ingredients, std::optional<RestaurantBomLine> line,
                         const CurrencyFormat& currency, QWidget* parent = nullptr);

    // The finished line, once saved.
    const std::optional<RestaurantBomLine>& line() const { return result_; }

    // Takes a picked ingredient (as the picker hands it back).
    void takeIngredient(const RecipeItem& item);
    // Checks the quantity and the ingredient, builds the line and closes.
    void saveIngredientLine();

    QPushButton* ingredientField() const { return ingredient_; }
    QLineEdit* quantityField() const { return quantity_; }
    QLabel* quantityError() const { return quantityError_; }
    QLabel* unitPriceText() const { return unitPrice_; }
    QLabel* lineCostText() const { return lineCost_; }
    QWidget* lineCostRow() const { return lineCostRow_; }
    QPlainTextEdit* noteField() const { return note_; }
    QPushButton* saveButton() const { return save_; }

private:
    void buildFields();
    QDialogButtonBox* buildButtons();
    void showIngredientPicker();
    void showIngredient();
    void showCosts();

    RecipeItemListing::Items ingredients_;
    const CurrencyFormat& currency_;
    IngredientLineForm form_;
    std::optional<RestaurantBomLine> result_;

    QPushButton* ingredient_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLabel* unit_ = nullptr;
    QLabel* quantityError_ = nullptr;
    QLabel* unitPrice_ = nullptr;
    QWidget* lineCostRow_ = nullptr;
    QLabel* lineCost_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QPushButton* save_ = nullptr;
};
