#pragma once

#include "core/checkout/product_tax.h"
#include "core/common/json.h"
#include "core/till/till_product.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ProductSyncService;
class SettingsService;
class SimpleDatabaseService;
class StockCache;

// The till's catalogue: one TillProduct per row of "products" that may be
// sold at the till (can be sold, active, published to the till, not the
// Service Item), in stored order, with the lookups the search field and the
// scanner need. The hash maps of barcodes, internal references, unit
// barcodes, ids and the variants' barcodes and internal references are built
// once with the catalogue, so that a lookup costs the same at 100,000
// products as at ten.
//
// A catalogue is built off the UI thread and then handed to the screen,
// which alone changes it, and only its quantities (after a sale): the search
// keys and positions stay as built, so the grid's filter may read them on a
// worker meanwhile.
//
// Threads: build and load on any thread; a built catalogue belongs to the
// thread that holds it.
class TillCatalog {
public:
    // The rows the catalogue is made of, each list in stored order.
    struct Sources {
        std::vector<Json> products;
        std::vector<Json> variants;
        std::vector<Json> productCategories;
        std::vector<Json> taxes;
    };

    // A unit barcode that was found: the product and the unit it names.
    struct UnitBarcodeMatch {
        std::size_t index = 0;  // the product's position
        std::optional<long long> uomId;
        Json uomName;
    };

    // A variant that was found: its product's position and its own within it.
    struct VariantMatch {
        std::size_t index = 0;
        std::size_t variant = 0;
    };

    TillCatalog() = default;

    // Throws FormatError for a product whose categ_id is present but not a
    // whole number, a product category whose id is not one, or a tax or
    // quantity of the wrong kind: one bad row fails the whole catalogue.
    // defaultTax: the tax of every product while the ERP's sale taxes are
    // not there (none: they are untaxed); with them, each product has its
    // own tax, and one without is sold untaxed.
    static TillCatalog build(const Sources& sources, const StockCache& stock,
                             const std::optional<ProductTax>& defaultTax = std::nullopt);
    // Reads products, variants, product categories and taxes and builds from
    // them: the same catalogue, or the same failure, as build over what was
    // read, with each product made from its stored text as it is read.
    // Failures of the store and of build reach the caller.
    static TillCatalog load(ProductSyncService& products, SimpleDatabaseService& store, const StockCache& stock,
                            const std::optional<ProductTax>& defaultTax = std::nullopt);
    // The settings' default tax: their rate, included in the price or added
    // to it as they say, while tax is enabled and the rate is above 0.
    static std::optional<ProductTax> defaultTaxOf(const SettingsService& settings);

    const std::vector<TillProduct>& products() const { return products_; }
    std::size_t size() const { return products_.size(); }
    bool empty() const { return products_.empty(); }
    const TillProduct& at(std::size_t index) const { return products_.at(index); }

    // The first product with that id; null when none.
    const TillProduct* findById(long long id) const;
    std::optional<std::size_t> indexOfId(long long id) const;

    // code is compared with the products' codes in lower case and trimmed
    // and must be given so.
    // The first product whose barcode or internal reference is code.
    std::optional<std::size_t> findByBarcodeOrCode(const QString& code) const;
    // The first product whose barcode is code.
    std::optional<std::size_t> findByBarcode(const QString& code) const;
    // The first product whose internal reference is code.
    std::optional<std::size_t> findByDefaultCode(const QString& code) const;
    // The first scale product whose scale code is code (as stored).
    std::optional<std::size_t> findByScaleCode(const QString& code) const;
    // The first unit barcode entry (products in order, entries in order)
    // whose barcode is code.
    std::optional<UnitBarcodeMatch> findByUnitBarcode(const QString& code) const;
    // The first variant (products in order, variants in order) whose barcode
    // is code, else the first whose internal reference is.
    std::optional<VariantMatch> findVariantByBarcodeOrCode(const QString& code) const;
    // The variant of that id; none when no product holds it.
    std::optional<VariantMatch> findVariant(long long variantId) const;
    // The map a line sold from the variant is made of: the variant's map
    // with the product's category when it has none (AddToCartRules).
    Json variantEntry(const VariantMatch& match) const;
    // Whether some barcode, internal reference, unit barcode or variant's
    // barcode or internal reference begins with
    // code and is longer than it: what a cashier typing code may still be
    // typing.
    bool isPrefixOfLongerCode(const QString& code) const;

    // Sets the product's qty_available (a sale's figure); false when no
    // product has that id.
    bool setQuantity(long long id, double quantity);
    // Sets the variant's stock and, by the rule of the load, whether it may be
    // sold; false when no product holds a variant of that id.
    bool setVariantQuantity(long long variantId, double quantity, const StockCache& stock);

    // Whether the row is published to the till (its available_in_pos).
    static bool publishedToPos(const Json& row);
    // attribute_values as a map: a map copied, JSON text read (a text that
    // is not JSON is logged), anything else empty.
    static Json parseAttributeValues(const Json& value);
    // Base64 text (standard alphabet) as bytes; empty when the value is not a
    // non-empty text or not Base64.
    static QByteArray decodeImage(const Json& value);

private:
    // Gives back the products' unused room and builds the lookups.
    void index();

    std::vector<TillProduct> products_;
    QHash<long long, std::size_t> byId_;
    // variant id -> the product's position and the variant's within it
    QHash<long long, std::pair<std::size_t, std::size_t>> byVariantId_;
    QHash<QString, VariantMatch> byVariantBarcode_;
    QHash<QString, VariantMatch> byVariantCode_;
    QHash<QString, std::size_t> byBarcode_;
    QHash<QString, std::size_t> byDefaultCode_;
    QHash<QString, std::size_t> byScaleCode_;
    QHash<QString, UnitBarcodeMatch> byUnitBarcode_;
    std::vector<QString> sortedCodes_;
};
