#pragma once

#include "core/data/record_page.h"
#include "core/sales/sale_order.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class CustomerInvoiceService;
class SignedInUser;
class SimpleDatabaseService;
class StoreUnit;

// The store of quotations and sale orders (table "sale_orders") with their
// numbering and stages. Rows are read and written one by one through the
// indexed columns (id, stage, order_date, name, partner_name); only
// getAllOrders reads the whole table.
//
// Every change tests the right "sales.quotations" and reads the stored order
// again inside its store unit: an edit of the lines keeps the stored stage
// (and is refused once the order has left "quotation"), a stage change keeps
// the stored lines, so neither overwrites the other.
//
// Numbers are "SO/<year>/" and a counter of at least three digits that runs
// on across years. A counter is never handed out twice: the highest one
// stored is kept in the store's migration_state (kHighestNumberKey), set in
// the unit that stores the order; without it the count starts above every
// number stored.
//
// Threads: any thread, as the store.
class SaleOrderService {
public:
    static constexpr const char* kTable = "sale_orders";
    static constexpr const char* kRight = "sales.quotations";
    static constexpr const char* kHighestNumberKey = "sale_order_number_highest";
    // The refusals.
    static constexpr const char* kNoRight = "You do not have permission to manage quotations";
    static constexpr const char* kNoOrder = "Order not found";
    static constexpr const char* kNotQuotation = "Only a quotation can be edited";

    // How a new order is numbered.
    enum class Numbering {
        AsGiven,   // keeps its name (a typed number of the series still moves the counter on)
        TakeNext,  // takes the next number of the series inside the storing unit
    };

    // The moves between stages and what each needs of the stored stage.
    enum class Move { Confirm, Cancel, ResetToDraft, Invoice };
    static bool allows(Move move, const QString& stage);

    // The list's tabs.
    enum class Tab { Quotations, Orders, Cancelled };
    struct ListQuery {
        Tab tab = Tab::Quotations;
        QString search;  // part of the number or the customer's name, any case
        std::optional<RecordPageCursor> after;
        std::size_t limit = 50;
    };
    struct ListPage {
        std::vector<SaleOrder> orders;
        std::optional<RecordPageCursor> next;  // set when more may follow
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static SaleOrderService& instance();

    SaleOrderService(SimpleDatabaseService& store, CustomerInvoiceService& invoices, SignedInUser& signedIn);

    // Every order, in stored order. A row that cannot be read fails the read.
    std::vector<SaleOrder> getAllOrders();
    std::optional<SaleOrder> getOrderById(long long id);

    // The number the next order would take (a suggestion: the form lets
    // the user type another).
    QString generateOrderNumber();
    // Stores a new order with the next id and both time stamps now; gives the id.
    long long createOrder(const SaleOrder& order, Numbering numbering = Numbering::AsGiven);
    // Puts the lines and their sums on the stored quotation; gives the order
    // as stored. Refused when the order is gone or no longer a quotation.
    SaleOrder saveLines(long long id, const std::vector<SaleOrderLine>& lines);
    // Removes the order in any stage (its invoice stays); true.
    bool deleteOrder(long long id);

    // The stage moves: false, writing nothing, when the order is gone or its
    // stored stage does not allow the move.
    bool confirmOrder(long long id);
    bool cancelOrder(long long id);
    bool resetToDraft(long long id);
    // The draft invoice of the order (numbered by the invoice store) and the
    // order's "invoice_created" with its invoice_id, in one unit; gives the
    // invoice's id. None, writing nothing, when the order is gone, invoiced,
    // cancelled, or an invoice already names it as its source.
    std::optional<long long> createInvoiceFromOrder(long long id);

    // One page of the list, newest order date first; a row that cannot be
    // read is passed over with a warning.
    ListPage listPage(const ListQuery& query);
    std::size_t countMatching(Tab tab, const QString& search);

private:
    void requireRight() const;
    long long nextNumber(StoreUnit& unit);
    bool moveStage(long long id, Move move, const char* to);

    SimpleDatabaseService& store_;
    CustomerInvoiceService& invoices_;
    SignedInUser& signedIn_;
};
