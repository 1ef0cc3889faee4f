/*
 * Turns a stored lot row into a StockLot and tells, from a given time, how far off its expiry is;
 * a lot without a date never counts as expired.
 */
#include "core/inventory/stock_lot.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

StockLot StockLot::fromMap(const Json& row)
{
    requireObject(row);
    // Fields read and dropped below are still checked, so a malformed one fails the whole row.
    StockLot lot;
    lot.id = optionalWholeNumber(row, "id");
    (void)requireWholeNumber(row, "product_id");
    (void)optionalWholeNumber(row, "variant_id");
    lot.productName = optionalText(row, "product_name").value_or(QString());
    lot.lotNumber = optionalText(row, "lot_number").value_or(QString());
    lot.expirationDate = optionalDate(row, "expiration_date").value_or(QDateTime());
    lot.quantity = realOr(row, "quantity", 0.0);
    (void)optionalText(row, "notes");
    (void)optionalDate(row, "created_at");
    (void)optionalDate(row, "updated_at");
    return lot;
}

int StockLot::daysUntilExpiration(const QDateTime& now) const
{
    if (!expirationDate.isValid()) return 0;
    constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
    // Integer division truncates toward zero, past dates too.
    return static_cast<int>(now.msecsTo(expirationDate) / kDayMs);
}

// An expiry 12 hours ago gives 0 from daysUntilExpiration but is expired here.
bool StockLot::isExpired(const QDateTime& now) const { return expirationDate.isValid() && expirationDate < now; }
