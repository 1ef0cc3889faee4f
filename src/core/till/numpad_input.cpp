/*
 * Edits the numpad's pending text key by key and reads it as a number only on request, so
 * unfinished input such as "-." may stand while typing.
 */
#include "core/till/numpad_input.h"

#include <QRegularExpression>

QString NumpadInput::pressed(const QString& pending, const QString& key)
{
    if (key == QLatin1String(".")) return pending.contains(QLatin1Char('.')) ? pending : pending + key;
    // Keys other than a single digit 0 to 9 leave the input unchanged.
    if (key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9')) return pending + key;
    return pending;
}

QString NumpadInput::toggledSign(const QString& pending)
{
    if (pending.isEmpty()) return pending;
    return pending.startsWith(QLatin1Char('-')) ? pending.mid(1) : QStringLiteral("-") + pending;
}

QString NumpadInput::withoutLastDigit(const QString& pending) { return pending.left(pending.size() - 1); }

QString NumpadInput::otherDiscountType(const QString& type)
{
    // Any type other than "percent" switches to "percent".
    return type == QLatin1String(kPercent) ? QString::fromLatin1(kAmount) : QString::fromLatin1(kPercent);
}

std::optional<double> NumpadInput::parse(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}
