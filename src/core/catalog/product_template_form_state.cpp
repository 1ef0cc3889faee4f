/*
 * Holds what the product template form shows and turns it into the request a save needs. Values
 * come from a given template and from rows that may arrive before or after it, so the steps that
 * combine both, such as resolving the category or listing its units, run again after each arrival.
 * A quantity is kept twice, as text in a chosen unit and as a number in the base unit, and the
 * loaded unit rows convert between them. Picking attribute values rebuilds the variants from the
 * current fields, and a save request refreshes generated variants before it copies them.
 */
#include "core/catalog/product_template_form_state.h"

#include "core/catalog/barcode_generator.h"
#include "core/catalog/form_numbers.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <algorithm>
#include <cmath>

namespace {

// Matched exactly, case included, against the category names; a list that spells it otherwise
// falls to its first category.
const QString kDefaultCategory = QStringLiteral("Drinks");

QString textOf(const Json& row, const char* key) { return JsonFields::textOr(row, key, QString()); }

// Turns an empty field into null, so the row does not carry an empty string where no value was
// entered.
Json optionalTextJson(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(text); }

}  // namespace

// Accepts an integer or a float without a fraction: 3 and 3.0 both give 3, while 3.5, the text "3"
// and null give no number. Callers compare the result as an optional, so they must rule out an
// empty id on their side first, or it would match a row that has no id.
std::optional<long long> ProductTemplateFormState::wholeNumberOf(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 9e15 a double still holds each whole number exactly (the limit is 2^53, about
        // 9.007e15), and the cast cannot overflow.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<long long>(d);
    }
    return std::nullopt;
}

// Keeps the template without filling the fields, which is populate's work; savedId already answers
// from it.
ProductTemplateFormState::ProductTemplateFormState(std::optional<ProductTemplate> given) : given_(std::move(given)) {}

// A given template without an id counts as not stored, the same as no template at all. templateRow
// and generationInputs rely on this.
std::optional<long long> ProductTemplateFormState::savedId() const { return given_ ? given_->id : std::nullopt; }

// Decides which failed loads finishLoading remembers. Without the attributes or the recipe the
// form can still be saved.
bool ProductTemplateFormState::saveDependsOn(Loader loader)
{
    switch (loader) {
        case Loader::product:
        case Loader::variants:
        case Loader::vendors:
        case Loader::units:
        case Loader::categories:
            return true;
        case Loader::attributes:
        case Loader::recipe:
            return false;
    }
    // Reached only by a value outside the cases above, which is then treated as one the save
    // needs.
    return true;
}

void ProductTemplateFormState::beginLoading(Loader loader) { pending_.insert(loader); }

// Ends the loader on failure as well as on success. The first error of a loader the save depends
// on is kept; later ones, and those of the attributes or the recipe, do not replace it.
void ProductTemplateFormState::finishLoading(Loader loader, const std::optional<QString>& error)
{
    pending_.erase(loader);
    if (error && saveDependsOn(loader) && !loadError_) loadError_ = error;
}

// Gives the error out once. While loads are still running it returns nothing and leaves the error
// for a later call; afterwards loadError_ stays set but is not returned again.
std::optional<QString> ProductTemplateFormState::takeLoadErrorToShow()
{
    if (loading() || !loadError_ || loadErrorShown_) return std::nullopt;
    loadErrorShown_ = true;
    return loadError_;
}

// Overwrites most fields with the template's values. It may run before or after the unit and
// category rows arrive: it resolves against whatever is loaded, and applyUnits and applyCategories
// resolve again later.
void ProductTemplateFormState::populate(const ProductTemplate& t)
{
    Fields& f = fields_;
    f.name = t.name;
    f.defaultCode = t.defaultCode.value_or(QString());
    f.barcode = t.barcode.value_or(QString());
    f.description = t.description.value_or(QString());
    f.scaleCode = t.scaleCode.value_or(QString());
    f.listPrice = FormNumbers::text(t.listPrice);
    f.standardPrice = FormNumbers::text(t.standardPrice);
    f.minQty = FormNumbers::text(t.minQty);
    f.maxQty = FormNumbers::text(t.maxQty);
    // An unset minimum stays an empty text, which keeps it apart from a minimum of zero.
    f.minSalePrice = t.minSalePrice ? FormNumbers::text(*t.minSalePrice) : QString();

    // A template without an image leaves the image fields alone. Web addresses go to imageUrl and
    // any other text to selectedImage, each clearing the other. imagePicked is false in both
    // cases, so saveRequest passes the image on as stored and not as newly picked.
    if (t.image1920 && !t.image1920->isEmpty()) {
        const QString image = *t.image1920;
        f.imagePicked = false;
        if (image.startsWith(QLatin1String("http://")) || image.startsWith(QLatin1String("https://"))) {
            f.imageUrl = image;
            f.selectedImage.reset();
        } else {
            f.selectedImage = image;
            f.imageUrl.clear();
        }
    }

    f.productType = t.type;
    f.isActive = t.active;
    f.canBeSold = t.canBeSold;
    f.canBePurchased = t.canBePurchased;
    f.allowNegativeStock = t.allowNegativeStock;
    f.expirationTracking = t.expirationTracking;
    f.isScaleProduct = t.isScaleProduct;
    f.allowMultiUomPos = t.allowMultiUomPos;

    // An id or a name alone is enough to make the category the template's own. With neither, the
    // flag stays as it was, so a category chosen earlier is not replaced by the default.
    if (t.categId || (t.categName && !t.categName->isEmpty())) {
        f.categoryId = t.categId;
        if (t.categName && !t.categName->isEmpty()) f.categoryName = *t.categName;
        categoryFromTemplate_ = true;
    }
    resolveDefaultCategory();

    f.selectedUomId = t.uomId;
    f.quantityUomId = t.uomId;
    f.selectedPurchaseUomId = t.uomPoId;
    f.uomCategoryId = t.uomCategoryId;
    f.baseQuantity = t.qtyAvailable;
    for (const ProductUOMBarcode& b : t.uomBarcodes) setUomBarcode(b.uomId, b.barcode);
    f.qtyAvailable = FormNumbers::twoDecimals(f.baseQuantity);
    // Needs uomCategoryId set above, and adds an empty barcode entry just for the units the
    // template gave none.
    updateCategoryUnits();
}

// Units of measure.

namespace {

// The conversion of a loaded unit: its ratio when it is "bigger" or "smaller", else none.
std::optional<double> ratioOf(const std::vector<Json>& units, std::optional<long long> unitId)
{
    // Without this test an empty id would equal the empty result of a row that has no readable id,
    // and that row's ratio would be used.
    if (!unitId) return std::nullopt;
    for (const Json& unit : units) {
        if (ProductTemplateFormState::wholeNumberOf(unit, "id") != unitId) continue;
        const Json& type = JsonFields::valueOf(unit, "uom_type");
        // A unit without a readable type counts as the reference unit, which has no ratio.
        const QString kind =
            type.is_string() ? QString::fromStdString(type.get<std::string>()) : QStringLiteral("reference");
        if (kind != QLatin1String("bigger") && kind != QLatin1String("smaller")) return std::nullopt;
        const Json& ratio = JsonFields::valueOf(unit, "conversion_ratio");
        // A "bigger" or "smaller" unit without a numeric ratio converts one to one.
        const double r = ratio.is_number() ? ratio.get<double>() : 1.0;
        return r;
    }
    return std::nullopt;
}

}  // namespace

// Multiplies by the ratio for both kinds of unit, so the ratio is the number of base units in one
// of this unit: with a ratio of 12, 2 becomes 24. A unit without a ratio, or one not loaded yet,
// leaves the quantity unchanged.
double ProductTemplateFormState::toBaseQuantity(std::optional<long long> unitId, double quantity) const
{
    const std::optional<double> ratio = ratioOf(allUnits_, unitId);
    return ratio ? quantity * *ratio : quantity;
}

// The inverse of toBaseQuantity: with a ratio of 12, 24 becomes 2. A ratio of zero is passed over
// to avoid dividing by it.
double ProductTemplateFormState::fromBaseQuantity(std::optional<long long> unitId, double quantity) const
{
    const std::optional<double> ratio = ratioOf(allUnits_, unitId);
    return ratio && *ratio != 0.0 ? quantity / *ratio : quantity;
}

// Switches the unit while the amount stays the same: "24" in the reference unit, moved to a unit
// with a ratio of 12, is shown as 2 with two decimals.
void ProductTemplateFormState::chooseQuantityUnit(std::optional<long long> unitId)
{
    Fields& f = fields_;
    // With no text or no change of unit there is nothing to convert. The unit is set first because
    // updateBaseQuantity reads it.
    if (f.qtyAvailable.isEmpty() || unitId == f.quantityUomId) {
        f.quantityUomId = unitId;
        updateBaseQuantity(f.qtyAvailable);
        return;
    }
    // Must be worked out before quantityUomId changes, since the text is still in the old unit.
    const double base = toBaseQuantity(f.quantityUomId, FormNumbers::parseOrZero(f.qtyAvailable));
    f.qtyAvailable = FormNumbers::twoDecimals(fromBaseQuantity(unitId, base));
    f.quantityUomId = unitId;
    // Keeps the exact amount and not the rounded text: 10 moved to a ratio of 12 is shown as 0.83,
    // which read back would give 9.96.
    f.baseQuantity = base;
}

// Reads the text in the current quantityUomId and does not store the text itself. Empty text
// counts as 0.
void ProductTemplateFormState::updateBaseQuantity(const QString& text)
{
    fields_.baseQuantity = text.isEmpty() ? 0.0 : toBaseQuantity(fields_.quantityUomId, FormNumbers::parseOrZero(text));
}

// True when the shown number differs from the base quantity, as with 2 shown in a unit of ratio 12
// and a base of 24, and also when the text is not a number.
bool ProductTemplateFormState::showsBaseQuantity() const
{
    const std::optional<double> shown = FormNumbers::parse(fields_.qtyAvailable);
    return !shown || *shown != fields_.baseQuantity;
}

// Adds up first and rounds once: two quantities of 1.4 give 3, where rounding each one first would
// give 2.
long long ProductTemplateFormState::variantsQuantity() const
{
    double total = 0.0;
    for (const ProductVariant& v : variants_) total += v.qtyAvailable;
    return std::llround(total);
}

// A picked file and a web address exclude each other, so this clears the address. imagePicked is
// what makes saveRequest send the path as pickedImage.
void ProductTemplateFormState::pickImage(const QString& path)
{
    fields_.selectedImage = path;
    fields_.imagePicked = true;
    fields_.imageUrl.clear();
}

void ProductTemplateFormState::setImageUrl(const QString& url)
{
    fields_.imageUrl = url;
    fields_.selectedImage.reset();
    fields_.imagePicked = false;
}

// An empty address clears the picked or stored image too, so the save request carries no image at
// all.
void ProductTemplateFormState::removeImage() { setImageUrl(QString()); }

// Gives the first row's id just to units that are still unset, so those populate took from the
// template stay. An empty list leaves all three choices as they are.
void ProductTemplateFormState::applyUnits(std::vector<Json> rows)
{
    allUnits_ = std::move(rows);
    if (!allUnits_.empty()) {
        const std::optional<long long> first = wholeNumberOf(allUnits_.front(), "id");
        if (!fields_.selectedUomId) fields_.selectedUomId = first;
        if (!fields_.selectedPurchaseUomId) fields_.selectedPurchaseUomId = first;
        if (!fields_.quantityUomId) fields_.quantityUomId = first;
    }
    updateCategoryUnits();
}

std::vector<Json> ProductTemplateFormState::unitsOf(std::optional<long long> categoryId) const
{
    std::vector<Json> units;
    // Needed because an empty category would otherwise match the rows that have no category_id.
    if (!categoryId) return units;
    for (const Json& row : allUnits_)
        if (wholeNumberOf(row, "category_id") == categoryId) units.push_back(row);
    return units;
}

// Lists the units of the chosen category and makes sure each has a barcode entry. Entries of other
// categories are not removed, so a barcode typed before a change of category is kept, and
// uomBarcodesJson still writes it.
void ProductTemplateFormState::updateCategoryUnits()
{
    categoryUnits_ = unitsOf(fields_.uomCategoryId);
    for (const Json& unit : categoryUnits_) {
        const std::optional<long long> id = wholeNumberOf(unit, "id");
        // The key is the id as text, or the raw id text when it is no whole number.
        // uomBarcodesJson must build it the same way to find the unit's name.
        const QString key = id ? QString::number(*id) : textOf(unit, "id");
        const bool known = std::any_of(fields_.uomBarcodes.begin(), fields_.uomBarcodes.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        if (!known) fields_.uomBarcodes.emplace_back(key, QString());
    }
}

// The old unit choices belong to the previous category, so they are dropped; effectiveSaleUnit
// then falls to the first unit of the new one.
void ProductTemplateFormState::chooseUnitCategory(std::optional<long long> categoryId)
{
    fields_.uomCategoryId = categoryId;
    fields_.selectedUomId.reset();
    fields_.selectedPurchaseUomId.reset();
    fields_.quantityUomId.reset();
    updateCategoryUnits();
}

// The unit that is saved: the selected one if it is among the candidates, else the first. With
// units 7 and 8 in the category and 3 selected, the result is 7. There is none when the category
// has no loaded units.
std::optional<Json> ProductTemplateFormState::effectiveSaleUnit() const
{
    const std::vector<Json> candidates = fields_.uomCategoryId ? unitsOf(fields_.uomCategoryId) : allUnits_;
    if (candidates.empty()) return std::nullopt;
    for (const Json& unit : candidates)
        if (fields_.selectedUomId && wholeNumberOf(unit, "id") == fields_.selectedUomId) return unit;
    return candidates.front();
}

// A unit without an entry gives the same empty text as a unit whose barcode is empty.
QString ProductTemplateFormState::uomBarcode(const QString& uomId) const
{
    for (const auto& [id, barcode] : fields_.uomBarcodes)
        if (id == uomId) return barcode;
    return {};
}

// Replaces the barcode in place, so a unit keeps one entry and its position; an unknown unit is
// added at the end.
void ProductTemplateFormState::setUomBarcode(const QString& uomId, const QString& barcode)
{
    for (auto& [id, text] : fields_.uomBarcodes) {
        if (id != uomId) continue;
        text = barcode;
        return;
    }
    fields_.uomBarcodes.emplace_back(uomId, barcode);
}

// Categories.

void ProductTemplateFormState::applyCategories(const std::vector<Json>& rows)
{
    categories_.clear();
    for (const Json& row : rows) categories_.push_back({wholeNumberOf(row, "id"), textOf(row, "name")});
    // The new rows replaced the whole list, including an entry added for the template's own
    // category, so that entry has to be put back.
    resolveDefaultCategory();
}

// These entries have no id, so they are chosen by name and saved with a null categ_id. A template
// category that has an id matches none of them and is added to the list.
void ProductTemplateFormState::applyCategoryFallback()
{
    categories_.clear();
    for (const char* name : {"Drinks", "Food", "Dessert", "Other"})
        categories_.push_back({std::nullopt, QString::fromLatin1(name)});
    resolveDefaultCategory();
}

void ProductTemplateFormState::resolveDefaultCategory()
{
    // A new form, or a template without a category, takes "Drinks" when it
    // is offered, else the first category, and no category when none is
    // offered. A template's own category stays, and is offered with the
    // others even when the list no longer holds it: the form saves only the
    // category it shows. A template that names its category without its id
    // (written before categories were chosen by id) gets the id of the
    // first category of that name.
    if (categoryFromTemplate_) {
        if (!fields_.categoryId) {
            // Entries without an id are passed over, so under the fallback list the id stays empty
            // until applyCategories brings rows and this runs again.
            const auto named = std::find_if(categories_.begin(), categories_.end(),
                                            [&](const Category& c) { return c.id && c.name == fields_.categoryName; });
            if (named != categories_.end()) fields_.categoryId = named->id;
        }
        if (!chosenCategoryIndex()) categories_.push_back({fields_.categoryId, fields_.categoryName});
        return;
    }
    if (categories_.empty()) {
        fields_.categoryId.reset();
        fields_.categoryName.clear();
        return;
    }
    // categoryFromTemplate_ stays unset on this path, so each later list picks the default afresh:
    // "Drinks" from the fallback list has no id, and the loaded row then supplies it.
    const auto drinks = std::find_if(categories_.begin(), categories_.end(),
                                     [](const Category& c) { return c.name == kDefaultCategory; });
    const Category& chosen = drinks != categories_.end() ? *drinks : categories_.front();
    fields_.categoryId = chosen.id;
    fields_.categoryName = chosen.name;
}

std::optional<std::size_t> ProductTemplateFormState::chosenCategoryIndex() const
{
    // By id; a template written before categories were chosen by id (or a
    // name of the fallback list) by its name.
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        const Category& c = categories_[i];
        if (fields_.categoryId ? c.id == fields_.categoryId : c.name == fields_.categoryName) return i;
    }
    return std::nullopt;
}

// Marks the choice as fixed, the same way as a template's own category, so a list that loads later
// does not put the default back. An index outside the list is ignored.
void ProductTemplateFormState::chooseCategory(std::size_t index)
{
    if (index >= categories_.size()) return;
    fields_.categoryId = categories_[index].id;
    fields_.categoryName = categories_[index].name;
    categoryFromTemplate_ = true;
}

// Variants and attributes.

std::optional<QString> ProductTemplateFormState::applyStoredVariants(const std::vector<Json>& rows)
{
    // No stored rows means nothing to replace, so variants and picks already in the form stay.
    if (rows.empty()) return std::nullopt;
    std::optional<QString> firstError;
    // The picks are rebuilt from the attribute values of the rows below.
    selection_.clear();
    variants_.clear();
    for (const Json& row : rows) {
        // Each row is read on its own, so one that throws is left out and the others still land.
        // The first error is returned to the caller.
        try {
            ProductVariant variant = ProductVariant::fromMap(row);
            if (variant.attributeValues) {
                for (const auto& [attribute, value] : *variant.attributeValues) pickValue(attribute, value);
            }
            variants_.push_back(std::move(variant));
        } catch (const std::exception& e) {
            Log::debug(QStringLiteral("DEBUG: Error loading variant: ") + PosError::displayOf(e));
            if (!firstError)
                firstError = QStringLiteral("A stored variant could not be read: ") + PosError::displayOf(e);
        }
    }
    // Stored variants keep their own values: with this flag off, refreshGeneratedVariants does not
    // touch them.
    variantsGenerated_ = false;
    mergeAttributesFromVariants();
    return firstError;
}

// Makes each picked value available as an option. Variants and attributes may load in either
// order, so both landings call this. Loaded values S and M with M and XL picked become S, M, XL;
// an attribute missing from the list is added with its picked values.
void ProductTemplateFormState::mergeAttributesFromVariants()
{
    for (const auto& [attribute, picked] : selection_) {
        const auto row = std::find_if(availableAttributes_.begin(), availableAttributes_.end(),
                                      [&](const Json& r) { return textOf(r, "name") == attribute; });
        if (row == availableAttributes_.end()) {
            Json values = Json::array();
            for (const QString& v : picked) values.push_back(v);
            availableAttributes_.push_back(Json{{"name", attribute}, {"values", values}});
            continue;
        }
        Json values = Json::array();
        QStringList known;
        // When the row has no list of values, the result starts empty and holds just the picked
        // ones.
        if (const auto it = row->find("values"); it != row->end() && it->is_array()) {
            for (const Json& v : *it) {
                values.push_back(v);
                // The text form serves only to find duplicates; the loaded value itself goes back
                // unchanged.
                known << JsonText::toText(v);
            }
        }
        for (const QString& v : picked)
            if (!known.contains(v)) values.push_back(v);
        (*row)["values"] = std::move(values);
    }
}

void ProductTemplateFormState::applyAvailableAttributes(std::vector<Json> rows)
{
    availableAttributes_ = std::move(rows);
    mergeAttributesFromVariants();
}

// Keeps attributes and values in the order they were first picked, each once. Picking a value
// again changes nothing.
void ProductTemplateFormState::pickValue(const QString& attribute, const QString& value)
{
    auto entry =
        std::find_if(selection_.begin(), selection_.end(), [&](const auto& e) { return e.first == attribute; });
    if (entry == selection_.end()) {
        selection_.emplace_back(attribute, QStringList());
        // The earlier iterator was end() and does not point to the new element, so it is taken
        // again.
        entry = std::prev(selection_.end());
    }
    if (!entry->second.contains(value)) entry->second << value;
}

bool ProductTemplateFormState::isPicked(const QString& attribute, const QString& value) const
{
    for (const auto& [name, values] : selection_)
        if (name == attribute) return values.contains(value);
    return false;
}

// Each change, on or off, rebuilds the whole variant list, so variants loaded from storage are
// replaced as well.
void ProductTemplateFormState::setPicked(const QString& attribute, const QString& value, bool picked,
                                         BarcodeGenerator& barcodes)
{
    Log::debug(QStringLiteral("DEBUG: Chip clicked - Attribute: ") + attribute + QStringLiteral(", Value: ") + value +
               QStringLiteral(", Selected: ") + (picked ? QStringLiteral("true") : QStringLiteral("false")));
    if (picked) {
        pickValue(attribute, value);
        Log::debug(QStringLiteral("DEBUG: Added ") + value + QStringLiteral(" to ") + attribute);
    } else if (auto entry = std::find_if(selection_.begin(), selection_.end(),
                                         [&](const auto& e) { return e.first == attribute; });
               entry != selection_.end()) {
        entry->second.removeOne(value);
        // An attribute left without values must go: otherwise selection_ would not be empty after
        // the last value is removed, and generateVariants would run the generator instead of
        // leaving the list empty.
        if (entry->second.isEmpty()) selection_.erase(entry);
        Log::debug(QStringLiteral("DEBUG: Removed ") + value + QStringLiteral(" from ") + attribute);
    }
    generateVariants(barcodes);
    // Spares building the summary text when it would not be logged.
    if (!Log::debugOn()) return;
    QStringList shown;
    for (const auto& [name, values] : selection_)
        shown << name + QStringLiteral(": ") + values.join(QStringLiteral(", "));
    Log::debug(QStringLiteral("DEBUG: After generation - Selected: {") + shown.join(QStringLiteral("; ")) +
               QStringLiteral("}, Variants: ") + QString::number(variants_.size()));
}

void ProductTemplateFormState::generateVariants(BarcodeGenerator& barcodes)
{
    Log::debug(QStringLiteral("DEBUG: _generateVariants called"));
    // Set even when nothing is picked. From here on the list follows the form's fields through
    // refreshGeneratedVariants, until stored variants are applied.
    variantsGenerated_ = true;
    variants_.clear();
    if (selection_.empty()) return;
    variants_ = VariantGenerator::generate(selection_, generationInputs(), barcodes);
    Log::debug(QStringLiteral("DEBUG: Generated %1 combinations").arg(variants_.size()));
}

void ProductTemplateFormState::refreshGeneratedVariants()
{
    if (variantsGenerated_) VariantGenerator::refresh(variants_, generationInputs());
}

// Hands over the prices and limits as the typed texts, not as numbers. A template that is not
// stored yet is passed with id 0.
VariantGenerator::Inputs ProductTemplateFormState::generationInputs() const
{
    VariantGenerator::Inputs in;
    in.name = fields_.name;
    in.internalReference = fields_.defaultCode;
    in.listPrice = fields_.listPrice;
    in.standardPrice = fields_.standardPrice;
    in.minQty = fields_.minQty;
    in.maxQty = fields_.maxQty;
    in.allowNegativeStock = fields_.allowNegativeStock;
    in.imageUrl = fields_.imageUrl;
    in.templateId = savedId().value_or(0);
    return in;
}

// Saving.

Json ProductTemplateFormState::uomBarcodesJson() const
{
    Json list = Json::array();
    for (const auto& [uomId, barcode] : fields_.uomBarcodes) {
        // updateCategoryUnits adds an empty entry for each unit of the category; those are not
        // written.
        if (barcode.isEmpty()) continue;
        // Stays when the unit is not among the loaded rows, so the barcode is still written.
        QString uomName = QStringLiteral("Unknown");
        for (const Json& unit : allUnits_) {
            const std::optional<long long> id = wholeNumberOf(unit, "id");
            if ((id ? QString::number(*id) : textOf(unit, "id")) == uomId) {
                uomName = textOf(unit, "name");
                break;
            }
        }
        list.push_back(ProductUOMBarcode{uomId, uomName, barcode}.toMap());
    }
    return list;
}

ProductTemplateSaver::Request ProductTemplateFormState::saveRequest(bool withCost)
{
    // Must come before variants_ is copied below, or a name or price edited after the variants
    // were generated would be missing from them.
    refreshGeneratedVariants();
    ProductTemplateSaver::Request request;
    request.templateId = savedId();
    request.row = templateRow(withCost);
    // The same field holds either a freshly picked file or the template's existing image, and the
    // flag decides which of the two the request names.
    if (fields_.imagePicked)
        request.pickedImage = fields_.selectedImage;
    else
        request.storedImage = fields_.selectedImage;
    request.imageUrl = fields_.imageUrl;
    request.variants = variants_;
    request.vendors = vendors_;
    return request;
}

// Builds the row from the form's fields; the presence of a saved id decides which keys it holds.
Json ProductTemplateFormState::templateRow(bool withCost) const
{
    using JsonFields::flagJson;
    using JsonFields::optionalWholeNumberJson;
    const Fields& f = fields_;
    const bool stored = savedId().has_value();
    const std::optional<Json> saleUnit = effectiveSaleUnit();
    const std::optional<double> minSalePrice = FormNumbers::parse(f.minSalePrice);

    Json row = Json::object();
    row["name"] = f.name;
    row["default_code"] = optionalTextJson(f.defaultCode);
    row["barcode"] = optionalTextJson(f.barcode);
    row["list_price"] = FormNumbers::parseOrZero(f.listPrice);
    // For a stored template without withCost the key is left out, so the row carries no cost, not
    // even zero. A new template gets it in either case.
    if (withCost || !stored) row["standard_price"] = FormNumbers::parseOrZero(f.standardPrice);
    row["min_sale_price"] = minSalePrice ? Json(*minSalePrice) : Json(nullptr);
    row["min_qty"] = FormNumbers::parseOrZero(f.minQty);
    row["max_qty"] = FormNumbers::parseOrZero(f.maxQty);
    row["categ_id"] = optionalWholeNumberJson(f.categoryId);
    row["categ_name"] = f.categoryName.isEmpty() ? Json(nullptr) : Json(f.categoryName);
    // Id and name come from the same unit, so they agree even when effectiveSaleUnit fell back to
    // a unit other than the selected one.
    row["uom_id"] = saleUnit ? optionalWholeNumberJson(wholeNumberOf(*saleUnit, "id")) : Json(nullptr);
    row["uom_name"] = saleUnit ? JsonFields::valueOf(*saleUnit, "name") : Json(nullptr);
    row["uom_po_id"] = optionalWholeNumberJson(f.selectedPurchaseUomId);
    row["uom_category_id"] = optionalWholeNumberJson(f.uomCategoryId);
    row["type"] = f.productType;
    row["active"] = flagJson(f.isActive);
    // The image travels beside the row, in the request's image fields.
    row["image_1920"] = nullptr;
    row["description"] = optionalTextJson(f.description);
    row["can_be_sold"] = flagJson(f.canBeSold);
    row["can_be_purchased"] = flagJson(f.canBePurchased);
    row["allow_negative_stock"] = flagJson(f.allowNegativeStock);
    row["expiration_tracking"] = flagJson(f.expirationTracking);
    row["is_scale_product"] = flagJson(f.isScaleProduct);
    row["allow_multi_uom_pos"] = flagJson(f.allowMultiUomPos);
    // The code is written only for a scale product, though the text stays in the form if the flag
    // is turned off.
    row["scale_code"] = f.isScaleProduct ? optionalTextJson(f.scaleCode) : Json(nullptr);
    row["uom_barcodes"] = uomBarcodesJson();
    // A new template starts with no stock. For a stored one the key is absent, so a quantity
    // edited in the form is not part of this row.
    if (!stored) row["qty_available"] = 0;
    return row;
}
