/*
 * Converts a product row into a ProductTemplate and back. The columns shared with variants go
 * through ProductFields, the template's own are handled here, and a new field needs a line in both
 * fromMap and toMap to survive a round trip.
 */
#include "core/catalog/product_template.h"

#include "core/catalog/product_fields.h"
#include "core/common/json_fields.h"

using namespace JsonFields;

ProductTemplate ProductTemplate::fromMap(const Json& row)
{
    requireObject(row);
    ProductTemplate t;
    ProductFields::readShared(row, t);
    t.categId = optionalWholeNumber(row, "categ_id");
    t.categName = optionalTextOrBoolean(row, "categ_name");
    t.uomName = optionalTextOrBoolean(row, "uom_name");
    t.uomCategoryId = optionalWholeNumber(row, "uom_category_id");
    // A row without a type becomes "consu", and toMap then writes that value out.
    t.type = optionalText(row, "type").value_or(QStringLiteral("consu"));
    t.description = optionalTextOrBoolean(row, "description");
    // A row without these flags describes a product that can be sold but not purchased.
    t.canBeSold = flagIsOneOr(row, "can_be_sold", true);
    t.canBePurchased = flagIsOneOr(row, "can_be_purchased", false);
    t.isScaleProduct = flagIsOneOr(row, "is_scale_product", false);
    t.scaleCode = optionalTextOrBoolean(row, "scale_code");
    t.allowMultiUomPos = flagIsOneOr(row, "allow_multi_uom_pos", false);
    // A throw from a single barcode entry gives up the whole template, not just that entry.
    for (const Json& item : objectListOrEmpty(row, "uom_barcodes"))
        t.uomBarcodes.push_back(ProductUOMBarcode::fromMap(item));
    return t;
}

Json ProductTemplate::toMap() const
{
    Json row = Json::object();
    ProductFields::writeIdentity(row, *this);
    ProductFields::writeNameAndPrices(row, *this);
    row["categ_id"] = optionalWholeNumberJson(categId);
    row["categ_name"] = optionalTextJson(categName);
    // readShared reads the unit ids, active and image_1920, but the shared write blocks leave them
    // out. They are written here so that they stand among the template's own keys.
    row["uom_id"] = optionalWholeNumberJson(uomId);
    row["uom_name"] = optionalTextJson(uomName);
    row["uom_po_id"] = optionalWholeNumberJson(uomPoId);
    row["uom_category_id"] = optionalWholeNumberJson(uomCategoryId);
    row["type"] = type;
    row["active"] = flagJson(active);
    row["image_1920"] = optionalTextJson(image1920);
    row["description"] = optionalTextJson(description);
    row["can_be_sold"] = flagJson(canBeSold);
    row["can_be_purchased"] = flagJson(canBePurchased);
    ProductFields::writeStock(row, *this);
    row["is_scale_product"] = flagJson(isScaleProduct);
    row["scale_code"] = optionalTextJson(scaleCode);
    row["allow_multi_uom_pos"] = flagJson(allowMultiUomPos);
    // Creates the key even when there are no barcodes, so the row then holds an empty list. The
    // reference stays good because no other key is added to the row while it is in use.
    Json& barcodes = row["uom_barcodes"] = Json::array();
    for (const auto& b : uomBarcodes) barcodes.push_back(b.toMap());
    return row;
}

std::size_t ProductTemplate::hash() const
{
    // Covers exactly the fields operator== compares; a change to one needs the same change to the
    // other.
    return std::hash<std::optional<long long>>{}(id) ^ std::hash<std::optional<long long>>{}(odooId) ^
           std::hash<QString>{}(name);
}

QString ProductTemplate::toString() const
{
    using namespace ProductFields;
    return QStringLiteral("ProductTemplate{id: ") + shown(id) + QStringLiteral(", name: ") + name +
           QStringLiteral(", defaultCode: ") + shown(defaultCode) + QStringLiteral(", listPrice: ") + shown(listPrice) +
           QLatin1Char('}');
}
