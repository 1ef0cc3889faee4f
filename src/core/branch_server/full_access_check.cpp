/*
 * Lets an action go ahead when the signed-in user holds the right and otherwise logs the refusal
 * and throws PosError, either at once or through a callable handed to other code.
 */
#include "core/branch_server/full_access_check.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/users/signed_in_user.h"

void FullAccessCheck::require(const SignedInUser& signedIn, const QString& action)
{
    if (signedIn.hasAccess(QString::fromLatin1(kRight))) return;
    const auto user = signedIn.get();
    Log::warn(
        QStringLiteral("%1 was refused (%2): %3")
            .arg(action, user ? user->username : QStringLiteral("nobody signed in"), QString::fromLatin1(kRight)));
    throw PosError(QString::fromLatin1(kRefusal));
}

std::function<void()> FullAccessCheck::requirement(const SignedInUser& signedIn, const QString& action)
{
    // signedIn is captured by reference, so it must outlive the returned function.
    return [&signedIn, action] { require(signedIn, action); };
}
