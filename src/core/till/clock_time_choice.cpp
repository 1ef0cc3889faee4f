/*
 * Holds the session's count, unit and persons, and derives minutes, price and texts from them on
 * demand. The count is stored as entered, and totalMinutes alone converts it, so price and
 * selection agree on the length.
 */
#include "core/till/clock_time_choice.h"

#include "core/settings/currency_format.h"

void ClockTimeChoice::setDuration(int count)
{
    // An unfit count is ignored and the previous one stays, which keeps the duration at 1 or more.
    if (count >= 1 && count <= kMaxCount) duration_ = count;
}

void ClockTimeChoice::setPersons(int count)
{
    if (count >= 1 && count <= kMaxCount) persons_ = count;
}

std::optional<int> ClockTimeChoice::countOf(const QString& text)
{
    // The conversion reports failure for empty text, fractions such as "2.5" and numbers too large
    // for an int.
    bool whole = false;
    const int count = text.toInt(&whole);
    if (!whole || count < 1 || count > kMaxCount) return std::nullopt;
    return count;
}

// The cap on the count keeps the product within an int: 999999 hours are 59999940 minutes.
int ClockTimeChoice::totalMinutes() const { return unit_ == Unit::minutes ? duration_ : duration_ * 60; }

double ClockTimeChoice::total(double hourlyRate) const
{
    // Dividing as double keeps part hours: 90 minutes at 10.00 for 2 persons is 1.5 × 10.00 × 2 =
    // 30.00.
    return hourlyRate * (static_cast<double>(totalMinutes()) / 60.0) * persons_;
}

QString ClockTimeChoice::money(const QString& currencySymbol, double amount)
{
    return currencySymbol + CurrencyFormat::amountText(amount);
}

QString ClockTimeChoice::rateLine(const QString& currencySymbol, double hourlyRate)
{
    return QStringLiteral("Rate: ") + money(currencySymbol, hourlyRate) + QStringLiteral(" / hour");
}

QString ClockTimeChoice::summary(const QString& currencySymbol, double hourlyRate) const
{
    // Shows the count in the chosen unit, so 120 minutes read "120 min", not "2 h".
    return QString::number(duration_) + QStringLiteral(" ") +
           (unit_ == Unit::minutes ? QStringLiteral("min") : QStringLiteral("h")) + QStringLiteral(" × ") +
           QString::number(persons_) + QStringLiteral(" ") +
           (persons_ == 1 ? QStringLiteral("person") : QStringLiteral("persons")) + QStringLiteral(" × ") +
           money(currencySymbol, hourlyRate) + QStringLiteral("/h");
}
