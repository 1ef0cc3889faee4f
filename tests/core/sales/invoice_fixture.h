/*
 * Gives the invoice tests a common ground: a graph of services on a new store, a few known records
 * and helpers that make invoices or cause failures. SetUp fixes the clock, initializes the store
 * and fills it, and TearDown releases the clock. The helpers build on each other: line() makes a
 * line, storedDraft() sums and stores lines, and confirmedInvoice() confirms such a draft. A
 * fixture that overrides SetUp has to call this one first.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/sales_services.h"
#include "core/users/user.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

// The sales documents' part of the graph on a fresh folder: the default
// chart and journals, the standard units, two products (a wrap in pieces,
// a T-shirt template with its large variant), the methods Cash and Card, an
// administrator signed in; the clock fixed.
class InvoiceFixture : public ::testing::Test {
public:
    const QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};

    // Declared before the references below, which bind to its parts and are initialized in the
    // order written.
    TestGraph<SalesServices> graph;
    SimpleDatabaseService& store = graph.store;
    CustomerInvoiceService& invoices = graph.customerInvoices;
    CustomerInvoiceActions& actions = graph.customerInvoiceActions;
    ReconciliationService& reconciliations = graph.reconciliations;
    PaymentService& payments = graph.payments;
    LogCapture log;

    static constexpr long long kWrap = 1;
    static constexpr long long kShirt = 4;
    static constexpr long long kShirtLarge = 41;

    void SetUp() override
    {
        // Done first, so that times taken during the set-up already come from the fixed clock.
        Clock::setFixed(now);
        store.initialize();
        graph.accounting.initDefaultData();
        graph.uoms.initialize();
        // The wrap starts with 10 on hand; the shirt's record states no quantity.
        store.writeTable("products",
                         {Json{{"id", kWrap}, {"name", "Falafel wrap"}, {"type", "consu"}, {"qty_available", 10}},
                          Json{{"id", kShirt}, {"name", "T-shirt"}, {"type", "consu"}}});
        store.writeTable("product_variants",
                         {Json{{"id", kShirtLarge}, {"name", "T-shirt (L)"}, {"product_tmpl_id", kShirt}}});
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}});
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.isAdmin = true;
        graph.signedInUser.set(admin);
    }
    void TearDown() override { Clock::reset(); }

    // Amounts are not rounded. Two at 10 with a tax of 3 give a subtotal of 20 and a total of 23;
    // the tax is an amount for the whole line, not a rate.
    static CustomerInvoiceLine line(long long product, const QString& name, double qty, double price, double tax = 0,
                                    std::optional<long long> variant = std::nullopt)
    {
        CustomerInvoiceLine l;
        l.productId = product;
        l.productName = name;
        l.variantId = variant;
        // The one name given serves for both the product and its variant.
        if (variant) l.variantName = name;
        l.quantity = qty;
        l.priceUnit = price;
        l.priceSubtotal = qty * price;
        l.priceTax = tax;
        l.priceTotal = qty * price + tax;
        return l;
    }

    // A draft of Mona (partner 5) with these lines, totals summed, stored.
    CustomerInvoice storedDraft(std::vector<CustomerInvoiceLine> lines, const QString& name = QString())
    {
        CustomerInvoice i;
        // With no name given, the draft takes the next free number, so storing one uses up a
        // number that a form may have suggested.
        i.name = name.isEmpty() ? invoices.generateInvoiceNumber() : name;
        i.partnerId = 5;
        i.partnerName = QStringLiteral("Mona");
        i.invoiceDate = now;
        i.lines = std::move(lines);
        for (const auto& l : i.lines) {
            i.amountTotal += l.priceTotal;
            i.amountTax += l.priceTax;
        }
        i.id = invoices.createInvoice(i);
        // Returns the invoice as read back from the store, so it carries the line ids and times
        // set on saving.
        return *invoices.getInvoiceById(*i.id);
    }

    // One wrap priced at the whole total, so each call also needs one piece of the wrap.
    CustomerInvoice confirmedInvoice(double total)
    {
        return actions.confirm(*storedDraft({line(kWrap, "Falafel wrap", 1, total)}).id);
    }

    PaymentMethod method(const char* name)
    {
        PaymentMethod m;
        // Must agree with the ids written in SetUp. Any name other than Cash gets the id of Card.
        m.id = std::string(name) == "Cash" ? 1 : 2;
        m.name = QString::fromUtf8(name);
        return m;
    }

    // Row counts of the tables that invoice steps write to. Taken before and after a step, they
    // show whether it left anything behind.
    std::map<std::string, std::size_t> counts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t :
             {"product_moves", "journal_entries", "payments", "payment_reconciliations", "account_account"}) {
            out[t] = store.countRecords(t);
        }
        return out;
    }

    // Makes each later write of the given kind to the table fail with a known message, until the
    // trigger is dropped. The trigger is named after the table alone, so a second call for the
    // same table, even for another event, needs the first one dropped.
    void failWrites(const std::string& table, const std::string& event = "INSERT")
    {
        (void)store.countRecords(table);  // the table exists
        // RAISE(ABORT) undoes the statement that set off the trigger and passes the text on as the
        // error's message.
        store.appDb().sql().exec("CREATE TRIGGER fail_" + table + " BEFORE " + event + " ON " + table +
                                 " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    }
};
