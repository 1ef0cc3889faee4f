#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One day of a period report.
struct DailyBreakdown {
    std::optional<QString> date;
    double revenue = 0;
    long long transactions = 0;

    static DailyBreakdown fromJson(const Json& json);
};
