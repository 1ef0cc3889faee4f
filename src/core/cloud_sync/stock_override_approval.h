#pragma once

#include "core/users/sign_in_throttle.h"

#include <QString>
#include <chrono>

class MachineCredentials;
class PosCloudClient;
class UserService;

// The check behind a manager's override of a product branch stock marks as
// sold out: the cloud service verifies the manager's e-mail and password,
// and he must hold the stock override right: the cloud calls him a till
// administrator, or the active local account the cloud sign-in made for him
// is an administrator or holds the right itself. No identity is applied and
// no session opened.
//
// Every refusal and failure (wrong credentials, a refused token, any other
// status, the time-out, the network, the missing right) is one answer,
// refused. After kFreeFailures refused tries in a row each further try has
// to wait longer (1 s, 2 s, 4 s ...), on the program's clock; an approval
// forgets the failures.
//
// Threads: approve blocks for the network: run it off the UI thread. Any
// thread (the throttle has its own lock).
class StockOverrideApproval {
public:
    static constexpr const char* kRight = "inventory.negative_stock_config";
    static constexpr int kFreeFailures = 3;

    struct Outcome {
        enum class Kind { approved, notEnrolled, refused, tooSoon };
        Kind kind = Kind::refused;
        // How long the try must still wait, for tooSoon.
        std::chrono::milliseconds wait{0};
    };

    StockOverrideApproval(MachineCredentials& credentials, const PosCloudClient& client, UserService& users);

    // The e-mail as given (the caller trims it) and the password as typed;
    // both must be filled (the caller says so before asking).
    Outcome approve(const QString& email, const QString& password);
    // How long a try must still wait; zero when it may be made now.
    std::chrono::milliseconds waitBeforeNextTry() const;

private:
    bool holdsRight(const QString& email, const QString& cloudUserId, bool tillAdmin);

    MachineCredentials& credentials_;
    const PosCloudClient& client_;
    UserService& users_;
    SignInThrottle throttle_{kFreeFailures};
};
