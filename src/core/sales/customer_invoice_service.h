#pragma once

#include "core/common/money.h"
#include "core/data/record_page.h"
#include "core/sales/customer_invoice.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class SimpleDatabaseService;
class StoreUnit;

// The store of customer invoices (table "customer_invoices") with their
// numbering. Rows are read and written one by one through the indexed
// columns (id, partner_id, invoice_date, state, payment_state, name,
// partner_name, source_sale_order_id, external_id); only getAllInvoices
// reads the whole table.
//
// Numbers are "INV/<year>/" and a counter of at least three digits. The
// counter never hands out a number twice: the highest one stored is kept in
// the store's migration_state (kHighestNumberKey), set in the unit that
// stores the invoice, and the next is one above it or above the number of
// invoices made on this till (the cloud's mirrored ones do not count),
// whichever is larger.
//
// Threads: any thread, as the store.
class CustomerInvoiceService {
public:
    static constexpr const char* kTable = "customer_invoices";
    static constexpr const char* kHighestNumberKey = "customer_invoice_number_highest";
    // The list's filters (see listPage).
    static constexpr const char* kAll = "all";
    static constexpr const char* kOpen = "open";

    // How a new invoice is numbered.
    enum class Numbering {
        AsGiven,   // keeps its name (a typed number of the series still moves the counter on)
        TakeNext,  // takes the next number of the series inside the storing unit
    };

    // A page of the list: newest invoice date first.
    struct ListQuery {
        QString filter = QString::fromLatin1(kAll);  // "all", "open", "draft", "confirmed", "cancel"
        QString search;                              // part of the number or the customer's name, any case
        std::optional<RecordPageCursor> after;
        std::size_t limit = 50;
    };
    struct ListPage {
        std::vector<CustomerInvoice> invoices;
        std::optional<RecordPageCursor> next;  // set when more may follow
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CustomerInvoiceService& instance();

    explicit CustomerInvoiceService(SimpleDatabaseService& store);

    // The tables of the in-unit calls.
    static const std::vector<std::string>& unitTables();

    // Every invoice, in stored order. A row that cannot be read fails the read.
    std::vector<CustomerInvoice> getAllInvoices();
    std::optional<CustomerInvoice> getInvoiceById(long long id);
    std::optional<CustomerInvoice> findInvoice(StoreUnit& unit, long long id);
    // The partner's invoices, in stored order; a row that cannot be read is
    // passed over with a warning (the collection goes on with the others).
    std::vector<CustomerInvoice> getInvoicesByPartner(long long partnerId);

    // Stores a new invoice with the next id (the largest plus one), ids for
    // its lines that have none (see lineIds) and both time stamps now; gives
    // the id.
    long long createInvoice(const CustomerInvoice& invoice, Numbering numbering = Numbering::AsGiven);
    long long createInvoice(StoreUnit& unit, const CustomerInvoice& invoice, Numbering numbering);
    // Replaces the stored invoice of that id (lines without an id get one,
    // updated_at now, created_at as given); false when there is none.
    bool updateInvoice(long long id, const CustomerInvoice& invoice);
    bool updateInvoice(StoreUnit& unit, long long id, const CustomerInvoice& invoice);
    // Removes every invoice of that id; true.
    bool deleteInvoice(long long id);

    // The number the next invoice would take (a suggestion: the form lets
    // the user type another).
    QString generateInvoiceNumber();
    QString generateInvoiceNumber(StoreUnit& unit);

    // One page of the list (see ListQuery). "open" keeps the confirmed
    // invoices that are not "paid" and still owe more than kDueTolerance. A
    // row that cannot be read is passed over with a warning.
    ListPage listPage(const ListQuery& query);
    // How many invoices the filter and the search keep.
    std::size_t countMatching(const QString& filter, const QString& search);
    // Whether the invoice passes the list's filter.
    static bool passesFilter(const CustomerInvoice& invoice, const QString& filter);

private:
    // Line ids that are unique over the table: the time in microseconds
    // (or, when that is not above the last id handed out in this process,
    // one above it) plus the line's position times 1000.
    static void giveLineIds(std::vector<CustomerInvoiceLine>& lines);
    long long nextNumber(StoreUnit* unit);
    static QString numberText(int year, long long counter);

    SimpleDatabaseService& store_;
};
