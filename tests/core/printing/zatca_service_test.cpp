/*
 * Checks the text of a receipt's QR code and the rule that decides whether a receipt gets one.
 * generateQrCode puts five values into records of tag, length and bytes, numbered 1 to 5, and
 * turns the joined records into Base64. The tests check a single record, the time stamp and the
 * whole text in turn, against bytes written out by hand.
 */
#include "core/printing/zatca_service.h"
#include "core/common/pos_error.h"
#include "core/printing/zatca_receipt_rules.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// fromHex skips characters that are not hex digits, so a typing slip in a test value shortens it
// without any error.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

}  // namespace

TEST(ZatcaServiceTest, RecordsAreTagLengthAndTheValuesUtf8Bytes)
{
    struct Case {
        int tag;
        QString value;
        QByteArray bytes;
    };
    const QString arabicName = QStringLiteral("مطعمي");  // five letters, ten bytes
    // "0103616263" reads as tag 1, length 3, then 61 62 63 for "abc". The stamp's length 14 is hex
    // for its 20 characters. An empty value still gives a record, with length 0, and 255 bytes is
    // the most that one length byte can state.
    const Case cases[] = {
        {1, QStringLiteral("abc"), hex("0103616263")},
        {2, QString(), hex("0200")},
        {3, QStringLiteral("2024-01-04T23:30:00Z"), hex("0314") + QByteArray("2024-01-04T23:30:00Z")},
        {1, arabicName, hex("010a") + arabicName.toUtf8()},
        {5, QString(255, QLatin1Char('x')), hex("05ff") + QByteArray(255, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZatcaService::encodeTlv(c.tag, c.value).toHex(), c.bytes.toHex()) << c.value.toStdString();
    }
    EXPECT_EQ(ZatcaService::encodeTlv(1, arabicName).at(1), 10);
}

TEST(ZatcaServiceTest, AValueLongerThanItsLengthByteIsRefused)
{
    // 256 is the first length that does not fit; cut to one byte it would read as 0.
    EXPECT_THROW(ZatcaService::encodeTlv(1, QString(256, QLatin1Char('x'))), PosError);
    // 128 Arabic letters are 256 bytes.
    EXPECT_THROW(ZatcaService::encodeTlv(1, QString(128, QChar(0x0645))), PosError);
    // The exception is caught by hand because its text is checked too; FAIL covers the case where
    // nothing is thrown.
    try {
        ZatcaService::generateQrCode(QString(300, QLatin1Char('s')), QDateTime::currentDateTime(),
                                     QStringLiteral("300000000000003"), 1, 0);
        FAIL() << "a 300-byte seller name was accepted";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "The QR code's record 1 is 300 bytes long; a record holds at most 255 bytes");
    }
}

TEST(ZatcaServiceTest, TheTimeStampIsUtcWithoutFractions)
{
    // 02:30 at three hours ahead of UTC is 23:30 on the day before, so the date changes as well.
    // The 999 milliseconds are cut off, not rounded up to the next second.
    const QDateTime riyadh(QDate(2024, 1, 5), QTime(2, 30, 0, 999), QTimeZone(3 * 3600));
    EXPECT_EQ(ZatcaService::zatcaTimestamp(riyadh), "2024-01-04T23:30:00Z");
    const QDateTime utc(QDate(2025, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    EXPECT_EQ(ZatcaService::zatcaTimestamp(utc), "2025-12-31T23:59:59Z");
    // This time is in the zone of the machine running the test, so the expected text is worked out
    // instead of being written down.
    const QDateTime local = QDateTime(QDate(2025, 6, 1), QTime(8, 0));
    EXPECT_EQ(ZatcaService::zatcaTimestamp(local), local.toUTC().toString("yyyy-MM-ddTHH:mm:ss") + "Z");
}

TEST(ZatcaServiceTest, TheQrTextIsTheBase64OfTheFiveRecordsInOrder)
{
    const QDateTime at(QDate(2024, 1, 5), QTime(2, 30), QTimeZone(3 * 3600));
    const QString text = ZatcaService::generateQrCode(QStringLiteral("Shop"), at, QStringLiteral("310 1"), 115, 0);
    // The number's inner blank is kept and counted: "310 1" has length 5.
    const QByteArray expected = hex("010453686f70") + hex("0205") + "310 1" + hex("0314") + "2024-01-04T23:30:00Z" +
                                hex("0406") + "115.00" + hex("0504") + "0.00";
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).toHex(), expected.toHex());
    EXPECT_EQ(text, QString::fromLatin1(expected.toBase64()));
    EXPECT_FALSE(text.contains('\n'));

    // Amounts are rounded to the cent as the till rounds them.
    const QByteArray refund =
        QByteArray::fromBase64(ZatcaService::generateQrCode(QString(), at, QString(), -5, 1.005).toLatin1());
    // The minus sign counts towards the length, so "-5.00" takes 5 bytes. 1.005 is slightly less
    // in binary, yet must come out as 1.01.
    EXPECT_TRUE(refund.endsWith(hex("0405") + "-5.00" + hex("0504") + "1.01")) << refund.toHex().toStdString();
}

TEST(ZatcaReceiptRulesTest, OnlyASwitchedOnTillWithAVatNumberGetsTheLocalCode)
{
    struct Case {
        const char* vat;
        bool enabled;
        ZatcaReceiptState state;
    };
    // Blanks around the number are ignored, so one made only of blanks counts as missing. With the
    // switch off, even a full number gives no code.
    const Case cases[] = {
        {"300000000000003", true, ZatcaReceiptState::Local},
        {" 300000000000003 ", true, ZatcaReceiptState::Local},
        {"   ", true, ZatcaReceiptState::None},
        {"", true, ZatcaReceiptState::None},
        {"300000000000003", false, ZatcaReceiptState::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZatcaReceiptRules::evaluate(QString::fromLatin1(c.vat), c.enabled), c.state) << c.vat;
    }
    // These texts are fixed exactly, so renaming an enum value must not change them. None of the
    // cases above yields Signed; only its text is checked.
    EXPECT_EQ(toString(ZatcaReceiptState::None), "ZatcaReceiptState.none");
    EXPECT_EQ(toString(ZatcaReceiptState::Local), "ZatcaReceiptState.local");
    EXPECT_EQ(toString(ZatcaReceiptState::Signed), "ZatcaReceiptState.signed");
}
