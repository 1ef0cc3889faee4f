/*
 * Adds up a shift's money in two steps: fromOrders groups the tenders by payment method and sets
 * the opening cash, then withMovements copies that result and fills in the cash movements. The
 * remaining methods derive their figures from these stored sums on each call. Money is created at
 * the scale of the opening cash throughout, so the sums can be added to each other.
 */
#include "core/shifts/session_totals.h"

#include "core/common/json_fields.h"
#include "core/shifts/cash_movement_kind.h"

#include <algorithm>
#include <map>

namespace {

// A field as text, empty when missing.
QString textOf(const Json& map, const char* key) { return JsonText::toText(JsonFields::valueOf(map, key)); }

Money amountOf(const Json& map, MoneyScale scale)
{
    const Json& value = JsonFields::valueOf(map, "amount");
    // A missing or non-numeric amount counts as zero instead of stopping the whole total.
    return value.is_number() ? Money::fromReal(value.get<double>(), scale) : Money::zero(scale);
}

// The four movement sums at zero of the scale.
void zeroMovements(SessionTotals& totals, MoneyScale scale)
{
    totals.cashIn = totals.cashOut = totals.collections = totals.collectionsWithoutCloudOp = Money::zero(scale);
}

}  // namespace

SessionTotals SessionTotals::fromOrders(const QSet<QString>& cashMethodNames, const std::vector<Json>& orders,
                                        double openingCash, MoneyScale scale)
{
    struct Sums {
        Money collected;
        Money refunded;
    };
    // Gives each new method zeros that already carry the requested scale.
    const Sums none{Money::zero(scale), Money::zero(scale)};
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
            const Money amount = amountOf(payment, scale);
            // Skipped before the map is touched, so a method with nothing but zero tenders gets no
            // entry.
            if (amount.isZero()) continue;
            // try_emplace keeps the sums of a method seen before. Tenders of 100 and -30 end as
            // collected 100 and refunded -30, the refund keeping its minus sign.
            Sums& sum = sums.try_emplace(method, none).first->second;
            (amount.units() > 0 ? sum.collected : sum.refunded) += amount;
        }
    }
    SessionTotals totals;
    totals.openingCash = Money::fromReal(openingCash, scale);
    zeroMovements(totals, scale);
    for (const auto& [method, sum] : sums) {
        // Only the lookup is lower-cased: "Cash" and "CASH" stay two entries, and both count as
        // cash when the set holds "cash".
        totals.methods.push_back(
            MethodTotal{method, cashMethodNames.contains(method.toLower()), sum.collected, sum.refunded});
    }
    return totals;
}

SessionTotals SessionTotals::withMovements(const std::vector<Json>& movements) const
{
    const MoneyScale at = scale();
    SessionTotals totals;
    totals.methods = methods;
    totals.openingCash = openingCash;
    // Starting from zero instead of from this object's sums means that applying movements to a
    // result twice does not count them twice.
    zeroMovements(totals, at);
    for (const Json& movement : movements) {
        const Money amount = amountOf(movement, at);
        const QString type = textOf(movement, "type");
        QString kind = textOf(movement, "kind");
        if (JsonFields::isMissing(movement, "kind")) kind = CashMovementKind::derive(type, textOf(movement, "reason"));
        // Tested before the type, so a collection of type "in" does not also land in cashIn, which
        // expectedCash would then add a second time.
        if (kind == QLatin1String(CashMovementKind::collection)) {
            totals.collections += amount;
            // A part of collections, already contained in it, and so not a further term of the
            // expected cash.
            if (JsonFields::isMissing(movement, "client_op_id")) totals.collectionsWithoutCloudOp += amount;
        } else if (type == QLatin1String("in")) {
            totals.cashIn += amount;
        } else {
            totals.cashOut += amount;
        }
    }
    return totals;
}

Money SessionTotals::cashCollected() const
{
    Money sum = Money::zero(scale());
    for (const auto& m : methods) {
        if (m.isCash) sum += m.net();
    }
    return sum;
}

Money SessionTotals::cashRefunds() const
{
    Money sum = Money::zero(scale());
    for (const auto& m : methods) {
        if (m.isCash) sum += m.refunded;
    }
    return sum;
}

Money SessionTotals::netCollected() const
{
    Money sum = Money::zero(scale());
    for (const auto& m : methods) sum += m.net();
    return sum;
}

// Refunds are already inside cashCollected as negative amounts, so cashRefunds must not be
// subtracted again. Opening 100, cash tenders 250 and -30, collections 40, in 20 and out 50 give
// 100 + 220 + 40 + 20 - 50 = 330.
Money SessionTotals::expectedCash() const { return openingCash + cashCollected() + collections + cashIn - cashOut; }
