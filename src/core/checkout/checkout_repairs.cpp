#include "core/checkout/checkout_repairs.h"

#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/data/document_lines.h"
#include "core/data/simple_database_service.h"

void CheckoutRepairs::fixPosOrderLines()
{
    DocumentLines::repairTable(
        store_, "pos_orders",
        [](Json& order, Json& line) {
            const Json& orderId = JsonFields::valueOf(order, "id");
            if (JsonFields::isMissing(line, "order_id") && !orderId.is_null()) {
                line["order_id"] = orderId;
                return true;
            }
            return false;
        },
        QStringLiteral("✅ Fixed POS order lines: Assigned unique IDs"),
        QStringLiteral("Error fixing POS order lines: "));
}
