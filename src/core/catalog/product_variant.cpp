#include "core/catalog/product_variant.h"

#include "core/catalog/product_record_text.h"
#include "core/common/json_fields.h"

#include <QStringList>

using namespace JsonFields;

ProductVariant ProductVariant::fromMap(const Json& row)
{
    requireObject(row);
    ProductVariant v;
    v.id = optionalWholeNumber(row, "id");
    v.odooId = optionalWholeNumber(row, "odoo_id");
    v.externalId = optionalTextOrBoolean(row, "external_id");
    v.productTmplId = optionalWholeNumber(row, "product_tmpl_id").value_or(0);
    v.name = optionalTextOrBoolean(row, "name").value_or(QString());
    v.defaultCode = optionalTextOrBoolean(row, "default_code");
    v.barcode = optionalTextOrBoolean(row, "barcode");
    v.listPrice = realOr(row, "list_price", 0.0);
    v.standardPrice = realOr(row, "standard_price", 0.0);
    v.minSalePrice = optionalReal(row, "min_sale_price");
    v.minQty = realOr(row, "min_qty", 0.0);
    v.maxQty = realOr(row, "max_qty", 0.0);
    v.active = flagIsOneOr(row, "active", true);
    v.image1920 = optionalTextOrBoolean(row, "image_1920");
    if (const auto it = row.find("attribute_values"); it != row.end()) v.attributeValues = decodeAttributes(*it);
    v.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    v.expirationTracking = flagIsOneOr(row, "expiration_tracking", false);
    v.qtyAvailable = realOr(row, "qty_available", 0.0);
    v.lastSync = optionalTextOrBoolean(row, "last_sync");
    v.createdAt = optionalDate(row, "created_at");
    v.updatedAt = optionalDate(row, "updated_at");
    v.uomId = optionalWholeNumber(row, "uom_id");
    v.uomPoId = optionalWholeNumber(row, "uom_po_id");
    return v;
}

Json ProductVariant::toMap() const
{
    return Json{
        {"id", optionalWholeNumberJson(id)},
        {"odoo_id", optionalWholeNumberJson(odooId)},
        {"external_id", optionalTextJson(externalId)},
        {"product_tmpl_id", productTmplId},
        {"name", name},
        {"default_code", optionalTextJson(defaultCode)},
        {"barcode", optionalTextJson(barcode)},
        {"list_price", listPrice},
        {"standard_price", standardPrice},
        {"min_sale_price", optionalRealJson(minSalePrice)},
        {"min_qty", minQty},
        {"max_qty", maxQty},
        {"active", flagJson(active)},
        {"image_1920", optionalTextJson(image1920)},
        {"attribute_values", attributeValues ? Json(encodeAttributes(*attributeValues)) : Json(nullptr)},
        {"allow_negative_stock", flagJson(allowNegativeStock)},
        {"expiration_tracking", flagJson(expirationTracking)},
        {"qty_available", qtyAvailable},
        {"last_sync", optionalTextJson(lastSync)},
        {"created_at", optionalLocalDateJson(createdAt)},
        {"updated_at", optionalLocalDateJson(updatedAt)},
        {"uom_id", optionalWholeNumberJson(uomId)},
        {"uom_po_id", optionalWholeNumberJson(uomPoId)},
    };
}

QString ProductVariant::encodeAttributes(const AttributeMap& values)
{
    Json object = Json::object();
    for (const auto& [attribute, value] : values) object[attribute.toStdString()] = value;
    return QString::fromStdString(object.dump());
}

std::optional<ProductVariant::AttributeMap> ProductVariant::decodeAttributes(const Json& stored)
{
    if (!stored.is_string()) return std::nullopt;
    const Json decoded = JsonText::parseOrDiscarded(QString::fromStdString(stored.get<std::string>()));
    if (!decoded.is_object()) return std::nullopt;
    AttributeMap values;
    for (const auto& [attribute, value] : decoded.items()) {
        if (!value.is_string()) return std::nullopt;
        values.emplace_back(QString::fromStdString(attribute), QString::fromStdString(value.get<std::string>()));
    }
    return values;
}

QString ProductVariant::attributeDisplayText() const
{
    if (!attributeValues) return {};
    QStringList shown;
    for (const auto& entry : *attributeValues) shown << entry.second;
    return shown.join(QStringLiteral(", "));
}

std::size_t ProductVariant::hash() const
{
    return std::hash<std::optional<long long>>{}(id) ^ std::hash<std::optional<long long>>{}(odooId) ^
           std::hash<long long>{}(productTmplId) ^ std::hash<QString>{}(name);
}

QString ProductVariant::toString() const
{
    using namespace ProductRecordText;
    QString attributes = QStringLiteral("null");
    if (attributeValues) {
        QStringList members;
        for (const auto& [attribute, value] : *attributeValues) members << attribute + QStringLiteral(": ") + value;
        attributes = QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return QStringLiteral("ProductVariant{id: ") + shown(id) + QStringLiteral(", name: ") + name +
           QStringLiteral(", defaultCode: ") + shown(defaultCode) + QStringLiteral(", attributes: ") + attributes +
           QLatin1Char('}');
}
