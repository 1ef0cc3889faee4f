/*
 * Reads and writes vendor bills as JSON records of one store table. The reads that return bills
 * pass each row through readRow, so a row that does not parse is logged and left out instead of
 * failing the whole call. Writes happen inside a store unit; the overloads taking a StoreUnit join
 * a unit the caller already holds, the others open one over unitTables(). saveBill checks the
 * user's right, then creates or updates depending on whether the bill has an id.
 */
#include "core/purchasing/purchase_order_service.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"
#include "core/data/document_lines.h"
#include "core/data/record_ids.h"
#include "core/data/record_page.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/users/signed_in_user.h"

#include <QSet>

PurchaseOrderService& PurchaseOrderService::instance() { return SharedInstance<PurchaseOrderService>::get(); }

PurchaseOrderService::PurchaseOrderService(SimpleDatabaseService& store, const SignedInUser& rights)
    : store_(store),
      rights_(rights)
{}

const std::vector<std::string>& PurchaseOrderService::unitTables()
{
    static const std::vector<std::string> tables{kTable};
    return tables;
}

// Pads the id with zeros to at least three digits: 7 gives BILL/007 and 1234 gives BILL/1234.
QString PurchaseOrderService::billName(long long id)
{
    return QStringLiteral("BILL/") + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
}

long long PurchaseOrderService::appendBill(StoreUnit& unit, const Json& bill)
{
    StoreTable& rows = unit.table(kTable);
    const long long id = rows.nextId();
    Json record{{"id", id}, {"name", billName(id).toStdString()}};
    // An id or name in the given map is ignored, so the stored name always matches the id taken
    // above.
    for (const auto& [key, value] : bill.items()) {
        if (key != "id" && key != "name") record[key] = value;
    }
    // Every writer keeps the one bill format: what cannot be read as a bill is not stored.
    (void)PurchaseOrder::fromMap(record);
    rows.append(record);
    return id;
}

// Reserves nothing: another bill may take the same number before this one is saved, which is why
// saveBill can number it again.
QString PurchaseOrderService::generateOrderNumber() { return billName(RecordIds::after(store_.largestId(kTable))); }

QString PurchaseOrderService::generateOrderNumber(StoreUnit& unit) { return billName(unit.table(kTable).nextId()); }

// The position serves only the log message; lookups of a single bill pass 0.
std::optional<PurchaseOrder> PurchaseOrderService::readRow(const Json& row, std::size_t position)
{
    try {
        return PurchaseOrder::fromMap(row);
    } catch (const std::exception& e) {
        Log::fail(
            QStringLiteral("Error parsing purchase order at index %1: %2").arg(position).arg(PosError::messageOf(e)));
        Log::info(QStringLiteral("Problematic data: ") + QString::fromStdString(row.dump()));
        return std::nullopt;
    }
}

// An empty result means either that no record has the id or that its record could not be read as a
// bill.
std::optional<PurchaseOrder> PurchaseOrderService::getOrderById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    return readRow(*row, 0);
}

std::optional<PurchaseOrder> PurchaseOrderService::findOrder(StoreUnit& unit, long long id)
{
    const auto row = unit.table(kTable).find(id);
    if (!row) return std::nullopt;
    return readRow(*row, 0);
}

PurchaseOrderService::ListPage PurchaseOrderService::listPage(const ListQuery& query)
{
    RecordPage found = store_.findPage(
        kTable, DocumentFields::newestFirstPage("order_date", DocumentFields::stateConditions(query.state), query));
    ListPage out;
    out.bills.reserve(found.records.size());
    for (std::size_t i = 0; i < found.records.size(); ++i) {
        if (auto bill = readRow(found.records[i], i)) out.bills.push_back(std::move(*bill));
    }
    // Taken from the page found, not from the bills kept, so unreadable rows shorten a page
    // without ending the paging.
    out.next = found.next;
    return out;
}

std::vector<PurchaseOrder> PurchaseOrderService::getOrdersByPartner(long long partnerId)
{
    std::vector<PurchaseOrder> out;
    const std::vector<Json> rows = store_.findRecords(kTable, "partner_id", partnerId);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto bill = readRow(rows[i], i);
        // The partner is compared again on the parsed bill, so only bills that read back with this
        // partner are returned.
        if (bill && bill->partnerId == partnerId) out.push_back(std::move(*bill));
    }
    return out;
}

std::vector<Json> PurchaseOrderService::replenishmentBills(SimpleDatabaseService& store, long long productId,
                                                           std::optional<long long> variantId)
{
    std::vector<Json> out;
    QSet<long long> taken;
    // Keeps the first copy of each integer id: bill 12 found by variant and again by product is
    // returned once. Rows without an integer id cannot be compared and are all kept.
    const auto add = [&](std::vector<Json> rows) {
        for (Json& row : rows) {
            const Json& id = JsonFields::valueOf(row, "id");
            if (id.is_number_integer()) {
                if (taken.contains(id.get<long long>())) continue;
                taken.insert(id.get<long long>());
            }
            out.push_back(std::move(row));
        }
    };
    // Older bills put a variant's id under product_id.
    if (variantId) {
        add(store.findListedRecords(kTable, "line_variant", Json(QString::number(*variantId))));
        add(store.findListedRecords(kTable, "line_product", Json(QString::number(*variantId))));
    }
    add(store.findListedRecords(kTable, "line_product", Json(QString::number(productId))));
    // This query only supplies the newest order_date. Every bill with that same date is then
    // added, whatever products it holds; bills with a null date are left out of the search.
    RecordPageQuery newest;
    newest.orderBy = "order_date";
    newest.where = {RecordCondition{"order_date", RecordCondition::Op::NotNull}};
    newest.limit = 1;
    const RecordPage page = store.findPage(kTable, newest);
    if (!page.records.empty())
        add(store.findRecords(kTable, "order_date", JsonFields::valueOf(page.records.front(), "order_date")));
    return out;
}

void PurchaseOrderService::giveLineIds(std::vector<PurchaseOrderLine>& lines)
{
    if (lines.empty()) return;
    // Takes a base for the whole list, then spaces the ids by position: the third line gets the
    // base plus two steps. A line that already has an id keeps it, and the id for its position
    // goes unused.
    const long long base = DocumentLines::takeLineIdBase(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].id) lines[i].id = base + static_cast<long long>(i) * DocumentLines::kLineIdStep;
    }
}

long long PurchaseOrderService::createOrder(const PurchaseOrder& order)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return createOrder(unit, order); });
}

// Any id the order carries is replaced, while its name is stored as given. Both timestamps get the
// same instant.
long long PurchaseOrderService::createOrder(StoreUnit& unit, const PurchaseOrder& order)
{
    StoreTable& rows = unit.table(kTable);
    PurchaseOrder stored = order;
    stored.id = rows.nextId();
    giveLineIds(stored.lines);
    stored.createdAt = stored.updatedAt = Clock::now();
    rows.append(stored.toMap());
    return *stored.id;
}

bool PurchaseOrderService::updateOrder(long long id, const PurchaseOrder& order)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return updateOrder(unit, id, order); });
}

// The id argument wins over the one in the order, and createdAt stays as the order carries it.
// saveBill takes a false result to mean the bill is gone.
bool PurchaseOrderService::updateOrder(StoreUnit& unit, long long id, const PurchaseOrder& order)
{
    PurchaseOrder stored = order;
    stored.id = id;
    giveLineIds(stored.lines);
    stored.updatedAt = Clock::now();
    return unit.table(kTable).merge(id, stored.toMap());
}

long long PurchaseOrderService::saveBill(const PurchaseOrder& order, const QString& suggestedName)
{
    // Checked before the unit opens, for new bills and edits alike.
    if (!rights_.hasAccess(QString::fromLatin1(kCreateRight)))
        throw PosError(QStringLiteral("You do not have permission to create purchase orders"));
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        if (!order.id) {
            PurchaseOrder fresh = order;
            // Only a suggestion left untouched is renumbered, inside the unit that stores the
            // bill. If BILL/007 was suggested and bill 7 was stored meanwhile, this one may become
            // BILL/008; a name the user typed is kept.
            if (!suggestedName.isEmpty() && fresh.name == suggestedName) fresh.name = generateOrderNumber(unit);
            return createOrder(unit, fresh);
        }
        // Turned into an error so that the caller does not take a vanished bill for a saved one.
        if (!updateOrder(unit, *order.id, order))
            throw PosError(QStringLiteral("Purchase order %1 no longer exists").arg(*order.id));
        return *order.id;
    });
}
