/*
 * Rounds figures first and then formats them with QString::number, which ignores the locale and so
 * keeps the digits and the point the same in both languages.
 */
#include "core/printing/receipt_numbers.h"

#include "core/common/money.h"

#include <algorithm>
#include <cmath>

QString ReceiptNumbers::amount(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    // A currency's decimals round as every amount does; more (a figure
    // written finer than any currency) to the nearest.
    double rounded = Money::round(value, MoneyScale::of(decimals));
    if (decimals > MoneyScale::kMaxDecimals && std::isfinite(value)) {
        const double scale = std::pow(10.0, decimals);
        // At 6 decimals 1.2345678 becomes 1234568 / 1000000 = 1.234568.
        rounded = std::round(value * scale) / scale;
    }
    // A negative zero compares equal to 0 and is replaced, so no "-0.00" is printed.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

QString ReceiptNumbers::money(const QString& symbol, double value, int decimals)
{
    const QString figure = amount(value, decimals);
    return symbol.isEmpty() ? figure : symbol + QLatin1Char(' ') + figure;
}

QString ReceiptNumbers::oneDecimal(double value) { return QString::number(value, 'f', 1); }

QString ReceiptNumbers::quantity(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // A tiny negative such as -0.0001 is written "-0.000" and trimmed to "-0", so its sign is
    // dropped here.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString ReceiptNumbers::discount(double value, const QString& type)
{
    // Written as a negation so that NaN also gives "-".
    if (!(value > 0)) return QStringLiteral("-");
    if (type != QStringLiteral("percent")) return oneDecimal(value);
    // The upper bound keeps the cast within the range of long long.
    if (value == std::floor(value) && value < 1e15)
        return QString::number(static_cast<long long>(value)) + QLatin1Char('%');
    return oneDecimal(value) + QLatin1Char('%');
}
