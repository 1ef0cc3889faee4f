#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A roll printer reached over TCP that takes ESC/POS bytes: one row of the
// table "network_printers" (snake_case keys).
struct NetworkPrinter {
    std::optional<int> id;  // assigned by the registry on creation
    QString name;
    QString ipAddress;  // an IPv4 address or a host name
    int port = 9100;
    QString printerType = QStringLiteral("ESC/POS");
    int paperWidth = 80;  // millimetres, 58 or 80
    bool isActive = true;
    std::optional<QString> description;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // All ten keys in their order; a date the record does not hold is
    // written as the current local time.
    Json toMap() const;
    // Reads a row; throws a FormatError when name or ip_address is not text,
    // port or paper_width is not an integer, id is not an integer,
    // description is not text or a date does not parse. is_active reads as
    // true for 1, true, absent or null, and as false for anything else.
    static NetworkPrinter fromMap(const Json& row);

    // The port typed in a form: the whole number it reads as, 9100 when it
    // does not read as one.
    static int portFromText(const QString& text);
    // Why a printer's address or port cannot be used, or empty when it can:
    // the address must be an IPv4 or IPv6 literal or a host name (letters,
    // digits and inner hyphens in dot-separated labels of up to 63, 253 in
    // all, not every label digits), the port 1 to 65535.
    static QString addressError(const QString& address);
    static QString portError(int port);

    // A copy with this id and updatedAt, and createdAt when given.
    NetworkPrinter copyWith(std::optional<int> newId, const QDateTime& newUpdatedAt,
                            const std::optional<QDateTime>& newCreatedAt = std::nullopt) const;
};
