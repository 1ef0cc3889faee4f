#pragma once

#include "core/common/json.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// One product or variant that the back office's product picker offers:
// products without variants and the active variants of products with
// variants, of products that can be purchased (never the Service Item), as
// plain values.
//
// Two items are equal when their id and type are: a product and a variant
// with the same id are different items.
struct ProductItem {
    static constexpr const char* kProduct = "product";
    static constexpr const char* kVariant = "variant";

    long long id = 0;
    QString name;
    QString defaultCode;  // empty when absent
    QString type;         // kProduct or kVariant
    double standardPrice = 0.0;
    double listPrice = 0.0;
    std::optional<long long> productTmplId;  // variants only
    long long uomId = 1;
    QString uomName;  // "Unit" when no unit row names it
    long long uomPoId = 1;
    double qtyAvailable = 0.0;
    bool allowNegativeStock = false;

    bool operator==(const ProductItem& other) const { return id == other.id && type == other.type; }
    std::size_t hash() const;

    // The picker's items of the stored rows (products, product_variants,
    // product_uom), sorted by name code unit by code unit. Throws when a
    // listed row's id does not read as a number or its name is not text.
    static std::vector<ProductItem> listOf(const std::vector<Json>& products, const std::vector<Json>& variants,
                                           const std::vector<Json>& units);

    // Reading rules of the stored values. safeInt: an integer as it is, a
    // text read as a whole number, a real cut toward zero; anything else,
    // and 0, is none. safeDouble: a number, or a text read as one; else 0.
    static std::optional<long long> safeInt(const Json& value);
    static double safeDouble(const Json& value);
    // safeInt gives 1: 1, "1" or a real from 1 up to 2; not true.
    static bool readsAsOne(const Json& value);
    // An id that names a unit row stays; else the first row's id (1 when
    // that is none, or when there are no rows).
    static long long validUomId(std::optional<long long> id, const std::vector<Json>& units);
    // The name of the first unit row with that id; none without one, or
    // when its name is not text.
    static std::optional<QString> uomNameOf(std::optional<long long> id, const std::vector<Json>& units);
};

template <>
struct std::hash<ProductItem> {
    std::size_t operator()(const ProductItem& item) const noexcept { return item.hash(); }
};
