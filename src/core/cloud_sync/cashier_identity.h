#pragma once

#include "core/common/json.h"
#include "core/users/rights_map.h"

#include <QString>
#include <optional>

// The reading of the cloud service's answer to a cashier sign-in: who the
// person is and the rights the cloud decides for him. A flag grants only
// when it is exactly the boolean true.
class CashierIdentity {
public:
    // The person the cloud service vouched for.
    struct Cashier {
        QString email;
        QString userId;
        std::optional<QString> employeeId;
    };

    CashierIdentity() = delete;

    // The person of a reply; throws PosError when "email" or "user_id" is
    // not a text or "employee_id" is neither a text, null nor absent.
    static Cashier cashierOf(const Json& reply);
    // Every catalogue key off, then the till's everyday work on. The
    // settings app is not among them: it comes with the administrator flag.
    static RightsMap defaultAccessRights();
    // Exactly the ten rights the cloud decides, each on or off.
    static RightsMap cloudRights(const Json& reply);
    static bool isTillAdmin(const Json& reply);
    // The sent display name, trimmed, when it is a text that is not blank.
    static std::optional<QString> sentDisplayName(const Json& reply);
    // The sent display name when there is one; else what comes before
    // the first "@" when that is not the first character; else the e-mail.
    static QString displayName(const Json& reply, const QString& email);
};
