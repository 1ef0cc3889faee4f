/*
 * Builds thirteen-digit barcodes from a ten-digit stem, a two-digit sequence and a check digit.
 * next() walks through these candidates, and shares with claim() the set of barcodes it must not
 * give out.
 */
#include "core/catalog/barcode_generator.h"

#include "core/common/pos_error.h"
#include "core/common/time.h"

namespace {

constexpr qint64 kStemModulus = 10000000000LL;  // ten digits

}  // namespace

// The second modulus lifts a negative remainder into range: a time of -1 gives 9999999999.
BarcodeGenerator::BarcodeGenerator(qint64 epochMs) : stem_(((epochMs % kStemModulus) + kStemModulus) % kStemModulus) {}

BarcodeGenerator::BarcodeGenerator() : BarcodeGenerator(Clock::nowMs()) {}

int BarcodeGenerator::checkDigit(const QString& twelveDigits)
{
    if (twelveDigits.size() != 12) return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelveDigits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        // Counted from the left, digits at odd places weigh 1, at even places 3.
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // For 123456789012 the sum is 26 + 3 × 22 = 92, so the digit is 8. The outer modulus turns a
    // 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

bool BarcodeGenerator::isValidEan13(const QString& barcode)
{
    if (barcode.size() != 13) return false;
    const int check = checkDigit(barcode.left(12));
    return check >= 0 && barcode[12] == QLatin1Char(static_cast<char>('0' + check));
}

QString BarcodeGenerator::candidate() const
{
    // Zero padding keeps the body at twelve digits: stem 42 and sequence 7 give "000000004207".
    const QString body =
        QStringLiteral("%1%2").arg(stem_, 10, 10, QLatin1Char('0')).arg(sequence_, 2, 10, QLatin1Char('0'));
    return body + QString::number(checkDigit(body));
}

bool BarcodeGenerator::claim(const QString& barcode)
{
    if (handedOut_.contains(barcode)) return false;
    handedOut_.insert(barcode);
    return true;
}

QString BarcodeGenerator::next(const Taken& taken)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const QString barcode = candidate();
        // Advances before the candidate is judged, so a refused one is not tried again. After
        // sequence 99 the stem moves on by one.
        if (++sequence_ == 100) {
            sequence_ = 0;
            stem_ = (stem_ + 1) % kStemModulus;
        }
        if (handedOut_.contains(barcode)) continue;
        if (taken && taken(barcode)) continue;
        handedOut_.insert(barcode);
        return barcode;
    }
    throw PosError(QStringLiteral("Could not find a free barcode"));
}
