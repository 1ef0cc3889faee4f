/*
 * Moves stored purchase order lines from the keys "unit_price" and "subtotal" to "price_unit" and
 * "price_subtotal", filling in missing tax and total, through a per-line callback given to
 * DocumentLines::repairTable.
 */
#include "core/purchasing/purchasing_repairs.h"

#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/document_lines.h"
#include "core/data/simple_database_service.h"

void PurchasingRepairs::fixPurchaseOrderLines()
{
    DocumentLines::repairTable(
        store_, "purchase_orders",
        [](Json& order, Json& line) {
            // Either old key marks a line for repair; a line with neither returns false untouched,
            // even when its tax or total is missing.
            if (!line.contains("unit_price") && !line.contains("subtotal")) return false;
            Log::info(QStringLiteral("Fixing purchase order ") +
                      JsonFields::textOr(order, "name", QStringLiteral("null")) + QStringLiteral(" line fields..."));
            if (line.contains("unit_price")) {
                line["price_unit"] = line["unit_price"];
                line.erase("unit_price");
            }
            if (line.contains("subtotal")) {
                line["price_subtotal"] = line["subtotal"];
                line.erase("subtotal");
            }
            if (!line.contains("price_tax")) line["price_tax"] = 0.0;
            if (!line.contains("price_total")) {
                // Runs after the renaming, so an old subtotal is already found under its new key:
                // a subtotal of 20 without tax or total gives tax 0 and total 20.
                const Json& sub = JsonFields::valueOf(line, "price_subtotal");
                line["price_total"] = sub.is_null() ? Json(0.0) : sub;
            }
            return true;
        },
        QStringLiteral("✅ Fixed purchase order lines: IDs assigned and fields updated"),
        QStringLiteral("Error fixing purchase order lines: "));
}
