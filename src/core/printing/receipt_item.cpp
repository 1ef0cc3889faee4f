/*
 * Reads an item map field by field after checking that it is an object; the fallbacks repeat the
 * struct's own defaults, so the two must be changed together.
 */
#include "core/printing/receipt_item.h"

#include "core/common/json_fields.h"

ReceiptItem ReceiptItem::fromMap(const Json& item)
{
    JsonFields::requireObject(item);
    ReceiptItem out;
    out.name = JsonFields::optionalText(item, "name").value_or(QString());
    out.quantity = JsonFields::realOr(item, "quantity", 0);
    out.price = JsonFields::realOr(item, "price", 0);
    out.subtotal = JsonFields::realOr(item, "subtotal", 0);
    out.discount = JsonFields::realOr(item, "discount", 0);
    out.discountType = JsonFields::optionalText(item, "discount_type").value_or(QStringLiteral("percent"));
    return out;
}
