/*
 * Turns product, variant, category and tax rows into the catalogue the till sells from, and
 * answers lookups on it. build works on decoded rows, load steps through stored product texts;
 * both make products with tillProductOf and end with index, which fills the hashes and the sorted
 * code list. Those hold positions in products_, so products and variants must keep their places
 * afterwards. Apart from scale codes, codes are indexed in codeKey form and looked up exactly as
 * given, so callers pass them lowered and trimmed. The quantity setters change values in place and
 * leave the index as it is.
 */
#include "core/till/till_catalog.h"

#include "core/catalog/catalog_repairs.h"
#include "core/catalog/product_sync_service.h"
#include "core/checkout/product_tax_rates.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/stored_members.h"
#include "core/settings/settings_service.h"
#include "core/till/add_to_cart_rules.h"
#include "core/till/product_search.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

using namespace JsonFields;
// Overloaded below for the fields of a product row.
using JsonFields::flagIsOneOr;
using JsonFields::isMissing;
using JsonFields::lenientId;
using JsonFields::optionalWholeNumber;
using JsonFields::realOr;
using JsonFields::textOr;
using JsonFields::valueOf;

// A member holding null counts as present here, which is how it differs from isMissing.
bool present(const Json& row, const char* key) { return row.is_object() && row.contains(key); }

// Whether a value of available_in_pos publishes its row; null: the row has none.
bool publishedValue(const Json* value)
{
    if (!value) return true;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    // Of the texts, "false" in any letter case and "0" hide the row; others, such as "0.0",
    // publish it.
    const QString text = JsonText::toText(*value, QStringLiteral("null")).toLower();
    return text != QLatin1String("false") && text != QLatin1String("0");
}

// Base64 text as bytes, as TillCatalog::decodeImage takes a string's.
QByteArray decodedImageText(std::string_view text)
{
    if (text.empty()) return {};
    // One invalid character gives an empty image instead of bytes decoded from part of the text.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// A field of a product row: its name, and its place among the fields a row
// read from its stored text holds (kProductFields, below).
struct ProductField {
    // The key in a decoded row.
    const char* name;
    // The index StoredMembers answers to, so it must equal the position in kProductFields.
    std::size_t place;
};

// A new field needs a constant here with the next place and an entry at the end of kProductFields.
// The assertion below finds a wrong place, but not a constant left out of the table.
constexpr ProductField kId{"id", 0};
constexpr ProductField kOdooId{"odoo_id", 1};
constexpr ProductField kName{"name", 2};
constexpr ProductField kCategName{"categ_name", 3};
constexpr ProductField kType{"type", 4};
constexpr ProductField kCategId{"categ_id", 5};
constexpr ProductField kListPrice{"list_price", 6};
constexpr ProductField kImage1920{"image_1920", 7};
constexpr ProductField kImage256{"image_256", 8};
constexpr ProductField kDescription{"description", 9};
constexpr ProductField kDefaultCode{"default_code", 10};
constexpr ProductField kBarcode{"barcode", 11};
constexpr ProductField kCanBeSold{"can_be_sold", 12};
constexpr ProductField kActive{"active", 13};
constexpr ProductField kQtyAvailable{"qty_available", 14};
constexpr ProductField kAllowNegativeStock{"allow_negative_stock", 15};
constexpr ProductField kIsScaleProduct{"is_scale_product", 16};
constexpr ProductField kScaleCode{"scale_code", 17};
constexpr ProductField kAllowMultiUomPos{"allow_multi_uom_pos", 18};
constexpr ProductField kUomId{"uom_id", 19};
constexpr ProductField kUomName{"uom_name", 20};
constexpr ProductField kUomCategoryId{"uom_category_id", 21};
constexpr ProductField kUomBarcodes{"uom_barcodes", 22};
constexpr ProductField kPosCategIds{"pos_categ_ids", 23};
constexpr ProductField kTaxOdooIds{"tax_odoo_ids", 24};
constexpr ProductField kAvailableInPos{"available_in_pos", 25};

// Every field above, each at its place.
constexpr ProductField kProductFields[] = {kId,
                                           kOdooId,
                                           kName,
                                           kCategName,
                                           kType,
                                           kCategId,
                                           kListPrice,
                                           kImage1920,
                                           kImage256,
                                           kDescription,
                                           kDefaultCode,
                                           kBarcode,
                                           kCanBeSold,
                                           kActive,
                                           kQtyAvailable,
                                           kAllowNegativeStock,
                                           kIsScaleProduct,
                                           kScaleCode,
                                           kAllowMultiUomPos,
                                           kUomId,
                                           kUomName,
                                           kUomCategoryId,
                                           kUomBarcodes,
                                           kPosCategIds,
                                           kTaxOdooIds,
                                           kAvailableInPos};

constexpr bool eachFieldAtItsPlace()
{
    for (std::size_t i = 0; i < std::size(kProductFields); ++i) {
        if (kProductFields[i].place != i) return false;
    }
    return true;
}
// Two swapped entries fail the build here; otherwise a stored row would give one field's value
// under another's name.
static_assert(eachFieldAtItsPlace());

// In the order of the places, because StoredMembers numbers its members by this list. The views
// point at string literals and stay valid.
std::vector<std::string_view> productFieldNames()
{
    std::vector<std::string_view> names;
    for (const ProductField& field : kProductFields) names.emplace_back(field.name);
    return names;
}

// A product row read from its stored text (StoredMembers). The readers below
// give for it what the JsonFields readers give for the decoded row, so that
// one productOf serves both.
struct StoredProductRow {
    // A reference, so the row stands for whatever text the members read last. load makes one per
    // record and keeps none.
    const StoredMembers& members;
};

// The readers of a product field, for a decoded row and for a stored one.
const Json& valueOf(const Json& row, ProductField field) { return JsonFields::valueOf(row, field.name); }
const Json& valueOf(StoredProductRow row, ProductField field)
{
    // The result is a reference, so an absent field needs an object that outlives the call: one
    // shared null value.
    static const Json none;
    const Json* value = row.members.value(field.place);
    return value ? *value : none;
}
QString textOr(const Json& row, ProductField field, const QString& fallback)
{
    return JsonFields::textOr(row, field.name, fallback);
}
QString textOr(StoredProductRow row, ProductField field, const QString& fallback)
{
    // A plain text goes from its stored bytes straight into the QString, with no Json value made
    // in between; the rest takes the slower way below.
    if (const auto text = row.members.plainText(field.place))
        return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    return memberTextOr(row.members.value(field.place), fallback);
}
bool isMissing(const Json& row, ProductField field) { return JsonFields::isMissing(row, field.name); }
bool isMissing(StoredProductRow row, ProductField field)
{
    // A plain text is there by definition, so no value has to be made to find out.
    if (row.members.plainText(field.place)) return false;
    const Json* value = row.members.value(field.place);
    return !value || value->is_null();
}
std::optional<long long> optionalWholeNumber(const Json& row, ProductField field)
{
    return JsonFields::optionalWholeNumber(row, field.name);
}
std::optional<long long> optionalWholeNumber(StoredProductRow row, ProductField field)
{
    return memberWholeNumber(row.members.value(field.place), field.name);
}
double realOr(const Json& row, ProductField field, double fallback)
{
    return JsonFields::realOr(row, field.name, fallback);
}
double realOr(StoredProductRow row, ProductField field, double fallback)
{
    return memberReal(row.members.value(field.place), field.name).value_or(fallback);
}
bool flagIsOneOr(const Json& row, ProductField field, bool fallback)
{
    return JsonFields::flagIsOneOr(row, field.name, fallback);
}
bool flagIsOneOr(StoredProductRow row, ProductField field, bool fallback)
{
    // A text is not the flag 1, so it gives false and not the fallback; the fallback is left to
    // memberFlagIsOneOr.
    if (row.members.plainText(field.place)) return false;
    return memberFlagIsOneOr(row.members.value(field.place), fallback);
}
std::optional<long long> lenientId(const Json& row, ProductField field)
{
    return JsonFields::lenientId(row, field.name);
}
std::optional<long long> lenientId(StoredProductRow row, ProductField field)
{
    return memberLenientId(row.members.value(field.place));
}
// The bytes come from image_256; the text of image_1920 is kept apart in the product's img.
QByteArray imageOf(const Json& row) { return TillCatalog::decodeImage(valueOf(row, kImage256)); }
QByteArray imageOf(StoredProductRow row)
{
    if (const auto text = row.members.plainText(kImage256.place)) return decodedImageText(*text);
    return TillCatalog::decodeImage(valueOf(row, kImage256));
}
bool publishedToPos(const Json& row) { return TillCatalog::publishedToPos(row); }
// Passes the same publishedValue test as the decoded row, so both ways of loading hide the same
// products.
bool publishedToPos(StoredProductRow row) { return publishedValue(row.members.value(kAvailableInPos.place)); }

// What QString::toLower gives, without its character tables for the plain
// ASCII that nearly every name and code is: the catalogue lowers several
// texts of each of its products on every load.
QString catalogLower(const QString& text)
{
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        // One character outside ASCII sends the whole text to Qt, since its lower case may even
        // differ in length.
        if (c >= 0x80) return text.toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    // Nothing to lower: the returned QString shares the data of the given one, so no memory is
    // taken.
    if (!upper) return text;
    // Left unfilled because the loop below writes each of its places.
    QString lowered(size, Qt::Uninitialized);
    QChar* out = lowered.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        // The distance is 32: "A" (65) becomes "a" (97). Digits, signs and small letters are
        // copied as they are.
        out[i] = QChar(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c);
    }
    return lowered;
}

// The form of the barcodes and references used as index keys: " AB12 " becomes "ab12". A blank
// code becomes empty, and index leaves it out.
QString codeKey(const QString& text) { return catalogLower(text).trimmed(); }

// catalogLower(text) appended to key as UTF-8, without the lowered copy for
// plain ASCII.
void appendLowerUtf8(QByteArray& key, const QString& text)
{
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // This first pass only looks and has appended nothing yet, so the fallback can append the
        // whole text without doubling its start.
        if (chars[i].unicode() >= 0x80) {
            key.append(text.toLower().toUtf8());
            return;
        }
    }
    const qsizetype from = key.size();
    // ASCII takes one byte per character in UTF-8, so the key grows by exactly the text's length:
    // "Cola" adds 4 bytes.
    key.resize(from + size);
    char* out = key.data() + from;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        out[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
}

// The category texts of the products made in one build, shared by the
// products of one category name and type: a catalogue has few of them.
class CategoryTexts {
public:
    // The category text and its lowered key for that name and type.
    const std::pair<QString, QString>& of(const QString& categName, const QString& type)
    {
        auto it = made_.find({categName, type});
        if (it == made_.end()) {
            QString category;
            // The 3 is the bullet with a space on each side: "Drinks" and "Product" make 6 + 3 + 7
            // = 16 characters.
            category.reserve(categName.size() + 3 + type.size());
            category.append(categName).append(QStringLiteral(" • ")).append(type);
            QString key = catalogLower(category);
            it = made_.insert({categName, type}, {std::move(category), std::move(key)});
        }
        return *it;
    }

private:
    QHash<std::pair<QString, QString>, std::pair<QString, QString>> made_;
};

template <typename Row>
StockAvailability availabilityOf(const StockCache& stock, const Row& row)
{
    return stock.availabilityFor(lenientId(row, kOdooId), lenientId(row, kId));
}

// A variant the branch stock tracks is sold only while its quantity (when it
// has one) is above 0.
bool variantIsSellableAt(StockAvailability availability, std::optional<double> quantity)
{
    // In the other states the quantity is not looked at and the variant stays on sale.
    if (availability != StockAvailability::inStock && availability != StockAvailability::blocked) return true;
    // A tracked variant with 0 or -2 is off sale; one with 0.5, or with no known quantity, is on.
    return !(quantity && *quantity <= 0);
}

bool variantIsSellable(StockAvailability availability, const Json& variantRow)
{
    // Only a JSON number counts as a quantity. A text such as "0" is taken as none, which leaves
    // the variant on sale.
    const Json& qty = valueOf(variantRow, "qty_available");
    return variantIsSellableAt(availability, qty.is_number() ? std::optional<double>(qty.get<double>()) : std::nullopt);
}

// The product must be filled in first, its tax included, because the variant copies from it
// whatever its own row does not give.
TillVariant variantOf(const TillProduct& product, const Json& row, StockAvailability availability)
{
    TillVariant v;
    v.id = valueOf(row, "id");
    v.templateId = product.id;
    v.name = textOr(row, "name", QStringLiteral("Unnamed Variant"));
    v.code = textOr(row, "default_code", QString());
    v.barcode = textOr(row, "barcode", QString());
    v.attributes = TillCatalog::parseAttributeValues(valueOf(row, "attribute_values"));
    v.categId = product.categId;
    // A missing price takes the product's, while a price of 0 in the row is kept.
    v.price = isMissing(row, "list_price") ? product.price : realOr(row, "list_price", product.price);
    v.cost = realOr(row, "standard_price", 0.0);
    v.stock = realOr(row, "qty_available", 0.0);
    v.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    v.description = textOr(row, "description", product.description);
    v.image = textOr(row, "image_1920", product.img);
    // The product's bytes, also when the row has an image text of its own. QByteArray shares its
    // data, so a variant adds no second copy.
    v.imageBytes = product.imgBytes;
    v.active = flagIsOneOr(row, "active", true);
    // Tests presence and not isMissing: a null in the row does not take over the product's flag.
    v.isScaleProduct =
        present(row, "is_scale_product") ? flagIsOneOr(row, "is_scale_product", false) : product.isScaleProduct;
    v.scaleCode = textOr(row, "scale_code", product.scaleCode);
    v.taxRate = product.taxRate;
    v.taxIncluded = product.taxIncluded;
    v.inStock = variantIsSellable(availability, row);
    return v;
}

// Makes the product without its variants. Row is a decoded row or a StoredProductRow, and the
// overloaded readers above are picked by that type, so a new field needs a reader for both. With
// no entry in taxes for its id, the product's tax fields are left untouched.
template <typename Row>
TillProduct productOf(const Row& row, const std::map<QString, long long>& categoryIds,
                      const std::map<long long, ProductTax>& taxes, CategoryTexts& categories)
{
    TillProduct p;
    p.id = valueOf(row, kId);
    p.name = textOr(row, kName, QStringLiteral("Unnamed Product"));
    const QString categName = textOr(row, kCategName, QStringLiteral("General"));
    const auto& category = categories.of(categName, textOr(row, kType, QStringLiteral("Product")));
    p.category = category.first;
    p.categoryKey = category.second;
    // Set only from the row: the "General" that stands in for a missing name goes into the
    // category text, not here.
    if (!isMissing(row, kCategName)) p.categoryName = categName;
    p.categId = optionalWholeNumber(row, kCategId);
    // A row without a category id gets one by its category name, which must match exactly, letter
    // case included.
    if (!p.categId && !isMissing(row, kCategName)) {
        const auto found = categoryIds.find(categName);
        if (found != categoryIds.end()) p.categId = found->second;
    }
    p.type = valueOf(row, kType);
    p.price = realOr(row, kListPrice, 0.0);
    p.img = textOr(row, kImage1920, QString());
    p.imgBytes = imageOf(row);
    p.description = textOr(row, kDescription, QString());
    p.defaultCode = textOr(row, kDefaultCode, QString());
    p.barcode = textOr(row, kBarcode, QString());
    p.canBeSold = flagIsOneOr(row, kCanBeSold, true);
    p.active = flagIsOneOr(row, kActive, true);
    p.qtyAvailable = realOr(row, kQtyAvailable, 0.0);
    p.allowNegativeStock = flagIsOneOr(row, kAllowNegativeStock, false);
    p.isScaleProduct = flagIsOneOr(row, kIsScaleProduct, false);
    p.scaleCode = textOr(row, kScaleCode, QString());
    p.allowMultiUomPos = flagIsOneOr(row, kAllowMultiUomPos, false);
    p.uomId = valueOf(row, kUomId);
    p.uomName = valueOf(row, kUomName);
    p.uomCategoryId = valueOf(row, kUomCategoryId);
    p.uomBarcodes = valueOf(row, kUomBarcodes);
    // A missing list becomes an empty array, so the product still gets an empty posCategoryKeys. A
    // value that is no array leaves posCategoryKeys unset.
    p.posCategIds = isMissing(row, kPosCategIds) ? Json::array() : valueOf(row, kPosCategIds);
    if (const auto id = lenientId(row, kId)) {
        const auto tax = taxes.find(*id);
        if (tax != taxes.end()) {
            p.taxRate = tax->second.rate;
            p.taxIncluded = tax->second.taxIncluded;
        }
    }
    p.odooId = lenientId(row, kOdooId);

    // U+001F lies below 0x80, so it is one byte in UTF-8 and the cast loses nothing.
    const char separator = static_cast<char>(ProductSearch::kSeparator);
    // Room for three texts and two separators. Sizes count UTF-16 units, so this is exact for
    // ASCII; other text and unit barcodes make the key grow.
    p.searchKey.reserve(p.name.size() + p.defaultCode.size() + p.barcode.size() + 2);
    // The key's order is name, reference, barcode, then unit barcodes. With | for the separator,
    // "Cola", "C01" and "629" give cola|c01|629; an empty reference gives cola||629.
    appendLowerUtf8(p.searchKey, p.name);
    p.searchKey.append(separator);
    appendLowerUtf8(p.searchKey, p.defaultCode);
    p.searchKey.append(separator);
    appendLowerUtf8(p.searchKey, p.barcode);
    if (p.uomBarcodes.is_array()) {
        for (const Json& entry : p.uomBarcodes) {
            if (!entry.is_object()) continue;
            p.searchKey.append(separator);
            appendLowerUtf8(p.searchKey, textOr(entry, "barcode", QString()));
        }
    }
    if (p.posCategIds.is_array()) {
        std::vector<long long> ids;
        // Integers are taken directly; other elements are wrapped in a small object because
        // lenientId reads a member of a row. Elements it finds no id in are left out of the keys.
        for (const Json& element : p.posCategIds) {
            if (element.is_number_integer()) {
                ids.push_back(element.get<long long>());
            } else if (const auto id = lenientId(Json{{"v", element}}, "v")) {
                ids.push_back(*id);
            }
        }
        p.posCategoryKeys = std::move(ids);
    }
    return p;
}

// What a product row is made with besides itself: the variant rows of each
// template (by its id as text) and the product categories' ids by name.
struct CatalogLinks {
    // The pointers lead into the variants given to linksOf, which must stay in place and unchanged
    // while the links are used.
    std::map<QString, std::vector<const Json*>> variantsByTemplate;
    // Of several categories with one name, the last gives the id.
    std::map<QString, long long> categoryIds;
};

CatalogLinks linksOf(const std::vector<Json>& variants, const std::vector<Json>& productCategories)
{
    CatalogLinks links;
    // Grouped under the template id as text; tillProductOf asks with the text of the product's id,
    // so the two forms have to agree.
    for (const Json& variant : variants)
        links.variantsByTemplate[textOr(variant, "product_tmpl_id", QString())].push_back(&variant);
    for (const Json& category : productCategories) {
        // A category without a name or an id can link nothing and is passed over.
        if (isMissing(category, "name") || isMissing(category, "id")) continue;
        links.categoryIds[JsonText::toText(valueOf(category, "name"))] = requireWholeNumber(category, "id");
    }
    return links;
}

// The variants' barcodes and internal references, after the product's own
// keys in its search key: typing a variant's code finds its product.
void addVariantKeys(TillProduct& product)
{
    const char separator = static_cast<char>(ProductSearch::kSeparator);
    for (const TillVariant& variant : product.variants) {
        // Both codes of each variant are added, barcode first. Empty ones are skipped, so no bare
        // separators pile up.
        for (const QString* code : {&variant.barcode, &variant.code}) {
            if (code->isEmpty()) continue;
            product.searchKey.append(separator);
            appendLowerUtf8(product.searchKey, *code);
        }
    }
}

// The row's product with its variants; none when the till does not sell it.
// A product without a sale tax of its own takes the default one, when there
// is one.
template <typename Row>
std::optional<TillProduct> tillProductOf(const Row& row, const CatalogLinks& links,
                                         const std::map<long long, ProductTax>& taxes, const StockCache& stock,
                                         CategoryTexts& categories, const std::optional<ProductTax>& defaultTax)
{
    TillProduct product = productOf(row, links.categoryIds, taxes, categories);
    // A rate of 0 stands for having no tax here. load passes no default, since it settles taxes
    // after all rows are read.
    if (defaultTax && product.taxRate == 0) {
        product.taxRate = defaultTax->rate;
        product.taxIncluded = defaultTax->taxIncluded;
    }
    // Without any variants the id's text need not be made for each product.
    if (!links.variantsByTemplate.empty()) {
        const auto group = links.variantsByTemplate.find(JsonText::toText(valueOf(row, kId)));
        // Only two or more variants give a choice. A product with a single variant row is sold as
        // the product itself, and that variant's codes are not indexed.
        if (group != links.variantsByTemplate.end() && group->second.size() >= 2) {
            // Asked once with the template's ids and used for all its variants.
            const StockAvailability availability = availabilityOf(stock, row);
            product.hasVariants = true;
            product.variants.reserve(group->second.size());
            for (const Json* variant : group->second)
                product.variants.push_back(variantOf(product, *variant, availability));
            addVariantKeys(product);
        }
    }
    // Tested after the product is made, so a row that fails to read fails the load even if the
    // till would not sell it.
    if (!product.canBeSold || !product.active || !publishedToPos(row)) return std::nullopt;
    // The Service Item carries delivery fees; it is not sold at the till.
    if (CatalogRepairs::isServiceItem(product.name, product.defaultCode)) return std::nullopt;
    return product;
}

}  // namespace

std::optional<ProductTax> TillCatalog::defaultTaxOf(const SettingsService& settings)
{
    const double rate = settings.getTaxRate();
    // Written as a negation so that a rate that is not a number is refused along with 0 and
    // negative ones.
    if (!settings.getTaxEnabled() || !(rate > 0)) return std::nullopt;
    return ProductTax{rate, settings.getTaxIncluded()};
}

TillCatalog TillCatalog::build(const Sources& sources, const StockCache& stock,
                               const std::optional<ProductTax>& defaultTax)
{
    const CatalogLinks links = linksOf(sources.variants, sources.productCategories);
    const std::map<long long, ProductTax> taxes = ProductTaxRates::ratesFrom(sources.products, sources.taxes);
    // The default applies only when the tax table gives no sale tax at all. As soon as there is
    // one, a product without a tax of its own keeps none.
    const std::optional<ProductTax> untaxed =
        ProductTaxRates::saleTaxesFrom(sources.taxes).empty() ? defaultTax : std::nullopt;
    TillCatalog catalog;
    CategoryTexts categories;
    for (const Json& row : sources.products) {
        if (auto product = tillProductOf(row, links, taxes, stock, categories, untaxed))
            catalog.products_.push_back(std::move(*product));
    }
    catalog.index();
    return catalog;
}

// As build over the rows read, with the same products and the same failure,
// but each product row is read from its stored text as it is stepped to,
// without building the row, and no row is held once its product is made.
// build meets its failures in this order: a product row that cannot be read
// (the rows are read first), the reads of the other tables, the links, the
// sale taxes, a product's taxes (ratesFrom goes over every row before any
// product is made), a product; the load keeps the first of each kind and
// gives the earliest kind.
TillCatalog TillCatalog::load(ProductSyncService& products, SimpleDatabaseService& store, const StockCache& stock,
                              const std::optional<ProductTax>& defaultTax)
{
    std::exception_ptr beforeProducts;
    // Declared outside the try block because links points into it until the last product is made.
    std::vector<Json> variants;
    CatalogLinks links;
    std::map<long long, SaleTax> saleTaxes;
    try {
        variants = products.getProductVariants();
        const std::vector<Json> productCategories = store.readTable("product_categories");
        const std::vector<Json> taxRows = store.readTable("taxes");
        links = linksOf(variants, productCategories);
        saleTaxes = ProductTaxRates::saleTaxesById(taxRows);
    } catch (...) {
        // Kept instead of thrown: the product texts are still stepped through, and one that cannot
        // be read has to be reported before this.
        beforeProducts = std::current_exception();
    }

    TillCatalog catalog;
    // Runs in step with catalog.products_: entry i is the id of product i, and take adds to both
    // together.
    std::vector<std::optional<long long>> madeIds;  // each made product's id, as its tax is found by
    // Filled from every row take gets to, including those the till does not sell, as a later row
    // of the same id can change the rate.
    std::unordered_map<long long, ProductTax> rates;
    std::exception_ptr badTax;
    std::exception_ptr badProduct;
    // Empty on purpose: a product's tax is known only after the last row, so it is written in
    // after the pass.
    const std::map<long long, ProductTax> noTaxes;
    CategoryTexts categories;
    // One reader for all records; each read replaces what it held before.
    StoredMembers members(productFieldNames());
    // Handles one row of either kind. The id and tax ids come as pointers, null when the row lacks
    // the member.
    const auto take = [&](const auto& row, const Json* id, const Json* taxIds) {
        // Once an earlier kind of failure is held, nothing made from later rows would be used. The
        // rows are still stepped through, as an unreadable one comes first.
        if (beforeProducts || badTax) return;
        try {
            // A row with a rate overwrites that of an earlier row with the same id; a row without
            // one leaves it standing.
            if (auto rate = ProductTaxRates::rateOf(id, taxIds, saleTaxes)) rates[rate->first] = rate->second;
        } catch (...) {
            badTax = std::current_exception();
            return;
        }
        // Below the tax step, so that after a bad product the remaining rows are still searched
        // for a bad tax, which goes first.
        if (badProduct) return;
        try {
            if (auto product = tillProductOf(row, links, noTaxes, stock, categories, std::nullopt)) {
                // The same lenient id that productOf looks up taxes by, so both ways of loading
                // tax the same products.
                madeIds.push_back(lenientId(row, kId));
                catalog.products_.push_back(std::move(*product));
            }
        } catch (...) {
            badProduct = std::current_exception();
        }
    };
    products.forEachLocalProductText([&](std::string_view text) {
        // A text the member reader does not take is decoded whole and goes through the same take
        // as a decoded row.
        if (members.read(text)) {
            take(StoredProductRow{members}, members.value(kId.place), members.value(kTaxOdooIds.place));
            return;
        }
        // Read whole: a text that is not a record fails the load here.
        const Json row = AppDatabase::decodeData(text);
        // An absent member becomes a null pointer, matching the arguments of the stored way.
        const auto id = row.find(kId.name);
        const auto taxIds = row.find(kTaxOdooIds.name);
        take(row, id == row.end() ? nullptr : &*id, taxIds == row.end() ? nullptr : &*taxIds);
    });
    // The order of these three lines is the order in which build would fail; changing it would
    // report a different error for the same data.
    if (beforeProducts) std::rethrow_exception(beforeProducts);
    if (badTax) std::rethrow_exception(badTax);
    if (badProduct) std::rethrow_exception(badProduct);

    // A product's tax is that of the last row of its id that has one; a
    // product without one takes the default tax, when there is one.
    const std::optional<ProductTax> untaxed = saleTaxes.empty() ? defaultTax : std::nullopt;
    // With no rates and no default there is nothing to write, so the products are not gone through
    // again.
    if (!rates.empty() || untaxed) {
        for (std::size_t i = 0; i < catalog.products_.size(); ++i) {
            // A product without a readable id has no rate of its own and can only take the
            // default.
            const auto own = madeIds[i] ? rates.find(*madeIds[i]) : rates.end();
            // Its own tax goes before the default. With a rate held for id 7 only, product 7 takes
            // it, while product 8 takes the default or, without one, stays as made.
            const ProductTax* tax = own != rates.end() ? &own->second : (untaxed ? &*untaxed : nullptr);
            if (!tax) continue;
            TillProduct& product = catalog.products_[i];
            product.taxRate = tax->rate;
            product.taxIncluded = tax->taxIncluded;
            // The variants copied the product's tax fields before the rate was known, so they need
            // it too.
            for (TillVariant& variant : product.variants) {
                variant.taxRate = product.taxRate;
                variant.taxIncluded = product.taxIncluded;
            }
        }
    }
    catalog.index();
    return catalog;
}

// Runs once, on the finished list. Where products share an id or a code, the first in the list
// keeps it, since each insert is made only for a key not yet held.
void TillCatalog::index()
{
    // The catalogue is held for as long as the till is open: no room is kept
    // for products that are not there (a quarter more at 100,000).
    products_.shrink_to_fit();
    byId_.reserve(static_cast<qsizetype>(products_.size()));
    byBarcode_.reserve(static_cast<qsizetype>(products_.size()));
    byDefaultCode_.reserve(static_cast<qsizetype>(products_.size()));
    // Two per product, for its barcode and reference; variant and unit codes make the list grow
    // past that.
    sortedCodes_.reserve(products_.size() * 2);
    for (std::size_t i = 0; i < products_.size(); ++i) {
        const TillProduct& p = products_[i];
        const auto id = p.productId();
        if (id && !byId_.contains(*id)) byId_.insert(*id, i);
        for (std::size_t v = 0; v < p.variants.size(); ++v) {
            const TillVariant& variant = p.variants[v];
            const Json& variantId = variant.id;
            // An id that is not an integer is left out, so findVariant does not find that variant.
            // The pair is the product's position and the variant's position within it.
            if (variantId.is_number_integer() && !byVariantId_.contains(variantId.get<long long>()))
                byVariantId_.insert(variantId.get<long long>(), {i, v});
            // Each code is paired with its own hash, so barcodes and references of variants stay
            // apart and findVariantByBarcodeOrCode can rank them.
            for (const auto& [text, byCode] :
                 {std::pair{&variant.barcode, &byVariantBarcode_}, std::pair{&variant.code, &byVariantCode_}}) {
                const QString key = codeKey(*text);
                if (key.isEmpty()) continue;
                if (!byCode->contains(key)) byCode->insert(key, VariantMatch{i, v});
                // Added even when another variant already holds the code. Repeats do no harm to
                // isPrefixOfLongerCode, which looks for longer texts.
                sortedCodes_.push_back(key);
            }
        }
        const QString barcode = codeKey(p.barcode);
        const QString code = codeKey(p.defaultCode);
        if (!barcode.isEmpty()) {
            if (!byBarcode_.contains(barcode)) byBarcode_.insert(barcode, i);
            sortedCodes_.push_back(barcode);
        }
        if (!code.isEmpty()) {
            if (!byDefaultCode_.contains(code)) byDefaultCode_.insert(code, i);
            sortedCodes_.push_back(code);
        }
        // Keyed by the scale code as it stands, neither lowered nor trimmed, so findByScaleCode
        // needs the exact text.
        if (p.isScaleProduct && !byScaleCode_.contains(p.scaleCode)) byScaleCode_.insert(p.scaleCode, i);
        if (!p.uomBarcodes.is_array()) continue;
        for (const Json& entry : p.uomBarcodes) {
            if (!entry.is_object()) continue;
            const QString unitBarcode = codeKey(textOr(entry, "barcode", QString()));
            if (unitBarcode.isEmpty()) continue;
            sortedCodes_.push_back(unitBarcode);
            // The first entry with a barcode decides its product and unit. The check comes after
            // the sorted list is fed, as that list takes every code.
            if (byUnitBarcode_.contains(unitBarcode)) continue;
            UnitBarcodeMatch match;
            match.index = i;
            match.uomId = lenientId(entry, "uomId");
            const Json& uomId = valueOf(entry, "uomId");
            // Only a whole number names the unit; "3" and 3.5 name none.
            if (!uomId.is_number_integer()) match.uomId = std::nullopt;
            match.uomName = valueOf(entry, "uomName");
            byUnitBarcode_.insert(unitBarcode, match);
        }
    }
    // In QString's order (by UTF-16 code units), compared inline.
    std::sort(sortedCodes_.begin(), sortedCodes_.end(), [](const QString& a, const QString& b) {
        // lower_bound in isPrefixOfLongerCode compares with QString's own order, so this order
        // must stay the same or its search would start at the wrong place.
        return std::u16string_view(reinterpret_cast<const char16_t*>(a.constData()),
                                   static_cast<std::size_t>(a.size())) <
               std::u16string_view(reinterpret_cast<const char16_t*>(b.constData()),
                                   static_cast<std::size_t>(b.size()));
    });
}

const TillProduct* TillCatalog::findById(long long id) const
{
    const auto index = indexOfId(id);
    // Points into products_, so it must not be kept beyond the catalogue's life or its
    // replacement.
    return index ? &products_[*index] : nullptr;
}

std::optional<std::size_t> TillCatalog::indexOfId(long long id) const
{
    const auto it = byId_.constFind(id);
    if (it == byId_.cend()) return std::nullopt;
    return *it;
}

std::optional<std::size_t> TillCatalog::findByBarcodeOrCode(const QString& code) const
{
    const auto barcode = findByBarcode(code);
    const auto reference = findByDefaultCode(code);
    // When the code is one product's barcode and another's reference, the one earlier in the list
    // wins: positions 12 and 4 give 4.
    if (barcode && reference) return std::min(*barcode, *reference);
    return barcode ? barcode : reference;
}

std::optional<std::size_t> TillCatalog::findByBarcode(const QString& code) const
{
    // Compared exactly with the codeKey form: "AB12" finds nothing where "ab12" does.
    const auto it = byBarcode_.constFind(code);
    if (it == byBarcode_.cend()) return std::nullopt;
    return *it;
}

std::optional<std::size_t> TillCatalog::findByDefaultCode(const QString& code) const
{
    const auto it = byDefaultCode_.constFind(code);
    if (it == byDefaultCode_.cend()) return std::nullopt;
    return *it;
}

std::optional<std::size_t> TillCatalog::findByScaleCode(const QString& code) const
{
    const auto it = byScaleCode_.constFind(code);
    if (it == byScaleCode_.cend()) return std::nullopt;
    return *it;
}

std::optional<TillCatalog::UnitBarcodeMatch> TillCatalog::findByUnitBarcode(const QString& code) const
{
    const auto it = byUnitBarcode_.constFind(code);
    if (it == byUnitBarcode_.cend()) return std::nullopt;
    // A copy, so the caller may keep it after the catalogue is gone; its index then means nothing.
    return *it;
}

std::optional<TillCatalog::VariantMatch> TillCatalog::findVariantByBarcodeOrCode(const QString& code) const
{
    // Every variant barcode goes before any variant reference, even if the reference belongs to an
    // earlier product.
    for (const QHash<QString, VariantMatch>* byCode : {&byVariantBarcode_, &byVariantCode_}) {
        const auto it = byCode->constFind(code);
        if (it != byCode->cend()) return *it;
    }
    return std::nullopt;
}

std::optional<TillCatalog::VariantMatch> TillCatalog::findVariant(long long variantId) const
{
    const auto it = byVariantId_.constFind(variantId);
    if (it == byVariantId_.cend()) return std::nullopt;
    return VariantMatch{it->first, it->second};
}

Json TillCatalog::variantEntry(const VariantMatch& match) const
{
    // at throws for a product position outside the list, so a match from another catalogue may
    // fail here; the variant's position is passed on unchecked.
    return AddToCartRules::variantEntry(products_.at(match.index), match.variant);
}

// Tells whether more typing or scanning could still lead to another code that begins with this
// one.
bool TillCatalog::isPrefixOfLongerCode(const QString& code) const
{
    // In the sorted list the codes beginning with this text stand together, starting at
    // lower_bound, with exact repeats first. For "12" in "12", "12", "123" the loop passes both
    // repeats and answers true; for "123" it answers false.
    for (auto it = std::lower_bound(sortedCodes_.begin(), sortedCodes_.end(), code);
         it != sortedCodes_.end() && it->startsWith(code); ++it) {
        if (it->size() > code.size()) return true;
    }
    return false;
}

bool TillCatalog::setQuantity(long long id, double quantity)
{
    const auto index = indexOfId(id);
    if (!index) return false;
    // Only the product's own quantity changes. No index is built on it, so nothing has to be
    // sorted or inserted again.
    products_[*index].qtyAvailable = quantity;
    return true;
}

bool TillCatalog::setVariantQuantity(long long variantId, double quantity, const StockCache& stock)
{
    const auto it = byVariantId_.constFind(variantId);
    if (it == byVariantId_.cend()) return false;
    const TillProduct& product = products_[it->first];
    TillVariant& variant = products_[it->first].variants[it->second];
    variant.stock = quantity;
    // Decided by the same rule as at load, so a tracked variant set to 0 goes off sale and comes
    // back once its quantity is above 0. The stock is asked with the product's ids, not the
    // variant's.
    variant.inStock = variantIsSellableAt(stock.availabilityFor(product.odooId, product.productId()), quantity);
    return true;
}

bool TillCatalog::publishedToPos(const Json& row)
{
    // What is no object has no such member and counts as published, like a row without it.
    if (!row.is_object()) return true;
    const auto it = row.find("available_in_pos");
    return publishedValue(it == row.end() ? nullptr : &*it);
}

Json TillCatalog::parseAttributeValues(const Json& value)
{
    // The values come either as an object or as JSON text of one. Anything else, such as a number
    // or the text "[1]", gives an empty object.
    if (value.is_object()) return value;
    if (!value.is_string()) return Json::object();
    try {
        const Json parsed = JsonText::parseLimited(value.get<std::string>());
        return parsed.is_object() ? parsed : Json::object();
    } catch (const std::exception& error) {
        // A text that cannot be parsed is logged and the variant is kept without attributes, so
        // one bad value does not stop the whole load.
        Log::error(QStringLiteral("Error parsing attribute values JSON: ") + QString::fromUtf8(error.what()));
        return Json::object();
    }
}

QByteArray TillCatalog::decodeImage(const Json& value)
{
    if (!value.is_string()) return {};
    // Read by reference, as an image's text can be long and a copy of it would serve nothing.
    return decodedImageText(value.get_ref<const std::string&>());
}
