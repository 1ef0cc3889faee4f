/*
 * Exercises the screen that splits a stored payment over a customer's open invoices: its offered
 * amounts, running totals, refusals and the reconciliations it writes. openMatch frames the screen
 * and waits for its load, settle writes a settlement without the screen to prepare a partly used
 * payment, and refusal presses apply and hands back the snack bar text. The case loops pop their
 * screen before opening the next one, while a successful apply leaves the navigator by itself.
 */
#include "ui/payments/payment_match_screen.h"
#include "payment_screens_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class PaymentMatchScreenTest : public PaymentScreensFixture {
protected:
    // The second wait is met at once when there is no first tick, as with a fully settled payment,
    // so its result is ignored.
    PaymentMatchScreen* openMatch(const Payment& payment)
    {
        auto* screen = framed(new PaymentMatchScreen(graph.reconciliations, graph.currencyFormat, payment),
                              QStringLiteral("Match Invoices"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading(); }, 5000));
        // Cards added to a shown screen show a moment later.
        (void)QTest::qWaitFor([&] { return !screen->tick(0) || screen->tick(0)->isVisible(); }, 5000);
        return screen;
    }

    // Settles part of a payment against invoice 42 directly.
    void settle(const Payment& payment, double amount)
    {
        // The payment must be stored, since its id is dereferenced. The whole list is passed with
        // only the first invoice selected, and the others stay untouched.
        auto open = graph.reconciliations.getOpenInvoicesForPartner(5, "customer");
        open[0].selected = true;
        open[0].amountToAllocate = amount;
        ASSERT_TRUE(graph.reconciliations.createReconciliations(*payment.id, open));
    }

    QString refusal(PaymentMatchScreen* screen)
    {
        QSignalSpy failed(screen, &PaymentMatchScreen::applyFailed);
        QTest::mouseClick(screen->applyButton(), Qt::LeftButton);
        EXPECT_TRUE(failed.count() > 0 || failed.wait(5000));
        return snack();
    }
};

TEST_F(PaymentMatchScreenTest, TickingOffersWhatIsLeftCappedAtTheBalance)
{
    // Invoices of 30 and 90 against a payment of 100.
    store.mergeRecord("customer_invoices", 43, Json{{"amount_total", 90.0}});
    PaymentMatchScreen* screen = openMatch(storedPayment(Payment::kPosted, 100));
    QTest::mouseClick(screen->tick(0), Qt::LeftButton);
    EXPECT_EQ(screen->amountField(0)->text(), "30.00");
    // The first tick took 30 of the 100, so 70 is offered although this invoice has 90 open.
    QTest::mouseClick(screen->tick(1), Qt::LeftButton);
    EXPECT_EQ(screen->amountField(1)->text(), "70.00");
    QTest::mouseClick(screen->tick(0), Qt::LeftButton);
    EXPECT_EQ(screen->amountField(0)->text(), "");
    EXPECT_FALSE(screen->amountField(0)->isEnabled());
    EXPECT_EQ(screen->remainingLabel()->text(), "30.00");

    // What is typed counts at once; the sum over the payment turns Remaining red and is refused.
    QTest::mouseClick(screen->tick(0), Qt::LeftButton);
    // Ticking again offered 30.00; without the clear, the typed 40 would be added to that text.
    // With 70 still on the other invoice, 40 makes 110 against 100.
    screen->amountField(0)->clear();
    QTest::keyClicks(screen->amountField(0), "40");
    EXPECT_EQ(screen->remainingLabel()->text(), "-10.00");
    EXPECT_TRUE(screen->remainingLabel()->styleSheet().contains("#c62828"));
    // 40 is also more than the first invoice's 30, so this message shows that the total is checked
    // before the invoice's own balance.
    EXPECT_EQ(refusal(screen), "Total allocation (110.00) exceeds payment amount (100.00)");
    EXPECT_EQ(store.countRecords("payment_reconciliations"), 0u);
}

TEST_F(PaymentMatchScreenTest, ASplitIsCheckedBeforeItIsWritten)
{
    struct Case {
        const char* what;
        const char* typed;  // the first invoice's amount (residual 30)
        const char* refused;
    };
    const std::vector<Case> cases{
        {"above the balance", "35", "Settlement amount exceeds invoice balance for INV/2025/0042"},
        {"not a number", "abc", "Settlement amount must be greater than zero for INV/2025/0042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 150 the payment covers the typed amounts, which leaves the invoice's own check to
        // refuse them.
        PaymentMatchScreen* screen = openMatch(storedPayment(Payment::kPosted, 150));
        QTest::mouseClick(screen->tick(0), Qt::LeftButton);
        screen->amountField(0)->clear();
        QTest::keyClicks(screen->amountField(0), QString::fromLatin1(c.typed));
        EXPECT_EQ(refusal(screen), c.refused);
        navigator.pop();
    }
    EXPECT_EQ(store.countRecords("payment_reconciliations"), 0u);
}

TEST_F(PaymentMatchScreenTest, ApplyingWritesTheTickedSplitAndCloses)
{
    const Payment payment = storedPayment(Payment::kPosted, 100);
    settle(payment, 10);  // 10 of invoice 42 already
    PaymentMatchScreen* screen = openMatch(payment);
    EXPECT_EQ(screen->availableLabel()->text(), "90.00");
    // Invoice 42 (20 left) and 43 (20).
    QTest::mouseClick(screen->tick(0), Qt::LeftButton);
    QTest::mouseClick(screen->tick(1), Qt::LeftButton);
    EXPECT_EQ(screen->totalAllocatedLabel()->text(), "40.00");
    QSignalSpy closed(screen, &PaymentMatchScreen::closed);
    QTest::mouseClick(screen->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    // The 10 settled beforehand plus one record for each of the two ticks.
    EXPECT_EQ(graph.reconciliations.getReconciliationsByPayment(*payment.id).size(), 3u);
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "paid");
    EXPECT_EQ(store.findRecord("customer_invoices", 43)->at("payment_state"), "paid");
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(PaymentMatchScreenTest, WhatShowsInPlaceOfTheList)
{
    struct Case {
        const char* what;
        std::function<Payment()> payment;
        const char* message;
        const char* applyRefusal;  // empty: not tried
    };
    // Payments are made by a call inside the loop, because making one can change the store: the
    // first row uses up invoice 42. The till order's type is set only on the copy given to the
    // screen, so the screen goes by that object and not the stored record.
    const std::vector<Case> cases{
        {"fully settled",
         [this] {
             Payment p = storedPayment(Payment::kPosted, 30);
             settle(p, 30);
             return p;
         },
         "This payment is fully reconciled", "No invoices selected for settlement"},
        {"a till order's payment",
         [this] {
             Payment p = storedPayment(Payment::kPosted, 30);
             p.referenceType = QStringLiteral("pos_order");
             return p;
         },
         "This payment is auto-reconciled", ""},
        {"an expense", [this] { return storedPayment(Payment::kPosted, 12, "expense", 0, "Expense"); },
         "No open invoices found", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentMatchScreen* screen = openMatch(c.payment());
        ASSERT_TRUE(screen->emptyMessage());
        EXPECT_EQ(screen->emptyMessage()->text(), c.message);
        if (*c.applyRefusal) {
            EXPECT_EQ(refusal(screen), c.applyRefusal);
        }
        navigator.pop();
    }
}

TEST_F(PaymentMatchScreenTest, ACancelledSettlementIsIgnored)
{
    const Payment payment = storedPayment(Payment::kPosted, 100);
    settle(payment, 40);
    ASSERT_TRUE(graph.reconciliations.cancelReconciliation(1));
    PaymentMatchScreen* screen = openMatch(payment);
    EXPECT_TRUE(screen->match().settled().empty());
    // The label is absent when nothing counts as settled; with 10 of 100 settled it reads 90.00.
    EXPECT_FALSE(screen->availableLabel());
    // Cancelling opens invoice 42 again, next to 43.
    EXPECT_EQ(screen->match().open().size(), 2u);
}

}  // namespace
