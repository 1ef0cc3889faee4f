#include "core/cloud/cashier_session.h"

CashierSession& CashierSession::instance()
{
    static CashierSession session;
    return session;
}

void CashierSession::signOut()
{
    userId.reset();
    email.reset();
    employeeId.reset();
}
