#pragma once

#include "core/common/json.h"

#include <QString>
#include <vector>

class PosOrderService;
class PosSessionService;

// The figures of a shift from its orders, in the one shape the shift
// screens, the shift reports, the close and the dashboards read (the result
// maps are read by their keys elsewhere): order counts, sales and refunds,
// takings per kind of tender, cash in and out, sales per product and per
// tender, and the best sellers of every shift. Worked out afresh on each
// call. A completed order is one in state "paid" or "done".
//
// The shift's figures read only the fields they add up of its orders,
// through the indexed session_id (PosOrderService::getSessionTenders, ...).
//
// Threads: any thread, as the stores it reads.
class ShiftFigures {
public:
    ShiftFigures(PosOrderService& orders, PosSessionService& sessions);

    // The 14 keys, in this order: "total_orders" (every order of the shift),
    // "paid_orders" (completed, total of 0 or more), "draft_orders" (drafts
    // with at least one line), "refund_orders" (completed, total below 0),
    // "refund_amount", "gross_sales", "total_amount" (all completed totals),
    // the tender sums "total_cash", "total_card", "total_bank",
    // "total_customer_account" and "total_other", and the movement sums
    // "total_cash_in" and "total_cash_out". Counts are integers, sums reals
    // with the branch currency's decimals (each amount read once at
    // MoneyScale::branch(), the sums exact). A failing read of the orders
    // reaches the caller; a failing read of the movements is logged and
    // leaves their sums at 0.
    Json getSessionOrderStatistics(long long sessionId);
    // One map per product over the lines of the shift's completed orders:
    // "product_name" (of the first line met), "quantity" and "total" (as the
    // statistics' sums), the highest "total" first.
    std::vector<Json> getSessionProductBreakdown(long long sessionId);
    // Tender method name, exactly as stored -> the sum of its amounts over
    // the shift's completed orders, in the order the names are first met.
    Json getSessionPaymentBreakdown(long long sessionId);
    // What the shift holds as money (its liquidity): "payments" (method name
    // -> the sum of its tenders, as getSessionPaymentBreakdown, without the
    // methods of a customer's account), "on_account" (those methods and
    // their sums: owed, not paid), "cash_in" and "cash_out" (the sums of the
    // movements in, collections included, and out, expenses included) and
    // "total_liquidity": the payments, plus cash in, less cash out.
    Json getSessionLiquidity(long long sessionId);
    // The five products sold most over every completed order of every shift:
    // "id", "name", "qty" and "revenue", the highest "qty" first
    // (PosOrderService::getTopSellingProducts).
    std::vector<Json> getTopSellingProducts();

    // The kind of tender a method name counts as: "cash", "card", "bank",
    // "customer_account" or "other" (the name trimmed and lower-cased; the
    // first rule that matches decides).
    static QString normalizePaymentMethod(const QString& method);

private:
    PosOrderService& orders_;
    PosSessionService& sessions_;
};
