#pragma once

#include "core/cloud_seams/pos_sync_health.h"

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the sync inventory shows of a till's link to the cloud service, read
// fresh each time and never stored.
struct PosInventory {
    struct Identity {
        QString branchId;
        QString terminalId;
        std::optional<QString> tenantCode;
        std::optional<QString> branchName;
        bool enrolled = false;
    };

    // One unresolved operation of this terminal, as its row holds it.
    struct Operation {
        QString clientOpId;
        QString opType;
        QString terminalRef;
        QString status = QStringLiteral("queued");
        std::optional<QString> serverStatus;
        std::optional<QString> occurredAt;
        std::optional<QString> confirmedAt;
        long long attempts = 0;
        long long confirmAttempts = 0;
        std::optional<QString> lastError;
        std::optional<QString> reviewFlaggedAt;
        std::optional<QString> reviewReason;

        bool isLegacyDelivered() const { return status == QLatin1String("delivered"); }
        bool isFinancial() const;
    };

    // The counts over this terminal's operations; queued holds every status
    // not named here too.
    struct Sync {
        long long queued = 0;
        long long accepted = 0;
        long long posted = 0;
        long long failed = 0;
        long long dead = 0;
        long long legacyDelivered = 0;
        long long needsReview = 0;
        std::optional<QString> oldestUnresolvedAt;
        std::optional<QString> newestUnresolvedAt;

        long long totalUnresolved() const { return queued + accepted + failed + legacyDelivered; }
    };

    struct Derived {
        std::vector<std::pair<std::string, long long>> tableCounts;
        long long cloudInvoices = 0;
        long long localInvoices = 0;
        std::optional<QString> catalogVersion;
        std::optional<QString> stockVersion;
        std::optional<QString> stockReflectsSeq;
    };

    Identity identity;
    PosConnectionState connection = PosConnectionState::unknown;
    PosSyncHealth health;
    Sync sync;
    // This terminal's unresolved operations in sequence order, at most the
    // service's listing limit; unresolvedListed is how many there are in all.
    std::vector<Operation> operations;
    long long unresolvedListed = 0;
    std::vector<std::pair<std::string, long long>> protectedCounts;
    Derived derived;
    bool hasServerStatus = false;
    std::optional<QString> lastConfirmedAt;
    long long foreignOperations = 0;

    // The protected table's count; 0 for a table not counted.
    long long protectedCount(const std::string& table) const;
};
