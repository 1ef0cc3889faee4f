/*
 * Turns a cloud cashier reply into a local account and a signed-in session. login fetches the
 * reply with the machine token and stores the account, but signs nobody in; signIn is the separate
 * second step. applyCashierIdentity does both for a reply already at hand.
 */
#include "core/sync/cashier_identity_service.h"

#include "core/cloud/cashier_session.h"
#include "core/cloud/machine_credentials.h"
#include "core/common/log.h"
#include "core/sync/pos_cloud_client.h"
#include "core/users/password_hasher.h"
#include "core/users/user.h"
#include "core/users/user_service.h"

CashierIdentityService::CashierIdentityService(UserService& users, CashierSession& session,
                                               MachineCredentials& credentials, const PosCloudClient& client)
    : users_(users),
      session_(session),
      credentials_(credentials),
      client_(client)
{}

std::optional<CashierIdentity::Cashier> CashierIdentityService::storeAccount(const Json& reply)
{
    const CashierIdentity::Cashier cashier = CashierIdentity::cashierOf(reply);
    const bool admin = CashierIdentity::isTillAdmin(reply);
    const RightsMap cloud = CashierIdentity::cloudRights(reply);
    // The cloud email serves as the local username, so this finds any account of that name,
    // whoever made it.
    const std::optional<User> existing = users_.getUserByUsername(cashier.email);
    if (!existing) {
        User user;
        user.username = cashier.email;
        user.email = cashier.email;
        user.name = CashierIdentity::displayName(reply, cashier.email);
        user.isAdmin = admin;
        user.isActive = true;
        user.accessRights = CashierIdentity::defaultAccessRights();
        // The cloud's rights go on last, so they win over the defaults.
        user.accessRights.overlay(cloud);
        user.password = PasswordHasher::randomPassword();  // hashed by the store
        user.cloudUserId = cashier.userId;
        (void)users_.createVerifiedUser(user);
        return cashier;
    }
    // The name alone proves nothing: without a matching cloud id, the update below would hand this
    // person another user's account and rights.
    if (existing->cloudUserId != cashier.userId) {
        Log::warn(QStringLiteral("Cloud sign-in refused: the local account ") + existing->username +
                  QStringLiteral(" was not made for this cloud cashier"));
        return std::nullopt;
    }
    User updated = existing->copyWith();
    if (auto sent = CashierIdentity::sentDisplayName(reply)) updated.name = *sent;
    updated.isAdmin = admin;
    // Later overlays win: the defaults fill in rights the account lacks, its stored rights replace
    // them, and the cloud's rights replace both.
    RightsMap rights = CashierIdentity::defaultAccessRights();
    rights.overlay(existing->accessRights);
    rights.overlay(cloud);
    updated.accessRights = std::move(rights);
    if (!users_.updateVerifiedUser(*existing->id, updated)) return std::nullopt;
    return cashier;
}

CashierIdentityService::Login CashierIdentityService::login(const QString& email, const QString& password)
{
    const std::optional<QString> token = credentials_.readToken();
    // A default Login already has the kind notEnrolled.
    if (!token) return {};
    const Json reply = client_.cashierLogin(email, *token, password);
    Login result;
    result.cashier = storeAccount(reply);
    result.kind = result.cashier ? Login::Kind::verified : Login::Kind::accountRefused;
    return result;
}

bool CashierIdentityService::signIn(const CashierIdentity::Cashier& cashier)
{
    // The local sign-in comes first, so a refusal leaves the cloud session untouched.
    if (!users_.signInVerified(cashier.email)) return false;
    session_.signIn(cashier.email, cashier.employeeId, cashier.userId);
    return true;
}

bool CashierIdentityService::applyCashierIdentity(const Json& reply)
{
    const auto cashier = storeAccount(reply);
    return cashier && signIn(*cashier);
}
