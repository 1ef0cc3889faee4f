#pragma once

#include "core/common/json.h"
#include "core/inventory/adjustment_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One stored stock count (table "stock_adjustment_reports"): its number
// "ADJ/" and five digits or more, when it was processed, its changed lines in
// the order they were counted and the signed sum of their value differences.
// Reports are only ever appended.
struct StockAdjustmentReport {
    std::optional<long long> id;  // none until stored
    QString name;                 // "ADJ/00007"
    QDateTime adjustmentDate;     // local time
    std::vector<AdjustmentLine> lines;
    double totalValueDifference = 0.0;
    std::optional<QString> notes;
    QDateTime createdAt;  // invalid: none yet

    // Strict: id an integer or missing, name a text, adjustment_date an
    // ISO-8601 text, lines a list of line records, total_value_difference a
    // number, notes a text or missing, created_at missing or an ISO-8601
    // text. Throws a FormatError naming the field otherwise.
    static StockAdjustmentReport fromMap(const Json& map);
    // The same checks without reading the lines' elements (lines must still
    // be a list): the report as a list shows it before one is opened. Its
    // lines stay empty.
    static StockAdjustmentReport headerFromMap(const Json& map);
    // Every key; dates as local ISO-8601 text, created_at now when none.
    Json toMap() const;
    StockAdjustmentReport copyWith(std::optional<long long> newId) const;
};
