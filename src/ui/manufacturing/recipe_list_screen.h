#pragma once

#include "core/manufacturing/restaurant_bom.h"
#include "ui/manufacturing/recipe_screen_services.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RecipeCard;

// The recipes as cards, searched by name or product and filtered by a
// category chip, with the form to create or edit one and, per recipe, the
// product cost update, a duplicate and the delete; "Update All" writes the
// cost of every loaded recipe into its product. Opened from the menu it
// lists every active recipe; for a product (productId) its active recipes
// that belong to no variant; for a variant (variantId, which wins) every
// recipe of that variant. Given a productName it heads the list with a
// banner and a back button. Reads and writes run off the UI thread.
//
// Threads: the UI thread.
class RecipeListScreen : public QWidget {
    Q_OBJECT
public:
    using Services = RecipeScreenServices;

    static inline const QStringList kCategories{QStringLiteral("All"),       QStringLiteral("Main Course"),
                                                QStringLiteral("Appetizer"), QStringLiteral("Dessert"),
                                                QStringLiteral("Drink"),     QStringLiteral("Other")};

    RecipeListScreen(Services services, std::optional<long long> productId = std::nullopt,
                     std::optional<long long> variantId = std::nullopt,
                     std::optional<QString> productName = std::nullopt, QWidget* parent = nullptr);
    ~RecipeListScreen() override;

    bool isLoading() const { return loading_; }
    const std::vector<RestaurantBom>& loadedRecipes() const { return loaded_; }
    const std::vector<RestaurantBom>& shownRecipes() const { return shown_; }
    const QString& selectedCategory() const { return category_; }
    std::vector<RecipeCard*> cards() const;

    QLineEdit* searchField() const { return search_; }
    QPushButton* chip(const QString& category) const;
    QPushButton* createButton() const { return create_; }
    QPushButton* updateAllButton() const { return updateAll_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* bannerTitle() const { return bannerTitle_; }
    QLabel* bannerCount() const { return bannerCount_; }
    QWidget* emptyState() const { return empty_; }
    QWidget* deniedPanel() const { return denied_; }

    void load();
    void selectCategory(const QString& category);
    // The card menu's actions and the toolbar's, for one recipe.
    void updateProductCost(const RestaurantBom& recipe);
    void duplicateRecipe(const RestaurantBom& recipe);
    void deleteRecipe(const RestaurantBom& recipe);
    void updateAllProductCosts();
    // Opens the form on a recipe, or on a new one.
    void openForm(const std::optional<RestaurantBom>& recipe);

Q_SIGNALS:
    void loaded();
    // An action's message is shown.
    void actionFinished();

private:
    void build();
    QWidget* buildBanner();
    QWidget* buildToolbar();
    QWidget* buildFilters();
    void filter();
    void showList();
    void finish(const QString& message, const QColor& color);
    void changeEvent(QEvent* event) override;

    Services services_;
    std::optional<long long> productId_;
    std::optional<long long> variantId_;
    std::optional<QString> productName_;
    std::vector<RestaurantBom> loaded_;
    std::vector<RestaurantBom> shown_;
    QString category_ = QStringLiteral("All");
    bool loading_ = true;
    int loadSerial_ = 0;

    QStackedWidget* pages_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* listPage_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* denied_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerCount_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* updateAll_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    QButtonGroup* chips_ = nullptr;
};
