/*
 * Checks the invoice service against a real store: ids and numbers for new invoices, updates and
 * deletions, the paged list with its filters and search, and what happens to rows that cannot be
 * read. Numbers follow the highest local one in use and ids the largest stored, so neither depends
 * on how many rows there are. The lists pass over a damaged row with a warning, while reading it
 * by id throws. Whether an invoice is open depends on the currency's unit, so that rule is tried
 * at two and three decimals.
 */
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/sales/sale_order_service.h"
#include "invoice_fixture.h"
#include "support/branch_scale.h"

#include <functional>

namespace {

using InvoiceServiceTest = InvoiceFixture;

}  // namespace

TEST_F(InvoiceServiceTest, IdsFollowTheLargestAndLineIdsAreUniqueAndKept)
{
    EXPECT_EQ(invoices.generateInvoiceNumber(), "INV/2026/001");
    const auto first = storedDraft({line(kWrap, "Wrap", 1, 5), line(kWrap, "Wrap", 2, 5)});
    EXPECT_EQ(first.id, 1);
    ASSERT_EQ(first.lines.size(), 2u);
    // Ids of lines given out in one save lie at least 1000 apart.
    EXPECT_GE(*first.lines[1].id - *first.lines[0].id, 1000);
    EXPECT_EQ(first.createdAt, now);

    // Leaves a gap after id 1, so the next invoice must get 8, one above the largest, and not 3
    // from a count.
    store.appendRecords(CustomerInvoiceService::kTable, {Json{{"id", 7}, {"name", "INV/2026/002"}}});
    auto kept = line(kWrap, "Wrap", 1, 5);
    // A line that already has an id keeps it; the one beside it without an id gets a new one.
    kept.id = 42;
    const auto next = storedDraft({kept, line(kWrap, "Wrap", 1, 5)});
    EXPECT_EQ(next.id, 8);
    EXPECT_EQ(next.lines[0].id, 42);
    EXPECT_GT(*next.lines[1].id, *first.lines[1].id);  // never one handed out before

    CustomerInvoice changed = next;
    // A null creation time, to show that an update fills it instead of storing nothing.
    changed.createdAt = QDateTime();
    changed.lines.push_back(line(kWrap, "Wrap", 3, 5));
    // Moves the clock on a minute, so the time of the update can be told from that of the
    // creation.
    Clock::setFixed(now.addSecs(60));
    ASSERT_TRUE(invoices.updateInvoice(8, changed));
    const auto updated = *invoices.getInvoiceById(8);
    EXPECT_EQ(updated.lines[0].id, 42);
    EXPECT_TRUE(updated.lines[2].id.has_value());
    EXPECT_EQ(updated.createdAt, now.addSecs(60));  // none given: written as the time of writing
    // An unknown id makes an update return false, whereas a deletion returns true, as the row is
    // absent either way.
    EXPECT_FALSE(invoices.updateInvoice(99, changed));
    EXPECT_TRUE(invoices.deleteInvoice(99));
    // Rows 1, 7 and 8: neither call with id 99 added or removed one.
    EXPECT_EQ(store.countRecords(CustomerInvoiceService::kTable), 3u);
}

TEST_F(InvoiceServiceTest, NumbersNeverRepeatAfterADeletionAndCloudInvoicesDoNotCount)
{
    for (int i = 0; i < 3; ++i) invoices.createInvoice(CustomerInvoice{}, CustomerInvoiceService::Numbering::TakeNext);
    EXPECT_EQ(invoices.getInvoiceById(3)->name, "INV/2026/003");
    // Invoices 001 and 003 remain, and the next number comes from the highest of them.
    invoices.deleteInvoice(2);
    EXPECT_EQ(invoices.generateInvoiceNumber(), "INV/2026/004");  // the count alone would repeat 003

    CustomerInvoice cloud;
    // The external id marks the invoice as coming from outside. If its number counted, the next
    // would follow 812 and not 003.
    cloud.externalId = QStringLiteral("odoo:812");
    cloud.name = QStringLiteral("INV/2026/0812");
    invoices.createInvoice(cloud);
    EXPECT_EQ(invoices.generateInvoiceNumber(), "INV/2026/004");

    CustomerInvoice typed;
    // A number typed by hand does count when it fits the pattern, so the sequence jumps from 003
    // to 011.
    typed.name = QStringLiteral("INV/2026/010");
    invoices.createInvoice(typed);
    EXPECT_EQ(invoices.generateInvoiceNumber(), "INV/2026/011");

    // A suggestion taken by another save meanwhile is not handed out twice.
    const QString suggested = invoices.generateInvoiceNumber();
    // Asking for a number reserves nothing: this invoice takes 011, the one just suggested, so the
    // next gets 012.
    invoices.createInvoice(CustomerInvoice{}, CustomerInvoiceService::Numbering::TakeNext);
    const long long mine = invoices.createInvoice(CustomerInvoice{}, CustomerInvoiceService::Numbering::TakeNext);
    EXPECT_EQ(suggested, "INV/2026/011");
    EXPECT_EQ(invoices.getInvoiceById(mine)->name, "INV/2026/012");
}

TEST_F(InvoiceServiceTest, ThePageFiltersAndSearchesNewestFirst)
{
    struct Row {
        const char* name;
        const char* partner;
        int day;
        const char* state;
        double total;
        double paid;
        const char* paymentState;
    };
    // Only 002 is open, with 0.01 due. 001 has 0.004 left, below half a cent; 003 is a draft and
    // 005 cancelled; 004 is marked as paid, which closes it although 90 is missing from its
    // amount.
    const Row rows[] = {
        {"INV/2026/001", "Mona", 1, "confirmed", 100, 99.996, "partial"},  // less than half a cent due
        {"INV/2026/002", "Sami", 2, "confirmed", 100, 99.99, "partial"},
        {"INV/2026/003", "mona lisa", 3, "draft", 50, 0, "not_paid"},
        {"INV/2026/004", "Hala", 4, "confirmed", 100, 10, "paid"},
        {"INV/2026/005", "Hala", 5, "cancel", 20, 0, "not_paid"},
    };
    for (const Row& r : rows) {
        store.appendRecords(CustomerInvoiceService::kTable,
                            {Json{{"id", store.largestId(CustomerInvoiceService::kTable) + 1},
                                  {"name", r.name},
                                  {"partner_name", r.partner},
                                  {"invoice_date", Time::toLocalIso(QDateTime(QDate(2026, 2, r.day), QTime(9, 0)))},
                                  {"state", r.state},
                                  {"amount_total", r.total},
                                  {"amount_paid", r.paid},
                                  {"payment_state", r.paymentState}}});
    }
    const struct {
        const char* filter;
        const char* search;
        std::vector<QString> names;
    } cases[] = {
        {"all", "", {"INV/2026/005", "INV/2026/004", "INV/2026/003", "INV/2026/002", "INV/2026/001"}},
        {"open", "", {"INV/2026/002"}},
        {"draft", "", {"INV/2026/003"}},
        {"confirmed", "", {"INV/2026/004", "INV/2026/002", "INV/2026/001"}},
        {"cancel", "", {"INV/2026/005"}},
        {"all", "MONA", {"INV/2026/003", "INV/2026/001"}},
        {"draft", "mona", {"INV/2026/003"}},
        {"all", "inv/2026/00", {"INV/2026/005", "INV/2026/004", "INV/2026/003", "INV/2026/002", "INV/2026/001"}},
        {"all", " lisa", {"INV/2026/003"}},
        {"all", "%", {}},
    };
    for (const auto& c : cases) {
        CustomerInvoiceService::ListQuery q;
        q.filter = QString::fromLatin1(c.filter);
        q.search = QString::fromLatin1(c.search);
        // Two to a page, so the five rows take three pages and the order is also checked across
        // page breaks.
        q.limit = 2;
        std::vector<QString> names;
        // The bound ends the test with a wrong list, instead of hanging, should the next position
        // never run out.
        for (int pages = 0; pages < 5; ++pages) {
            const auto page = invoices.listPage(q);
            for (const auto& i : page.invoices) names.push_back(i.name);
            if (!page.next) break;
            // The position returned with a page is handed back to fetch the one after it.
            q.after = page.next;
        }
        EXPECT_EQ(names, c.names) << c.filter << " / " << c.search;
    }
    // Only 001 fits: 003 also matches the name but is a draft.
    EXPECT_EQ(invoices.countMatching("confirmed", "mona"), 1u);
}

// One damaged row (an amount written as text by another program) leaves the
// others in the lists and in the customer's collection, with a warning that
// names it; reading that one row alone still says what is wrong with it.
TEST_F(InvoiceServiceTest, AnUnreadableRowIsPassedOverByTheListsAndTheCollection)
{
    // These two get ids 1 and 2, so the damaged row below can take 3.
    confirmedInvoice(30);
    confirmedInvoice(20);
    store.appendRecords(CustomerInvoiceService::kTable, {Json{{"id", 3},
                                                              {"name", "INV/2026/099"},
                                                              {"partner_id", 5},
                                                              {"partner_name", "Mona"},
                                                              {"state", "confirmed"},
                                                              {"invoice_date", Time::toLocalIso(now)},
                                                              {"amount_total", "lots"}}});
    SaleOrder quotation;
    quotation.name = QStringLiteral("SO/2026/001");
    quotation.partnerId = 5;
    quotation.orderDate = now;
    // One readable quotation beside the damaged one, so the sales order list should give 1.
    graph.saleOrders.createOrder(quotation, SaleOrderService::Numbering::AsGiven);
    store.appendRecords(SaleOrderService::kTable, {Json{{"id", 9},
                                                        {"name", "SO/2026/099"},
                                                        {"stage", "quotation"},
                                                        {"order_date", Time::toLocalIso(now)},
                                                        {"amount_total", "lots"}}});
    // Both invoices fit on the first page, so its size is the number of readable rows.
    const auto invoicePage = [&](const char* filter) {
        CustomerInvoiceService::ListQuery q;
        q.filter = QString::fromLatin1(filter);
        return invoices.listPage(q).invoices.size();
    };
    const struct {
        const char* what;
        std::function<std::size_t()> read;
        std::size_t readable;
    } cases[] = {
        {"the invoice list", [&] { return invoicePage("all"); }, 2},
        {"the open invoices", [&] { return invoicePage("open"); }, 2},
        {"the customer's invoices", [&] { return invoices.getInvoicesByPartner(5).size(); }, 2},
        {"the customer's collection",
         [&] { return reconciliations.getOpenInvoicesForPartner(5, QStringLiteral("customer")).size(); }, 2},
        {"the quotations", [&] { return graph.saleOrders.listPage({}).orders.size(); }, 1},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a warning from an earlier read cannot satisfy this
        // one.
        LogCapture warned;
        std::size_t read = 0;
        // The count is assigned inside the check, so if the read throws it stays 0 and the next
        // check fails as well.
        EXPECT_NO_THROW(read = c.read()) << c.what;
        EXPECT_EQ(read, c.readable) << c.what;
        EXPECT_TRUE(warned.contains("⚠️ Skipping an unreadable row of customer_invoices (id 3)") ||
                    warned.contains("⚠️ Skipping an unreadable row of sale_orders (id 9)"))
            << c.what;
    }
    // Asked for by its id, the row cannot be passed over quietly, so the caller gets the error.
    EXPECT_THROW(invoices.getInvoiceById(3), PosError);
}

// An invoice is open while more than half the currency's unit is still due.
TEST(CustomerInvoiceFilter, AnInvoiceIsOpenWhileMoreThanHalfTheCurrencysUnitIsDue)
{
    struct Case {
        int decimals;
        double paid;  // of 10
        bool open;
    };
    // At two decimals the limit is 0.005: 9.996 leaves 0.004 and is closed, 9.994 leaves 0.006 and
    // is open. At three it is 0.0005, so the same 9.996 is open there.
    const Case cases[] = {
        {2, 9.996, false}, {2, 9.994, true}, {2, 10, false}, {3, 9.9996, false}, {3, 9.9994, true}, {3, 9.996, true},
    };
    for (const Case& c : cases) {
        // The scale has to be in force when passesFilter runs, since the limit follows from it.
        const BranchScale scale(c.decimals);
        CustomerInvoice invoice;
        invoice.state = QString::fromLatin1(CustomerInvoice::kConfirmed);
        invoice.paymentState = QStringLiteral("partial");
        invoice.amountTotal = 10;
        invoice.amountPaid = c.paid;
        EXPECT_EQ(CustomerInvoiceService::passesFilter(invoice, QString::fromLatin1(CustomerInvoiceService::kOpen)),
                  c.open)
            << c.decimals << " decimals, paid " << c.paid;
    }
}
