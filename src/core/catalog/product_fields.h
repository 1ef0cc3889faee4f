/*
 * Copies the columns that templates and variants have in common between a JSON row and a Record
 * with members of the same names. readShared fills them all in one call, while writing is split
 * into three blocks so that a record can put its own keys between them. The shown overloads turn
 * single values into log text and take no part in the reading or writing.
 */
#pragma once

#include "core/common/json.h"
#include "core/common/json_fields.h"

#include <QString>
#include <optional>

// The fields that product templates and variants share, read and written by
// the same rules, in blocks that stand in the same order in both rows.
// Record is ProductTemplate or ProductVariant.
namespace ProductFields {

// Reads four fields that no write block below covers: active, image_1920, uom_id and uom_po_id.
// The record's own writing code has to store those, or they are lost when a row is read and
// written back.
template <typename Record>
void readShared(const Json& row, Record& r)
{
    using namespace JsonFields;
    r.id = optionalWholeNumber(row, "id");
    r.odooId = optionalWholeNumber(row, "odoo_id");
    r.externalId = optionalTextOrBoolean(row, "external_id");
    // The name is a plain text, not an optional one, so an absent name becomes empty and the
    // record cannot tell the two apart.
    r.name = optionalTextOrBoolean(row, "name").value_or(QString());
    r.defaultCode = optionalTextOrBoolean(row, "default_code");
    r.barcode = optionalTextOrBoolean(row, "barcode");
    r.listPrice = realOr(row, "list_price", 0.0);
    r.standardPrice = realOr(row, "standard_price", 0.0);
    r.minSalePrice = optionalReal(row, "min_sale_price");
    r.minQty = realOr(row, "min_qty", 0.0);
    r.maxQty = realOr(row, "max_qty", 0.0);
    // A row without this key counts as active, whereas the two stock flags below count as off when
    // absent.
    r.active = flagIsOneOr(row, "active", true);
    r.image1920 = optionalTextOrBoolean(row, "image_1920");
    r.allowNegativeStock = flagIsOneOr(row, "allow_negative_stock", false);
    r.expirationTracking = flagIsOneOr(row, "expiration_tracking", false);
    r.qtyAvailable = realOr(row, "qty_available", 0.0);
    r.lastSync = optionalTextOrBoolean(row, "last_sync");
    r.createdAt = optionalDate(row, "created_at");
    r.updatedAt = optionalDate(row, "updated_at");
    r.uomId = optionalWholeNumber(row, "uom_id");
    r.uomPoId = optionalWholeNumber(row, "uom_po_id");
}

// id, odoo_id, external_id
template <typename Record>
void writeIdentity(Json& row, const Record& r)
{
    using namespace JsonFields;
    row["id"] = optionalWholeNumberJson(r.id);
    row["odoo_id"] = optionalWholeNumberJson(r.odooId);
    row["external_id"] = optionalTextJson(r.externalId);
}

// name to max_qty
template <typename Record>
void writeNameAndPrices(Json& row, const Record& r)
{
    using namespace JsonFields;
    // Written without an optional wrapper: a row that had no name gets an empty one here, not
    // null.
    row["name"] = r.name;
    row["default_code"] = optionalTextJson(r.defaultCode);
    row["barcode"] = optionalTextJson(r.barcode);
    row["list_price"] = r.listPrice;
    row["standard_price"] = r.standardPrice;
    row["min_sale_price"] = optionalRealJson(r.minSalePrice);
    row["min_qty"] = r.minQty;
    row["max_qty"] = r.maxQty;
}

// allow_negative_stock to updated_at
template <typename Record>
void writeStock(Json& row, const Record& r)
{
    using namespace JsonFields;
    row["allow_negative_stock"] = flagJson(r.allowNegativeStock);
    row["expiration_tracking"] = flagJson(r.expirationTracking);
    row["qty_available"] = r.qtyAvailable;
    row["last_sync"] = optionalTextJson(r.lastSync);
    row["created_at"] = optionalLocalDateJson(r.createdAt);
    row["updated_at"] = optionalLocalDateJson(r.updatedAt);
}

// How the log texts write values: none as "null", reals in their JSON form
// (2.5, 3.0).
inline QString shown(const std::optional<long long>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}
inline QString shown(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }
inline QString shown(double value) { return QString::fromStdString(Json(value).dump()); }

}  // namespace ProductFields
