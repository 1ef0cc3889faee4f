/*
 * Joins currency symbol and formatted price; without a symbol the blank is dropped too.
 */
#include "core/labels/barcode_label.h"

#include "core/settings/currency_format.h"

QString BarcodeLabel::priceText() const
{
    const QString amount = CurrencyFormat::amountText(price);
    return currencySymbol.isEmpty() ? amount : currencySymbol + QLatin1Char(' ') + amount;
}
