#pragma once

#include <QSet>
#include <QString>
#include <functional>

// Hands out EAN-13 barcodes for products and variants that were given none:
// twelve digits made of the last ten digits of a time in milliseconds and a
// two-digit sequence, then the EAN-13 check digit. No two barcodes of one
// generator are equal, and a barcode the caller reports as taken (stored on
// another product or variant) is passed over.
//
// Threads: one generator belongs to one thread.
class BarcodeGenerator {
public:
    // Answers whether a barcode is stored already.
    using Taken = std::function<bool(const QString& barcode)>;

    // How many candidates next() tries before it gives up.
    static constexpr int kMaxAttempts = 100000;

    // Numbers from this time in milliseconds since the epoch (Clock::nowMs()
    // when none is given).
    explicit BarcodeGenerator(qint64 epochMs);
    BarcodeGenerator();

    // The next barcode that is neither handed out by this generator nor
    // taken. Throws PosError when no free barcode is found.
    QString next(const Taken& taken = {});
    // Keeps a barcode that came from elsewhere from being handed out; false
    // when this generator has handed it out or been given it already.
    bool claim(const QString& barcode);

    // The check digit (0-9) of twelve digits; -1 when the text is not twelve digits.
    static int checkDigit(const QString& twelveDigits);
    // Whether the text is thirteen digits whose last is the check digit of the others.
    static bool isValidEan13(const QString& barcode);

private:
    QString candidate() const;

    qint64 stem_;       // the ten digits from the time
    int sequence_ = 0;  // 0..99
    QSet<QString> handedOut_;
};
