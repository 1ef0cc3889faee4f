/*
 * Builds the QR text by joining the records for tags 1 to 5 in that order and encoding the bytes
 * as Base64. Every value passes through encodeTlv(), so one that is too long stops the whole code.
 */
#include "core/printing/zatca_service.h"

#include "core/common/pos_error.h"
#include "core/printing/receipt_numbers.h"

QString ZatcaService::zatcaTimestamp(const QDateTime& timestamp)
{
    return timestamp.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QByteArray ZatcaService::encodeTlv(int tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > kMaxValueBytes) {
        throw PosError(QStringLiteral("The QR code's record %1 is %2 bytes long; a record holds at most %3 bytes")
                           .arg(tag)
                           .arg(bytes.size())
                           .arg(kMaxValueBytes));
    }
    QByteArray record;
    record.reserve(bytes.size() + 2);
    record.append(static_cast<char>(tag));
    // Counts UTF-8 bytes, not characters: "Shop" under tag 1 gives 01 04 53 68 6F 70, while 128
    // Arabic letters of two bytes each make 256 and are refused above.
    record.append(static_cast<char>(bytes.size()));
    record.append(bytes);
    return record;
}

QString ZatcaService::generateQrCode(const QString& sellerName, const QDateTime& timestamp, const QString& vatNumber,
                                     double totalWithVat, double vatTotal)
{
    QByteArray tlv;
    tlv += encodeTlv(1, sellerName);
    tlv += encodeTlv(2, vatNumber);
    tlv += encodeTlv(3, zatcaTimestamp(timestamp));
    tlv += encodeTlv(4, ReceiptNumbers::amount(totalWithVat));
    tlv += encodeTlv(5, ReceiptNumbers::amount(vatTotal));
    return QString::fromLatin1(tlv.toBase64());
}
