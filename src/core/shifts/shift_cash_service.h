#pragma once

#include "core/common/json.h"
#include "core/shifts/session_totals.h"

#include <QSet>
#include <QString>

class PosOrderService;
class PosSessionService;
class SimpleDatabaseService;
struct PosSession;

// Works out a shift's SessionTotals: the tenders of its paid and done orders
// per payment method (cash or not, by the payment-method rows), its opening
// cash and the sums of its cash movements. Reads the shift's tenders (never
// the whole orders) and movements through their indexed session_id.
//
// Threads: any thread, as the stores it reads. No state of its own.
class ShiftCashService {
public:
    static constexpr const char* kPaymentMethodsTable = "payment_methods";

    ShiftCashService(SimpleDatabaseService& store, PosOrderService& orders, PosSessionService& sessions);

    // Catches nothing: a shift without id or a failing read of the tenders,
    // the payment methods or the movements reaches the caller.
    SessionTotals totalsFor(const PosSession& session);

    // The cash rule of one payment-method row: a non-empty "type" decides
    // (cash exactly when it is "cash"); without one, the name lower-cased
    // containing "cash" or "نقد" makes it cash.
    static bool isCashMethod(const Json& paymentMethod);

    // The payment-method names, lower-cased, that the tenders of the shift
    // open now carry (the names its totals find their method rows by);
    // empty when no shift is open. A failing read reaches the caller.
    QSet<QString> openShiftTenderNames();

private:
    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    PosSessionService& sessions_;
};
