#include "core/shifts/session_totals.h"

#include "core/common/json_fields.h"
#include "core/shifts/cash_movement_kind.h"

#include <algorithm>
#include <map>

namespace {

// A field as text, empty when missing.
QString textOf(const Json& map, const char* key) { return JsonText::toText(JsonFields::valueOf(map, key)); }

double amountOf(const Json& map)
{
    const Json& value = JsonFields::valueOf(map, "amount");
    return value.is_number() ? value.get<double>() : 0;
}

}  // namespace

SessionTotals SessionTotals::fromOrders(const QSet<QString>& cashMethodNames, const std::vector<Json>& orders,
                                        double openingCash)
{
    struct Sums {
        double collected = 0;
        double refunded = 0;
    };
    // Keyed by name: QString's ordering is by UTF-16 code units.
    std::map<QString, Sums> sums;
    for (const Json& order : orders) {
        const QString state = textOf(order, "state");
        if (state != QLatin1String("paid") && state != QLatin1String("done")) continue;
        const Json& payments = JsonFields::valueOf(order, "payments");
        if (!payments.is_array()) continue;
        for (const Json& payment : payments) {
            if (!payment.is_object()) continue;
            const QString method = textOf(payment, "payment_method");
            if (method.isEmpty()) continue;
            const double amount = amountOf(payment);
            if (amount > 0) {
                sums[method].collected += amount;
            } else if (amount < 0) {
                sums[method].refunded += amount;
            }
        }
    }
    SessionTotals totals;
    totals.openingCash = openingCash;
    for (const auto& [method, sum] : sums) {
        totals.methods.push_back(
            MethodTotal{method, cashMethodNames.contains(method.toLower()), sum.collected, sum.refunded});
    }
    return totals;
}

SessionTotals SessionTotals::withMovements(const std::vector<Json>& movements) const
{
    SessionTotals totals;
    totals.methods = methods;
    totals.openingCash = openingCash;
    for (const Json& movement : movements) {
        const double amount = amountOf(movement);
        const QString type = textOf(movement, "type");
        QString kind = textOf(movement, "kind");
        if (JsonFields::isMissing(movement, "kind")) kind = CashMovementKind::derive(type, textOf(movement, "reason"));
        if (kind == QLatin1String(CashMovementKind::collection)) {
            totals.collections += amount;
            if (JsonFields::isMissing(movement, "client_op_id")) totals.collectionsWithoutCloudOp += amount;
        } else if (type == QLatin1String("in")) {
            totals.cashIn += amount;
        } else {
            totals.cashOut += amount;
        }
    }
    return totals;
}

double SessionTotals::cashCollected() const
{
    double sum = 0;
    for (const auto& m : methods) {
        if (m.isCash) sum += m.collected + m.refunded;
    }
    return sum;
}

double SessionTotals::cashRefunds() const
{
    double sum = 0;
    for (const auto& m : methods) {
        if (m.isCash) sum += m.refunded;
    }
    return sum;
}

double SessionTotals::netCollected() const
{
    double sum = 0;
    for (const auto& m : methods) sum += m.collected + m.refunded;
    return sum;
}

double SessionTotals::expectedCash() const { return openingCash + cashCollected() + collections + cashIn - cashOut; }
