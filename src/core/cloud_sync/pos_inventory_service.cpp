/*
 * Builds one PosInventory from mostly guarded reads, so that a part that fails falls back to zeros
 * or blanks while the rest is still shown. getInventory first takes the till's identity, whose
 * terminal id then decides which rows of the cloud log are its own: those with that id and those
 * with no terminal at all. The log's counts, times and unresolved list follow, then the
 * connection, and last the local table counts and version marks. The service keeps no results
 * between calls, and its counts come from separate reads, so they need not all show the same
 * moment.
 */
#include "core/cloud_sync/pos_inventory_service.h"

#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_sync_state.h"
#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"

namespace {

using Op = RecordCondition::Op;

// Numbers are given as text too; any other kind of value gives none, and the caller chooses the
// default.
std::optional<QString> inventoryText(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number()) return JsonText::toText(value);
    return std::nullopt;
}

// A fraction is cut toward zero, 2.7 to 2; text counts as 0, even "3".
long long inventoryWhole(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number()) return static_cast<long long>(value.get<double>());
    return 0;
}

// Excludes the two final states instead of listing the open ones, so "delivered" rows and rows of
// an unknown status are unresolved too, in line with how getInventory works out queued.
std::vector<RecordCondition> unresolvedConditions()
{
    return {RecordCondition{"status", Op::NotEqual, PosSyncState::kPosted},
            RecordCondition{"status", Op::NotEqual, PosSyncState::kDead}};
}

}  // namespace

const std::vector<std::string>& PosInventoryService::protectedTables()
{
    // Built at the first call and shared by later ones, so the returned reference stays valid; its
    // order is the order of protectedCounts.
    static const std::vector<std::string> tables{"pos_orders",
                                                 "pos_sessions",
                                                 "payments",
                                                 "journal_entries",
                                                 "cash_movements",
                                                 "product_moves",
                                                 "payment_reconciliations",
                                                 "pos_cloud_outbox"};
    return tables;
}

const std::vector<std::string>& PosInventoryService::derivedTables()
{
    static const std::vector<std::string> tables{
        "products", "product_templates", "product_variants", "product_categories", "pricelists",
        "taxes",    "payment_methods",   "service_men",      "pos_categories",     "product_stock"};
    return tables;
}

PosInventoryService::PosInventoryService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                         CloudStatusFeed& status)
    : store_(store),
      credentials_(credentials),
      status_(status)
{}

PosInventory::Operation PosInventoryService::toOperation(const Json& row)
{
    PosInventory::Operation op;
    op.clientOpId = inventoryText(row, "client_op_id").value_or(QString());
    op.opType = inventoryText(row, "op_type").value_or(QString());
    op.terminalRef = inventoryText(row, "terminal_ref").value_or(QString());
    // A row without a readable status is taken as still waiting to be sent.
    op.status = inventoryText(row, "status").value_or(QString::fromLatin1(PosSyncState::kQueued));
    op.serverStatus = inventoryText(row, "server_status");
    op.occurredAt = inventoryText(row, "occurred_at");
    op.confirmedAt = inventoryText(row, "confirmed_at");
    op.attempts = inventoryWhole(row, "attempts");
    op.confirmAttempts = inventoryWhole(row, "confirm_attempts");
    op.lastError = inventoryText(row, "last_error");
    op.reviewFlaggedAt = inventoryText(row, "review_flagged_at");
    op.reviewReason = inventoryText(row, "review_reason");
    return op;
}

PosInventory::Identity PosInventoryService::identity()
{
    PosInventory::Identity id;
    // The store is initialized before its branch context is read. Both steps stand outside the
    // try, so a failure here ends getInventory: without a terminal id no row could be told apart.
    store_.initialize();
    const BranchContext context = store_.branch();
    id.branchId = context.branchId();
    id.terminalId = context.terminalId();
    try {
        // Each value is kept as soon as it is read; a throw leaves the ones after it at their
        // defaults.
        id.enrolled = credentials_.enrolled();
        id.tenantCode = credentials_.readTenantCode();
        id.branchName = credentials_.readBranchName();
    } catch (const std::exception&) {
        // An unreadable secure store: a till that is not enrolled.
    }
    return id;
}

// The three conditions hold together, so a row with a null or empty terminal_ref is not foreign
// and counts as this terminal's.
std::vector<RecordCondition> PosInventoryService::foreign(const QString& terminalId) const
{
    return {RecordCondition{"terminal_ref", Op::NotNull}, RecordCondition{"terminal_ref", Op::NotEqual, std::string()},
            RecordCondition{"terminal_ref", Op::NotEqual, terminalId}};
}

// Counts this terminal's matches by subtraction, because "no reference, an empty one or ours" is a
// choice, while the conditions of a list must all hold. With 50 matching rows, 3 of them foreign,
// the result is 47.
long long PosInventoryService::countOf(const std::vector<RecordCondition>& where, const QString& terminalId)
{
    std::vector<RecordCondition> theirs = where;
    for (RecordCondition& c : foreign(terminalId)) theirs.push_back(std::move(c));
    const std::size_t all = store_.countMatching(PosCloudOutboxService::kTable, where);
    const std::size_t others = store_.countMatching(PosCloudOutboxService::kTable, theirs);
    // Both counts are unsigned and read one after the other; the cap keeps the difference from
    // wrapping to a huge number if rows are added in between.
    return static_cast<long long>(all - std::min(all, others));
}

// Walks the rows in the column's order, 20 at a time, and stops at the first of this terminal that
// has a time. Ascending order gives the earliest time, descending the latest.
std::optional<QString> PosInventoryService::firstTime(const std::string& column, bool descending, bool unresolvedOnly,
                                                      const QString& terminalId)
{
    RecordPageQuery query;
    query.orderBy = column;
    query.descending = descending;
    query.where = unresolvedOnly ? unresolvedConditions() : std::vector<RecordCondition>{};
    query.where.push_back(RecordCondition{column, Op::NotNull});
    query.limit = 20;
    // Rows of another terminal are rare; they are stepped over.
    for (int pages = 0; pages < 1000; ++pages) {
        // At most 1000 pages, or 20,000 rows, are read; past that the answer is none, as if no row
        // had a time.
        const RecordPage page = store_.findPage(PosCloudOutboxService::kTable, query);
        for (const Json& row : page.records) {
            const QString ref = inventoryText(row, "terminal_ref").value_or(QString());
            if (!ref.isEmpty() && ref != terminalId) continue;
            if (std::optional<QString> time = inventoryText(row, column.c_str())) return time;
        }
        if (!page.next) break;
        // Continues behind the page just read; without this the same page would come back on each
        // turn.
        query.after = page.next;
    }
    return std::nullopt;
}

// A table that cannot be counted shows 0, so one failure does not end the loops over the table
// names.
long long PosInventoryService::tableCount(const std::string& table)
{
    try {
        return static_cast<long long>(store_.countRecords(table));
    } catch (const std::exception&) {
        return 0;
    }
}

PosInventory PosInventoryService::getInventory()
{
    PosInventory inv;
    inv.identity = identity();
    const QString tid = inv.identity.terminalId;
    const char* table = PosCloudOutboxService::kTable;

    try {
        const auto byStatus = [&](const char* status) {
            return countOf({RecordCondition{"status", Op::Equal, status}}, tid);
        };
        PosInventory::Sync& s = inv.sync;
        s.accepted = byStatus(PosSyncState::kAccepted);
        s.posted = byStatus(PosSyncState::kPosted);
        s.failed = byStatus(PosSyncState::kFailed);
        s.dead = byStatus(PosSyncState::kDead);
        s.legacyDelivered = byStatus(PosSyncState::kDelivered);
        const long long mine = countOf({}, tid);
        // Queued is what the named states leave over: 20 rows with 3 accepted, 10 posted, 1
        // failed, 1 dead and 1 delivered give 4.
        s.queued = mine - s.accepted - s.posted - s.failed - s.dead - s.legacyDelivered;
        // Flagged rows count whatever their status, so this number overlaps those above and must
        // not be added to them.
        s.needsReview = countOf({RecordCondition{"review_flagged_at", Op::NotNull},
                                 RecordCondition{"review_flagged_at", Op::NotEqual, std::string()}},
                                tid);
        s.oldestUnresolvedAt = firstTime("occurred_at", false, true, tid);
        s.newestUnresolvedAt = firstTime("occurred_at", true, true, tid);
        // Looks at settled rows too, unlike the two times above, since a posted row may carry the
        // latest confirmation.
        inv.lastConfirmedAt = firstTime("confirmed_at", true, false, tid);
        inv.hasServerStatus = countOf({RecordCondition{"server_status", Op::NotNull}}, tid) > 0;
        inv.foreignOperations = static_cast<long long>(store_.countMatching(table, foreign(tid)));

        RecordPageQuery unresolved;
        unresolved.orderBy = "seq";
        unresolved.descending = false;
        unresolved.where = unresolvedConditions();
        unresolved.limit = kListedOperations;
        for (int pages = 0; pages < 1000 && inv.operations.size() < kListedOperations; ++pages) {
            const RecordPage page = store_.findPage(table, unresolved);
            for (const Json& row : page.records) {
                PosInventory::Operation op = toOperation(row);
                // Foreign rows are dropped only after reading, so a page may yield fewer than its
                // 200 rows: 5 foreign rows in a full first page leave 195, and the next page fills
                // the last 5 places.
                if (!op.terminalRef.isEmpty() && op.terminalRef != tid) continue;
                // Tested again for each row, because the loop's own test runs only between pages.
                if (inv.operations.size() < kListedOperations) inv.operations.push_back(std::move(op));
            }
            if (!page.next) break;
            unresolved.after = page.next;
        }
        // Taken from the counts, not from the list, so it can exceed the 200 rows listed. As the
        // last step of the try, it stays 0 when an earlier read fails.
        inv.unresolvedListed = s.queued + s.accepted + s.failed + s.legacyDelivered;
    } catch (const std::exception&) {
        // An unreadable cloud log: no operations.
        inv.sync = {};
        // Rows listed before the failure go too, or they would stand beside counts of zero.
        inv.operations.clear();
    }

    inv.connection = connectionOf(status_.current());
    inv.health.connection = inv.connection;
    inv.health.queued = static_cast<int>(inv.sync.queued);
    // Delivered rows join the accepted ones, being their older form: 4 accepted and 2 delivered
    // show as 6.
    inv.health.accepted = static_cast<int>(inv.sync.accepted + inv.sync.legacyDelivered);
    inv.health.failed = static_cast<int>(inv.sync.failed);
    inv.health.dead = static_cast<int>(inv.sync.dead);

    for (const std::string& name : protectedTables()) inv.protectedCounts.emplace_back(name, tableCount(name));
    for (const std::string& name : derivedTables()) inv.derived.tableCounts.emplace_back(name, tableCount(name));
    try {
        const long long all = static_cast<long long>(store_.countRecords("customer_invoices"));
        // "odoo:" up to, not including, "odoo;" (the next character).
        inv.derived.cloudInvoices = static_cast<long long>(store_.countMatching(
            "customer_invoices",
            {RecordCondition{"external_id", Op::AtLeast, "odoo:"}, RecordCondition{"external_id", Op::Less, "odoo;"}}));
        // Invoices without an external id fall here too: 120 in all with 45 from the cloud give
        // 75. If either count throws, both figures stay 0.
        inv.derived.localInvoices = all - inv.derived.cloudInvoices;
    } catch (const std::exception&) {}
    try {
        // The marks are read in turn; a throw leaves the later ones empty and the counts above
        // untouched.
        inv.derived.catalogVersion = store_.migrationState(QStringLiteral("pos_cloud_catalog_version"));
        inv.derived.stockVersion = store_.migrationState(QStringLiteral("pos_cloud_stock_version"));
        inv.derived.stockReflectsSeq = store_.migrationState(QStringLiteral("pos_cloud_stock_reflects_seq"));
    } catch (const std::exception&) {}
    return inv;
}
