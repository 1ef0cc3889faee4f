#pragma once

#include "core/common/json.h"

#include <QString>
#include <vector>

// The category a cash in, cash out or expense is filed under. Has no table
// of its own: the cash category service keeps the cloud's list as JSON.
struct CashCategory {
    // A stable key such as "safe_drop".
    QString code;
    // The display name (English).
    QString name;
    // "in" or "out".
    QString direction = QStringLiteral("out");
    int sortOrder = 0;

    bool isOut() const { return direction == QLatin1String("out"); }

    // Throws FormatError when "code" or "name" is missing or not text, or
    // sort_order is not a number within an int once truncated toward zero
    // (a missing one reads as 0). A missing direction reads as "out"; the
    // name loses its bidirectional controls.
    static CashCategory fromJson(const Json& json);
    // code, name, direction, sort_order.
    Json toJson() const;

    // The nine categories a till files its cash under until it has read the
    // cloud's list: six expense and one transfer categories out of the
    // drawer, two into it.
    static const std::vector<CashCategory>& builtIns();
    // The Arabic name of a built-in category by its code; empty for any other code.
    static QString builtInArabicName(const QString& code);
};
