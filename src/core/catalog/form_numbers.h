#pragma once

#include <QString>
#include <optional>

// How the product forms show numbers in their fields and read them back.
namespace FormNumbers {

// The text as a number (blanks around it allowed, "." as the decimal
// point); none when it is empty, not a number, or not finite.
std::optional<double> parse(const QString& text);
// The same, 0 when the text is not a number.
double parseOrZero(const QString& text);
// The shortest text that reads back as the same number, always with a
// fractional part: 12.0, 0.5, 0.0.
QString text(double value);
// Exactly two decimals: 3.00.
QString twoDecimals(double value);

}  // namespace FormNumbers
