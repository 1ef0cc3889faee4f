#pragma once

#include "core/common/json.h"
#include "core/dashboard/top_product.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// Today's figures of the cloud analytics (the dashboard call's answer).
struct DailySummary {
    std::optional<QString> date;
    double totalRevenue = 0;
    long long transactionCount = 0;
    double avgOrderValue = 0;
    std::optional<double> grossProfitAmount;
    // A percentage.
    std::optional<double> grossMarginPct;
    std::map<QString, double> paymentBreakdown;
    std::vector<TopProduct> topProducts;
    QDateTime computedAt;
    bool isPartialDay = false;
    // Built from a cached answer after the fresh one could not be had.
    bool isStale = false;

    // Throws AnalyticsFields::Unreadable for an answer that is not one.
    static DailySummary fromJson(const Json& json, bool isStale = false);
};
