/*
 * Reads one cashier session, flattening the nested payment split into cash, card and other and
 * building the sales through SessionTransaction::fromJson.
 */
#include "core/dashboard/session_summary.h"

#include "core/dashboard/analytics_fields.h"

SessionSummary SessionSummary::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    requireObject(json);
    SessionSummary session;
    session.sessionId = text(json, "session_id", QString());
    session.cashierId = optionalText(json, "cashier_id");
    session.cashierName = optionalText(json, "cashier_name");
    session.openedAt = optionalTime(json, "opened_at");
    session.closedAt = optionalTime(json, "closed_at");
    // A session sent without a status counts as open, so isClosed() is false for it.
    session.status = text(json, "status", QStringLiteral("open"));
    session.totalSales = real(json, "total_sales");
    // An object or nothing at all: even null makes the answer unreadable.
    if (json.contains("payment_breakdown")) {
        const Json& split = json["payment_breakdown"];
        if (!split.is_object()) throw Unreadable(QStringLiteral("payment_breakdown is not an object"));
        // Read from the nested object, not from the session; without a split all three keep their
        // initial 0.
        session.cash = real(split, "cash");
        session.card = real(split, "card");
        session.other = real(split, "other");
    }
    session.transactionCount = count(json, "transaction_count", 0);
    session.transactions = listOf<SessionTransaction>(json, "transactions", &SessionTransaction::fromJson);
    return session;
}
