/*
 * Carries a variant through the edit screen: fieldsOf turns it into field texts, check validates
 * them, changesOf turns them into the keys to write, and save sends those to the store and the
 * vendor rows to the legacy database. changesOf reports no errors, so check has to pass first,
 * with the same withCost flag; otherwise a cost could be written that was not checked.
 */
#include "core/catalog/product_variant_edit.h"

#include "core/catalog/form_numbers.h"
#include "core/catalog/product_sync_service.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/data/database_service.h"

#include <exception>

namespace {

// An empty result means the text passed. A null emptyMessage marks an optional field, whose blank
// text is accepted; "abc" is refused in either case.
QString validNumberError(const QString& text, const char* emptyMessage)
{
    if (text.isEmpty()) return emptyMessage ? QString::fromUtf8(emptyMessage) : QString();
    return FormNumbers::parse(text) ? QString() : QStringLiteral("Please enter a valid number");
}

Json textOrNull(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(text.toStdString()); }

}  // namespace

ProductVariantEdit::Fields ProductVariantEdit::fieldsOf(const ProductVariant& variant)
{
    Fields fields;
    fields.name = variant.name;
    fields.defaultCode = variant.defaultCode.value_or(QString());
    fields.barcode = variant.barcode.value_or(QString());
    fields.listPrice = FormNumbers::text(variant.listPrice);
    fields.standardPrice = FormNumbers::text(variant.standardPrice);
    // A variant without a minimum sale price opens as a blank field, which changesOf turns back
    // into null, so an untouched field does not become 0.
    fields.minSalePrice = variant.minSalePrice ? FormNumbers::text(*variant.minSalePrice) : QString();
    fields.minQty = FormNumbers::text(variant.minQty);
    fields.uomId = variant.uomId;
    fields.uomPoId = variant.uomPoId;
    fields.expirationTracking = variant.expirationTracking;
    return fields;
}

ProductVariantEdit::Errors ProductVariantEdit::check(const Fields& fields, bool withCost)
{
    Errors errors;
    if (fields.name.isEmpty()) errors.name = QStringLiteral("Please enter a variant name");
    errors.minSalePrice = validNumberError(fields.minSalePrice, nullptr);
    errors.listPrice = validNumberError(fields.listPrice, "Please enter a sales price");
    if (withCost) errors.standardPrice = validNumberError(fields.standardPrice, "Please enter a cost price");
    errors.minQty = validNumberError(fields.minQty, nullptr);
    return errors;
}

Json ProductVariantEdit::changesOf(const ProductVariant& variant, const Fields& fields, bool withCost)
{
    // A blank minimum sale price means there is none and becomes null, unlike the other numbers,
    // which go through parseOrZero.
    const std::optional<double> minSale =
        fields.minSalePrice.isEmpty() ? std::nullopt : FormNumbers::parse(fields.minSalePrice);
    // With no unit picked the variant's own is written again: if uomId is none and the variant has
    // 3, the row gets 3. A unit can therefore be changed here but not cleared.
    Json changes{{"name", fields.name.toStdString()},
                 {"default_code", textOrNull(fields.defaultCode)},
                 {"barcode", textOrNull(fields.barcode)},
                 {"list_price", FormNumbers::parseOrZero(fields.listPrice)},
                 {"min_sale_price", JsonFields::optionalRealJson(minSale)},
                 {"min_qty", FormNumbers::parseOrZero(fields.minQty)},
                 {"uom_id", JsonFields::optionalWholeNumberJson(fields.uomId ? fields.uomId : variant.uomId)},
                 {"uom_po_id", JsonFields::optionalWholeNumberJson(fields.uomPoId ? fields.uomPoId : variant.uomPoId)},
                 {"expiration_tracking", JsonFields::flagJson(fields.expirationTracking)}};
    if (withCost) changes["standard_price"] = FormNumbers::parseOrZero(fields.standardPrice);
    return changes;
}

ProductVariantEdit::SaveResult ProductVariantEdit::save(ProductSyncService& products, DatabaseService& legacy,
                                                        const ProductVariant& variant, const Json& changes,
                                                        const std::vector<Json>& vendors)
{
    // Checked before either database is touched. The variant update stays outside the try as well,
    // so when it throws, the vendor rows are left alone.
    if (!variant.id) throw PosError(QStringLiteral("Variant with id null not found"));
    products.updateProductVariant(*variant.id, changes);
    SaveResult result;
    try {
        legacy.replaceProductSupplierInfo(variant.productTmplId, vendors);
    } catch (const std::exception& e) {
        result.vendorError = PosError::messageOf(e);
    }
    return result;
}

QString ProductVariantEdit::storedNumberText(const Json& value)
{
    // Integers are tested first because is_number is true for them too: 12 shows as "12", but 12.0
    // as "12.0". Null or a text shows as "0".
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    if (value.is_number()) return FormNumbers::text(value.get<double>());
    return QStringLiteral("0");
}
