/*
 * Decides whether the person whose e-mail and password are given may override the stock check, and
 * slows down repeated refusals. approve asks the throttle, then the token, then the cloud login,
 * and hands the identity from the reply to holdsRight. All tries share one throttle key, so typing
 * another e-mail does not get round the wait.
 */
#include "core/cloud_sync/stock_override_approval.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cashier_identity.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/users/user_service.h"

namespace {

// The tries of this till count together, whoever types.
const QString kOverrideTries = QStringLiteral("stock override");

}  // namespace

StockOverrideApproval::StockOverrideApproval(MachineCredentials& credentials, const PosCloudClient& client,
                                             UserService& users)
    : credentials_(credentials),
      client_(client),
      users_(users)
{}

std::chrono::milliseconds StockOverrideApproval::waitBeforeNextTry() const { return throttle_.waitFor(kOverrideTries); }

StockOverrideApproval::Outcome StockOverrideApproval::approve(const QString& email, const QString& password)
{
    if (const auto wait = waitBeforeNextTry(); wait.count() > 0) return {Outcome::Kind::tooSoon, wait};
    const std::optional<QString> token = credentials_.readToken();
    // Returns before the throttle is told anything: a till that is not enrolled collects no
    // failures.
    if (!token) return {Outcome::Kind::notEnrolled, {}};
    // Stays false when the login, the reading of the reply or the local lookup throws, so each of
    // these counts as a failed try below.
    bool approved = false;
    try {
        const Json reply = client_.cashierLogin(email, *token, password);
        const CashierIdentity::Cashier cashier = CashierIdentity::cashierOf(reply);
        approved = holdsRight(email, cashier.userId, CashierIdentity::isTillAdmin(reply));
        if (!approved) Log::warn(QStringLiteral("Stock override refused: the approver lacks the right"));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Stock override not verified: ") + PosError::messageOf(e));
    }
    if (!approved) {
        throttle_.failed(kOverrideTries);
        return {Outcome::Kind::refused, {}};
    }
    throttle_.succeeded(kOverrideTries);
    Log::ok(QStringLiteral("Stock override authorised by ") + email);
    return {Outcome::Kind::approved, {}};
}

bool StockOverrideApproval::holdsRight(const QString& email, const QString& cloudUserId, bool tillAdmin)
{
    // The cloud's word is enough here; no local account is needed.
    if (tillAdmin) return true;
    const std::optional<User> local = users_.getUserByUsername(email);
    // Only the account a cloud sign-in made for this person speaks for him.
    if (!local || !local->isActive || local->cloudUserId != cloudUserId) return false;
    return local->hasAccess(QString::fromLatin1(kRight));
}
