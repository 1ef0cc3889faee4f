#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One row of the older event outbox (outbox_events).
struct OutboxEvent {
    QString id;
    QString eventType;
    QString payload;  // JSON text
    QString idempotencyKey;
    QString status;
    long long attemptCount = 0;
    long long nextRetryAt = 0;  // milliseconds since the epoch
    long long createdAt = 0;    // milliseconds since the epoch
    std::optional<QString> lastError;

    // A row as the legacy database gives it: a missing attempt count or
    // retry time reads 0; created_at is required.
    static OutboxEvent fromRow(const Json& row);
    // The ledger's figures: the financial snapshot ("accounting.financial.snapshot")
    // and whatever else the ledger reports under that prefix.
    static constexpr const char* kFinancialPrefix = "accounting.financial.";
    static constexpr const char* kFinancialSnapshot = "accounting.financial.snapshot";

    // Events whose kind starts with "pos.order.", "pos.session." or
    // "accounting.financial." never become dead letters and are never purged.
    static bool isProtected(const QString& eventType);
};
