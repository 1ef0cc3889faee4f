/*
 * Converts a product variant between its struct and its stored row, and gives its texts for
 * display and logs. Fields shared with other catalogue types go through ProductFields; the
 * attribute values are handled here, as a JSON object packed into one text column, so fromMap and
 * toMap rely on decodeAttributes and encodeAttributes staying each other's inverse.
 */
#include "core/catalog/product_variant.h"

#include "core/catalog/product_fields.h"
#include "core/common/json_fields.h"

#include <QStringList>

using namespace JsonFields;

ProductVariant ProductVariant::fromMap(const Json& row)
{
    requireObject(row);
    ProductVariant v;
    ProductFields::readShared(row, v);
    // A row without a template id reads as 0 instead of failing.
    v.productTmplId = optionalWholeNumber(row, "product_tmpl_id").value_or(0);
    if (const auto it = row.find("attribute_values"); it != row.end()) v.attributeValues = decodeAttributes(*it);
    return v;
}

Json ProductVariant::toMap() const
{
    Json row = Json::object();
    ProductFields::writeIdentity(row, *this);
    row["product_tmpl_id"] = productTmplId;
    ProductFields::writeNameAndPrices(row, *this);
    row["active"] = flagJson(active);
    row["image_1920"] = optionalTextJson(image1920);
    // No attributes and an empty map stay distinct: the first is stored as null, the second as the
    // text "{}".
    row["attribute_values"] = attributeValues ? Json(encodeAttributes(*attributeValues)) : Json(nullptr);
    ProductFields::writeStock(row, *this);
    row["uom_id"] = optionalWholeNumberJson(uomId);
    row["uom_po_id"] = optionalWholeNumberJson(uomPoId);
    return row;
}

QString ProductVariant::encodeAttributes(const AttributeMap& values)
{
    Json object = Json::object();
    // A repeated attribute name keeps its last value: Size L followed by Size M is stored as
    // {"Size":"M"}.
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
        // One value that is not text discards the whole map, not just that entry:
        // {"Size":"L","Pack":6} reads as none.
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
    // Built from the same four fields as operator==. Change both together, or equal variants could
    // get different hashes and be missed in hashed containers.
    return std::hash<std::optional<long long>>{}(id) ^ std::hash<std::optional<long long>>{}(odooId) ^
           std::hash<long long>{}(productTmplId) ^ std::hash<QString>{}(name);
}

QString ProductVariant::toString() const
{
    using namespace ProductFields;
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
