#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One variant of a product template, told apart from its siblings by its
// attribute values (Size L, Color Red): one row of the table
// "product_variants", linked to its template by product_tmpl_id. It has no
// category, units names, type or per-unit barcodes of its own.
//
// Two variants are equal when their id, odoo_id, product_tmpl_id and name are.
struct ProductVariant {
    // Attribute name to value, in the order they were given.
    using AttributeMap = std::vector<std::pair<QString, QString>>;

    std::optional<long long> id;
    std::optional<long long> odooId;
    std::optional<QString> externalId;
    long long productTmplId = 0;  // the owning template's id
    QString name;
    std::optional<QString> defaultCode;
    std::optional<QString> barcode;
    double listPrice = 0.0;
    double standardPrice = 0.0;
    std::optional<double> minSalePrice;
    double minQty = 0.0;
    double maxQty = 0.0;
    bool active = true;
    std::optional<QString> image1920;
    // Stored as the compact text of a JSON object.
    std::optional<AttributeMap> attributeValues;
    bool allowNegativeStock = false;
    bool expirationTracking = false;
    double qtyAvailable = 0.0;
    std::optional<QString> lastSync;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<long long> uomId;
    std::optional<long long> uomPoId;

    // Reads a row by the same rules as ProductTemplate::fromMap.
    // attribute_values never fails the read: anything but the text of a JSON
    // object whose values are all texts reads as none.
    static ProductVariant fromMap(const Json& row);
    // All 23 keys, none as null, flags as 1 or 0.
    Json toMap() const;

    // The attribute values (not the names) in order, joined by ", ": "L, Red".
    QString attributeDisplayText() const;

    bool operator==(const ProductVariant& other) const
    {
        return id == other.id && odooId == other.odooId && productTmplId == other.productTmplId && name == other.name;
    }
    std::size_t hash() const;

    // For logs: ProductVariant{id: 3, name: Tea L, defaultCode: null, attributes: {Size: L}}
    QString toString() const;

    // The stored form of an attribute map (compact JSON object text) and back.
    static QString encodeAttributes(const AttributeMap& values);
    static std::optional<AttributeMap> decodeAttributes(const Json& stored);
};

template <>
struct std::hash<ProductVariant> {
    std::size_t operator()(const ProductVariant& v) const noexcept { return v.hash(); }
};
