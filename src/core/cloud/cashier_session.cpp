/*
 * Gives out the shared cashier session and empties its identity at sign-out.
 */
#include "core/cloud/cashier_session.h"

#include "core/common/shared_instance.h"

CashierSession& CashierSession::instance() { return SharedInstance<CashierSession>::get(); }

void CashierSession::signOut()
{
    userId.reset();
    email.reset();
    employeeId.reset();
}
