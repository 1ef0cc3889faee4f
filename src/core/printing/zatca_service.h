#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The text of the tax authority's QR code for a simplified tax invoice: five
// tag-length-value records (seller name, VAT number, time stamp in UTC, total
// with VAT and VAT total, each rounded to the cent and written with two decimals), Base64-encoded (RFC 4648, with padding, no line
// breaks). A record is the tag byte, the byte count of the value's UTF-8 form
// and those bytes. Receipts and A4 documents get the same text for the same
// inputs. Stateless; any thread.
class ZatcaService {
public:
    ZatcaService() = delete;

    // A record's value holds at most this many bytes (its length byte).
    static constexpr int kMaxValueBytes = 255;

    // Throws PosError naming the record when a value is longer than 255
    // bytes in UTF-8; no shortened record is ever written.
    static QString generateQrCode(const QString& sellerName, const QDateTime& timestamp, const QString& vatNumber,
                                  double totalWithVat, double vatTotal);

    // The moment in UTC as yyyy-MM-ddTHH:mm:ssZ, fractions of a second
    // dropped (a local time is converted with the machine's time zone).
    static QString zatcaTimestamp(const QDateTime& timestamp);
    // One record; throws PosError when the value does not fit its length byte.
    static QByteArray encodeTlv(int tag, const QString& value);
};
