#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A manager's consent to sell a product that branch stock marked as sold
// out: who gave it (the e-mail the override prompt returned), the branch
// quantity the prompt showed, and when (UTC). Kept on the order line it
// allowed, under the keys "stock_override_by", "stock_override_qty" and
// "stock_override_at"; the same keys mark a till product entry that is being
// added under an override.
struct StockOverride {
    QString approver;
    double quantity = 0;
    QDateTime at;

    // The override a line or entry carries: none unless "stock_override_by"
    // holds text. A missing or unreadable quantity reads as 0, a missing or
    // unreadable time as invalid.
    static std::optional<StockOverride> fromLineJson(const Json& json);
    // Writes the three keys into an object (the time as UTC ISO-8601 text).
    void writeInto(Json& json) const;
};
