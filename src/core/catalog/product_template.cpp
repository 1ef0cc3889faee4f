#include "core/catalog/product_template.h"

#include "core/catalog/product_record_text.h"
#include "core/common/json_fields.h"

using namespace JsonFields;

ProductTemplate ProductTemplate::fromMap(const Json& row)
{
    requireObject(row);
    ProductTemplate t;
    t.id = optionalWholeNumber(row, "id");
    t.odooId = optionalWholeNumber(row, "odoo_id");
    t.externalId = optionalTextOrBoolean(row, "external_id");
    t.name = optionalTextOrBoolean(row, "name").value_or(QString());
    t.defaultCode = optionalTextOrBoolean(row, "default_code");
    t.barcode = optionalTextOrBoolean(row, "barcode");
    t.listPrice = realOr(row, "list_price", 0.0);
    t.standardPrice = realOr(row, "standard_price", 0.0);
    t.minSalePrice = optionalReal(row, "min_sale_price");
    t.minQty = realOr(row, "min_qty", 0.0);
    t.maxQty = realOr(row, "max_qty", 0.0);
    t.categId = optionalWholeNumber(row, "categ_id");
    t.categName = optionalTextOrBoolean(row, "categ_name");
    t.uomId = optionalWholeNumber(row, "uom_id");
    t.uomName = optionalTextOrBoolean(row, "uom_name");
    t.uomPoId = optionalWholeNumber(row, "uom_po_id");
    t.uomCategoryId = optionalWholeNumber(row, "uom_category_id");
    t.type = optionalText(row, "type").value_or(QStringLiteral("consu"));
    t.active = flagIsOneOr(row, "active", true);
    t.image1920 = optionalTextOrBoolean(row, "image_1920");
    t.description = optionalTextOrBoolean(row, "description");
    t.canBeSold = flagIsOneOr(row, "can_be_sold", true);
    t.canBePurchased = flagIsOneOr(row, "can_be_purchased", false);
    t.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    t.expirationTracking = flagIsOneOr(row, "expiration_tracking", false);
    t.qtyAvailable = realOr(row, "qty_available", 0.0);
    t.lastSync = optionalTextOrBoolean(row, "last_sync");
    t.createdAt = optionalDate(row, "created_at");
    t.updatedAt = optionalDate(row, "updated_at");
    t.isScaleProduct = flagIsOneOr(row, "is_scale_product", false);
    t.scaleCode = optionalTextOrBoolean(row, "scale_code");
    t.allowMultiUomPos = flagIsOneOr(row, "allow_multi_uom_pos", false);
    for (const Json& item : objectListOrEmpty(row, "uom_barcodes"))
        t.uomBarcodes.push_back(ProductUOMBarcode::fromMap(item));
    return t;
}

Json ProductTemplate::toMap() const
{
    Json barcodes = Json::array();
    for (const auto& b : uomBarcodes) barcodes.push_back(b.toMap());
    return Json{
        {"id", optionalWholeNumberJson(id)},
        {"odoo_id", optionalWholeNumberJson(odooId)},
        {"external_id", optionalTextJson(externalId)},
        {"name", name},
        {"default_code", optionalTextJson(defaultCode)},
        {"barcode", optionalTextJson(barcode)},
        {"list_price", listPrice},
        {"standard_price", standardPrice},
        {"min_sale_price", optionalRealJson(minSalePrice)},
        {"min_qty", minQty},
        {"max_qty", maxQty},
        {"categ_id", optionalWholeNumberJson(categId)},
        {"categ_name", optionalTextJson(categName)},
        {"uom_id", optionalWholeNumberJson(uomId)},
        {"uom_name", optionalTextJson(uomName)},
        {"uom_po_id", optionalWholeNumberJson(uomPoId)},
        {"uom_category_id", optionalWholeNumberJson(uomCategoryId)},
        {"type", type},
        {"active", flagJson(active)},
        {"image_1920", optionalTextJson(image1920)},
        {"description", optionalTextJson(description)},
        {"can_be_sold", flagJson(canBeSold)},
        {"can_be_purchased", flagJson(canBePurchased)},
        {"allow_negative_stock", flagJson(allowNegativeStock)},
        {"expiration_tracking", flagJson(expirationTracking)},
        {"qty_available", qtyAvailable},
        {"last_sync", optionalTextJson(lastSync)},
        {"created_at", optionalLocalDateJson(createdAt)},
        {"updated_at", optionalLocalDateJson(updatedAt)},
        {"is_scale_product", flagJson(isScaleProduct)},
        {"scale_code", optionalTextJson(scaleCode)},
        {"allow_multi_uom_pos", flagJson(allowMultiUomPos)},
        {"uom_barcodes", barcodes},
    };
}

std::size_t ProductTemplate::hash() const
{
    return std::hash<std::optional<long long>>{}(id) ^ std::hash<std::optional<long long>>{}(odooId) ^
           std::hash<QString>{}(name);
}

QString ProductTemplate::toString() const
{
    using namespace ProductRecordText;
    return QStringLiteral("ProductTemplate{id: ") + shown(id) + QStringLiteral(", name: ") + name +
           QStringLiteral(", defaultCode: ") + shown(defaultCode) + QStringLiteral(", listPrice: ") + shown(listPrice) +
           QLatin1Char('}');
}
