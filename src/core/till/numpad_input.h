#pragma once

#include <QString>
#include <optional>

// The numpad of the till: the digits typed and not yet applied, what they
// will change (the mode) and the kind of discount they write. The rules of
// applying them to a line are CartLineEditor's.
//
// UI thread (it is screen state).
class NumpadInput {
public:
    static constexpr const char* kQty = "qty";
    static constexpr const char* kPrice = "price";
    static constexpr const char* kDiscount = "discount";
    static constexpr const char* kPercent = "percent";
    static constexpr const char* kAmount = "amount";

    const QString& pending() const { return pending_; }
    const QString& mode() const { return mode_; }
    const QString& discountType() const { return discountType_; }
    bool isEmpty() const { return pending_.isEmpty(); }

    // Appends one key's text: a digit always, "." only while there is none.
    void numberPressed(const QString& key);
    // Adds or removes a leading "-" of a non-empty input.
    void toggleSign();
    // Removes the last character of a non-empty input.
    void deleteLastDigit();
    void clear() { pending_.clear(); }

    void setMode(const QString& mode) { mode_ = mode; }
    void setDiscountType(const QString& type) { discountType_ = type; }
    // Between "percent" and "amount".
    void switchDiscountType();
    // The discount key (F7): in discount mode it switches the discount type,
    // in any other mode it makes the mode "discount". The input stays.
    void discountKey();

    // The input read as a decimal number ("12." is 12, "-.5" is -0.5); none
    // when it is not one ("", ".", "-", "-.").
    static std::optional<double> parse(const QString& text);

private:
    QString pending_;
    QString mode_ = QString::fromLatin1(kQty);
    QString discountType_ = QString::fromLatin1(kPercent);
};
