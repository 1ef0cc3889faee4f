#pragma once

#include "core/cloud_seams/stock_availability.h"
#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// How one branch stock figure (a "product_stock" record) judges its product.
// Only a stock-tracked good (type "consu", storable) is judged by its
// quantity, and only while the figure is fresh: at most 24 hours old (a time
// in the future counts as fresh). A quantity above 0 is in stock; 0, below 0
// or not a number is blocked. No figure, no quantity or no valid time is
// unknown, which never stops a sale.
class StockRules {
public:
    static constexpr qint64 kFreshSeconds = 24 * 60 * 60;

    // The record's availability now (Clock); a null or missing record is unknown.
    static StockAvailability fromRow(const std::optional<Json>& record);
    // The rule itself. qty: none when the figure has none (NaN: not a number).
    static StockAvailability evaluate(bool isStorable, const QDateTime& now, const QString& productType,
                                      std::optional<double> qty, const QDateTime& syncedAt);
    // The stored storable flag: true or 1.
    static bool storableOf(const Json& value);
    // The stored quantity: none when missing, NaN when not a number.
    static std::optional<double> quantityOf(const Json& value);
    // The stored time; a text without a zone is UTC. Invalid when none.
    static QDateTime syncedAtOf(const Json& value);
};
