#include "core/checkout/checkout_repairs.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/data/document_lines.h"
#include "core/data/simple_database_service.h"

void CheckoutRepairs::fixPosOrderLines()
{
    const bool wrote = DocumentLines::repairTable(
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
    // The line ids it handed out are above the order store's mark only by the
    // stored lines: the order store looks at every stored line again.
    if (wrote) store_.setMigrationState(QString::fromLatin1(PosOrderService::kLinesCheckedKey), QStringLiteral("0"));
}
