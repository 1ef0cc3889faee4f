/*
 * Drives the back office payment form with clicks and key presses and then reads the outcome from
 * the payments, journal entries, reconciliations and invoices. A new payment is saved as a draft
 * with a draft entry; posting, cancelling and resetting then have to move the payment and its
 * entry together, and the settlements with them. Work that finishes later is waited for with a
 * limit of five seconds, and a spy is set up before the click so that a signal sent at once is not
 * missed. Payments come from the form itself or from storedPayment().
 */
#include "core/accounting/journal_entry_service.h"
#include "payment_screens_fixture.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/payments/payment_match_screen.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class PaymentFormBackOffice : public PaymentScreensFixture {
protected:
    // Mona chosen through the search, her invoices loaded.
    static void chooseMona(BackOfficePaymentScreen* form)
    {
        // "mon" leaves a single customer in the list, so index 0 below is certain to be Mona. The
        // count is checked first for that reason.
        QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
        ASSERT_EQ(form->customerList()->count(), 1);
        QSignalSpy loaded(form, &BackOfficePaymentScreen::invoicesLoaded);
        form->chooseCustomer(0);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        // The signal alone is not enough for a click: the tick boxes must also be on the screen.
        // Asking for the second one shows that both of her invoices are drawn. The pointer is
        // tested first, as a row that is not there yet gives null.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->invoiceTick(1) && form->invoiceTick(1)->isVisible(); }, 5000));
    }

    // Saves and waits for the form to close; false when it did not.
    static bool saved(BackOfficePaymentScreen* form)
    {
        // A refused save uses up the full five seconds before this returns false.
        QSignalSpy closed(form, &BackOfficePaymentScreen::closed);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        return closed.count() > 0 || closed.wait(5000);
    }

    // Answers the open question (yes or no) and waits for the form to close
    // or the change to fail.
    bool answer(BackOfficePaymentScreen* form, bool yes)
    {
        ConfirmationDialog* ask = form->question();
        // No question is open, so there is nothing to answer.
        if (!ask) return false;
        QSignalSpy closed(form, &BackOfficePaymentScreen::closed);
        QSignalSpy failed(form, &BackOfficePaymentScreen::actionFailed);
        QTest::mouseClick(yes ? ask->confirmButton() : ask->cancelButton(), Qt::LeftButton);
        // A "No" changes nothing and brings no signal, so there is nothing to wait for.
        if (!yes) return true;
        // True means that the change came to an end, not that it worked: a failure counts as well.
        // The tests look at the stored state or the message afterwards.
        return QTest::qWaitFor([&] { return closed.count() > 0 || failed.count() > 0; }, 5000);
    }
};

TEST_F(PaymentFormBackOffice, ANewPaymentIsADraftWithADraftEntryAndCanSettleTickedInvoices)
{
    BackOfficePaymentScreen* form = openForm();
    EXPECT_EQ(form->confirmButton()->text(), "CONFIRM");
    EXPECT_FALSE(form->statusCard()->isVisible());
    EXPECT_FALSE(form->cancelDraftButton()->isVisible());
    EXPECT_EQ(form->methodBox()->count(), 2);  // not the inactive cheque
    chooseMona(form);
    // Ticking an invoice fills in its open amount, here 30 for invoice 42.
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    EXPECT_EQ(form->amountField()->text(), "30.00");
    ASSERT_TRUE(saved(form));

    // The store held no payment before, so the new one has id 1.
    const auto payment = graph.payments.getPaymentById(1);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->name, "RCV/00001");
    EXPECT_EQ(payment->state, "draft");
    EXPECT_FALSE(payment->postedDate.isValid());
    ASSERT_TRUE(payment->journalEntryId);
    EXPECT_EQ(graph.journalEntries.getEntryById(*payment->journalEntryId)->state, "draft");
    // The link to the invoice is stored with the draft already, while the invoice itself stays
    // unpaid until the posting below.
    EXPECT_EQ(graph.reconciliations.getReconciliationsByPayment(1).size(), 1u);
    // A draft settles nothing: the invoice is paid once the payment is posted.
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "not_paid");
    // Posting goes through the reconciliation service, which changes the payment and settles the
    // linked invoice in one call.
    ASSERT_TRUE(graph.reconciliations.changePaymentState(1, Payment::kPosted));
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "paid");
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);  // the back office is no drawer
}

TEST_F(PaymentFormBackOffice, SendMoneyHidesTheInvoicesAndSettlesNothing)
{
    BackOfficePaymentScreen* form = openForm();
    chooseMona(form);
    QTest::mouseClick(form->invoiceTick(0), Qt::LeftButton);
    // The two ticks add up to 30 + 20 = 50. That amount stays in the field when the direction
    // changes, as the saved payment shows.
    QTest::mouseClick(form->invoiceTick(1), Qt::LeftButton);
    QTest::mouseClick(form->typeButton("outbound"), Qt::LeftButton);
    EXPECT_EQ(form->paymentType(), "outbound");
    // Accepts both ways of hiding the invoices: the tick box is gone, or it is there but not
    // visible.
    EXPECT_FALSE(form->invoiceTick(0) && form->invoiceTick(0)->isVisible());
    ASSERT_TRUE(saved(form));
    const auto payment = graph.payments.getPaymentById(1);
    ASSERT_TRUE(payment);
    // Outgoing payments have their own prefix and count from 1 by themselves; an incoming one
    // would be RCV/00001.
    EXPECT_EQ(payment->name, "PAY/00001");
    EXPECT_EQ(payment->paymentType, "outbound");
    EXPECT_DOUBLE_EQ(payment->amount, 50);
    // The ticks set before the switch must not be saved as settlements.
    EXPECT_EQ(store.countRecords("payment_reconciliations"), 0u);
}

TEST_F(PaymentFormBackOffice, TheSupplierChoiceSendsMoneyToASupplierPickedBySearch)
{
    BackOfficePaymentScreen* form = openForm();
    // Choosing a supplier also turns the payment into an outgoing one, without a click on the type
    // button.
    QTest::mouseClick(form->partnerTypeButton("supplier"), Qt::LeftButton);
    EXPECT_EQ(form->paymentType(), "outbound");
    // The list fills after the switch with nothing typed, and holds the one supplier.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->customerList()->count() == 1; }, 5000));
    EXPECT_EQ(form->customerList()->item(0)->text(), "Nile Traders");
    form->chooseCustomer(0);
    form->amountField()->setText("80");
    ASSERT_TRUE(saved(form));
    const auto payment = graph.payments.getPaymentById(1);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->partnerType, "supplier");
    EXPECT_EQ(payment->partnerId, 7);
    EXPECT_EQ(payment->partnerName, "Nile Traders");
}

TEST_F(PaymentFormBackOffice, ASaveIsRefusedWithAMessage)
{
    struct Case {
        const char* what;
        bool partner;
        const char* amount;
        const char* shown;
    };
    // An empty amount and a zero get different messages: "Required" for the missing value,
    // "Invalid amount" for 0.
    const std::vector<Case> cases{
        {"no partner", false, "10", "Please select a partner"},
        {"no amount", true, "", "Required"},
        {"zero", true, "0", "Invalid amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackOfficePaymentScreen* form = openForm();
        if (c.partner) {
            // chooseMona() is not used because no invoice is ticked here, so there is no need to
            // wait for them.
            QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
            form->chooseCustomer(0);
        }
        form->amountField()->setText(QString::fromLatin1(c.amount));
        QSignalSpy failed(form, &BackOfficePaymentScreen::saveFailed);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(failed.count() > 0 || failed.wait(5000));
        // A refusal is shown either in the form's error label or in the snack bar. The test reads
        // the label when it is visible and the snack bar otherwise.
        EXPECT_EQ(form->errorLabel()->isVisible() ? form->errorLabel()->text() : snack(), c.shown);
        EXPECT_EQ(store.countRecords("payments"), 0u);
        // Takes the refused form away, so the next case starts on a new one.
        navigator.pop();
    }
}

// In the smallest window, under a customer's open invoices, the message stands
// under the fold: the form brings it into view.
TEST_F(PaymentFormBackOffice, ARefusedAmountIsShownInTheSmallestWindow)
{
    // Together with Mona's two invoices this makes five rows, which push the error label down. The
    // last of them has index 4.
    store.appendRecords("customer_invoices", {invoiceRow(44, "INV/2025/0044", "2025-02-04T09:00:00.000", 10),
                                              invoiceRow(45, "INV/2025/0045", "2025-02-05T09:00:00.000", 10),
                                              invoiceRow(46, "INV/2025/0046", "2025-02-06T09:00:00.000", 10)});
    // The size is set before the form opens, so it is laid out for the small window from the
    // start.
    navigator.resize(800, 600);
    BackOfficePaymentScreen* form = openForm();
    chooseMona(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->invoiceTick(4) && form->invoiceTick(4)->isVisible(); }, 5000));
    form->amountField()->setText(QStringLiteral("abc"));
    QSignalSpy failed(form, &BackOfficePaymentScreen::saveFailed);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(5000));
    ASSERT_TRUE(form->errorLabel()->isVisible());
    EXPECT_EQ(form->errorLabel()->text(), "Invalid amount");
    // isVisible() is also true for a widget that is scrolled out of its area. The visible region
    // is empty in that case, so this is the check that proves the scrolling.
    EXPECT_FALSE(form->errorLabel()->visibleRegion().isEmpty()) << "the message is scrolled out of sight";
}

TEST_F(PaymentFormBackOffice, ADraftEditKeepsWhatTheFormDoesNotShow)
{
    Payment stored = storedPayment(Payment::kDraft);
    // Switches the method off in the store before the form opens. The payment still names it, but
    // the form can no longer select it.
    store.updateTable("payment_methods", [](std::vector<Json> rows) {
        rows[1]["is_active"] = 0;  // Visa is no longer offered
        return rows;
    });
    BackOfficePaymentScreen* form = openForm(stored);
    EXPECT_EQ(form->confirmButton()->text(), "Save");
    EXPECT_TRUE(form->cancelDraftButton()->isVisible());
    EXPECT_EQ(form->methodBox()->currentText(), "Cash");  // the first active method
    EXPECT_EQ(form->amountField()->text(), "50.00");
    form->amountField()->setText("75");
    form->memoField()->setPlainText("second instalment");
    // A picked day becomes the payment date, from its start.
    QTest::mouseClick(form->dateEditButton(), Qt::LeftButton);
    ASSERT_TRUE(form->datePicker()->isVisible());
    // Emits the calendar's signal directly, as a double click or the Enter key on a day would.
    Q_EMIT form->calendar()->activated(QDate(2025, 3, 4));
    EXPECT_EQ(form->paymentDate(), QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
    ASSERT_TRUE(saved(form));

    const auto edited = graph.payments.getPaymentById(*stored.id);
    ASSERT_TRUE(edited);
    // The number, state, entry, branch, terminal and creation time have no field on the form. They
    // must be carried over from the payment it was opened with; one built from the fields alone
    // would lose them.
    EXPECT_EQ(edited->name, stored.name);
    EXPECT_EQ(edited->state, "draft");
    EXPECT_EQ(edited->journalEntryId, stored.journalEntryId);
    EXPECT_EQ(edited->branchId, stored.branchId);
    EXPECT_EQ(edited->terminalId, stored.terminalId);
    EXPECT_EQ(edited->createdAt, stored.createdAt);
    EXPECT_DOUBLE_EQ(edited->amount, 75);
    EXPECT_EQ(edited->paymentMethodName, "Cash");
    EXPECT_EQ(edited->memo, "second instalment");
    EXPECT_EQ(edited->paymentDate.date(), QDate(2025, 3, 4));
}

// The edited draft's entry follows the edit, so posting it books 75 in cash.
TEST_F(PaymentFormBackOffice, AnEditedDraftPostsWhatTheFormSaved)
{
    const Payment stored = storedPayment(Payment::kDraft);
    BackOfficePaymentScreen* form = openForm(stored);
    EXPECT_EQ(form->methodBox()->currentText(), "Visa");
    form->amountField()->setText("75");
    // Both the amount and the method change, so the entry needs a new total and another account,
    // not just one of the two.
    form->methodBox()->setCurrentIndex(form->methodBox()->findText(QStringLiteral("Cash")));
    ASSERT_TRUE(saved(form));

    // Posted through the service and not through the form, so the lines checked below come from
    // what the save stored.
    ASSERT_TRUE(graph.payments.updatePaymentState(*stored.id, Payment::kPosted));
    const auto entry = graph.journalEntries.getEntryById(*stored.journalEntryId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, "posted");
    EXPECT_TRUE(entry->isBalanced());
    QStringList lines;
    // Each line is written as account, debit, credit and partner. The cash line has no partner,
    // hence the space at the end of "1000 75 0 ".
    for (const auto& line : entry->lines)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(line.accountCode)
                     .arg(line.debit)
                     .arg(line.credit)
                     .arg(line.partnerName.value_or(QString()));
    // Cash is debited and the customer's account credited with 75. An entry left as it was before
    // the edit would still show 50.
    EXPECT_EQ(lines, (QStringList{"1000 75 0 ", "1100 0 75 Mona Adel"}));
}

TEST_F(PaymentFormBackOffice, WhatAStoredPaymentOffersFollowsItsState)
{
    // Fields starting with "action" stand for the buttons in the action bar, those starting with
    // "status" for the ones on the status card. Cancel and reset exist in both places, and the
    // state decides which are shown.
    struct Case {
        const char* state;
        bool primary, actionCancel, actionReset, statusReset, statusCancel, notice;
        const char* badge;
    };
    const std::vector<Case> cases{
        {"draft", true, true, false, false, true, false, "Draft"},
        {"posted", false, false, false, true, true, true, "Posted"},
        {"cancel", false, false, true, false, false, true, "Cancelled"},
        {"reconciled", false, false, false, false, false, true, "Reconciled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        BackOfficePaymentScreen* form = openForm(storedPayment(c.state));
        EXPECT_EQ(form->confirmButton()->isVisible(), c.primary);
        EXPECT_EQ(form->cancelDraftButton()->isVisible(), c.actionCancel);
        EXPECT_EQ(form->resetCancelledButton()->isVisible(), c.actionReset);
        EXPECT_EQ(form->statusResetButton()->isVisible(), c.statusReset);
        EXPECT_EQ(form->statusCancelButton()->isVisible(), c.statusCancel);
        EXPECT_EQ(form->statusNotice()->isVisible(), c.notice);
        EXPECT_EQ(form->statusBadge()->text(), c.badge);
        EXPECT_TRUE(form->viewJournalEntryButton()->isVisible());
        // The fields can be edited exactly when the save button is there, which is for a draft.
        EXPECT_EQ(form->amountField()->isEnabled(), c.primary);
        EXPECT_EQ(form->methodBox()->isEnabled(), c.primary);
        // Only a posted customer payment is offered to the match screen.
        EXPECT_EQ(form->matchButton()->isVisible(), QLatin1String(c.state) == QLatin1String("posted"));
        if (c.notice) {
            // The notice uses the stored word of the state, so a cancelled payment reads "because
            // it is cancel", while the badge says "Cancelled".
            EXPECT_EQ(form->statusNotice()->text(),
                      QStringLiteral("This payment cannot be edited because it is %1. Reset to draft to make changes.")
                          .arg(QString::fromLatin1(c.state)));
        }
        navigator.pop();
    }
}

TEST_F(PaymentFormBackOffice, CancelAsksFirstAndCancelsTheSettlementsWithThePayment)
{
    // A posted payment that settles invoice 42.
    Payment posted = storedPayment(Payment::kPosted, 30);
    // The service returns the open invoices of partner 5 as a list of possible allocations. The
    // first one is marked and given 30, which covers invoice 42 in full; the others stay
    // unselected.
    std::vector<InvoiceAllocation> open = graph.reconciliations.getOpenInvoicesForPartner(5, "customer");
    open[0].selected = true;
    open[0].amountToAllocate = 30;
    ASSERT_TRUE(graph.reconciliations.createReconciliations(*posted.id, open));
    // Makes sure that the invoice really is paid before the cancel. Without this, the last check
    // of the test would prove nothing.
    ASSERT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "paid");

    BackOfficePaymentScreen* form = openForm(posted);
    QTest::mouseClick(form->statusCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(form->question());
    EXPECT_EQ(form->question()->confirmButton()->text(), "Cancel Payment");
    ASSERT_TRUE(answer(form, false));  // "No" changes nothing
    EXPECT_EQ(graph.payments.getPaymentById(*posted.id)->state, "posted");

    // The first question was answered with "No" and the form is still open, so the same button
    // asks again.
    QTest::mouseClick(form->statusCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(answer(form, true));
    EXPECT_EQ(snack(), "✓ Payment cancelled");
    const auto cancelled = graph.payments.getPaymentById(*posted.id);
    EXPECT_EQ(cancelled->state, "cancel");
    EXPECT_EQ(graph.journalEntries.getEntryById(*cancelled->journalEntryId)->state, "cancel");
    // The settlement is removed and the invoice is open again. If either were left behind, the
    // invoice would count as paid by a cancelled payment.
    EXPECT_TRUE(graph.reconciliations.getReconciliationsByPayment(*posted.id).empty());
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "not_paid");
}

TEST_F(PaymentFormBackOffice, ResetAsksFirstFromEitherPlace)
{
    struct Case {
        const char* from;
        // A pointer to a member function lets each case name its own button: a posted payment is
        // reset from the status card, a cancelled one from the action bar.
        QPushButton* (BackOfficePaymentScreen::*button)() const;
    };
    const std::vector<Case> cases{{"posted", &BackOfficePaymentScreen::statusResetButton},
                                  {"cancel", &BackOfficePaymentScreen::resetCancelledButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const Payment stored = storedPayment(c.from);
        BackOfficePaymentScreen* form = openForm(stored);
        // The outer parentheses are needed, because the call would otherwise bind before the
        // member pointer.
        QTest::mouseClick((form->*c.button)(), Qt::LeftButton);
        ASSERT_TRUE(form->question());
        EXPECT_EQ(form->question()->confirmButton()->text(), "Reset");
        ASSERT_TRUE(answer(form, true));
        EXPECT_EQ(graph.payments.getPaymentById(*stored.id)->state, "draft");
        // The same entry goes back to draft with the payment; the id taken before the reset still
        // finds it.
        EXPECT_EQ(graph.journalEntries.getEntryById(*stored.journalEntryId)->state, "draft");
    }
}

TEST_F(PaymentFormBackOffice, TheRightIsTestedAgainAsAStateChangeRuns)
{
    const Payment stored = storedPayment(Payment::kPosted);
    BackOfficePaymentScreen* form = openForm(stored);
    QTest::mouseClick(form->statusResetButton(), Qt::LeftButton);
    // The button was offered while the user was signed in, so a check made just when the form
    // opens would let this change through.
    users.logout();  // the right goes while the question stands open
    // True here because the failed change was reported; the message and the unchanged state below
    // show that it was refused.
    ASSERT_TRUE(answer(form, true));
    EXPECT_EQ(snack(), "Error: You do not have permission to change payments");
    EXPECT_EQ(graph.payments.getPaymentById(*stored.id)->state, "posted");
}

TEST_F(PaymentFormBackOffice, ViewJournalEntryOpensTheEntryOrSaysItIsMissing)
{
    const Payment stored = storedPayment(Payment::kPosted);
    BackOfficePaymentScreen* form = openForm(stored);
    const int depth = navigator.depth();
    QTest::mouseClick(form->viewJournalEntryButton(), Qt::LeftButton);
    // The page may come after the click returns, so the depth is watched until it has grown by
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == depth + 1; }, 5000));
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(qobject_cast<JournalEntryFormScreen*>(frame->body()));
    navigator.pop();

    // An entry that is gone.
    Payment orphan = stored;
    // Only this copy is changed, and the stored payment keeps its entry. The form takes the link
    // from the payment it is given.
    orphan.journalEntryId = 9999;
    BackOfficePaymentScreen* second = openForm(orphan);
    QSignalSpy failed(second, &BackOfficePaymentScreen::actionFailed);
    QTest::mouseClick(second->viewJournalEntryButton(), Qt::LeftButton);
    // wait() counts signals that arrive after it starts, so this expects the failure to come
    // through the event loop and not within the click.
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(snack(), "Journal entry not found");
}

TEST_F(PaymentFormBackOffice, MatchInvoicesOpensTheMatchScreenOnThePayment)
{
    // The amount of 30 is the same as the first open invoice, so one tick uses up the payment.
    const Payment stored = storedPayment(Payment::kPosted, 30);
    BackOfficePaymentScreen* form = openForm(stored);
    QTest::mouseClick(form->matchButton(), Qt::LeftButton);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "Match Invoices");
    auto* match = qobject_cast<PaymentMatchScreen*>(frame->body());
    ASSERT_TRUE(match);
    // The screen is on top at once, but its invoices load afterwards, so the first tick box has to
    // be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return match->tick(0) && match->tick(0)->isVisible(); }, 5000));
    QTest::mouseClick(match->tick(0), Qt::LeftButton);
    QSignalSpy closed(match, &PaymentMatchScreen::closed);
    QTest::mouseClick(match->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    // Closing the match screen uncovers the same form object and does not build a new one.
    EXPECT_EQ(navigator.top()->findChild<PaymentFormScreen*>(), form);
    EXPECT_EQ(snack(), "✓ Payment matched to invoices");
    EXPECT_EQ(graph.reconciliations.getReconciliationsByPayment(*stored.id).size(), 1u);
}

TEST_F(PaymentFormBackOffice, AnExpenseWithoutAPayeeIsStoredAsExpense)
{
    // An expense of 12 with partner id 0, which stands for no payee.
    Payment expense = storedPayment(Payment::kDraft, 12, "expense", 0, "Expense");
    BackOfficePaymentScreen* form = openForm(expense);
    EXPECT_TRUE(form->partnerTypeButton("expense")->isVisible());
    EXPECT_TRUE(form->expenseAccountBox()->isVisible());
    ASSERT_FALSE(form->expenseAccounts().empty());
    // Account 6100 is the one selected without any choice by the user.
    EXPECT_TRUE(form->expenseAccountBox()->currentText().startsWith("6100"));
    // The save goes through without a partner. For a new customer payment, the same gap is refused
    // with "Please select a partner".
    ASSERT_TRUE(saved(form));
    const auto stored = graph.payments.getPaymentById(*expense.id);
    EXPECT_EQ(stored->partnerId, 0);
    EXPECT_EQ(stored->partnerName, "Expense");

    // A new payment has no expense choice.
    BackOfficePaymentScreen* fresh = openForm();
    EXPECT_FALSE(fresh->partnerTypeButton("expense")->isVisible());
}

}  // namespace

// Follows the focus chain from the save button and compares the order of the listed widgets with
// the order in which they should be reached.
TEST_F(PaymentFormBackOffice, TabWalksTheFormAsItStands)
{
    // A draft shows every part: its bar, status card, selectors, fields and the day's pencil.
    BackOfficePaymentScreen* form = openForm(storedPayment("draft"));
    // The expected order from top to bottom. Just one button of each selector is listed.
    const std::vector<QWidget*> order{form->confirmButton(),
                                      form->discardButton(),
                                      form->cancelDraftButton(),
                                      form->viewJournalEntryButton(),
                                      form->statusCancelButton(),
                                      form->typeButton("outbound"),
                                      form->partnerTypeButton("customer"),
                                      form->customerSearch(),
                                      form->amountField(),
                                      form->methodBox(),
                                      form->dateEditButton(),
                                      form->memoField()};
    std::vector<QWidget*> chain;
    QWidget* w = form->confirmButton();
    do {
        // The chain also holds widgets that Tab does not stop at, such as labels and containers,
        // so those not in the list are passed over.
        if (std::find(order.begin(), order.end(), w) != order.end()) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != form->confirmButton() && chain.size() < order.size());
    // Comparing the whole lists catches a wrong place as well as a missing widget.
    EXPECT_EQ(chain, order);
}
