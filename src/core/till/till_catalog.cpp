#include "core/till/till_catalog.h"

#include "core/catalog/catalog_tables.h"
#include "core/catalog/product_sync_service.h"
#include "core/checkout/product_tax_rates.h"
#include "core/cloud/stock_cache.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/record_text_runs.h"
#include "core/data/simple_database_service.h"
#include "core/till/product_search.h"

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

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

// What a product row is made with besides itself: the variant rows of each
// template (by its id as text) and the product categories' ids by name.
struct CatalogLinks {
    std::map<QString, std::vector<const Json*>> variantsByTemplate;
    std::map<QString, long long> categoryIds;
};

CatalogLinks linksOf(const std::vector<Json>& variants, const std::vector<Json>& productCategories)
{
    CatalogLinks links;
    for (const Json& variant : variants)
        links.variantsByTemplate[textOr(variant, "product_tmpl_id", QString())].push_back(&variant);
    for (const Json& category : productCategories) {
        if (isMissing(category, "name") || isMissing(category, "id")) continue;
        links.categoryIds[JsonText::toText(valueOf(category, "name"))] = requireWholeNumber(category, "id");
    }
    return links;
}

// The row's product with its variants; none when the till does not sell it.
std::optional<TillProduct> tillProductOf(const Json& row, const CatalogLinks& links,
                                         const std::map<long long, ProductTax>& taxes, const StockCache& stock)
{
    TillProduct product = productOf(row, links.categoryIds, taxes);
    const auto group = links.variantsByTemplate.find(JsonText::toText(valueOf(row, "id")));
    if (group != links.variantsByTemplate.end() && group->second.size() >= 2) {
        const StockAvailability availability = availabilityOf(stock, row);
        product.hasVariants = true;
        product.variants.reserve(group->second.size());
        for (const Json* variant : group->second)
            product.variants.push_back(variantOf(product, *variant, availability));
    }
    if (!product.canBeSold || !product.active || !TillCatalog::publishedToPos(row)) return std::nullopt;
    return product;
}

// Product rows made into the catalogue's products by one task of the pool.
constexpr std::size_t kCatalogRowsPerRun = 2000;

// One run of stored product rows made into products, with what the load
// needs of it afterwards. The first failure of each kind is kept, in the
// order a load that reads every row, then their taxes, then makes the
// products, meets them; a run goes on after one only as far as a failure
// of an earlier kind may still come.
struct StoredProductsRun {
    std::vector<TillProduct> made;
    std::vector<std::optional<long long>> madeIds;        // each made product's id, as its tax is found by
    std::vector<std::pair<long long, ProductTax>> rates;  // the rows' own taxes, in stored order
    std::exception_ptr unreadable;                        // a row that is not a stored record
    std::exception_ptr badTax;
    std::exception_ptr badProduct;
};

}  // namespace

TillCatalog TillCatalog::build(const Sources& sources, const StockCache& stock)
{
    const CatalogLinks links = linksOf(sources.variants, sources.productCategories);
    const std::map<long long, ProductTax> taxes = ProductTaxRates::ratesFrom(sources.products, sources.taxes);

    // The products are made side by side in runs of rows, then kept in
    // stored order; the first failing run (in stored order) fails the load.
    const auto& rows = sources.products;
    struct Run {
        std::size_t from = 0;
        std::size_t to = 0;
        std::vector<TillProduct> made;
        std::exception_ptr failure;
    };
    std::vector<Run> runs;
    for (std::size_t from = 0; from < rows.size(); from += kCatalogRowsPerRun)
        runs.push_back({from, std::min(rows.size(), from + kCatalogRowsPerRun), {}, nullptr});
    const auto makeRun = [&](Run& run) {
        try {
            for (std::size_t i = run.from; i < run.to; ++i) {
                if (auto product = tillProductOf(rows[i], links, taxes, stock)) run.made.push_back(std::move(*product));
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
    std::vector<std::vector<TillProduct>> made;
    made.reserve(runs.size());
    for (Run& run : runs) {
        if (run.failure) std::rethrow_exception(run.failure);
        made.push_back(std::move(run.made));
    }
    return fromRuns(std::move(made));
}

// As build over the rows read, with the same products and the same failure,
// but the product rows are made into products straight from their stored
// texts, side by side on the pool while the next rows are read, and no row is
// held once its product is made.
TillCatalog TillCatalog::load(ProductSyncService& products, SimpleDatabaseService& store, const StockCache& stock)
{
    // The product rows are read first: a failure of that read comes first.
    std::exception_ptr linksFailure;
    std::vector<Json> variants;
    std::vector<Json> productCategories;
    std::vector<Json> taxRows;
    CatalogLinks links;
    std::map<long long, SaleTax> saleTaxes;
    try {
        variants = products.getProductVariants();
        productCategories = store.readTable("product_categories");
        taxRows = store.readTable("taxes");
        links = linksOf(variants, productCategories);
        saleTaxes = ProductTaxRates::saleTaxesById(taxRows);
    } catch (...) {
        linksFailure = std::current_exception();
    }

    const std::map<long long, ProductTax> noTaxes;
    RecordTextRuns<StoredProductsRun> runs(kCatalogRowsPerRun, [&](const std::vector<std::string_view>& texts) {
        StoredProductsRun run;
        for (const std::string_view text : texts) {
            Json row;
            try {
                row = AppDatabase::decodeData(text);
            } catch (...) {
                run.unreadable = std::current_exception();
                break;
            }
            if (linksFailure || run.badTax) continue;
            try {
                if (auto rate = ProductTaxRates::rateOf(row, saleTaxes)) run.rates.push_back(*rate);
            } catch (...) {
                run.badTax = std::current_exception();
                continue;
            }
            if (run.badProduct) continue;
            try {
                if (auto product = tillProductOf(row, links, noTaxes, stock)) {
                    run.madeIds.push_back(lenientId(row, "id"));
                    run.made.push_back(std::move(*product));
                }
            } catch (...) {
                run.badProduct = std::current_exception();
            }
        }
        return run;
    });
    store.forEachRecordText(CatalogTables::kProducts, [&runs](std::string_view text) { runs.add(text); });
    std::vector<StoredProductsRun> made = runs.finish();

    for (const auto& run : made) {
        if (run.unreadable) std::rethrow_exception(run.unreadable);
    }
    if (linksFailure) std::rethrow_exception(linksFailure);
    for (const auto& run : made) {
        if (run.badTax) std::rethrow_exception(run.badTax);
    }
    for (const auto& run : made) {
        if (run.badProduct) std::rethrow_exception(run.badProduct);
    }

    // A product's tax is that of the last row of its id that has one.
    std::unordered_map<long long, ProductTax> rates;
    for (const auto& run : made) {
        for (const auto& [id, tax] : run.rates) rates[id] = tax;
    }
    std::vector<std::vector<TillProduct>> parts;
    parts.reserve(made.size());
    for (auto& run : made) {
        for (std::size_t i = 0; i < run.made.size() && !rates.empty(); ++i) {
            if (!run.madeIds[i]) continue;
            const auto tax = rates.find(*run.madeIds[i]);
            if (tax == rates.end()) continue;
            TillProduct& product = run.made[i];
            product.taxRate = tax->second.rate;
            product.taxIncluded = tax->second.taxIncluded;
            for (TillVariant& variant : product.variants) {
                variant.taxRate = product.taxRate;
                variant.taxIncluded = product.taxIncluded;
            }
        }
        parts.push_back(std::move(run.made));
    }
    return fromRuns(std::move(parts));
}

TillCatalog TillCatalog::fromRuns(std::vector<std::vector<TillProduct>> runs)
{
    TillCatalog catalog;
    std::size_t count = 0;
    for (const auto& run : runs) count += run.size();
    catalog.products_.reserve(count);
    for (auto& run : runs) std::move(run.begin(), run.end(), std::back_inserter(catalog.products_));
    catalog.index();
    return catalog;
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
