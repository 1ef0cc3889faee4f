/*
 * Holds the editing state behind the recipe form, from reading it to storing it. A load copies ids
 * out of the state, reads rows and the recipe in a background task into one Loaded bundle, and
 * apply then moves that bundle into the fields. Edits of the lines all end in totalLines, which
 * keeps the total and the changed flag in step with them. A save sends a snapshot built by
 * recipe(), while the cost calls work from the stored recipe's id alone and so ignore unsaved
 * edits.
 */
#include "core/manufacturing/recipe_form_state.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/json_fields.h"
#include "core/manufacturing/recipe_row_fields.h"
#include "core/manufacturing/recipe_service.h"

#include <utility>

namespace {

// Scans the rows in order and gives the first with this id. The pointer leads into the given
// vector, so it must not outlive it.
const Json* recipeFormRow(const std::vector<Json>& rows, long long id)
{
    for (const Json& row : rows)
        if (JsonFields::integerOr(row, "id", 0) == id) return &row;
    return nullptr;
}

}  // namespace

// What one load read off the UI thread.
struct RecipeFormState::Loaded {
    // Built in the background task and only moved afterwards, so a large catalogue costs the UI
    // thread nothing.
    RecipeItemListing::Items productItems;
    RecipeItemListing::Items ingredientItems;
    // Stays empty for a new recipe, and also when the stored one is gone; apply tells the two
    // apart by given_.
    std::optional<RestaurantBom> recipe;
    // A new recipe's preset product and variant.
    std::optional<Preset> preset;
    // Filled only for a preset product, since a stored recipe brings its own category.
    std::optional<long long> categoryId;
    std::optional<QString> categoryName;
};

// The presets test given_, which works because given_ is declared before them and so is
// initialised first. The visible fields keep their defaults until a load is applied.
RecipeFormState::RecipeFormState(Services services, std::optional<RestaurantBom> recipe,
                                 std::optional<long long> productId, std::optional<long long> variantId,
                                 QObject* parent)
    : DocumentScreenState(parent),
      services_(services),
      given_(std::move(recipe)),
      presetProductId_(given_ ? std::nullopt : productId),
      presetVariantId_(given_ ? std::nullopt : variantId)
{}

void RecipeFormState::load(Ended ended)
{
    RecipeService* recipes = &services_.recipes;
    ProductSyncService* products = &services_.products;
    // Ids and service pointers are copied here so that the reading task never touches the state's
    // members, which the UI thread may change meanwhile.
    const std::optional<long long> recipeId = given_ ? given_->id : std::nullopt;
    const std::optional<long long> productId = presetProductId_;
    const std::optional<long long> variantId = presetVariantId_;
    readLatest(
        [recipes, products, recipeId, productId, variantId] {
            Loaded loaded;
            const std::vector<Json> productRows = products->getLocalProducts();
            const std::vector<Json> variantRows = products->getProductVariants();
            loaded.productItems = RecipeItemListing::build(productRows, variantRows);
            // Passing all variant rows is fine: build walks the products, so variants of a product
            // filtered out here drop out with it.
            loaded.ingredientItems =
                RecipeItemListing::build(RecipeService::availableIngredientsOf(productRows), variantRows);
            if (recipeId) {
                loaded.recipe = recipes->getRecipeById(*recipeId);
            } else if (productId) {
                Preset preset;
                const Json* product = recipeFormRow(productRows, *productId);
                preset.productName = (product ? RecipeRowFields::text(*product, "name") : std::nullopt)
                                         .value_or(QStringLiteral("Unknown"));
                if (product) {
                    loaded.categoryId = RecipeRowFields::categoryId(*product);
                    loaded.categoryName = RecipeRowFields::categoryName(*product);
                }
                // The id is kept even when the variant's row is gone; only its name stays empty
                // then.
                preset.variantId = variantId;
                if (variantId)
                    if (const Json* variant = recipeFormRow(variantRows, *variantId))
                        preset.variantName = RecipeRowFields::text(*variant, "name");
                loaded.preset = std::move(preset);
            }
            return loaded;
        },
        [this](Loaded data) { apply(std::move(data)); }, std::move(ended));
}

void RecipeFormState::apply(Loaded loaded)
{
    productItems_ = std::move(loaded.productItems);
    ingredientItems_ = std::move(loaded.ingredientItems);
    if (given_) {
        // With the stored recipe gone, the pickers are fresh but the fields and lines stay as they
        // were.
        if (!loaded.recipe) return;
        const RestaurantBom& recipe = *loaded.recipe;
        name_ = recipe.name;
        productId_ = recipe.productId;
        productName_ = recipe.productName.value_or(QString());
        variantId_ = recipe.productVariantId;
        variantName_ = recipe.variantName;
        categoryId_ = recipe.categoryId;
        categoryName_ = recipe.categoryName;
        // Taken as stored, not summed from the lines, so it can differ from their sum until the
        // first edit of a line.
        totalCost_ = recipe.totalCost;
        active_ = recipe.active;
        lines_ = recipe.lines;
        linesChanged_ = false;
    } else if (loaded.preset) {
        productId_ = presetProductId_;
        productName_ = loaded.preset->productName;
        categoryId_ = loaded.categoryId;
        categoryName_ = loaded.categoryName;
        if (presetVariantId_) {
            variantId_ = presetVariantId_;
            variantName_ = loaded.preset->variantName;
        }
        // Moved last, because the names above are still read from it.
        preset_ = std::move(loaded.preset);
    }
}

// A variant with id 12 of product 5 sets variantId_ to 12 and productId_ to 5; a plain product
// sets productId_ alone.
void RecipeFormState::takeProduct(const RecipeItem& item, const QString& unnamed)
{
    if (item.variant) {
        variantId_ = item.id;
        variantName_ = item.displayName;
        productId_ = item.templateId;
        productName_ = item.templateName.isEmpty() ? unnamed : item.templateName;
    } else {
        productId_ = item.id;
        productName_ = item.displayName;
        // Without this reset, a variant chosen earlier would stay paired with the new product.
        variantId_.reset();
        variantName_.reset();
    }
    categoryId_ = item.categoryId;
    categoryName_ = item.categoryName;
    Q_EMIT productChanged();
}

void RecipeFormState::addLine(const RestaurantBomLine& line)
{
    lines_.push_back(line);
    totalLines();
}

void RecipeFormState::replaceLine(std::size_t index, const RestaurantBomLine& line)
{
    // An index past the end changes nothing, so neither the total nor the changed flag moves and
    // no signal goes out.
    if (index >= lines_.size()) return;
    lines_[index] = line;
    totalLines();
}

void RecipeFormState::removeLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    totalLines();
}

// Sums from zero instead of adjusting the old total, so repeated edits build up no rounding error:
// lines costing 2.5 and 4 give 6.5. The signal comes last so that its receivers read the new
// total.
void RecipeFormState::totalLines()
{
    totalCost_ = 0.0;
    for (const RestaurantBomLine& line : lines_) totalCost_ += line.lineCost();
    linesChanged_ = true;
    Q_EMIT linesEdited();
}

// The name is checked first, so a form lacking both reports noName. A recipe without lines is not
// stopped.
std::optional<RecipeFormState::SaveStop> RecipeFormState::saveStop() const
{
    if (name_.isEmpty()) return SaveStop::noName;
    if (!productId_) return SaveStop::noProduct;
    return std::nullopt;
}

RestaurantBom RecipeFormState::recipe() const
{
    RestaurantBom recipe;
    // No id marks a recipe that is not stored yet.
    recipe.id = given_ ? given_->id : std::nullopt;
    recipe.externalId = given_ ? given_->externalId : std::nullopt;
    recipe.name = name_;
    // The 0 stands for no product chosen; save never sends it, as saveStop refuses that case
    // first.
    recipe.productId = productId_.value_or(0);
    recipe.productName = productName_;
    recipe.productVariantId = variantId_;
    recipe.variantName = variantName_;
    recipe.categoryId = categoryId_;
    recipe.categoryName = categoryName_;
    recipe.totalCost = totalCost_;
    recipe.active = active_;
    recipe.lines = lines_;
    return recipe;
}

void RecipeFormState::save(Ended ended)
{
    // Returns without calling ended, so a caller wanting to explain the refusal has to ask
    // saveStop itself.
    if (isBusy() || saveStop()) return;
    RecipeService* recipes = &services_.recipes;
    // A copy, so edits made while the save runs do not reach it.
    const RestaurantBom shown = recipe();
    runBusy([recipes, shown] { return recipes->saveRecipe(shown); }, std::move(ended));
}

void RecipeFormState::readStoredTotal(Ended ended)
{
    const std::optional<long long> id = recipeId();
    if (!id) return;
    RecipeService* recipes = &services_.recipes;
    run([recipes, id] { return recipes->getRecipeById(*id); },
        [this, ended](std::optional<RestaurantBom> stored) {
            if (!stored) {
                tell(ended, Outcome::refused());
                return;
            }
            // Kept apart from totalCost_, which follows the unsaved lines.
            storedTotal_ = stored->totalCost;
            tell(ended, Outcome::done());
        },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}

// Only the id is passed on, so what gets written comes from the stored recipe; an unsaved form
// does nothing and ended is not called.
void RecipeFormState::writeProductCost(Ended ended)
{
    const std::optional<long long> id = recipeId();
    if (!id) return;
    RecipeService* recipes = &services_.recipes;
    run([recipes, id] { return recipes->updateProductCostFromRecipe(*id); },
        [ended](bool written) { tell(ended, written ? Outcome::done() : Outcome::refused()); },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}
