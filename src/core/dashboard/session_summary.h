#pragma once

#include "core/common/json.h"
#include "core/dashboard/session_transaction.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One cashier session (shift) as the cloud analytics report it, in a list
// or alone.
struct SessionSummary {
    QString sessionId;
    std::optional<QString> cashierId;
    std::optional<QString> cashierName;
    std::optional<QDateTime> openedAt;
    // Absent while the session is open.
    std::optional<QDateTime> closedAt;
    // "closed" is the only value told apart.
    QString status;
    double totalSales = 0;
    double cash = 0;
    double card = 0;
    double other = 0;
    long long transactionCount = 0;
    std::vector<SessionTransaction> transactions;

    bool isClosed() const { return status == QLatin1String("closed"); }

    // Throws AnalyticsFields::Unreadable for an answer that is not one.
    static SessionSummary fromJson(const Json& json);
};
