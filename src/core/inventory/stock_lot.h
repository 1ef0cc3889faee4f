#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A lot of a product with its expiry date and quantity, a row of the table
// "stock_lots". The program only reads lots: they arrive with imported
// tables and restored backups.
struct StockLot {
    std::optional<long long> id;
    QString productName;
    QString lotNumber;
    QDateTime expirationDate;  // invalid: none
    double quantity = 0.0;

    // product_id must be an integer; id and variant_id integers or missing;
    // product_name and lot_number texts ("" when missing), notes a text or
    // missing; expiration_date, created_at and updated_at ISO-8601 date-times
    // or missing; quantity a number (0 when missing). Throws FormatError
    // naming the field otherwise.
    static StockLot fromMap(const Json& row);

    // The time from now to the expiry in whole days, truncated toward zero
    // (23 hours give 0, 36 hours 1, a past date 0 or less); 0 without a date.
    int daysUntilExpiration(const QDateTime& now) const;
    // Whether the expiry lies before now; false without a date.
    bool isExpired(const QDateTime& now) const;
};
