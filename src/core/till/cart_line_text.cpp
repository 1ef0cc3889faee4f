/*
 * Turns a cart line's stored values into display text: quantities and percentages share one
 * rounding rule, money goes through CurrencyFormat::amountText, and no amount is calculated again.
 */
#include "core/till/cart_line_text.h"

#include "core/settings/currency_format.h"

#include <QRegularExpression>
#include <cmath>

namespace {

QString wholeOrTwo(double value)
{
    // Only an exactly whole value drops its decimals: 3 reads "3", while 2.999 rounds to "3.00".
    if (std::floor(value) == value) return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

}  // namespace

QString CartLineText::quantity(double qty) { return wholeOrTwo(qty); }

QString CartLineText::stepper(double qty)
{
    // The lookahead takes zeros only when no digit follows them: "10.000" loses ".000" but keeps
    // the 0 of 10, and "0.050" becomes "0.05".
    static const QRegularExpression trailing(QStringLiteral("([.]*0+)(?!.*\\d)"));
    return QString::number(qty, 'f', 3).replace(trailing, QString());
}

QString CartLineText::priceRow(const PosOrderLine& line, const QString& currency)
{
    return quantity(line.qty) + QStringLiteral(" x ") + CurrencyFormat::amountText(line.priceUnit) + QLatin1Char(' ') +
           currency;
}

QString CartLineText::discountBadge(const PosOrderLine& line, const QString& currency)
{
    // A negative discount gives no badge either.
    if (!(line.discount > 0)) return {};
    if (line.discountType == QLatin1String("percent")) return wholeOrTwo(line.discount) + QStringLiteral("% OFF");
    return QStringLiteral("-") + currency + CurrencyFormat::amountText(line.discount);
}

QString CartLineText::total(const PosOrderLine& line, const QString& currency)
{
    return CurrencyFormat::amountText(line.priceSubtotalIncl) + QLatin1Char(' ') + currency;
}
