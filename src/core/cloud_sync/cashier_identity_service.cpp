/*
 * Checks a cashier with the cloud and turns the answer into a local account and an open session.
 * login sends the credentials with the machine token and hands the reply to storeAccount, or
 * checks the stored account when the cloud cannot be reached. It signs nobody in: the caller
 * follows with signIn, passing the returned cashier and whether the login was offline.
 * applyCashierIdentity joins storing and signing in for a reply already at hand.
 */
#include "core/cloud_sync/cashier_identity_service.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_exception.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/unreachable_error.h"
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

bool CashierIdentityService::unreachable(const std::exception& error)
{
    if (dynamic_cast<const UnreachableError*>(&error)) return true;
    // A gateway in front of the cloud answering that it cannot reach it.
    const auto* refusal = dynamic_cast<const PosCloudException*>(&error);
    if (!refusal) return false;
    const int status = refusal->statusCode();
    // Another status, such as 500, counts as an answer, so login rethrows it and does not try the
    // stored account.
    return status == 502 || status == 503 || status == 504;
}

std::optional<CashierIdentity::Cashier> CashierIdentityService::storeAccount(const Json& reply,
                                                                             const std::optional<QString>& password)
{
    // The reply is read before the store is touched, so a malformed one throws without changing an
    // account.
    const CashierIdentity::Cashier cashier = CashierIdentity::cashierOf(reply);
    const bool admin = CashierIdentity::isTillAdmin(reply);
    const RightsMap cloud = CashierIdentity::cloudRights(reply);
    const std::optional<User> existing = users_.getUserByUsername(cashier.email);
    if (!existing) {
        User user;
        user.username = cashier.email;
        user.email = cashier.email;
        user.name = CashierIdentity::displayName(reply, cashier.email);
        user.isAdmin = admin;
        user.isActive = true;
        user.accessRights = CashierIdentity::defaultAccessRights();
        user.accessRights.overlay(cloud);
        // Hashed by the store; without the cloud's password, one nobody knows.
        user.password = password.value_or(PasswordHasher::randomPassword());
        user.cloudUserId = cashier.userId;
        user.cloudEmployeeId = cashier.employeeId;
        (void)users_.createVerifiedUser(user);
        return cashier;
    }
    // An account without a cloud id differs from every id, so a purely local account of this name
    // is refused too, not taken over.
    if (existing->cloudUserId != cashier.userId) {
        Log::warn(QStringLiteral("Cloud sign-in refused: the local account ") + existing->username +
                  QStringLiteral(" was not made for this cloud cashier"));
        return std::nullopt;
    }
    User updated = existing->copyWith();
    // The fallback made from the e-mail is left to new accounts; here it would overwrite the
    // stored name.
    if (auto sent = CashierIdentity::sentDisplayName(reply)) updated.name = *sent;
    updated.isAdmin = admin;
    if (password) updated.password = *password;
    // Assigned even when empty, so an employee link dropped by the cloud goes here as well.
    updated.cloudEmployeeId = cashier.employeeId;
    // Later layers win: a default switched off on the account stays off, and a stored refund right
    // ends off when can_refund is not true.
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
    // An empty Login has the kind notEnrolled, and the cloud is not asked.
    if (!token) return {};
    Json reply;
    try {
        reply = client_.cashierLogin(email, *token, password);
    } catch (const std::exception& e) {
        if (unreachable(e)) {
            Log::warn(QStringLiteral("Cloud sign-in: the cloud cannot be reached (") + PosError::messageOf(e) +
                      QStringLiteral("); checking this till's account"));
            return offlineLogin(email, password);
        }
        const auto* refusal = dynamic_cast<const PosCloudException*>(&e);
        // Without this the refused person could still enter with the stored password at the next
        // outage. Other errors leave it in place.
        if (refusal && (refusal->statusCode() == 401 || refusal->statusCode() == 403)) forgetPassword(email);
        throw;
    }
    Login result;
    // Outside the try, so an error of the store reaches the caller and does not start an offline
    // check.
    result.cashier = storeAccount(reply, password);
    result.kind = result.cashier ? Login::Kind::verified : Login::Kind::accountRefused;
    return result;
}

CashierIdentityService::Login CashierIdentityService::offlineLogin(const QString& email, const QString& password)
{
    const UserService::SignInCheck check = users_.checkCloudCashier(email, password);
    // Rounded up to whole seconds: a count of 1500 gives 2499 / 1000, so 2 s, and 1 gives 1 s
    // instead of 0.
    if (check.wait.count() > 0) {
        throw PosError(QStringLiteral("Too many failed sign-ins for this user name. Try again in %1 s.")
                           .arg((check.wait.count() + 999) / 1000));
    }
    // An account without a cloud id gets the same message as a wrong password.
    if (!check.user || !check.user->cloudUserId) throw PosError(QString::fromLatin1(kOfflineRefused));
    Login result;
    result.kind = Login::Kind::verifiedOffline;
    result.cashier =
        CashierIdentity::Cashier{check.user->username, *check.user->cloudUserId, check.user->cloudEmployeeId};
    return result;
}

void CashierIdentityService::forgetPassword(const QString& email)
{
    try {
        const std::optional<User> existing = users_.getUserByUsername(email.trimmed());
        if (!existing || !existing->id || !existing->cloudUserId) return;
        User refused = existing->copyWith();
        // The offline check then fails until storeAccount writes a password the cloud has
        // accepted.
        refused.password = PasswordHasher::randomPassword();
        (void)users_.updateVerifiedUser(*existing->id, refused);
    } catch (const std::exception& e) {
        // Logged and not thrown, so that login can still rethrow the cloud's own refusal.
        Log::warn(QStringLiteral("Cloud sign-in: the refused cashier's stored password could not be taken away: ") +
                  PosError::messageOf(e));
    }
}

bool CashierIdentityService::signIn(const CashierIdentity::Cashier& cashier, bool offline)
{
    // The local sign-in comes first, so a refused account leaves the cloud session unopened.
    if (!users_.signInVerified(cashier.email)) return false;
    session_.signIn(cashier.email, cashier.employeeId, cashier.userId, offline);
    return true;
}

bool CashierIdentityService::applyCashierIdentity(const Json& reply)
{
    // No password is passed, so an existing account keeps the one it has.
    const auto cashier = storeAccount(reply);
    return cashier && signIn(*cashier);
}
