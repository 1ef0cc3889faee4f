#include "core/labels/barcode_label.h"

QString BarcodeLabel::priceText() const
{
    const QString amount = QString::number(price, 'f', 2);
    return currencySymbol.isEmpty() ? amount : currencySymbol + QLatin1Char(' ') + amount;
}
