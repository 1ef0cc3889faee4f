#include "core/till/till_catalog.h"

#include "core/catalog/product_sync_service.h"
#include "core/checkout/product_tax_rates.h"
#include "core/cloud/stock_cache.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/till/product_search.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <exception>
#include <iterator>
#include <map>

namespace {

using namespace JsonFields;

bool present(const Json& row, const char* key) { return row.is_object() && row.contains(key); }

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
        if (c >= 0x80) return text.toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper) return text;
    QString lowered(size, Qt::Uninitialized);
    QChar* out = lowered.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c);
    }
    return lowered;
}

QString codeKey(const QString& text) { return catalogLower(text).trimmed(); }

StockAvailability availabilityOf(const StockCache& stock, const Json& row)
{
    return stock.availabilityFor(lenientId(row, "odoo_id"), lenientId(row, "id"));
}

// A variant the branch stock tracks is sold only while its quantity (when it
// has one) is above 0.
bool variantIsSellableAt(StockAvailability availability, std::optional<double> quantity)
{
    if (availability != StockAvailability::inStock && availability != StockAvailability::blocked) return true;
    return !(quantity && *quantity <= 0);
}

bool variantIsSellable(StockAvailability availability, const Json& variantRow)
{
    const Json& qty = valueOf(variantRow, "qty_available");
    return variantIsSellableAt(availability, qty.is_number() ? std::optional<double>(qty.get<double>()) : std::nullopt);
}

TillVariant variantOf(const TillProduct& product, const Json& row, StockAvailability availability)
{
    TillVariant v;
    v.id = valueOf(row, "id");
    v.name = textOr(row, "name", QStringLiteral("Unnamed Variant"));
    v.code = textOr(row, "default_code", QString());
    v.attributes = TillCatalog::parseAttributeValues(valueOf(row, "attribute_values"));
    v.categId = product.categId;
    v.price = isMissing(row, "list_price") ? product.price : realOr(row, "list_price", product.price);
    v.cost = realOr(row, "standard_price", 0.0);
    v.stock = realOr(row, "qty_available", 0.0);
    v.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    v.description = textOr(row, "description", product.description);
    v.image = textOr(row, "image_1920", product.img);
    v.imageBytes = product.imgBytes;
    v.active = flagIsOneOr(row, "active", true);
    v.isScaleProduct =
        present(row, "is_scale_product") ? flagIsOneOr(row, "is_scale_product", false) : product.isScaleProduct;
    v.scaleCode = textOr(row, "scale_code", product.scaleCode);
    v.taxRate = product.taxRate;
    v.taxIncluded = product.taxIncluded;
    v.inStock = variantIsSellable(availability, row);
    return v;
}

TillProduct productOf(const Json& row, const std::map<QString, long long>& categoryIds,
                      const std::map<long long, ProductTax>& taxes)
{
    TillProduct p;
    p.id = valueOf(row, "id");
    p.name = textOr(row, "name", QStringLiteral("Unnamed Product"));
    const QString categName = textOr(row, "categ_name", QStringLiteral("General"));
    p.category = categName + QStringLiteral(" • ") + textOr(row, "type", QStringLiteral("Product"));
    p.categId = optionalWholeNumber(row, "categ_id");
    if (!p.categId && !isMissing(row, "categ_name")) {
        const auto found = categoryIds.find(categName);
        if (found != categoryIds.end()) p.categId = found->second;
    }
    p.type = valueOf(row, "type");
    p.price = realOr(row, "list_price", 0.0);
    p.img = textOr(row, "image_1920", QString());
    p.imgBytes = TillCatalog::decodeImage(valueOf(row, "image_256"));
    p.description = textOr(row, "description", QString());
    p.defaultCode = textOr(row, "default_code", QString());
    p.barcode = textOr(row, "barcode", QString());
    p.canBeSold = flagIsOneOr(row, "can_be_sold", true);
    p.active = flagIsOneOr(row, "active", true);
    p.qtyAvailable = realOr(row, "qty_available", 0.0);
    p.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    p.isScaleProduct = flagIsOneOr(row, "is_scale_product", false);
    p.scaleCode = textOr(row, "scale_code", QString());
    p.allowMultiUomPos = flagIsOneOr(row, "allow_multi_uom_pos", false);
    p.uomId = valueOf(row, "uom_id");
    p.uomName = valueOf(row, "uom_name");
    p.uomCategoryId = valueOf(row, "uom_category_id");
    p.uomBarcodes = valueOf(row, "uom_barcodes");
    p.posCategIds = isMissing(row, "pos_categ_ids") ? Json::array() : valueOf(row, "pos_categ_ids");
    if (const auto id = lenientId(row, "id")) {
        const auto tax = taxes.find(*id);
        if (tax != taxes.end()) {
            p.taxRate = tax->second.rate;
            p.taxIncluded = tax->second.taxIncluded;
        }
    }
    p.odooId = lenientId(row, "odoo_id");

    p.categoryKey = catalogLower(p.category);
    const QChar separator(ProductSearch::kSeparator);
    QString searchText =
        catalogLower(p.name) + separator + catalogLower(p.defaultCode) + separator + catalogLower(p.barcode);
    if (p.uomBarcodes.is_array()) {
        for (const Json& entry : p.uomBarcodes) {
            if (entry.is_object()) searchText += separator + catalogLower(textOr(entry, "barcode", QString()));
        }
    }
    p.searchKey = searchText.toUtf8();
    if (p.posCategIds.is_array()) {
        std::vector<long long> ids;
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

}  // namespace

TillCatalog TillCatalog::build(const Sources& sources, const StockCache& stock)
{
    std::map<QString, std::vector<const Json*>> variantsByTemplate;
    for (const Json& variant : sources.variants)
        variantsByTemplate[textOr(variant, "product_tmpl_id", QString())].push_back(&variant);

    std::map<QString, long long> categoryIds;
    for (const Json& category : sources.productCategories) {
        if (isMissing(category, "name") || isMissing(category, "id")) continue;
        categoryIds[JsonText::toText(valueOf(category, "name"))] = requireWholeNumber(category, "id");
    }

    const std::map<long long, ProductTax> taxes = ProductTaxRates::ratesFrom(sources.products, sources.taxes);

    // The products are made side by side in runs of rows, then kept in
    // stored order; the first failing run (in stored order) fails the load.
    const auto& rows = sources.products;
    const std::size_t runLength = 2000;
    struct Run {
        std::size_t from = 0;
        std::size_t to = 0;
        std::vector<TillProduct> made;
        std::exception_ptr failure;
    };
    std::vector<Run> runs;
    for (std::size_t from = 0; from < rows.size(); from += runLength)
        runs.push_back({from, std::min(rows.size(), from + runLength), {}, nullptr});
    const auto makeRun = [&](Run& run) {
        try {
            for (std::size_t i = run.from; i < run.to; ++i) {
                const Json& row = rows[i];
                TillProduct product = productOf(row, categoryIds, taxes);
                const auto group = variantsByTemplate.find(JsonText::toText(valueOf(row, "id")));
                if (group != variantsByTemplate.end() && group->second.size() >= 2) {
                    const StockAvailability availability = availabilityOf(stock, row);
                    product.hasVariants = true;
                    product.variants.reserve(group->second.size());
                    for (const Json* variant : group->second)
                        product.variants.push_back(variantOf(product, *variant, availability));
                }
                if (product.canBeSold && product.active && publishedToPos(row)) run.made.push_back(std::move(product));
            }
        } catch (...) {
            run.failure = std::current_exception();
        }
    };
    if (runs.size() > 1) {
        QtConcurrent::blockingMap(runs, makeRun);
    } else {
        for (Run& run : runs) makeRun(run);
    }

    TillCatalog catalog;
    std::size_t count = 0;
    for (const Run& run : runs) {
        if (run.failure) std::rethrow_exception(run.failure);
        count += run.made.size();
    }
    catalog.products_.reserve(count);
    for (Run& run : runs) std::move(run.made.begin(), run.made.end(), std::back_inserter(catalog.products_));
    catalog.index();
    return catalog;
}

TillCatalog TillCatalog::load(ProductSyncService& products, SimpleDatabaseService& store, const StockCache& stock)
{
    Sources sources;
    sources.products = products.getLocalProducts();
    sources.variants = products.getProductVariants();
    sources.productCategories = store.readTable("product_categories");
    sources.taxes = store.readTable("taxes");
    return build(sources, stock);
}

void TillCatalog::index()
{
    byId_.reserve(static_cast<qsizetype>(products_.size()));
    byBarcode_.reserve(static_cast<qsizetype>(products_.size()));
    byDefaultCode_.reserve(static_cast<qsizetype>(products_.size()));
    sortedCodes_.reserve(products_.size() * 2);
    for (std::size_t i = 0; i < products_.size(); ++i) {
        const TillProduct& p = products_[i];
        const auto id = p.productId();
        if (id && !byId_.contains(*id)) byId_.insert(*id, i);
        for (std::size_t v = 0; v < p.variants.size(); ++v) {
            const Json& variantId = p.variants[v].id;
            if (variantId.is_number_integer() && !byVariantId_.contains(variantId.get<long long>()))
                byVariantId_.insert(variantId.get<long long>(), {i, v});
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
        if (p.isScaleProduct && !byScaleCode_.contains(p.scaleCode)) byScaleCode_.insert(p.scaleCode, i);
        if (!p.uomBarcodes.is_array()) continue;
        for (const Json& entry : p.uomBarcodes) {
            if (!entry.is_object()) continue;
            const QString unitBarcode = codeKey(textOr(entry, "barcode", QString()));
            if (unitBarcode.isEmpty()) continue;
            sortedCodes_.push_back(unitBarcode);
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
    std::sort(sortedCodes_.begin(), sortedCodes_.end());
}

const TillProduct* TillCatalog::findById(long long id) const
{
    const auto index = indexOfId(id);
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
    if (barcode && reference) return std::min(*barcode, *reference);
    return barcode ? barcode : reference;
}

std::optional<std::size_t> TillCatalog::findByBarcode(const QString& code) const
{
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
    return *it;
}

bool TillCatalog::isPrefixOfLongerCode(const QString& code) const
{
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
    variant.inStock = variantIsSellableAt(stock.availabilityFor(product.odooId, product.productId()), quantity);
    return true;
}

bool TillCatalog::publishedToPos(const Json& row)
{
    if (!row.is_object()) return true;
    const auto it = row.find("available_in_pos");
    if (it == row.end()) return true;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    const QString text = JsonText::toText(*it, QStringLiteral("null")).toLower();
    return text != QLatin1String("false") && text != QLatin1String("0");
}

Json TillCatalog::parseAttributeValues(const Json& value)
{
    if (value.is_object()) return value;
    if (!value.is_string()) return Json::object();
    try {
        const Json parsed = JsonText::parseLimited(value.get<std::string>());
        return parsed.is_object() ? parsed : Json::object();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Error parsing attribute values JSON: ") + QString::fromUtf8(error.what()));
        return Json::object();
    }
}

QByteArray TillCatalog::decodeImage(const Json& value)
{
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return {};
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}
