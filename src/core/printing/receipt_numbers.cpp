#include "core/printing/receipt_numbers.h"

#include "core/checkout/line_tax.h"

#include <cmath>

QString ReceiptNumbers::amount(double value)
{
    const double cents = LineTax::round2(value);
    return QString::number(cents == 0 ? 0.0 : cents, 'f', 2);
}

QString ReceiptNumbers::money(const QString& symbol, double value)
{
    return symbol.isEmpty() ? amount(value) : symbol + QLatin1Char(' ') + amount(value);
}

QString ReceiptNumbers::oneDecimal(double value) { return QString::number(value, 'f', 1); }

QString ReceiptNumbers::quantity(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString ReceiptNumbers::discount(double value, const QString& type)
{
    if (!(value > 0)) return QStringLiteral("-");
    if (type != QStringLiteral("percent")) return oneDecimal(value);
    if (value == std::floor(value) && value < 1e15)
        return QString::number(static_cast<long long>(value)) + QLatin1Char('%');
    return oneDecimal(value) + QLatin1Char('%');
}
