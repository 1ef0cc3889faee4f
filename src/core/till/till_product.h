#pragma once

#include "core/common/json.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One variant of a till product, ready for the variant picker: the values
// of the variant row with the product's where the variant has none.
struct TillVariant {
    Json id;          // as stored
    Json templateId;  // the product's id, as stored
    QString name;
    QString code;
    QString barcode;
    Json attributes = Json::object();  // attribute name -> value
    std::optional<long long> categId;
    double price = 0;
    double cost = 0;
    double stock = 0;  // the variant's qty_available; the map writes it twice
    bool allowNegativeStock = false;
    QString description;
    QString image;
    QByteArray imageBytes;  // the product's thumbnail; empty: none
    bool active = true;
    bool isScaleProduct = false;
    QString scaleCode;
    double taxRate = 0;
    bool taxIncluded = false;
    bool inStock = true;

    // The variant map: id, name, code, attributes, categ_id, price, cost,
    // stock, qty_available, allow_negative_stock, description, image,
    // image_bytes (Base64 text, null when none), active, is_scale_product,
    // scale_code, tax_rate, tax_included, in_stock, then barcode and
    // product_tmpl_id (the template a line sold from it names).
    Json toMap() const;
};

// One product the till may sell, flattened from its row in "products" with
// what the grid, the cart, the pickers and the checkout need worked out:
// defaults applied, flags turned into booleans, the combined sale tax, the
// thumbnail's bytes and the variants (when it has two or more). Built by
// TillCatalog; the till reads it by the fields below.
//
// categoryKey and searchKey are the texts the grid's search compares, made
// once when the catalogue is built: in lower case, the category text, and
// (as UTF-8) the name, internal reference, barcode and unit barcodes joined
// by the unit separator (U+001F), so that one pass over one run of bytes
// tests them all.
struct TillProduct {
    Json id;  // as stored
    QString name;
    // categ_name (else "General"), " • " and type (else "Product"), as the
    // search reads it.
    QString category;
    // categ_name as stored; empty when the product has none (the screens
    // then name the general category in their language).
    QString categoryName;
    std::optional<long long> categId;
    Json type;  // as stored, possibly null
    double price = 0;
    QString img;          // image_1920: a file path or a web address; "" when none
    QByteArray imgBytes;  // image_256 decoded from Base64; empty: none
    QString description;
    QString defaultCode;
    QString barcode;
    bool canBeSold = true;
    bool active = true;
    double qtyAvailable = 0;
    bool allowNegativeStock = false;
    bool isScaleProduct = false;
    QString scaleCode;
    bool allowMultiUomPos = false;
    Json uomId;
    Json uomName;
    Json uomCategoryId;
    Json uomBarcodes;  // as stored: a list of maps with barcode, uomId, uomName
    Json posCategIds = Json::array();
    double taxRate = 0;
    bool taxIncluded = false;
    bool hasVariants = false;  // two or more variant rows
    std::vector<TillVariant> variants;

    // The ERP's id of the product, for the branch stock; not part of the map.
    std::optional<long long> odooId;

    QString categoryKey;
    QByteArray searchKey;
    // pos_categ_ids read as whole numbers; none when it is not a list.
    std::optional<std::vector<long long>> posCategoryKeys;

    // The id as a whole number; none when the stored id is not one.
    std::optional<long long> productId() const;
    // A service is never counted in stock.
    bool isService() const;

    // The product map: id, name, category, categ_id, type, price, img,
    // img_bytes (Base64 text, null when none), description, default_code,
    // barcode, can_be_sold, active, qty_available, allow_negative_stock,
    // is_scale_product, scale_code, allow_multi_uom_pos, uom_id, uom_name,
    // uom_category_id, uom_barcodes, pos_categ_ids, tax_rate, tax_included,
    // then hasVariants and variants only when it has variants.
    Json toMap() const;
};
