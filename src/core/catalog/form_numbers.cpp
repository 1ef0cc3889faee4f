/*
 * Converts between the numbers of the forms and their text, independent of the user's locale.
 */
#include "core/catalog/form_numbers.h"

#include <QLocale>
#include <cmath>

namespace FormNumbers {

std::optional<double> parse(const QString& text)
{
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        // Without this option "1,234" would be read as 1234; with it the text is refused.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

double parseOrZero(const QString& text) { return parse(text).value_or(0.0); }

QString text(double value)
{
    // Plain digits between a millionth and 10^21, an exponent outside.
    const double size = std::fabs(value);
    // Zero is named separately because it lies below the lower limit but still has to show as
    // "0.0".
    const bool plain = value == 0.0 || (size >= 1e-6 && size < 1e21);
    QString shown = QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    // Shortest form drops the fraction of whole numbers, so 12 comes out as "12" and becomes
    // "12.0".
    if (plain && !shown.contains(QLatin1Char('.'))) shown += QStringLiteral(".0");
    return shown;
}

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

}  // namespace FormNumbers
