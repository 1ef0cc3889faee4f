#pragma once

#include "core/shifts/cash_movement.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/session_totals.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

class CashMovementService;
class PosSessionService;

// What the cash drawer screen shows of the open shift, read in one go: the
// shift, its totals, its cash movements newest first and the cloud delivery
// state of each; and the texts of its lines in English or Arabic.
struct CashDrawerView {
    std::optional<PosSession> session;
    std::optional<SessionTotals> totals;
    std::vector<CashMovement> movements;     // newest first (by created_at, then id)
    std::map<long long, QString> syncState;  // by movement id (CashMovementService::syncStatus)

    // Reads the open shift and, when there is one with an id, its totals,
    // movements and their sync states; a failing read reaches the caller.
    // Reads a few indexed rows: run it off the UI thread.
    static CashDrawerView load(PosSessionService& sessions, CashMovementService& movements);

    bool hasShift() const { return session && session->id && totals; }
    // "local" for a movement without an id.
    QString syncStateOf(const CashMovement& movement) const;

    // "Collection", "Expense", "Cash in", else "Cash out", or the Arabic.
    static QString kindLabel(const QString& kind, bool arabic);
    // None without a category code; in Arabic the built-in category's Arabic
    // name, else the stored name.
    static std::optional<QString> categoryLabel(const CashMovement& movement, bool arabic);
    // The reference (the kind's label without one), "  ·  " and the kind's label.
    static QString title(const CashMovement& movement, bool arabic);
    // The details (category, partner, note, a collection's invoices), the
    // time (HH:mm) and the cashier, those present joined by " · ".
    static QString subtitle(const CashMovement& movement, bool arabic);
};
