#pragma once

#include "core/common/json.h"
#include "core/dashboard/daily_breakdown.h"
#include "core/dashboard/report_product.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The sales report of one day, week or month from the cloud analytics.
struct PeriodReport {
    std::optional<QString> period;
    QString periodStart;
    QString periodEnd;
    // A report whose total is 0 counts as empty.
    double totalRevenue = 0;
    std::optional<double> priorPeriodRevenue;
    // A percentage.
    std::optional<double> revenueChangePct;
    long long transactionCount = 0;
    std::map<QString, double> paymentBreakdown;
    std::vector<DailyBreakdown> dailyBreakdown;
    std::vector<ReportProduct> topProducts;
    QDateTime computedAt;
    bool isPartialPeriod = false;
    // Built from a cached answer after the fresh one could not be had.
    bool isStale = false;

    // Throws AnalyticsFields::Unreadable for an answer that is not one.
    static PeriodReport fromJson(const Json& json, bool isStale = false);
};
