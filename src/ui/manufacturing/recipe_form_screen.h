#pragma once

#include "core/manufacturing/recipe_form_state.h"
#include "ui/manufacturing/recipe_screen_services.h"

#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecipeLinesCard;

// Creates a recipe or edits one: its name, the product or variant it makes,
// its active flag and its ingredient lines, with the total cost worked out
// again after every change of the lines. An existing recipe's saved total
// can be written into its product's or variant's cost price. A save stores
// the recipe, its lines and its total in one unit, emits saved() and closes
// the page; the lines belong to the form until then. Reads and writes run
// off the UI thread. What it shows and does is its state's
// (RecipeFormState); the screen draws it.
//
// Threads: the UI thread.
class RecipeFormScreen : public QWidget {
    Q_OBJECT
public:
    using Services = RecipeScreenServices;

    // productId and variantId preset a new recipe (a list of one product or
    // variant); they are ignored when a recipe is given.
    RecipeFormScreen(Services services, std::optional<RestaurantBom> recipe,
                     std::optional<long long> productId = std::nullopt,
                     std::optional<long long> variantId = std::nullopt, QWidget* parent = nullptr);
    ~RecipeFormScreen() override;

    const RecipeFormState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading(); }
    bool isSaving() const { return state_.isBusy(); }
    const std::vector<RestaurantBomLine>& lines() const { return state_.lines(); }
    double totalCost() const { return state_.totalCost(); }
    std::optional<long long> productId() const { return state_.productId(); }
    std::optional<long long> variantId() const { return state_.variantId(); }
    std::optional<long long> categoryId() const { return state_.categoryId(); }

    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QPushButton* productField() const { return product_; }
    QLabel* productText() const { return productName_; }
    QLabel* variantText() const { return variantLine_; }
    QCheckBox* activeSwitch() const { return active_; }
    QLabel* totalText() const { return total_; }
    QPushButton* saveButton() const { return saveTop_; }
    QPushButton* bottomSaveButton() const { return saveBottom_; }
    QPushButton* updateCostButton() const { return updateCost_; }
    QPushButton* discardButton() const { return discard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* addLineButton() const;
    QWidget* linesTable() const;
    QWidget* linesEmptyState() const;
    QWidget* deniedPanel() const { return denied_; }

    // Reads the lists and the recipe again.
    void loadData();
    // The pickers' choices, as the dialogs hand them back.
    void takeProduct(const RecipeItem& item);
    void addLine(const RestaurantBomLine& line);
    void replaceLine(std::size_t index, const RestaurantBomLine& line);
    void deleteIngredientLine(std::size_t index);
    void saveRecipe();
    void updateProductCost();

Q_SIGNALS:
    void loaded();
    // A save stored the recipe (the list reloads).
    void saved();
    // A cost update ended (its message is shown).
    void costUpdateFinished();

private:
    void build();
    QWidget* buildActions();
    QWidget* buildRecipeCard(QWidget* parent);
    QWidget* buildProductField(QWidget* parent);
    QWidget* buildLinesCard(QWidget* parent);
    QWidget* buildTotalCard(QWidget* parent);
    void showRecipe();
    void showProduct();
    void showLines();
    void showTotal();
    void showSaving();
    void showProductPicker();
    void addIngredientLine();
    void editIngredientLine(std::size_t index);
    void writeProductCost();
    void closePage();
    void changeEvent(QEvent* event) override;

    Services services_;
    RecipeFormState state_;

    QStackedWidget* pages_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* denied_ = nullptr;
    QPushButton* saveTop_ = nullptr;
    QPushButton* discard_ = nullptr;
    QPushButton* updateCost_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QPushButton* product_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* variantLine_ = nullptr;
    QCheckBox* active_ = nullptr;
    RecipeLinesCard* linesCard_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* saveBottom_ = nullptr;
};
