#pragma once

#include "core/common/json.h"
#include "core/sync/cashier_identity.h"

#include <QString>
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
// cloud's id on it and a random password nobody is told, so that only a
// cloud sign-in enters it) and brings it up to date at every later one: the
// cashier defaults, overlaid by the rights stored on the account, overlaid
// by the ten rights the cloud decides; the administrator flag as the cloud
// says. The user store's rules hold: a change it refuses fails the sign-in
// with its message. A local account of that name that the cloud sign-in did
// not make is left alone and the sign-in refused.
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
            // A local account of that name belongs to someone else.
            accountRefused,
        };
        Kind kind = Kind::notEnrolled;
        std::optional<CashierIdentity::Cashier> cashier;
    };

    CashierIdentityService(UserService& users, CashierSession& session, MachineCredentials& credentials,
                           const PosCloudClient& client);

    // Makes or updates the local account of the reply's person; none when a
    // local account of that name was not made by a cloud sign-in for him.
    // Throws for an unreadable reply and for a change the store refuses.
    std::optional<CashierIdentity::Cashier> storeAccount(const Json& reply);
    // The cloud's cashier login with the machine token, then storeAccount.
    // Throws what the client and storeAccount throw.
    Login login(const QString& email, const QString& password);
    // Signs the stored account in without a password and opens the cloud
    // session; false (nothing opened) when the account is inactive or gone.
    bool signIn(const CashierIdentity::Cashier& cashier);
    // storeAccount then signIn, on the UI thread; false when either refuses.
    bool applyCashierIdentity(const Json& reply);

private:
    UserService& users_;
    CashierSession& session_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
};
