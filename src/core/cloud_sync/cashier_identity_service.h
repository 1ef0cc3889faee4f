#pragma once

#include "core/cloud_sync/cashier_identity.h"
#include "core/common/json.h"

#include <QString>
#include <exception>
#include <optional>

class CashierSession;
class MachineCredentials;
class PosCloudClient;
class UserService;

// Turns the cloud service's word on a cashier into a signed-in local user,
// so that every screen keeps asking the one local right check, and keeps the
// person in CashierSession for what names the cashier.
//
// The sign-in makes the person's local account the first time (with the
// cloud's id on it) and brings it up to date at every later one: the cashier
// defaults, overlaid by the rights stored on the account, overlaid by the ten
// rights the cloud decides; the administrator flag as the cloud says; the
// password the cloud has just taken, stored hashed as the user store stores
// passwords (the local sign-in never enters such an account). The user
// store's rules hold: a change it refuses fails the sign-in with its message.
// A local account of that name that the cloud sign-in did not make is left
// alone and the sign-in refused.
//
// While the cloud cannot be reached (no connection, no answer in time, or a
// gateway that cannot reach it; never a refusal), the sign-in checks the
// e-mail and password against that account instead, slowed after repeated
// failures, and signs the person in with the rights the cloud last gave,
// marked offline. A person the cloud refused at its last answer stays
// refused: the refusal takes the stored password away until the cloud takes
// one again.
//
// Threads: storeAccount and login block (the user store, the network) and
// run off the UI thread; signIn and apply belong to the UI thread.
class CashierIdentityService {
public:
    // What a login came to.
    struct Login {
        enum class Kind {
            // No machine token: the till is no longer enrolled.
            notEnrolled,
            // The account is stored and ready for signIn.
            verified,
            // The cloud could not be reached: the account the last online
            // sign-in left took the password; sign in marked offline.
            verifiedOffline,
            // A local account of that name belongs to someone else.
            accountRefused,
        };
        Kind kind = Kind::notEnrolled;
        std::optional<CashierIdentity::Cashier> cashier;
    };

    CashierIdentityService(UserService& users, CashierSession& session, MachineCredentials& credentials,
                           const PosCloudClient& client);

    // The text of a sign-in while the cloud cannot be reached that the
    // account did not take.
    static constexpr const char* kOfflineRefused =
        "The cloud cannot be reached, and this e-mail and password are not those of the last online sign-in on this "
        "till";

    // Makes or updates the local account of the reply's person, keeping the
    // password the cloud took (hashed) when one is given; none when a local
    // account of that name was not made by a cloud sign-in for him. Throws
    // for an unreadable reply and for a change the store refuses.
    std::optional<CashierIdentity::Cashier> storeAccount(const Json& reply,
                                                         const std::optional<QString>& password = std::nullopt);
    // The cloud's cashier login with the machine token, then storeAccount;
    // while the cloud cannot be reached, the check against the stored
    // account. Throws what the client and storeAccount throw (a refusal
    // after taking the stored password away), and PosError with
    // kOfflineRefused, or with the wait, when the stored account does not
    // take the password.
    Login login(const QString& email, const QString& password);
    // Signs the stored account in without a password and opens the cloud
    // session (marked offline when so signed in); false (nothing opened) when
    // the account is inactive or gone.
    bool signIn(const CashierIdentity::Cashier& cashier, bool offline = false);
    // Whether a failed cloud login means the cloud could not be reached.
    static bool unreachable(const std::exception& error);
    // storeAccount then signIn, on the UI thread; false when either refuses.
    bool applyCashierIdentity(const Json& reply);

private:
    Login offlineLogin(const QString& email, const QString& password);
    // The cloud refused the person: what the account kept of his password goes.
    void forgetPassword(const QString& email);

    UserService& users_;
    CashierSession& session_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
};
