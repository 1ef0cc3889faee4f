#pragma once

#include <QString>

// Joins Arabic letters into their presentation forms (isolated, initial,
// medial, final) and lam followed by an alef into its ligature, for printed
// output whose drawing layer does not shape Arabic itself. Nothing else
// changes and the characters keep their logical order.
class ArabicReshaper {
public:
    ArabicReshaper() = delete;

    static QString convert(const QString& text);

private:
    // True for a letter of the shaping table.
    static bool isArabic(QChar c);
};
