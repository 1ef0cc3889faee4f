/*
 * Sets up a till with books, partners, invoices and a signed-in user, and gives tests the steps to
 * show a screen in a frame, store a payment and read the last message. SetUp goes from the clock
 * and the store to the data and then the window. TearDown takes the window apart before the base
 * fixture, because the pages hold references to its services. A typical test stores payments,
 * opens a screen with framed or openForm, waits for its load and then acts on it.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/partners/partner_store.h"
#include "core/payments/table_documents.h"
#include "core/printing/printing_services.h"
#include "core/shell/shell_services.h"
#include "core/shifts/shifts_services.h"
#include "ui/accounting/ledger_screen_services.h"
#include "ui/payments/back_office_payment_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/users_fixture.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The back office's payment screens over a fresh till that is not enrolled:
// the graph with the shifts, printing and shell parts, an accountant signed
// in, Mona (customer 5) with two open invoices (30 and 20), Nile Traders
// (supplier 7), Cash and Visa, and a window's page stack the screens open
// framed on, as the menu opens them.
class PaymentScreensFixture : public UsersFixtureOf<ShiftsServices, PrintingServices, ShellServices> {
protected:
    PartnerStore partners{store};
    // Shared with the reconciliation service, which gets the same object in SetUp.
    std::shared_ptr<TableDocuments> invoices = std::make_shared<TableDocuments>(store, "customer_invoices");
    Navigator navigator;

    void SetUp() override
    {
        // Fixed before any data is made, so dates taken from the clock agree: storedPayment stamps
        // 10 March 2025, 10:30.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(10, 30)));
        store.initialize();
        UsersFixtureOf::SetUp();
        // Creates the default accounts; storedPayment later looks for code 6100 among the ledger's
        // accounts.
        graph.accounting.initDefaultData();
        // Ties the kind "customer_invoice" to the customer_invoices table, so the reconciliation
        // service can reach the invoices written below.
        graph.reconciliations.setDocuments("customer_invoice", invoices);
        store.writeTable("partners", {partnerRow(5, "Mona Adel", true), partnerRow(7, "Nile Traders", false)});
        store.writeTable("payment_methods", {methodRow(1, "Cash", "cash", 1), methodRow(2, "Visa", "card", 1),
                                             methodRow(3, "Old Cheque", "bank", 0)});
        store.appendRecords("customer_invoices", {invoiceRow(42, "INV/2025/0042", "2025-02-01T09:00:00.000", 30),
                                                  invoiceRow(43, "INV/2025/0043", "2025-02-03T09:00:00.000", 20)});
        addUser(
            {QStringLiteral("hala"), QStringLiteral("Hala Samir"), {}, false, {QStringLiteral("accounting.access")}});
        signIn(QStringLiteral("hala"));
        // The builder must be set before goHome, which needs it to make the first page.
        navigator.setHomeBuilder([] { return new QLabel(QStringLiteral("home")); });
        navigator.goHome();
        navigator.resize(1100, 820);
    }
    void TearDown() override
    {
        // Gives print jobs up to five seconds to finish while the services and pages still exist.
        graph.printQueue.waitForIdle(5000);
        navigator.hide();
        // Pages go before the services they use.
        while (navigator.count() > 0) delete navigator.widget(0);
        UsersFixtureOf::TearDown();
        Clock::reset();
    }

    // A partner is either a customer or a supplier here: the one flag sets both columns, each
    // opposite to the other.
    static Json partnerRow(long long id, const char* name, bool customer)
    {
        return Json{{"id", id},
                    {"name", name},
                    {"is_customer", customer ? 1 : 0},
                    {"is_supplier", customer ? 0 : 1},
                    {"is_active", 1}};
    }
    static Json methodRow(long long id, const char* name, const char* type, int active)
    {
        return Json{{"id", id}, {"name", name}, {"type", type}, {"is_active", active}, {"requires_customer", 0}};
    }
    // The invoice belongs to partner 5, is confirmed and has nothing paid, so its whole total is
    // open.
    static Json invoiceRow(long long id, const char* name, const char* date, double total)
    {
        return Json{{"id", id},
                    {"name", name},
                    {"partner_id", 5},
                    {"date", date},
                    {"state", "confirmed"},
                    {"amount_total", total},
                    {"amount_paid", 0.0},
                    {"payment_state", "not_paid"}};
    }

    // The values are matched by position, so their order must follow the parameters or fields of
    // Services.
    PaymentFormScreen::Services formServices()
    {
        return {store,
                partners,
                graph.payments,
                graph.reconciliations,
                graph.cashMovements,
                graph.posSessions,
                graph.cashierSession,
                graph.signedInUser,
                graph.localPrinters,
                graph.printQueue,
                graph.currencyFormat};
    }
    LedgerScreenServices ledger() { return {graph.accounting, graph.journalEntries, frameServices()}; }

    // Pushes the screen framed as the accounting menu does and shows the window.
    template <typename Screen>
    Screen* framed(Screen* screen, const QString& title = QStringLiteral("Payments"))
    {
        // The screen passes to the scaffold and the scaffold to the navigator, whose pages
        // TearDown deletes. The caller keeps a plain pointer that it must not delete.
        navigator.push(new OdooScaffold([title](const QObject*) { return title; }, QStringLiteral("accounting_app"),
                                        screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }

    // The back-office form on a stored payment (none: a new one), loaded.
    BackOfficePaymentScreen* openForm(std::optional<Payment> payment = std::nullopt)
    {
        auto* form = framed(new BackOfficePaymentScreen(formServices(), ledger(), std::move(payment)));
        // The load ends after the form is shown, so tests may touch the form's fields after this
        // wait. A timeout is recorded as a failure, but the form is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }

    // A stored payment of Mona's (or of the given partner) in that state.
    Payment storedPayment(const char* state, double amount = 50, const char* partnerType = "customer",
                          long long partnerId = 5, const char* partnerName = "Mona Adel")
    {
        Payment p;
        p.name = QString();
        // Money comes in from customers; for any other partner type, such as a supplier or an
        // expense, it goes out.
        p.paymentType = QString::fromLatin1(
            QLatin1String(partnerType) == QLatin1String("customer") ? Payment::kInbound : Payment::kOutbound);
        p.partnerType = QString::fromLatin1(partnerType);
        p.partnerId = partnerId;
        p.partnerName = QString::fromUtf8(partnerName);
        p.amount = amount;
        p.paymentMethodId = 2;
        p.paymentMethodName = QStringLiteral("Visa");
        p.paymentDate = Clock::now();
        const QString wanted = QString::fromLatin1(state);
        // A payment is first stored as posted or as a draft. Another state, such as "cancel",
        // starts as a draft here and is reached by the update further down.
        p.state = wanted == QLatin1String(Payment::kPosted) ? wanted : QString::fromLatin1(Payment::kDraft);
        if (p.state == QLatin1String(Payment::kPosted)) p.postedDate = Clock::now();
        // An expense points to an account in place of an invoice. If the ledger has no account
        // 6100, the reference stays unset.
        if (p.partnerType == QLatin1String(Payment::kExpense)) {
            for (const Account& a : graph.accounting.getAccounts()) {
                if (a.code == QLatin1String("6100")) {
                    p.referenceType = QString::fromLatin1(Payment::kAccountReference);
                    p.referenceId = a.id;
                    p.referenceName = a.name;
                }
            }
        }
        // The empty second argument allocates nothing, so the payment is stored without settling
        // any invoice.
        const long long id = graph.reconciliations.createSettledPayment(p, {});
        if (wanted != p.state) graph.payments.updatePaymentState(id, wanted);
        // Reads the payment back, so the caller gets the record as stored, with its id, and not
        // the draft built above.
        return *graph.payments.getPaymentById(id);
    }

    // Looks on the top page first and then on the navigator itself. With no message on either, it
    // gives an empty string, so a comparison fails instead of crashing.
    QString snack()
    {
        SnackBar* bar = SnackBar::current(navigator.top());
        if (!bar) bar = SnackBar::current(&navigator);
        return bar ? bar->text() : QString();
    }
};
