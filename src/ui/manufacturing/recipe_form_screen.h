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

    QLineEdit* nameField() const { return fields_.name; }
    QLabel* nameError() const { return fields_.nameError; }
    QPushButton* productField() const { return fields_.product; }
    QLabel* productText() const { return fields_.productName; }
    QLabel* variantText() const { return fields_.variantLine; }
    QCheckBox* activeSwitch() const { return fields_.active; }
    QLabel* totalText() const { return total_.text; }
    QPushButton* saveButton() const { return actions_.saveTop; }
    QPushButton* bottomSaveButton() const { return total_.saveBottom; }
    QPushButton* updateCostButton() const { return actions_.updateCost; }
    QPushButton* discardButton() const { return actions_.discard; }
    QToolButton* refreshButton() const { return actions_.refresh; }
    QPushButton* addLineButton() const;
    QWidget* linesTable() const;
    QWidget* linesEmptyState() const;
    QWidget* deniedPanel() const { return pages_.denied; }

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
    void changeEvent(QEvent* event) override;

    Services services_;
    RecipeFormState state_;

    // The page or the refusal; on the page, the spinner or the body.
    struct Pages {
        QStackedWidget* pages = nullptr;
        QWidget* body = nullptr;
        QWidget* spinner = nullptr;
        QWidget* denied = nullptr;
    };
    Pages pages_;
    // The bar's buttons.
    struct Actions {
        QPushButton* saveTop = nullptr;
        QPushButton* discard = nullptr;
        QPushButton* updateCost = nullptr;
        QToolButton* refresh = nullptr;
    };
    Actions actions_;
    // The recipe card: the name, the product (with its variant) and the active switch.
    struct RecipeFields {
        QLineEdit* name = nullptr;
        QLabel* nameError = nullptr;
        QPushButton* product = nullptr;
        QLabel* productName = nullptr;
        QLabel* variantLine = nullptr;
        QCheckBox* active = nullptr;
    };
    RecipeFields fields_;
    RecipeLinesCard* linesCard_ = nullptr;
    // The total card and the save button below it.
    struct Total {
        QLabel* text = nullptr;
        QPushButton* saveBottom = nullptr;
    };
    Total total_;
};
