#pragma once

#include <QString>

// How printed documents write their numbers: a point as the decimal
// separator, no grouping, ASCII digits in both languages.
namespace ReceiptNumbers {

// Rounded to the currency's decimals (the cent as the till rounds amounts
// for 2; 0 to 6) and written with exactly that many; a minus sign when
// negative (none for an amount that rounds to zero).
QString amount(double value, int decimals = 2);
// The symbol, one blank and the amount; the amount alone without a symbol.
QString money(const QString& symbol, double value, int decimals = 2);
// Exactly one decimal.
QString oneDecimal(double value);
// Three decimals, then trailing zeros and a trailing point dropped: 2, 1.5,
// 0.125.
QString quantity(double value);
// "-" for none (0 or less); a percentage as a whole number with "%" or with
// one decimal and "%" (10%, 12.5%); a fixed amount with one decimal (5.0).
// Any type other than "percent" is a fixed amount.
QString discount(double value, const QString& type);

}  // namespace ReceiptNumbers
