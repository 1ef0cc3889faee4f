#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_saver.h"
#include "core/catalog/product_variant.h"
#include "core/catalog/variant_generator.h"
#include "core/common/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class BarcodeGenerator;

// What the product template form holds while it is open, without its
// widgets: the field values, the rows its loaders brought, the attribute
// pick with the variants it generates, and whether a save may start. The
// screen shows this state and writes every edit into it; tabs of the form
// read and write the same state.
//
// Saving is possible only once every loader has finished without failing
// and while no other save runs: before the variants arrive the list of
// variants is empty (a save would delete the stored ones), before the units
// arrive the sale unit is unknown, before the vendors arrive the list of
// vendor prices is empty.
//
// Threads: the UI thread only.
class ProductTemplateFormState {
public:
    enum class Loader { product, variants, vendors, units, categories, attributes, recipe };

    struct Fields {
        QString name;
        QString defaultCode;  // internal reference
        QString barcode;
        QString listPrice;
        QString standardPrice;  // cost
        QString minSalePrice;
        QString minQty = QStringLiteral("0");
        QString maxQty = QStringLiteral("0");
        QString description;
        QString imageUrl;  // an image address, or a path typed in
        QString qtyAvailable = QStringLiteral("0");
        QString scaleCode;
        std::optional<QString> selectedImage;  // a picture file on this computer
        // The user picked selectedImage in the file dialog (else it came
        // from the stored row, and is read only inside the images folder).
        bool imagePicked = false;
        QString productType = QStringLiteral("product");
        bool isActive = true;
        bool canBeSold = true;
        bool canBePurchased = true;
        bool allowNegativeStock = false;
        bool expirationTracking = false;
        bool isScaleProduct = false;
        bool allowMultiUomPos = false;
        // The category, chosen by id; its name is kept with it. None (and
        // an empty name) while no category is offered.
        std::optional<long long> categoryId;
        QString categoryName;
        std::optional<long long> uomCategoryId = 1;
        std::optional<long long> selectedUomId;  // sale unit
        std::optional<long long> selectedPurchaseUomId;
        std::optional<long long> quantityUomId;  // unit of the on-hand quantity shown
        double baseQuantity = 0.0;               // on hand, in the template's own unit
        // Unit id as text to the barcode typed for that unit, in the order
        // the units were first met.
        std::vector<std::pair<QString, QString>> uomBarcodes;
    };

    // A category offered by the form: a stored one has an id.
    struct Category {
        std::optional<long long> id;
        QString name;
    };

    // An id-like field of a unit or category row as a whole number (an
    // integer, or a number without a fraction); none for anything else.
    static std::optional<long long> wholeNumberOf(const Json& row, const char* key);

    // The form of a new template (none given) or of the given one.
    explicit ProductTemplateFormState(std::optional<ProductTemplate> given = std::nullopt);

    const std::optional<ProductTemplate>& given() const { return given_; }
    // A template was given (with or without id).
    bool editing() const { return given_.has_value(); }
    // The id of a given template that is stored.
    std::optional<long long> savedId() const;

    Fields& fields() { return fields_; }
    const Fields& fields() const { return fields_; }

    // Loading and saving.
    void beginLoading(Loader loader);
    // A loader that failed keeps the form from saving; error says why.
    void finishLoading(Loader loader, const std::optional<QString>& error = std::nullopt);
    bool loading() const { return !pending_.empty(); }
    bool isLoading(Loader loader) const { return pending_.count(loader) > 0; }
    // The first failure of a loader that a save depends on.
    const std::optional<QString>& loadError() const { return loadError_; }
    // The load error to tell the user, once: none while loaders run, and
    // none after it was taken.
    std::optional<QString> takeLoadErrorToShow();
    bool saving() const { return saving_; }
    void setSaving(bool saving) { saving_ = saving; }
    bool canSave() const { return !loading() && !loadError_ && !saving_; }
    // Whether a failure of this loader keeps the form from saving.
    static bool saveDependsOn(Loader loader);

    // Copies a template into the fields.
    void populate(const ProductTemplate& t);

    // Units of measure (rows of product_uom: id, name, category_id).
    void applyUnits(std::vector<Json> rows);
    const std::vector<Json>& allUnits() const { return allUnits_; }
    const std::vector<Json>& categoryUnits() const { return categoryUnits_; }
    // The unit categories (rows of product_uom_category); none hides their list.
    void applyUnitCategories(std::vector<Json> rows) { unitCategories_ = std::move(rows); }
    const std::vector<Json>& unitCategories() const { return unitCategories_; }
    // The units of a unit category, in table order (all units for none).
    std::vector<Json> unitsOf(std::optional<long long> categoryId) const;
    // Chooses another unit category: no unit is chosen any more.
    void chooseUnitCategory(std::optional<long long> categoryId);
    // The unit a save writes as the sale unit: the chosen one when it is of
    // the category, else the category's first; none without units.
    std::optional<Json> effectiveSaleUnit() const;
    // The barcode typed for a unit ("" when none).
    QString uomBarcode(const QString& uomId) const;
    void setUomBarcode(const QString& uomId, const QString& barcode);

    // The on-hand quantity in other units: a "bigger" or "smaller" unit
    // converts through its conversion_ratio (1.0 when missing) to the
    // reference unit of its category; any other unit, no unit and a unit
    // not loaded leave the quantity as it is.
    double toBaseQuantity(std::optional<long long> unitId, double quantity) const;
    double fromBaseQuantity(std::optional<long long> unitId, double quantity) const;
    // Shows the on-hand quantity in another unit: the text is converted
    // through the reference unit (two decimals) unless it is empty or the
    // unit is already the one shown; the base quantity follows.
    void chooseQuantityUnit(std::optional<long long> unitId);
    // The base quantity from a quantity text in the unit shown (0 for an
    // empty text or one that is not a number).
    void updateBaseQuantity(const QString& text);
    // Whether "Equals <base> Base Units" is shown: the base quantity differs
    // from the quantity text read as a number (a text that is not one differs).
    bool showsBaseQuantity() const;
    // The total on hand of the variants, rounded to a whole number.
    long long variantsQuantity() const;

    // The picture: a file the user picked (the web address is cleared), a
    // web address or path typed in (the file is cleared), or none.
    void pickImage(const QString& path);
    void setImageUrl(const QString& url);
    void removeImage();

    // Categories.
    void applyCategories(const std::vector<Json>& rows);
    // The names offered when the categories cannot be read.
    void applyCategoryFallback();
    const std::vector<Category>& categories() const { return categories_; }
    // The offered category that is chosen now; none when the chosen one is
    // not offered.
    std::optional<std::size_t> chosenCategoryIndex() const;
    void chooseCategory(std::size_t index);

    // Variants and attributes.
    // Takes the template's stored variants: they become the variants a save
    // writes, and the pick becomes the union of their attribute values. No
    // rows leave both as they are. Rows that cannot be read are skipped.
    // Returns why a row was skipped, for the first one that was.
    std::optional<QString> applyStoredVariants(const std::vector<Json>& rows);
    // The attributes offered (rows with name and values), merged with the pick.
    void applyAvailableAttributes(std::vector<Json> rows);
    const std::vector<Json>& availableAttributes() const { return availableAttributes_; }
    const VariantGenerator::Selection& selection() const { return selection_; }
    bool isPicked(const QString& attribute, const QString& value) const;
    // Turns a value of an attribute on or off and generates the variants anew.
    void setPicked(const QString& attribute, const QString& value, bool picked, BarcodeGenerator& barcodes);
    const std::vector<ProductVariant>& variants() const { return variants_; }
    // Whether the variants were generated from the pick (not loaded).
    bool variantsGenerated() const { return variantsGenerated_; }
    // Generated variants take the fields as they stand now.
    void refreshGeneratedVariants();
    VariantGenerator::Inputs generationInputs() const;

    // Vendor prices (rows of product_supplierinfo).
    void applyVendors(std::vector<Json> rows) { vendors_ = std::move(rows); }
    std::vector<Json>& vendors() { return vendors_; }
    const std::vector<Json>& vendors() const { return vendors_; }

    bool hasRecipe() const { return hasRecipe_; }
    void setHasRecipe(bool hasRecipe) { hasRecipe_ = hasRecipe; }

    // The template row a save writes, without barcode and image (worked out
    // by the save). Without the cost right the stored cost of an edited
    // template is left as it is.
    Json templateRow(bool withCost) const;
    // What a save stores: the template row, the picture, the variants (a
    // generated one takes the name, codes and prices as they stand now) and
    // the vendor prices.
    ProductTemplateSaver::Request saveRequest(bool withCost);
    // The per-unit barcodes a save writes: the units whose field is not empty.
    Json uomBarcodesJson() const;

private:
    void updateCategoryUnits();
    void resolveDefaultCategory();
    void mergeAttributesFromVariants();
    // Adds the value to the attribute's picks (the attribute at the end when new).
    void pickValue(const QString& attribute, const QString& value);
    void generateVariants(BarcodeGenerator& barcodes);

    std::optional<ProductTemplate> given_;
    Fields fields_;
    std::set<Loader> pending_;
    std::optional<QString> loadError_;
    bool loadErrorShown_ = false;
    bool saving_ = false;

    std::vector<Json> allUnits_;
    std::vector<Json> categoryUnits_;
    std::vector<Json> unitCategories_;
    std::vector<Category> categories_;
    // The category was given by the template or chosen by the user.
    bool categoryFromTemplate_ = false;
    VariantGenerator::Selection selection_;
    std::vector<ProductVariant> variants_;
    bool variantsGenerated_ = false;
    std::vector<Json> availableAttributes_;
    std::vector<Json> vendors_;
    bool hasRecipe_ = false;
};
