#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <vector>

// How many decimals an amount of the branch's currency has: 0 (yen-like
// currencies), 2 (most) or 3 (the dinars of Kuwait, Bahrain, Jordan, Iraq,
// Libya and Tunisia, the Omani rial). The smallest unit is 10^-decimals.
struct MoneyScale {
    static constexpr int kMaxDecimals = 3;

    int decimals = 2;

    // The scale of a currency's decimals as the settings hold them; values
    // outside 0..3 count as the nearer bound.
    static MoneyScale of(qint64 decimals);
    static constexpr MoneyScale two() { return MoneyScale{2}; }
    // Three decimals: an amount of any currency is a whole number of its
    // units, so sums of stored amounts at it are exact whatever the branch's
    // scale.
    static constexpr MoneyScale finest() { return MoneyScale{kMaxDecimals}; }

    // The scale of the branch's currency: the one the installed currency
    // format holds (the server's decimals, else 2); two decimals while no
    // format gives one (a program or test without settings).
    static MoneyScale branch();
    // Where branch() reads the scale; the currency format sets it. Gives the
    // source it replaces.
    using Source = MoneyScale (*)();
    static Source setBranchSource(Source source);

    // 10^decimals: the units of one whole.
    qint64 unitsPerWhole() const;
    // The smallest unit and half of it, as reals: 0.01 and 0.005 at two decimals.
    double unit() const;
    double halfUnit() const;
    // A real amount as a count of the scale's units, read to a millionth of
    // a unit, so that the remainders of adding and taking away reals
    // (0.29 - 0.28 = 0.0099999999999999534) count as the whole units they
    // stand for: 1 here, 0.5 for 0.005 at two decimals.
    double unitsIn(double amount) const;

    friend constexpr bool operator==(MoneyScale, MoneyScale) = default;
};

// An amount of money as a whole number of the currency's smallest units: exact
// addition, subtraction and comparison, and one rounding wherever a real
// number (a stored amount, a product with a quantity or a rate) becomes an
// amount: to the nearest unit, halves away from zero, after a nudge away from
// zero of 2^-52 of the value's own size, so that 1.005 and 2.675 (stored a
// hair below the half) round up as they are written.
//
// Amounts are stored and sent as real numbers with the currency's decimals:
// fromReal() and toReal() are the edges. Two amounts of different scales do
// not mix; an amount beyond ±2^53 units (about 9×10^13 at two decimals), where
// a real no longer holds every unit, is refused with a PosError, as is one that
// is not a number.
//
// A value type; any thread.
class Money {
public:
    // The largest number of units an amount may hold: 2^53.
    static constexpr qint64 kMaxUnits = qint64(1) << 53;

    // Zero at two decimals.
    Money() = default;
    static Money zero(MoneyScale scale) { return Money(0, scale); }
    // Throws PosError beyond kMaxUnits.
    static Money ofUnits(qint64 units, MoneyScale scale);
    // The real rounded to the scale (see above). Throws PosError for a value
    // that is not a finite number or that lies beyond kMaxUnits.
    static Money fromReal(double value, MoneyScale scale);

    // The one rounding, from real to real: the value rounded to the scale's
    // decimals, as fromReal() rounds it. Zero, not-a-number and infinities
    // come back unchanged; values too large to have decimals come back as
    // they are.
    static double round(double value, MoneyScale scale);

    qint64 units() const { return units_; }
    MoneyScale scale() const { return MoneyScale{decimals_}; }
    // The amount as the real number that is stored and sent: units / 10^decimals.
    double toReal() const;
    // The amount with exactly the scale's decimals, a minus sign on a
    // negative one, no grouping: 1234.500, -0.25, 7.
    QString toText() const;

    bool isZero() const { return units_ == 0; }
    Money abs() const;

    // Exact; throws PosError when the scales differ or the result lies
    // beyond kMaxUnits.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);

    // The amount times a quantity or a rate (2.5 pieces, 0.15 for 15 percent),
    // rounded once (see above).
    Money times(double factor) const;

    // The amount shared out in proportion to the weights, each share rounded
    // down to a unit and the units left over given, one each, to the shares
    // whose rounding dropped the most (the earlier share first among equals),
    // so that the shares add up to the amount exactly. Weights below 0 count as
    // 0; when they add up to 0 the amount is shared equally. A negative amount
    // gives negative shares. No weights: no shares.
    std::vector<Money> allocate(const std::vector<double>& weights) const;

    // The sum of the items' amounts (amountOf(item), a real as stored or
    // typed), each read once at the scale and added exactly.
    template <typename Items, typename AmountOf>
    static Money sumOf(const Items& items, AmountOf amountOf, MoneyScale scale)
    {
        Money sum = zero(scale);
        for (const auto& item : items) sum += fromReal(amountOf(item), scale);
        return sum;
    }

    // Comparisons of amounts of one scale; throws PosError when the scales differ.
    bool operator==(const Money& other) const;
    std::strong_ordering operator<=>(const Money& other) const;

private:
    Money(qint64 units, MoneyScale scale) : units_(units), decimals_(scale.decimals) {}
    void checkSameScale(const Money& other) const;

    qint64 units_ = 0;
    int decimals_ = 2;
};

// The amounts of a document line whose tax comes on top of its price (a bill,
// a quotation, an invoice): the subtotal, quantity × unit price, and the tax,
// the rate's percentage of that product, each rounded once to the scale from
// the unrounded product, and the total their exact sum; the till's rule for a
// line with tax on top. Sums of lines add each amount exactly.
//
// A value type; any thread.
struct TaxedAmounts {
    Money subtotal;
    Money tax;
    Money total;

    // Zero at the scale.
    static TaxedAmounts zero(MoneyScale scale);
    // A line of that quantity, unit price and tax rate (percent).
    static TaxedAmounts ofLine(double quantity, double unitPrice, double ratePercent, MoneyScale scale);
    // A line whose amount before tax, not rounded, is base: the subtotal is
    // base rounded once, the tax the rate's percentage of base rounded once.
    static TaxedAmounts ofBase(double base, double ratePercent, MoneyScale scale);
    // Amounts as stored, each read once at the scale.
    static TaxedAmounts stored(double subtotal, double tax, double total, MoneyScale scale);
    // The sum of the lines' stored price_subtotal, price_tax and price_total.
    template <typename Lines>
    static TaxedAmounts sumOf(const Lines& lines, MoneyScale scale)
    {
        TaxedAmounts sum = zero(scale);
        for (const auto& l : lines) sum += stored(l.priceSubtotal, l.priceTax, l.priceTotal, scale);
        return sum;
    }

    TaxedAmounts& operator+=(const TaxedAmounts& other);
};
