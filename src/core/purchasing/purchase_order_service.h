#pragma once

#include "core/common/json.h"
#include "core/data/record_page.h"
#include "core/purchasing/purchase_order.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class SignedInUser;
class SimpleDatabaseService;
class StoreUnit;

// The store of vendor bills (table "purchase_orders"). Bills are read and
// written one row at a time through the indexed columns (id, partner_id):
// a new bill is appended inside a unit, an edited one merged into its row
// (keys other writers put there stay), and nothing rewrites the table, so a
// stored row that cannot be read as a bill is left as it is by every other
// bill's write. Ids are the largest stored id plus one, handed out inside
// the unit that appends them.
//
// Numbers are "BILL/" and the id the bill would get, padded to at least
// three digits, as the delivery fee bills are named. The form's suggestion
// is taken afresh as the bill is stored when the user left it unchanged, so
// that two forms open at once never store one number.
//
// Threads: any thread, as the store.
class PurchaseOrderService {
public:
    static constexpr const char* kTable = "purchase_orders";
    // The right every save of the bill form needs.
    static constexpr const char* kCreateRight = "purchasing.create_po";

    // The list's state filter that keeps every bill.
    static constexpr const char* kAll = "all";

    // A page of the list: newest order date first.
    struct ListQuery {
        QString state = QString::fromLatin1(kAll);  // "all", or the stored state to keep
        QString search;                             // part of the number or the supplier's name, any case
        std::optional<RecordPageCursor> after;
        std::size_t limit = 50;
    };
    struct ListPage {
        std::vector<PurchaseOrder> bills;
        std::optional<RecordPageCursor> next;  // set when more may follow
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static PurchaseOrderService& instance();

    PurchaseOrderService(SimpleDatabaseService& store, const SignedInUser& rights);

    // The tables of the in-unit calls (appendBill's too).
    static const std::vector<std::string>& unitTables();

    // "BILL/001", "BILL/042", "BILL/1000".
    static QString billName(long long id);

    // Appends the bill with the next id and its name ("id" and "name" first,
    // then the bill's other keys in their order; an "id" or "name" it holds
    // is replaced) and returns the id. The bill must read as a PurchaseOrder
    // (a FormatError otherwise, with nothing appended).
    static long long appendBill(StoreUnit& unit, const Json& bill);

    // The number the next bill would take.
    QString generateOrderNumber();
    static QString generateOrderNumber(StoreUnit& unit);

    // The bill of that id; none when there is none or its row cannot be read
    // (logged).
    std::optional<PurchaseOrder> getOrderById(long long id);
    // The same inside a unit that holds the table.
    static std::optional<PurchaseOrder> findOrder(StoreUnit& unit, long long id);
    // One page of the list (see ListQuery), through the indexed order_date,
    // state, name and partner_name; a row that cannot be read is logged and
    // left out.
    ListPage listPage(const ListQuery& query);
    // The bills of that supplier, in stored order; rows that cannot be read
    // are logged and left out.
    std::vector<PurchaseOrder> getOrdersByPartner(long long partnerId);

    // Stores a new bill with the next id, ids for its lines that have none
    // and both time stamps now (the id it carries is ignored); gives the id.
    long long createOrder(const PurchaseOrder& order);
    static long long createOrder(StoreUnit& unit, const PurchaseOrder& order);
    // Merges the bill into the stored row of that id (lines without an id get
    // one, updated_at now, created_at as the bill carries it); false, with
    // nothing written, when no row has that id.
    bool updateOrder(long long id, const PurchaseOrder& order);
    static bool updateOrder(StoreUnit& unit, long long id, const PurchaseOrder& order);

    // The bill form's save: checks kCreateRight of the signed-in user, then,
    // in one unit, stores a bill without id as a new one (its name taken
    // afresh when it is still `suggestedName`) or updates the stored one.
    // Gives the bill's id. Throws when the right is missing or an edited bill
    // is no longer stored.
    long long saveBill(const PurchaseOrder& order, const QString& suggestedName);

    // The stored bills a replenishment of a product (or of one of its
    // variants) takes its supplier from, as rows, each once: those with a
    // line of the variant, those with a line of the product, then those of
    // the newest order_date; in stored order within each.
    static std::vector<Json> replenishmentBills(SimpleDatabaseService& store, long long productId,
                                                std::optional<long long> variantId = std::nullopt);

    // The bill of a row; none, with the two lines of the log, when it cannot
    // be read. position: where the row came from, for the log.
    static std::optional<PurchaseOrder> readRow(const Json& row, std::size_t position);

private:
    // Line ids for the lines without one (see DocumentLines::takeLineIdBase).
    static void giveLineIds(std::vector<PurchaseOrderLine>& lines);

    SimpleDatabaseService& store_;
    const SignedInUser& rights_;
};
