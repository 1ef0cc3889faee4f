#pragma once

#include "core/document_screens/document_screen_state.h"
#include "core/manufacturing/recipe_item_listing.h"
#include "core/manufacturing/restaurant_bom.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class ProductSyncService;
class RecipeService;

// What the recipe form shows and does, without the screen: the recipe's
// name, the product or variant it makes (with its category), its active
// flag and its ingredient lines with the total cost worked out again after
// every change of the lines; the products and ingredients the pickers offer.
// A new recipe may be preset to a product or variant, whose names are read
// as the form opens. A save stores the recipe, its lines and its total in
// one unit; the lines belong to the form until then. An existing recipe's
// stored total can be written into its product's or variant's cost price.
// Every read and write runs off the UI thread; a save makes the state busy.
//
// Threads: the UI thread only.
class RecipeFormState : public DocumentScreenState {
    Q_OBJECT
public:
    struct Services {
        RecipeService& recipes;
        ProductSyncService& products;  // the pickers' rows
    };
    // What stops a save before anything is stored.
    enum class SaveStop { noName, noProduct };
    // The product a new recipe was preset to, as read.
    struct Preset {
        QString productName;  // "Unknown" when its row is gone
        std::optional<long long> variantId;
        std::optional<QString> variantName;  // none when its row is gone
    };

    // productId and variantId preset a new recipe; they are ignored when a
    // recipe is given.
    RecipeFormState(Services services, std::optional<RestaurantBom> recipe, std::optional<long long> productId,
                    std::optional<long long> variantId, QObject* parent = nullptr);

    bool isNew() const { return !given_; }
    // The stored recipe's id, when there is one.
    std::optional<long long> recipeId() const { return given_ ? given_->id : std::nullopt; }
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    std::optional<long long> productId() const { return productId_; }
    const QString& productName() const { return productName_; }
    std::optional<long long> variantId() const { return variantId_; }
    const std::optional<QString>& variantName() const { return variantName_; }
    std::optional<long long> categoryId() const { return categoryId_; }
    const std::vector<RestaurantBomLine>& lines() const { return lines_; }
    double totalCost() const { return totalCost_; }
    // Whether the lines changed since they were read.
    bool linesChanged() const { return linesChanged_; }
    const RecipeItemListing::Items& productItems() const { return productItems_; }
    const RecipeItemListing::Items& ingredientItems() const { return ingredientItems_; }
    // The preset of a new recipe, once the form has read it.
    const std::optional<Preset>& preset() const { return preset_; }

    // Reads the pickers' lists and the recipe (or the preset's names) again;
    // a stored recipe's fields and lines are taken as stored.
    void load(Ended ended);
    // The product or variant a picker hands back; a variant whose template
    // has no name names its product unnamed.
    void takeProduct(const RecipeItem& item, const QString& unnamed);
    void addLine(const RestaurantBomLine& line);
    void replaceLine(std::size_t index, const RestaurantBomLine& line);
    void removeLine(std::size_t index);

    std::optional<SaveStop> saveStop() const;
    // The recipe a save stores.
    RestaurantBom recipe() const;
    void save(Ended ended);
    // The stored recipe's total, read again for the question before its
    // cost is written: refused when the recipe is gone.
    void readStoredTotal(Ended ended);
    double storedTotal() const { return storedTotal_; }
    // Writes the stored total into the product's cost price: refused when
    // nothing was written.
    void writeProductCost(Ended ended);

Q_SIGNALS:
    void productChanged();
    void linesEdited();

private:
    struct Loaded;

    void apply(Loaded loaded);
    void totalLines();

    Services services_;
    std::optional<RestaurantBom> given_;
    std::optional<long long> presetProductId_;
    std::optional<long long> presetVariantId_;
    QString name_;
    bool active_ = true;
    std::optional<long long> productId_;
    QString productName_;
    std::optional<long long> variantId_;
    std::optional<QString> variantName_;
    std::optional<long long> categoryId_;
    std::optional<QString> categoryName_;
    double totalCost_ = 0.0;
    std::vector<RestaurantBomLine> lines_;
    bool linesChanged_ = false;
    RecipeItemListing::Items productItems_;
    RecipeItemListing::Items ingredientItems_;
    std::optional<Preset> preset_;
    double storedTotal_ = 0.0;
};
