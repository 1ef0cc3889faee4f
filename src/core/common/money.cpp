/*
 * Turns real numbers into whole counts of a currency's smallest unit and calculates on those
 * counts. Reals enter through one nudged rounding and a range check, and the results of adding,
 * subtracting and multiplying pass that check again, so a count stays within ±2^53. Operations on
 * two amounts compare their scales first. The shared mutable state is one atomic pointer to the
 * function that supplies the branch's scale.
 */
#include "core/common/money.h"

#include "core/common/pos_error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr qint64 kUnitsPerWhole[] = {1, 10, 100, 1000};
constexpr double kUnitsPerWholeReal[] = {1.0, 10.0, 100.0, 1000.0};

std::atomic<MoneyScale::Source> branchSource{nullptr};

// The real scaled to units and rounded to a whole number of them, halves away
// from zero after the nudge.
double roundedUnits(double value, int decimals)
{
    // At two decimals 1.005 becomes about 100.49999999999999; the nudge of roughly 2.2e-14 lifts
    // it to at least 100.5, and round gives 101. The nudge takes the sign of y, so -1.005 gives
    // -101.
    const double y = value * kUnitsPerWholeReal[decimals];
    double e = std::fabs(y) * std::ldexp(1.0, -52);
    if (y < 0) e = -e;
    return std::round(y + e);
}

qint64 checkedUnits(double units)
{
    // Negated so that not-a-number, for which the comparison is false, is refused too. The check
    // must come before the cast, which is undefined for a value outside qint64.
    if (!(std::fabs(units) <= double(Money::kMaxUnits)))
        throw PosError(QStringLiteral("Amount out of range: %1").arg(units, 0, 'g', 17));
    return static_cast<qint64>(units);
}

qint64 checkedUnits(qint64 units)
{
    // Two counts within ±2^53 add or subtract far inside 64 bits, so checking after the arithmetic
    // is enough.
    if (units > Money::kMaxUnits || units < -Money::kMaxUnits)
        throw PosError(QStringLiteral("Amount out of range: %1 units").arg(units));
    return units;
}

}  // namespace

MoneyScale MoneyScale::of(qint64 decimals) { return MoneyScale{int(std::clamp<qint64>(decimals, 0, kMaxDecimals))}; }

MoneyScale MoneyScale::branch()
{
    // One load serves both the test and the call, so a source replaced by another thread in
    // between cannot turn the tested pointer into null.
    const Source source = branchSource.load(std::memory_order_acquire);
    return source ? source() : two();
}

MoneyScale::Source MoneyScale::setBranchSource(Source source)
{
    return branchSource.exchange(source, std::memory_order_acq_rel);
}

qint64 MoneyScale::unitsPerWhole() const { return kUnitsPerWhole[decimals]; }

double MoneyScale::unit() const { return 1.0 / kUnitsPerWholeReal[decimals]; }

double MoneyScale::halfUnit() const { return 0.5 / kUnitsPerWholeReal[decimals]; }

double MoneyScale::unitsIn(double amount) const
{
    constexpr double kMillionths = 1e6;
    return std::round(amount * kUnitsPerWholeReal[decimals] * kMillionths) / kMillionths;
}

Money Money::ofUnits(qint64 units, MoneyScale scale) { return Money(checkedUnits(units), scale); }

Money Money::fromReal(double value, MoneyScale scale)
{
    if (!std::isfinite(value)) throw PosError(QStringLiteral("Not an amount: %1").arg(value));
    if (value == 0) return zero(scale);
    return Money(checkedUnits(roundedUnits(value, scale.decimals)), scale);
}

double Money::round(double value, MoneyScale scale)
{
    if (value == 0 || !std::isfinite(value)) return value;
    return roundedUnits(value, scale.decimals) / kUnitsPerWholeReal[scale.decimals];
}

double Money::toReal() const { return double(units_) / kUnitsPerWholeReal[decimals_]; }

QString Money::toText() const
{
    // The sign is set aside because integer division loses it: -25 / 100 is 0, yet the text must
    // be -0.25. The remainder is padded to the scale's width, so 5 units read 0.05.
    const qint64 magnitude = units_ < 0 ? -units_ : units_;
    const qint64 per = kUnitsPerWhole[decimals_];
    QString text = QString::number(magnitude / per);
    if (decimals_ > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % per, decimals_, 10, QLatin1Char('0'));
    return units_ < 0 ? QLatin1Char('-') + text : text;
}

Money Money::abs() const { return Money(units_ < 0 ? -units_ : units_, scale()); }

void Money::checkSameScale(const Money& other) const
{
    if (other.decimals_ != decimals_)
        throw PosError(QStringLiteral("Amounts of %1 and %2 decimals do not mix").arg(decimals_).arg(other.decimals_));
}

Money Money::operator+(Money other) const
{
    checkSameScale(other);
    return Money(checkedUnits(units_ + other.units_), scale());
}

Money Money::operator-(Money other) const
{
    checkSameScale(other);
    return Money(checkedUnits(units_ - other.units_), scale());
}

// The allowed range is symmetric, so changing the sign needs no new check.
Money Money::operator-() const { return Money(-units_, scale()); }

Money& Money::operator+=(Money other) { return *this = *this + other; }

Money& Money::operator-=(Money other) { return *this = *this - other; }

Money Money::times(double factor) const
{
    const double y = double(units_) * factor;
    if (!std::isfinite(y)) throw PosError(QStringLiteral("Not an amount: %1 times %2").arg(toText()).arg(factor));
    // The same nudge as in roundedUnits, without scaling, since y is already in units: 5 units
    // times 0.5 is 2.5 and becomes 3.
    double e = std::fabs(y) * std::ldexp(1.0, -52);
    if (y < 0) e = -e;
    return Money(checkedUnits(std::round(y + e)), scale());
}

std::vector<Money> Money::allocate(const std::vector<double>& weights) const
{
    std::vector<Money> shares;
    if (weights.empty()) return shares;
    std::vector<long double> w;
    w.reserve(weights.size());
    // Infinite and not-a-number weights count as 0 as well; either would spoil the sum and with it
    // the shares.
    for (const double weight : weights) w.push_back(std::isfinite(weight) && weight > 0 ? weight : 0.0L);
    long double sum = std::accumulate(w.begin(), w.end(), 0.0L);
    if (sum == 0) {
        std::fill(w.begin(), w.end(), 1.0L);
        sum = static_cast<long double>(w.size());
    }
    // The magnitude is shared and the sign put back at the end, so that floor rounds toward zero
    // for negative amounts too.
    const qint64 magnitude = units_ < 0 ? -units_ : units_;
    const qint64 sign = units_ < 0 ? -1 : 1;
    std::vector<qint64> floors(w.size());
    std::vector<long double> dropped(w.size());
    qint64 given = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const long double exact = static_cast<long double>(magnitude) * w[i] / sum;
        floors[i] = std::min<qint64>(magnitude, static_cast<qint64>(std::floor(exact)));
        dropped[i] = exact - static_cast<long double>(floors[i]);
        given += floors[i];
    }
    std::vector<std::size_t> order(w.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // 100 units over weights 1, 1, 1 give floors of 33 and one unit left; the dropped parts are
    // equal, the stable sort keeps the earlier share first, and the result is 34, 33, 33.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dropped[a] > dropped[b]; });
    for (std::size_t k = 0; given < magnitude; k = (k + 1) % order.size()) {
        ++floors[order[k]];
        ++given;
    }
    shares.reserve(w.size());
    for (const qint64 units : floors) shares.push_back(Money(sign * units, scale()));
    return shares;
}

bool Money::operator==(const Money& other) const
{
    checkSameScale(other);
    return units_ == other.units_;
}

std::strong_ordering Money::operator<=>(const Money& other) const
{
    checkSameScale(other);
    return units_ <=> other.units_;
}

TaxedAmounts TaxedAmounts::zero(MoneyScale scale)
{
    return TaxedAmounts{Money::zero(scale), Money::zero(scale), Money::zero(scale)};
}

TaxedAmounts TaxedAmounts::ofLine(double quantity, double unitPrice, double ratePercent, MoneyScale scale)
{
    return ofBase(quantity * unitPrice, ratePercent, scale);
}

TaxedAmounts TaxedAmounts::ofBase(double base, double ratePercent, MoneyScale scale)
{
    const Money subtotal = Money::fromReal(base, scale);
    // The tax comes from the unrounded base: 1.046 at 10 percent and two decimals gives 1.05 and
    // 0.10, total 1.15, whereas taxing the rounded 1.05 would give 0.11.
    const Money tax = ratePercent == 0 ? Money::zero(scale) : Money::fromReal(base * ratePercent / 100, scale);
    return TaxedAmounts{subtotal, tax, subtotal + tax};
}

TaxedAmounts TaxedAmounts::stored(double subtotal, double tax, double total, MoneyScale scale)
{
    // The total is taken as given, not recomputed, so it may differ from subtotal plus tax.
    return TaxedAmounts{Money::fromReal(subtotal, scale), Money::fromReal(tax, scale), Money::fromReal(total, scale)};
}

TaxedAmounts& TaxedAmounts::operator+=(const TaxedAmounts& other)
{
    subtotal += other.subtotal;
    tax += other.tax;
    total += other.total;
    return *this;
}
