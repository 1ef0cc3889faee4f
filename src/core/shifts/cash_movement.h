#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One movement of cash into or out of the drawer during a shift: a cash in,
// a cash out, an expense or a customer collection (CashMovementKind). Stored
// in the table cash_movements, one row per movement.
struct CashMovement {
    std::optional<long long> id;
    long long sessionId = 0;
    // Always positive; the direction is type.
    double amount = 0;
    // "in" or "out".
    QString type;
    // One line of description: the category's name, ": " and the note, or
    // "collection: " and the payment's reference.
    QString reason;
    std::optional<QString> branchId;
    std::optional<QString> terminalId;
    QDateTime createdAt;
    // One of CashMovementKind's four; derived from type and reason when a row has none.
    QString kind;
    // CIN/00001, COUT/00001, EXP/00001, or the reference of a collection's payment.
    std::optional<QString> reference;
    std::optional<QString> categoryCode;
    std::optional<QString> categoryName;
    std::optional<QString> note;
    // The vendor of an expense, the customer of a collection.
    std::optional<long long> partnerId;
    std::optional<QString> partnerName;
    // The invoices a collection settles: maps of invoice_odoo_id, invoice and
    // amount; empty for every other kind.
    std::vector<Json> allocations;
    // The cloud operation queued for the movement, none when none was.
    std::optional<QString> clientOpId;
    std::optional<long long> journalEntryId;
    // The payment record of a collection.
    std::optional<long long> paymentId;
    // E-mail of the cloud cashier signed in when it was recorded.
    std::optional<QString> cashier;

    // Throws FormatError without "session_id", "amount", "type" or a
    // parsable "created_at", or for a field of another kind; "allocations"
    // fails the read only when it is a list holding an element that is not
    // a map (JSON text that does not decode to a list of maps reads as no
    // allocations).
    static CashMovement fromJson(const Json& json);
    // The 20 keys, every one present; "allocations" as null when there are
    // none, else as the list encoded into JSON text.
    Json toJson() const;

    // A copy with a new id and, when given, a new branch and terminal id.
    CashMovement copyWith(std::optional<long long> newId, std::optional<QString> newBranchId = std::nullopt,
                          std::optional<QString> newTerminalId = std::nullopt) const;
};
