#include "core/payments/payment_chips_index.h"

#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"

#include <string>
#include <vector>

namespace {

const char* const kChipTriggers[] = {"payments__chip_insert",
                                     "payments__chip_update",
                                     "payments__chip_delete",
                                     "payment_reconciliations__chip_insert",
                                     "payment_reconciliations__chip_update",
                                     "payment_reconciliations__chip_delete"};

std::string chipName(const char* name) { return quoteIdentifier(name); }

const TriggeredIndex::Shape& chipShape()
{
    static const TriggeredIndex::Shape shape{
        PaymentService::kTable,
        {PaymentChipsIndex::kCounts, PaymentChipsIndex::kState},
        {kChipTriggers[0], kChipTriggers[1], kChipTriggers[2], kChipTriggers[3], kChipTriggers[4], kChipTriggers[5]},
        PaymentChipsIndex::kState,
        "records",
        PaymentChipsIndex::kVersion,
        {ReconciliationService::kTable}};
    return shape;
}

// The key of the count of the state of the payment row row names.
std::string chipStateOf(const std::string& row) { return "coalesce(" + row + ".state, x'')"; }

// Adds one payment to (add) or takes one from the count of the state of row.
std::string chipMoveState(const std::string& row, bool add)
{
    return TriggeredIndex::moveCount(PaymentChipsIndex::kCounts, chipStateOf(row), add);
}

// The payment a reconciliation row (row names it) settles: its payment_id
// when the row is reconciled and the id an integer, else NULL.
std::string chipSettledBy(const std::string& row)
{
    return "(CASE WHEN " + row + ".state = '" + PaymentReconciliation::kReconciled + "' AND json_valid(" + row +
           ".data) AND json_type(" + row + ".data, '$.payment_id') = 'integer' THEN json_extract(" + row +
           ".data, '$.payment_id') END)";
}

// Moves the count of settled payments by the change of a reconciliation
// row from the payment oldId to newId (either NULL: none), after the row was
// written: each of the two payments counts when rows settle it now, and
// counted when they did before.
std::string chipMoveSettled(const std::string& oldId, const std::string& newId)
{
    const std::string rows = chipName(ReconciliationService::kTable);
    const std::string now =
        "(SELECT COUNT(*) FROM " + rows + " AS r WHERE r.payment_id = p AND " + chipSettledBy("r") + " = p)";
    const std::string before = "c - (" + newId + " IS p) + (" + oldId + " IS p)";
    return "UPDATE " + chipName(PaymentChipsIndex::kCounts) + " SET n = n + (SELECT coalesce(SUM((c > 0) - (" + before +
           " > 0)), 0) FROM (SELECT p, " + now + " AS c FROM (SELECT " + oldId + " AS p UNION SELECT " + newId +
           ") WHERE p IS NOT NULL)) WHERE chip = '" + PaymentChipsIndex::kSettled + "';";
}

void createChips(SqliteDatabase& db)
{
    const std::string counts = chipName(PaymentChipsIndex::kCounts);
    const std::string payments = chipName(PaymentService::kTable);
    const std::string rows = chipName(ReconciliationService::kTable);
    TriggeredIndex::createCounts(db, PaymentChipsIndex::kCounts,
                                 "SELECT " + chipStateOf("r") + ", COUNT(*) FROM " + payments + " AS r GROUP BY 1");
    db.execute("INSERT INTO " + counts + " (chip, n) SELECT ?, COUNT(DISTINCT " + chipSettledBy("r") + ") FROM " +
                   rows + " AS r WHERE r.state = ?",
               {PaymentChipsIndex::kSettled, PaymentReconciliation::kReconciled});
    TriggeredIndex::createState(db, chipShape());

    const std::string state = "UPDATE " + chipName(PaymentChipsIndex::kState) + " SET records = records ";
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[0]) + " AFTER INSERT ON " + payments + " BEGIN " +
            chipMoveState("NEW", true) + " " + state + "+ 1; END");
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[1]) + " AFTER UPDATE OF state ON " + payments +
            " WHEN OLD.state IS NOT NEW.state BEGIN " + chipMoveState("OLD", false) + " " + chipMoveState("NEW", true) +
            " END");
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[2]) + " AFTER DELETE ON " + payments + " BEGIN " +
            chipMoveState("OLD", false) + " " + state + "- 1; END");
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[3]) + " AFTER INSERT ON " + rows + " BEGIN " +
            chipMoveSettled("NULL", chipSettledBy("NEW")) + " " + state + "+ 1; END");
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[4]) + " AFTER UPDATE ON " + rows + " BEGIN " +
            chipMoveSettled(chipSettledBy("OLD"), chipSettledBy("NEW")) + " END");
    db.exec("CREATE TRIGGER " + chipName(kChipTriggers[5]) + " AFTER DELETE ON " + rows + " BEGIN " +
            chipMoveSettled(chipSettledBy("OLD"), "NULL") + " " + state + "- 1; END");
}

}  // namespace

bool PaymentChipsIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, chipShape()); }

void PaymentChipsIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, chipShape(), createChips); }

PaymentChipsIndex::PartnerSettlement PaymentChipsIndex::partnerSettlement(AppDatabase& db, long long partnerId)
{
    // A payment whose id is a whole number, settled by a row naming it so.
    const std::string id = "json_extract(p.data, '$.id')";
    const std::vector<Json> rows =
        db.sql().query("SELECT COUNT(*) AS n, coalesce(SUM(typeof(" + id + ") = 'integer' AND EXISTS (SELECT 1 FROM " +
                           chipName(ReconciliationService::kTable) + " AS r WHERE r.payment_id = " + id + " AND " +
                           chipSettledBy("r") + " = " + id + ")), 0) AS settled FROM " +
                           chipName(PaymentService::kTable) + " AS p WHERE p.partner_id = ?",
                       {AppDatabase::columnValue(Json(partnerId))});
    PartnerSettlement counts;
    if (rows.empty()) return counts;
    counts.all = static_cast<std::size_t>(rows.front().value("n", 0LL));
    counts.settled = static_cast<std::size_t>(rows.front().value("settled", 0LL));
    return counts;
}
