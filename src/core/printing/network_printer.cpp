/*
 * Converts a printer record to and from its stored row, and checks the address and port typed for
 * one. Reading fills absent optional fields with defaults and throws on values of the wrong kind,
 * while writing fills missing dates, so a row can gain values on a round trip. The address and
 * port checks stand apart: neither conversion calls them, so a caller that wants them must ask
 * before it stores or connects.
 */
#include "core/printing/network_printer.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

#include <QStringList>
#include <arpa/inet.h>

using namespace JsonFields;

namespace {

bool readActive(const Json& row)
{
    // A number counts as on only when it equals 1, so 1 and 1.0 are on, while 0, 2 and the text
    // "1" are off.
    const Json& value = valueOf(row, "is_active");
    if (value.is_null() || value.is_boolean()) return value.is_null() || value.get<bool>();
    return value.is_number() && value.get<double>() == 1.0;
}

QString stamp(const std::optional<QDateTime>& t) { return Time::toLocalIso(t ? *t : Clock::now()); }

}  // namespace

Json NetworkPrinter::toMap() const
{
    return Json{
        {"id", optionalIntJson(id)},      {"name", name},
        {"ip_address", ipAddress},        {"port", port},
        {"printer_type", printerType},    {"paper_width", paperWidth},
        {"is_active", isActive},          {"description", description ? Json(*description) : Json(nullptr)},
        {"created_at", stamp(createdAt)}, {"updated_at", stamp(updatedAt)},
    };
}

NetworkPrinter NetworkPrinter::fromMap(const Json& row)
{
    requireObject(row);
    NetworkPrinter p;
    p.id = optionalInt(row, "id");
    p.name = requireText(row, "name");
    p.ipAddress = requireText(row, "ip_address");
    p.port = optionalInt(row, "port").value_or(9100);
    p.printerType = optionalText(row, "printer_type").value_or(QStringLiteral("ESC/POS"));
    p.paperWidth = optionalInt(row, "paper_width").value_or(80);
    p.isActive = readActive(row);
    p.description = optionalText(row, "description");
    p.createdAt = optionalDate(row, "created_at");
    p.updatedAt = optionalDate(row, "updated_at");
    return p;
}

NetworkPrinter NetworkPrinter::copyWith(std::optional<int> newId, const QDateTime& newUpdatedAt,
                                        const std::optional<QDateTime>& newCreatedAt) const
{
    NetworkPrinter copy = *this;
    copy.id = newId;
    copy.updatedAt = newUpdatedAt;
    if (newCreatedAt) copy.createdAt = *newCreatedAt;
    return copy;
}

int NetworkPrinter::portFromText(const QString& text)
{
    bool ok = false;
    // Only the reading is checked here, not the range: "abc" gives 9100, but "70000" gives 70000,
    // which portError then refuses.
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 9100;
}

QString NetworkPrinter::addressError(const QString& address)
{
    const QString refusal = QStringLiteral("Enter an IP address or a host name");
    const QByteArray text = address.trimmed().toLatin1();
    // A character outside Latin-1 that changes the length is refused here; one that becomes "?"
    // fails the letter check below.
    if (address.trimmed().isEmpty() || text.size() != address.trimmed().size()) return refusal;
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text.constData(), buffer) == 1 || inet_pton(AF_INET6, text.constData(), buffer) == 1)
        return {};
    if (text.size() > 253) return refusal;
    bool allDigits = true;
    for (const QByteArray& label : text.split('.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-')) return refusal;
        for (const char c : label) {
            const bool digit = c >= '0' && c <= '9';
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!digit && !letter && c != '-') return refusal;
            if (!digit) allDigits = false;
        }
    }
    return allDigits ? refusal : QString();
}

QString NetworkPrinter::portError(int port)
{
    return port >= 1 && port <= 65535 ? QString() : QStringLiteral("The port must be between 1 and 65535");
}
