#pragma once

#include <QString>
#include <optional>

// The keys of the till's numpad on the pending input (the digits typed and
// not yet applied, at most one "." and optionally a leading "-"), the
// reading of that input as a number and the numpad's modes and discount
// kinds. The rules of applying the number to a line are CartLineEditor's.
// Plain functions; any thread.
class NumpadInput {
public:
    static constexpr const char* kQty = "qty";
    static constexpr const char* kPrice = "price";
    static constexpr const char* kDiscount = "discount";
    static constexpr const char* kPercent = "percent";
    static constexpr const char* kAmount = "amount";

    // The input after one key: a digit is appended; "." only while there is none.
    static QString pressed(const QString& pending, const QString& key);
    // A leading "-" added or removed; an empty input stays empty.
    static QString toggledSign(const QString& pending);
    // The last character removed.
    static QString withoutLastDigit(const QString& pending);
    // "percent" and "amount" the other way round.
    static QString otherDiscountType(const QString& type);

    // The input read as a decimal number ("12." is 12, "-.5" is -0.5); none
    // when it is not one ("", ".", "-", "-.").
    static std::optional<double> parse(const QString& text);
};
