#pragma once

#include "core/common/json.h"

#include <QString>

// The rules on the kinds and states of the cloud log's operations.
//
// States: "queued" (waiting to be sent, also after a failed or parked send),
// "accepted" (the service took it, not yet known to be in the ERP), "failed"
// (the service could not post it to the ERP; asked again), "posted" and
// "dead" (final), and "delivered", the older form of "accepted".
class PosSyncState {
public:
    PosSyncState() = delete;

    static constexpr const char* kQueued = "queued";
    static constexpr const char* kAccepted = "accepted";
    static constexpr const char* kFailed = "failed";
    static constexpr const char* kPosted = "posted";
    static constexpr const char* kDead = "dead";
    static constexpr const char* kDelivered = "delivered";
    static constexpr const char* kStockSnapshot = "stock.snapshot";

    // Sales, refunds, shift closings, customer payments and cash movements.
    static bool isFinancial(const QString& opType);
    // Those kinds, as a JSON list.
    static Json financialKinds();
    // Every kind but "stock.snapshot".
    static bool requiresConfirmation(const QString& opType);
    // "accepted" and "failed".
    static bool needsConfirmation(const QString& status);
    // "posted" and "dead".
    static bool isTerminal(const QString& status);
    // The row's state for a status the service reports: "posted", "dead"
    // (also for "discarded"), "failed", and "accepted" for anything else.
    static QString fromServerStatus(const QString& serverStatus);
};
