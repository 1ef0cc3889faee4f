/*
 * Keeps the signed-in cashier as plain fields that signIn overwrites and signOut empties, without
 * any lock.
 */
#include "core/cloud_seams/cashier_session.h"

#include "core/common/shared_instance.h"

CashierSession& CashierSession::instance() { return SharedInstance<CashierSession>::get(); }

void CashierSession::signIn(const QString& cashierEmail, const std::optional<QString>& cashierEmployeeId,
                            const QString& cloudUserId, bool signedInOffline)
{
    userId = cloudUserId;
    email = cashierEmail;
    // An empty employee id is assigned too, so the previous cashier's id cannot linger.
    employeeId = cashierEmployeeId;
    offline = signedInOffline;
}

void CashierSession::signOut()
{
    userId.reset();
    email.reset();
    employeeId.reset();
    offline = false;
}
