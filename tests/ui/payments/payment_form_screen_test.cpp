/*
 * Drives the customer collection form through clicks and keystrokes, then checks both what it
 * shows and what lands in the store's tables. SetUp fixes the clock, seeds the tables and signs in
 * a user holding the debts right; a test then opens the form inside the shared host widget,
 * usually picks Mona, ticks invoices and confirms. Loading and saving can answer after the call
 * returns, so a signal spy has to be in place before the action it watches.
 */
#include "core/accounting/accounting_service.h"
#include "core/data/branch_context.h"
#include "core/partners/partner_store.h"
#include "core/payments/table_documents.h"
#include "core/printing/printing_services.h"
#include "core/shifts/shifts_services.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/shown_text.h"
#include "support/tab_order.h"
#include "ui/payments/collection_payment_screen.h"
#include "ui/users/users_fixture.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

// The collection form over the graph of a till that is not enrolled, with
// two customers, Cash and Visa, and Mona's two open invoices (30 and 20).
class PaymentFormFixture : public UsersFixtureOf<ShiftsServices, PrintingServices> {
protected:
    // Declared ahead of host because members are destroyed in reverse order: host goes first and
    // takes its child forms along while the partner store and the documents they work on still
    // exist.
    PartnerStore partners{store};
    // Shared with the graph: SetUp registers this same object for customer_invoice, so a
    // settlement written through the reconciliations changes the rows the tests read back from
    // customer_invoices.
    std::shared_ptr<TableDocuments> invoices = std::make_shared<TableDocuments>(store, "customer_invoices");
    QWidget host;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(10, 30)));
        store.initialize();
        UsersFixtureOf::SetUp();
        graph.accounting.initDefaultData();
        graph.reconciliations.setDocuments("customer_invoice", invoices);
        store.writeTable("partners", {partnerRow(5, "Mona Adel"), partnerRow(6, "Karim Fathy")});
        store.writeTable("payment_methods", {methodRow(1, "Cash", "cash"), methodRow(2, "Visa", "card"),
                                             methodRow(3, "Customer Account", "customer_account")});
        // Both invoices are Mona's. Karim has none, which lets a test tell whose answer the form
        // ended up showing.
        store.appendRecords("customer_invoices", {invoiceRow(42, "INV/2025/0042", "2025-02-01T09:00:00.000", 30),
                                                  invoiceRow(43, "INV/2025/0043", "2025-02-03T09:00:00.000", 20)});
        addUser({QStringLiteral("salma"),
                 QStringLiteral("Salma Nasser"),
                 {},
                 false,
                 {QStringLiteral("pos.financial.debts")}});
        signIn(QStringLiteral("salma"));
        host.resize(1000, 760);
    }
    void TearDown() override
    {
        // Print jobs may still be running after a save, so the queue gets up to five seconds to
        // empty before the base fixture is taken down.
        graph.printQueue.waitForIdle(5000);
        host.hide();
        UsersFixtureOf::TearDown();
        // The fixed time is static state and would otherwise carry over into the next test.
        Clock::reset();
    }

    static Json partnerRow(long long id, const char* name)
    {
        return Json{{"id", id}, {"name", name}, {"is_customer", 1}, {"is_supplier", 0}, {"is_active", 1}};
    }
    static Json methodRow(long long id, const char* name, const char* type)
    {
        return Json{{"id", id}, {"name", name}, {"type", type}, {"is_active", 1}, {"requires_customer", 0}};
    }
    // Nothing is paid yet, so the whole total is open, and the partner is fixed at 5, Mona.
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

    void openShift()
    {
        PosSession s;
        s.name = PosSessionService::generateSessionName(QStringLiteral("Salma Nasser"));
        s.userName = QStringLiteral("Salma Nasser");
        s.startAt = Clock::now();
        s.cashRegisterBalanceStart = 100;
        graph.posSessions.createSession(s);
    }

    // Returns a form that has finished its first load. The host owns it, so a test deletes it only
    // to make room for another. The wait uses EXPECT because googletest's fatal assertions cannot
    // stand in a function that returns a value.
    PaymentFormScreen* open()
    {
        auto* form = new CollectionPaymentScreen(
            {store, partners, graph.payments, graph.reconciliations, graph.cashMovements, graph.posSessions,
             graph.cashierSession, graph.signedInUser, graph.localPrinters, graph.printQueue, graph.currencyFormat},
            &host);
        form->resize(host.size());
        host.show();
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }

    // Mona chosen through the search, her invoices loaded.
    static void chooseMona(PaymentFormScreen* form)
    {
        // Typing "mon" has to leave just Mona in the list, since row 0 is chosen next. A failed
        // ASSERT leaves only this helper; the calling test carries on.
        QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
        ASSERT_EQ(form->customerList()->count(), 1);
        QSignalSpy loaded(form, &PaymentFormScreen::invoicesLoaded);
        form->chooseCustomer(0);
        // The count is looked at first because the signal may already have come during
        // chooseCustomer, and wait() only notices signals emitted after it starts.
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        ASSERT_EQ(form->openInvoices().size(), 2u);
        // Rows added to a shown form show a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->invoiceTick(1) && form->invoiceTick(1)->isVisible(); }, 5000));
    }

    QString snack() const
    {
        SnackBar* bar = SnackBar::current(const_cast<QWidget*>(&host));
        return bar ? bar->text() : QString();
    }

    std::size_t stored(const char* table) { return store.countRecords(table); }
};

TEST_F(PaymentFormFixture, ACashCollectionSettlesTheTickedInvoicesIntoTheOpenShift)
{
    openShift();
    PaymentFormScreen* form = open();
    EXPECT_EQ(form->methodBox()->count(), 2);  // not the customer's account
    chooseMona(form);

    // Ticking sets the amount to the ticked sum; unticking the last leaves the amount as it was.
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    QTest::mouseClick(form->invoiceTick(1), Qt::LeftButton);
    EXPECT_EQ(form->amountField()->text(), "50.00");
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    EXPECT_EQ(form->amountField()->text(), "20.00");
    QTest::mouseClick(form->invoiceTick(1), Qt::LeftButton);
    EXPECT_EQ(form->amountField()->text(), "20.00");
    // Takes the place of the 20.00 left standing after the last untick: the sum is worked out from
    // the ticks, not added to the field. The next click brings it back to 50.00, the amount saved
    // below.
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    EXPECT_EQ(form->amountField()->text(), "30.00");
    QTest::mouseClick(form->invoiceTick(1), Qt::LeftButton);

    QSignalSpy closed(form, &PaymentFormScreen::closed);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    // The save is still under way when the click returns, so closed cannot have come yet and a
    // plain wait is enough below.
    EXPECT_TRUE(form->isSaving());
    EXPECT_FALSE(form->confirmButton()->isEnabled());  // one press saves once
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(closed.at(0).at(0).toBool());

    const auto payment = graph.payments.getPaymentById(1);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->name, "RCV/00001");
    EXPECT_EQ(payment->state, "posted");
    EXPECT_EQ(payment->partnerId, 5);
    EXPECT_DOUBLE_EQ(payment->amount, 50);
    EXPECT_EQ(graph.reconciliations.getReconciliationsByPayment(1).size(), 2u);
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "paid");
    const std::vector<Json> movements = store.readTable("cash_movements");
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].at("kind"), "collection");
    EXPECT_EQ(movements[0].at("amount"), 50.0);
}

TEST_F(PaymentFormFixture, ACollectionIsRefusedWithNothingStored)
{
    struct Case {
        const char* what;
        bool shiftOpen;
        const char* method;
        std::vector<int> ticks;
        const char* amount;
        const char* message;  // in the snack bar or under the form; empty: accepted
    };
    // The accepted row has to stay last: it pays both invoices and stores a payment, whereas
    // chooseMona expects two open invoices and the refused rows expect empty tables. Its 49.996
    // differs from the ticked 50.00 by 0.004 and passes, while 45 is 5.00 short and is refused.
    const std::vector<Case> cases{
        {"cash without a shift", false, "Cash", {0}, "30", "No open shift. Open a session before collecting cash."},
        {"nothing ticked", true, "Visa", {}, "30", "Tick the invoice(s) this payment settles."},
        {"ticked 50, paying 45",
         true,
         "Visa",
         {0, 1},
         "45",
         "Error saving payment: Ticked invoices total 50.00 but the payment is 45.00 — adjust one of them"},
        {"no amount", true, "Visa", {0}, "", "Required"},
        {"not a number", true, "Visa", {0}, "abc", "Invalid amount"},
        {"a card without a shift", false, "Visa", {0, 1}, "49.996", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shiftOpen && !graph.posSessions.getCurrentSession()) openShift();
        PaymentFormScreen* form = open();
        chooseMona(form);
        form->methodBox()->setCurrentText(QString::fromLatin1(c.method));
        for (int t : c.ticks) QTest::mouseClick(form->invoiceTick(static_cast<std::size_t>(t)), Qt::LeftButton);
        // Set after the ticks, because ticking writes its own sum into the field. The row with no
        // amount relies on this to empty it again.
        form->amountField()->setText(QString::fromUtf8(c.amount));
        QSignalSpy failed(form, &PaymentFormScreen::saveFailed);
        QSignalSpy closed(form, &PaymentFormScreen::closed);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        if (QString::fromUtf8(c.message).isEmpty()) {
            ASSERT_TRUE(closed.count() > 0 || closed.wait(5000));
            EXPECT_EQ(stored("payments"), 1u);
            // 49.996 settles 30.00 and 20.00; a card collection goes nowhere on a till not enrolled.
            EXPECT_EQ(store.findRecord("customer_invoices", 43)->at("payment_state"), "paid");
            EXPECT_EQ(stored("cash_movements"), 0u);
            continue;
        }
        ASSERT_TRUE(failed.count() > 0 || failed.wait(5000));
        // The form reports a refusal either in its own label or in the snack bar; the label wins
        // when it is visible.
        const QString shown = form->errorLabel()->isVisible() ? form->errorLabel()->text() : snack();
        EXPECT_EQ(shown, QString::fromUtf8(c.message));
        EXPECT_TRUE(form->confirmButton()->isEnabled());
        EXPECT_EQ(stored("payments"), 0u);
        EXPECT_EQ(stored("payment_reconciliations"), 0u);
        delete form;
    }
}

// A fresh shop has no method to collect with: the form says where methods
// are made, and nothing is stored.
TEST_F(PaymentFormFixture, WithoutAMethodACollectionSaysWhereMethodsAreMade)
{
    // With a shift open, an invoice ticked and an amount typed, the missing method is what is left
    // to refuse.
    openShift();
    store.writeTable("payment_methods", {methodRow(3, "Customer Account", "customer_account")});
    PaymentFormScreen* form = open();
    chooseMona(form);
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    form->amountField()->setText(QStringLiteral("30"));
    QSignalSpy failed(form, &PaymentFormScreen::saveFailed);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(5000));
    auto* hint = form->findChild<ConfirmationDialog*>(QStringLiteral("paymentMethodsHint"));
    ASSERT_NE(hint, nullptr);
    const QString said = labelsText(*hint);
    EXPECT_TRUE(
        said.contains(QStringLiteral("Payment methods are made under Accounting › Settings › Payment Methods.")))
        << said.toStdString();
    hint->reject();
    EXPECT_EQ(stored("payments"), 0u);
}

TEST_F(PaymentFormFixture, TheRightIsTestedAgainAsItSaves)
{
    // Shift, customer, ticked invoice and the amount set by the tick are all in place, so the
    // sign-out is what the refusal is about.
    openShift();
    PaymentFormScreen* form = open();
    chooseMona(form);
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    users.logout();  // the right goes while the form stands open
    QSignalSpy failed(form, &PaymentFormScreen::saveFailed);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    // Counted without waiting: the refusal has to come within the click itself.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(stored("payments"), 0u);
}

TEST_F(PaymentFormFixture, ALaterCustomersInvoicesAreTheOnesShown)
{
    PaymentFormScreen* form = open();
    QSignalSpy loaded(form, &PaymentFormScreen::invoicesLoaded);
    form->chooseCustomer(1);  // Mona (the list is sorted by name: Karim, Mona)
    form->chooseCustomer(0);  // then Karim, before Mona's answer is shown
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoadingInvoices(); }, 5000));
    // Gives Mona's answer time to arrive late. If the form took it, her two invoices would appear
    // under Karim, who has none.
    QTest::qWait(50);
    EXPECT_EQ(form->partnerId(), 6);
    EXPECT_TRUE(form->openInvoices().empty());
}

class PaymentFormLooks : public PaymentFormFixture,
                         public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void TearDown() override
    {
        // The look outlasts the form, and it is reset even when a test stops early, as googletest
        // runs TearDown either way.
        resetLook();
        PaymentFormFixture::TearDown();
    }
};

TEST_P(PaymentFormLooks, TheCollectionFormWithOpenInvoices)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    applyLook(scope, code, std::get<1>(GetParam()));
    PaymentFormScreen* form = open();
    chooseMona(form);
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    saveScreenshot(host, QStringLiteral("collection_form") + lookSuffix(code, std::get<1>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentFormLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace

TEST_F(PaymentFormFixture, TabWalksTheBarTheFieldsThenTheOpenInvoices)
{
    // QScrollArea, like QCheckBox below, is a Qt class name. The two check boxes are Mona's
    // invoice ticks, which join the end of the tab order once her invoices are loaded.
    const QStringList fields{"confirmPayment", "discardPayment", "QScrollArea",   "customerSearch",
                             "customerList",   "paymentAmount",  "paymentMethod", "paymentMemo"};
    PaymentFormScreen* form = open();
    EXPECT_EQ(tabOrderOf(form), fields);
    chooseMona(form);
    EXPECT_EQ(tabOrderOf(form), (fields + QStringList{"QCheckBox", "QCheckBox"}));
}

// The chosen customer's name starts where the captions start, also when a
// Latin name stands in an Arabic form.
TEST_F(PaymentFormFixture, TheChosenNameStartsAtTheLeadingEdgeInEitherLanguage)
{
    // Restores the look in a destructor, since this fixture's TearDown does not and a failed
    // ASSERT returns early from the test.
    struct LookBack {
        ~LookBack() { resetLook(); }
    } back;
    for (const char* code : {"en", "ar"}) {
        SCOPED_TRACE(code);
        const bool arabic = applyLook(scope, QString::fromLatin1(code), ThemeMode::light);
        PaymentFormScreen* form = open();
        chooseMona(form);
        auto* chosen = form->findChild<QLabel*>(QStringLiteral("chosenCustomer"));
        ASSERT_NE(chosen, nullptr);
        ASSERT_EQ(chosen->text(), QStringLiteral("Mona Adel"));
        // A label draws plain text by the text's own direction.
        const Qt::Alignment drawn = QStyle::visualAlignment(
            chosen->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, chosen->alignment());
        // Mona Adel is Latin text, so visualAlignment is asked for left-to-right and leaves the
        // alignment as it is set. In Arabic the label must therefore carry AlignRight itself; a
        // plain AlignLeft would stay left. The mask drops the vertical flags.
        EXPECT_EQ(drawn & (Qt::AlignLeft | Qt::AlignRight), arabic ? Qt::AlignRight : Qt::AlignLeft);
        delete form;
    }
}
