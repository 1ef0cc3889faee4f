#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One best-selling product of the day in the cloud analytics' figures.
struct TopProduct {
    std::optional<QString> productId;
    QString productName;
    double unitsSold = 0;
    double revenue = 0;
    // The product's share of the day's revenue, in percent.
    double revenuePct = 0;

    static TopProduct fromJson(const Json& json);
};
