#pragma once

#include "core/catalog/product_variant.h"
#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

class DatabaseService;
class ProductSyncService;

// What the variant edit screen types and writes, without its widgets: the
// texts of its fields, their checks, and the save.
//
// A save writes only the fields the screen edits, merged into the stored
// row, so that what others changed meanwhile stays: never the on-hand
// quantity (stock moves keep it), and the cost only when the user may see
// it. An empty internal reference, barcode or minimum sale price is stored
// as null. The template's vendor rows are then replaced by the screen's
// list in one transaction; a failure there leaves the stored rows as they
// were and is reported apart from the variant's own save.
class ProductVariantEdit {
public:
    // The fields as typed.
    struct Fields {
        QString name;
        QString defaultCode;
        QString barcode;
        QString listPrice;
        QString standardPrice;
        QString minSalePrice;
        QString minQty;
        std::optional<long long> uomId;
        std::optional<long long> uomPoId;
        bool expirationTracking = false;
    };
    // The first failed check of each field that has one (empty: passed).
    struct Errors {
        QString name;
        QString minSalePrice;
        QString listPrice;
        QString standardPrice;
        QString minQty;
        bool any() const
        {
            return !name.isEmpty() || !minSalePrice.isEmpty() || !listPrice.isEmpty() || !standardPrice.isEmpty() ||
                   !minQty.isEmpty();
        }
    };
    struct SaveResult {
        QString vendorError;  // empty when the vendor rows were replaced
    };

    // The fields as the screen opens them (numbers with a decimal point: 12.0).
    static Fields fieldsOf(const ProductVariant& variant);
    // withCost: whether the cost field is shown and so checked.
    static Errors check(const Fields& fields, bool withCost);
    // The keys the save writes: name, default_code, barcode, list_price,
    // min_sale_price, min_qty, uom_id, uom_po_id, expiration_tracking, and
    // standard_price only withCost. A unit that is none keeps the variant's.
    static Json changesOf(const ProductVariant& variant, const Fields& fields, bool withCost);

    // Writes the changes into the stored variant (throws when it is gone),
    // then replaces the template's vendor rows with `vendors`. Off the UI thread.
    static SaveResult save(ProductSyncService& products, DatabaseService& legacy, const ProductVariant& variant,
                           const Json& changes, const std::vector<Json>& vendors);

    // A stored number as the refresh shows it: an integer without a decimal point.
    static QString storedNumberText(const Json& value);
};
