/*
 * Gives the invoice tests a filled store, the services over it and a navigator window to show
 * screens in. SetUp fixes the clock, fills the tables and signs in an administrator; a test then
 * usually stores invoices with line() and stored(), opens a screen built from services() through
 * framed(), and reads messages with snack(). Store, graph and navigator are shared by everything a
 * test opens, so a change made through a service is seen by a screen when it next reads the store.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/catalog/catalog_services.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partner_store.h"
#include "core/sales/sales_services.h"
#include "core/shell/shell_services.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/sales/invoice_screen_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/users_fixture.h"
#include "ui/widgets/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

// The invoice screens over a graph with the sales documents, the catalogue
// and the shell: the default chart, the standard units, Mona and Karim
// (customers) and a supplier, a wrap (10 on hand) and a mug (negative stock
// allowed), Cash and Card, an administrator signed in; a navigator in a
// window to open the pages in. The clock is fixed.
class InvoiceScreensFixture : public UsersFixtureOf<SalesServices, CatalogServices, ShellServices> {
protected:
    // The year shows up in the invoice numbers, as in INV/2026/001, so tests that compare numbers
    // depend on this date.
    const QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};
    // Works on the base fixture's store, so it sees the partner rows that SetUp writes.
    PartnerStore partners{store};
    Navigator navigator;

    // These ids are written into the product rows in SetUp, and tests pass them to line() to refer
    // to the same products.
    static constexpr long long kWrap = 1;
    static constexpr long long kMug = 2;

    void SetUp() override
    {
        // Fixed before anything else, so that whatever the setup dates or numbers already uses
        // this time.
        Clock::setFixed(now);
        store.initialize();
        UsersFixtureOf::SetUp();
        graph.accounting.initDefaultData();
        graph.uoms.initialize();
        // Id 5 is the customer that stored() writes on its invoices.
        store.writeTable("partners", {partnerRow(5, "Mona Adel", false), partnerRow(6, "Karim Fathy", false),
                                      partnerRow(7, "Nile Supplies", true)});
        store.writeTable("products", {Json{{"id", kWrap},
                                           {"name", "Falafel wrap"},
                                           {"list_price", 7.5},
                                           {"standard_price", 3.0},
                                           {"can_be_purchased", 1},
                                           {"qty_available", 10}},
                                      Json{{"id", kMug},
                                           {"name", "Blue mug"},
                                           {"list_price", 20.0},
                                           {"standard_price", 9.0},
                                           {"can_be_purchased", 1},
                                           {"qty_available", 0},
                                           {"allow_negative_stock", 1}}});
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}});
        addAdmin();
        // The account has to exist first, so this follows addAdmin().
        signIn(QStringLiteral("admin"));
        // A fixed size keeps the layout, and with it the screenshots, the same from run to run.
        navigator.resize(1100, 760);
    }
    void TearDown() override
    {
        // The window is taken off the screen before the base class tears down what its pages work
        // with.
        navigator.hide();
        UsersFixtureOf::TearDown();
        // The fixed time is set through static calls and outlives the fixture, so later tests in
        // the same process would keep it without this.
        Clock::reset();
    }

    // A partner is either a customer or a supplier here, not both, which lets a test check that
    // suppliers are left out.
    static Json partnerRow(long long id, const char* name, bool supplier)
    {
        return Json{{"id", id},
                    {"name", name},
                    {"is_customer", supplier ? 0 : 1},
                    {"is_supplier", supplier ? 1 : 0},
                    {"is_active", 1}};
    }

    // The values are matched by position, so they must stay in the order InvoiceScreenServices
    // expects. Without an argument makePdf is empty.
    InvoiceScreenServices services(InvoiceScreenServices::MakePdf makePdf = {})
    {
        return InvoiceScreenServices{
            graph.customerInvoices,
            graph.customerInvoiceActions,
            partners,
            graph.cloudOperations,
            graph.cashierSession,
            graph.currencyFormat,
            ProductPickerDialog::Services{
                ProductTemplateFormScreen::Services{store, graph.products, graph.legacyDatabase, graph.images, users,
                                                    graph.settings, graph.currencyFormat, graph.productMoves,
                                                    graph.notifications, graph.versions},
                graph.currencyFormat},
            frameServices(),
            std::move(makePdf),
            {}};
    }

    // The screen in a frame, as the only page of the shown navigator.
    template <typename Screen>
    Screen* framed(Screen* screen, const QString& title = QStringLiteral("Customer Invoices"))
    {
        // Each call pushes another page, so a second call puts its screen above the first and does
        // not replace it.
        navigator.push(new OdooScaffold(title, QStringLiteral("accounting_app"), screen, frameServices()));
        navigator.show();
        // Waits for the window to be exposed, since the tests click widgets and check their
        // visibility.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }

    // The tax is an amount, not a rate: 2 x 10 with a tax of 3 gives a subtotal of 20 and a total
    // of 23.
    static CustomerInvoiceLine line(long long product, const char* name, double qty, double price, double tax = 0)
    {
        CustomerInvoiceLine l;
        l.productId = product;
        l.productName = QString::fromUtf8(name);
        l.quantity = qty;
        l.priceUnit = price;
        l.priceSubtotal = qty * price;
        l.priceTax = tax;
        l.priceTotal = qty * price + tax;
        return l;
    }

    // An invoice of Mona with these lines, stored in that state.
    CustomerInvoice stored(std::vector<CustomerInvoiceLine> lines, const char* state = "draft",
                           const QDateTime& date = {})
    {
        CustomerInvoice i;
        // Takes the next free number, so invoices are numbered in the order a test stores them.
        i.name = graph.customerInvoices.generateInvoiceNumber();
        i.partnerId = 5;
        i.partnerName = QStringLiteral("Mona Adel");
        i.invoiceDate = date.isValid() ? date : now;
        // The state is written as it is, without the confirm action. Tests that need what
        // confirming does call customerInvoiceActions.
        i.state = QString::fromLatin1(state);
        i.lines = std::move(lines);
        for (const auto& l : i.lines) {
            // The line totals already include tax, so amountTotal does too and amountTax must not
            // be added to it.
            i.amountTotal += l.priceTotal;
            i.amountTax += l.priceTax;
        }
        i.id = graph.customerInvoices.createInvoice(i);
        // Read back so that the caller gets the invoice as the store holds it, ready to be edited
        // or passed to updateInvoice.
        return *graph.customerInvoices.getInvoiceById(*i.id);
    }

    // Gives an empty string when no message is showing, so a missing message fails the comparison
    // and does not crash the test.
    QString snack(QWidget* host) const
    {
        SnackBar* bar = SnackBar::current(host);
        return bar ? bar->text() : QString();
    }
};
