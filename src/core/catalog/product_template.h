#pragma once

#include "core/catalog/product_uom_barcode.h"
#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// A product as the shop sells, buys and stocks it: one row of the table
// "products". Flags are stored as the numbers 1 and 0; the row keys are
// snake case, in the order toMap writes them.
//
// Two templates are equal when their id, odoo_id and name are.
struct ProductTemplate {
    std::optional<long long> id;  // local id, assigned when first stored
    std::optional<long long> odooId;
    std::optional<QString> externalId;  // key in the cloud catalogue
    QString name;
    std::optional<QString> defaultCode;  // internal reference (SKU)
    std::optional<QString> barcode;
    double listPrice = 0.0;      // sale price
    double standardPrice = 0.0;  // cost
    std::optional<double> minSalePrice;
    double minQty = 0.0;  // above 0: under the low-stock rule
    double maxQty = 0.0;
    std::optional<long long> categId;
    std::optional<QString> categName;
    std::optional<long long> uomId;  // sale unit
    std::optional<QString> uomName;
    std::optional<long long> uomPoId;  // purchase unit
    std::optional<long long> uomCategoryId;
    QString type = QStringLiteral("consu");  // "product" (stocked), "consu" or "service"
    bool active = true;
    std::optional<QString> image1920;
    std::optional<QString> description;
    bool canBeSold = true;
    bool canBePurchased = false;
    bool allowNegativeStock = false;
    bool expirationTracking = false;
    double qtyAvailable = 0.0;        // on hand
    std::optional<QString> lastSync;  // kept as text, never parsed
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    bool isScaleProduct = false;  // sold through scale barcodes
    std::optional<QString> scaleCode;
    bool allowMultiUomPos = false;  // may be sold in the other units of its category
    std::vector<ProductUOMBarcode> uomBarcodes;

    // Reads a row. A flag is true only when stored as the number 1 (1.0
    // too); a text field holding a boolean reads as none (name: empty).
    // Throws a FormatError, building nothing, when an id holds a non-integer,
    // a number field holds anything but a number, a date is not ISO-8601 text,
    // a text field holds another kind, or uom_barcodes is not a list of maps.
    static ProductTemplate fromMap(const Json& row);
    // All 33 keys, none as null, flags as 1 or 0.
    Json toMap() const;

    bool operator==(const ProductTemplate& other) const
    {
        return id == other.id && odooId == other.odooId && name == other.name;
    }
    std::size_t hash() const;

    // For logs: ProductTemplate{id: 1, name: Tea, defaultCode: T1, listPrice: 2.5}
    QString toString() const;
};

template <>
struct std::hash<ProductTemplate> {
    std::size_t operator()(const ProductTemplate& t) const noexcept { return t.hash(); }
};
