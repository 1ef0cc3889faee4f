#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One product of a period report.
struct ReportProduct {
    std::optional<QString> productId;
    QString productName;
    double unitsSold = 0;
    double revenue = 0;
    std::optional<double> priorPeriodRevenue;
    // "up", "down" or anything else; absent when not sent.
    std::optional<QString> trendDirection;

    static ReportProduct fromJson(const Json& json);
};
