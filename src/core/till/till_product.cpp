/*
 * Writes the till's product and variant structs out as JSON maps and answers two questions about a
 * product's stored id and type. The product map nests the map of each variant, and both send image
 * bytes through the same Base64 helper. Values held as Json go out as they were stored.
 */
#include "core/till/till_product.h"

#include "core/common/json_fields.h"

namespace {

Json bytesJson(const QByteArray& bytes)
{
    // No bytes become null, not "", so a reader can tell a missing image by the kind of value.
    // Base64 is plain ASCII, so Latin-1 loses nothing.
    if (bytes.isEmpty()) return nullptr;
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

Json TillVariant::toMap() const
{
    Json map = Json::object();
    map["id"] = id;
    map["name"] = name;
    map["code"] = code;
    map["attributes"] = attributes;
    map["categ_id"] = JsonFields::optionalWholeNumberJson(categId);
    map["price"] = price;
    map["cost"] = cost;
    map["stock"] = stock;
    map["qty_available"] = stock;
    map["allow_negative_stock"] = allowNegativeStock;
    map["description"] = description;
    map["image"] = image;
    map["image_bytes"] = bytesJson(imageBytes);
    map["active"] = active;
    map["is_scale_product"] = isScaleProduct;
    map["scale_code"] = scaleCode;
    map["tax_rate"] = taxRate;
    map["tax_included"] = taxIncluded;
    map["in_stock"] = inStock;
    map["barcode"] = barcode;
    map["product_tmpl_id"] = templateId;
    return map;
}

std::optional<long long> TillProduct::productId() const
{
    // The integer is the short way; other kinds are wrapped in a one-key object because lenientId
    // reads a field of a row.
    if (id.is_number_integer()) return id.get<long long>();
    return JsonFields::lenientId(Json{{"id", id}}, "id");
}

bool TillProduct::isService() const
{
    // The kind is tested first, since get<std::string>() throws on a null or numeric type.
    return type.is_string() && QString::fromStdString(type.get<std::string>()).toLower() == QLatin1String("service");
}

Json TillProduct::toMap() const
{
    Json map = Json::object();
    map["id"] = id;
    map["name"] = name;
    map["category"] = category;
    map["categ_id"] = JsonFields::optionalWholeNumberJson(categId);
    map["type"] = type;
    map["price"] = price;
    map["img"] = img;
    map["img_bytes"] = bytesJson(imgBytes);
    map["description"] = description;
    map["default_code"] = defaultCode;
    map["barcode"] = barcode;
    map["can_be_sold"] = canBeSold;
    map["active"] = active;
    map["qty_available"] = qtyAvailable;
    map["allow_negative_stock"] = allowNegativeStock;
    map["is_scale_product"] = isScaleProduct;
    map["scale_code"] = scaleCode;
    map["allow_multi_uom_pos"] = allowMultiUomPos;
    map["uom_id"] = uomId;
    map["uom_name"] = uomName;
    map["uom_category_id"] = uomCategoryId;
    map["uom_barcodes"] = uomBarcodes;
    map["pos_categ_ids"] = posCategIds;
    map["tax_rate"] = taxRate;
    map["tax_included"] = taxIncluded;
    // Without variants both keys are left out rather than written as false and an empty list.
    if (hasVariants) {
        map["hasVariants"] = true;
        Json list = Json::array();
        for (const auto& variant : variants) list.push_back(variant.toMap());
        map["variants"] = std::move(list);
    }
    return map;
}
