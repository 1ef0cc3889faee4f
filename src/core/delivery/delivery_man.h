#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// A delivery man as the delivery screens see him: a contractor partner of a
// till that is not enrolled, or a service man of the cloud on an enrolled
// one. Never stored itself.
struct DeliveryMan {
    long long id = 0;
    QString name;
    QString identityNumber;
    QString motorcycleNumber;
    std::optional<QString> phone;
    bool isActive = false;

    // The one reading of both sources: texts that are missing, empty or not
    // texts become empty (the phone none); on an enrolled till every service
    // man is active, otherwise is_active must be 1 or true. Throws
    // FormatError when the id is not an integer.
    static DeliveryMan fromRow(const Json& row, bool enrolled);
};
