/*
 * Exercises the screen of a single purchase bill: its chips, its buttons, and the receive, cancel,
 * pay, unreconcile and share actions behind them. A test puts a bill and its payments in the store
 * first and opens the screen on it afterwards, so that the screen loads them. It then presses a
 * button or calls the method behind it, waits for the action to finish, and compares both what the
 * screen shows and what the store holds. The opened pages sit on one navigator, so a test that
 * opens several bills pops the last page before it goes on.
 */
#include "bill_screens_fixture.h"
#include "core/purchasing/purchase_order_actions.h"
#include "support/button_look.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class BillDetailsTest : public BillScreensFixture {
protected:
    PurchaseOrder received(double price)
    {
        // Stores a one-line draft of one tea and receives it through the purchase actions, so the
        // bill goes through real receiving and is not just stored with that state. With a quantity
        // of 1 the price is also the bill's total: received(100) leaves 100.00 to pay.
        return graph.purchaseOrderActions.receive(*storedBill({billLine(kTea, "Tea", 1, price)}).id);
    }

    // The dialog the screen opened with that name, once it is shown.
    template <typename Dialog>
    Dialog* shownDialog(QWidget* screen, const char* name)
    {
        Dialog* dialog = nullptr;
        // Polls for up to five seconds, because the dialog may appear only after the call that
        // asked for it has returned. A timeout records a failure but still returns, with a pointer
        // that may be null, so callers test it before use. A fatal ASSERT can't stand here, as it
        // needs a function returning void.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = screen->findChild<Dialog*>(QString::fromLatin1(name));
                return dialog && dialog->isVisible();
            },
            5000));
        return dialog;
    }
};

}  // namespace

TEST_F(BillDetailsTest, WhatIsOfferedFollowsTheStateAndThePaymentState)
{
    // Each row is a bill of 10 with the amount paid on it: 4 gives "partial", 10 gives "paid". The
    // payment chip is filled only for received bills, "ordered" has no wording of its own and
    // appears as stored, and a complete bill can't be paid from here though it still shows Cancel.
    const struct {
        const char* state;
        const char* paymentState;
        double paid;
        const char* stateChip;
        const char* paymentChip;
        bool edit, receive, pay, cancel;
        const char* payText;
    } cases[] = {
        {"draft", "not_paid", 0, "Draft", "", true, true, false, true, "Pay"},
        {"received", "not_paid", 0, "Received", "Not Paid", false, false, true, true, "Pay"},
        {"received", "partial", 4, "Received", "Partially Paid", false, false, true, true, "Pay"},
        {"received", "paid", 10, "Received", "Paid", false, false, false, false, "Paid"},
        {"complete", "not_paid", 0, "Complete", "", false, false, false, true, "Pay"},
        {"cancel", "not_paid", 0, "Cancelled", "", false, false, false, false, "Pay"},
        {"ordered", "not_paid", 0, "ordered", "", false, false, false, true, "Pay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.paymentState);
        auto bill = storedBill({billLine(kTea, "Tea", 1, 10)}, c.state);
        if (c.paid > 0) paymentOf(bill, "posted", c.paid);  // made here without a row: counts in full
        // Opened only after the payment exists; the payment state is then read from the bill the
        // screen holds, not from the local copy.
        auto* details = openDetails(bill);
        EXPECT_EQ(details->bill().paymentState, c.paymentState);
        EXPECT_EQ(details->stateChipText(), c.stateChip);
        EXPECT_EQ(details->paymentChipText(), c.paymentChip);
        // Edit and Cancel are taken away when they don't apply, while Receive and Pay stay in
        // place greyed out. That is why two of these checks ask isVisible and two ask isEnabled.
        EXPECT_EQ(details->editButton()->isVisible(), c.edit);
        EXPECT_EQ(details->receiveButton()->isEnabled(), c.receive);
        EXPECT_EQ(details->payButton()->isEnabled(), c.pay);
        EXPECT_EQ(details->payButton()->text(), c.payText);
        EXPECT_EQ(details->cancelButton()->isVisible(), c.cancel);
        EXPECT_TRUE(details->shareButton()->isVisible());
        EXPECT_EQ(details->paidLabel()->isVisible(), c.paid > 0);
        navigator.pop();
    }
}

TEST_F(BillDetailsTest, ReceivingMovesTheStockOnceAndARefusalSaysWhy)
{
    auto* details = openDetails(storedBill({billLine(kTea, "Tea", 2, 60, 2, "Dozen"), billLine(kMint, "Mint", 3, 5)}));
    // The spy is attached before the click, so the signal can't be missed however soon the action
    // ends.
    QSignalSpy finished(details, &PurchaseOrderDetailsScreen::actionFinished);
    QTest::mouseClick(details->receiveButton(), Qt::LeftButton);
    EXPECT_FALSE(details->receiveButton()->isEnabled());
    EXPECT_FALSE(details->payButton()->isEnabled());
    // Called directly because a click on the disabled button would never reach the method; this
    // tests the guard inside it. A second run would show below as more than two stock moves.
    details->markAsReceived();  // a second press while it runs does nothing
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.front().at(1).toString(), "✓ Bill received and inventory updated");
    // The finished signal doesn't tell that the screen has read the bill again, so the chips and
    // buttons are checked once loading is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    EXPECT_EQ(details->stateChipText(), "Received");
    EXPECT_EQ(details->paymentChipText(), "Not Paid");
    EXPECT_TRUE(details->payButton()->isEnabled());
    EXPECT_FALSE(details->editButton()->isVisible());
    // One move for each of the two lines. The tea was bought as 2 dozen, and stock is kept in the
    // product's own unit: 2 × 12 = 24.
    EXPECT_EQ(store.countRecords("product_moves"), 2u);
    EXPECT_EQ(store.findRecord("products", kTea)->at("qty_available"), 24.0);

    // A line whose variant is gone: nothing is written and the bill stays a draft.
    navigator.pop();
    auto gone = billLine(kTea, "Tea (L)", 1, 10);
    gone.variantId = 999;
    // The good mint line comes first and the broken one second, so a receive that wrote line by
    // line would leave a third move behind. The count staying at 2 shows that the lines are taken
    // together or not at all.
    details = openDetails(storedBill({billLine(kMint, "Mint", 1, 5), gone}));
    EXPECT_TRUE(runAction(details, [&] { details->markAsReceived(); }).startsWith("Error updating status: "));
    EXPECT_EQ(details->stateChipText(), "Draft");
    EXPECT_TRUE(details->receiveButton()->isEnabled());
    EXPECT_EQ(store.countRecords("product_moves"), 2u);
}

TEST_F(BillDetailsTest, CancelIsRefusedWithPaymentsAndForAReceivedBill)
{
    // Opens the bill, asks to cancel it and returns the words of the refusal, joined from the
    // dialog's labels so that it doesn't matter which label holds which part. If no dialog comes
    // the result is empty and the caller's contains() fails too. Cancel may well be visible on
    // such bills: the refusal comes when it is pressed.
    const auto refusalOf = [&](const PurchaseOrder& bill) {
        auto* details = openDetails(bill);
        details->cancelBill();
        auto* dialog = shownDialog<ConfirmationDialog>(details, "cannotCancelDialog");
        QString said;
        if (dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Cannot Cancel");
            EXPECT_FALSE(dialog->cancelButton()->isVisible());
            EXPECT_EQ(dialog->confirmButton()->text(), "OK");
            for (QLabel* l : dialog->findChildren<QLabel*>()) said += l->text();
            dialog->accept();
        }
        navigator.pop();
        return said;
    };
    const auto posted = storedBill({billLine(kTea, "Tea", 1, 200)});
    paymentOf(posted, "posted", 150);
    EXPECT_TRUE(refusalOf(posted).contains("This bill has 1 posted payment(s) totaling 150.00"));
    // A draft payment blocks cancelling as a posted one does, but the message counts it without a
    // total.
    const auto drafted = storedBill({billLine(kTea, "Tea", 1, 200)});
    paymentOf(drafted, "draft", 20);
    EXPECT_TRUE(refusalOf(drafted).contains("This bill has 1 draft payment(s)."));
    const auto booked = received(30);
    EXPECT_TRUE(refusalOf(booked).contains("Supplier Return"));
    // The stored state is compared with the copy taken before the attempt, so a refusal that still
    // changed the bill would be caught.
    for (const auto& b : {posted, drafted, booked}) EXPECT_EQ(graph.purchaseOrders.getOrderById(*b.id)->state, b.state);

    // The opposite case: a draft without payments is cancelled from the button, with no refusal in
    // the way.
    auto* details = openDetails(storedBill({billLine(kTea, "Tea", 1, 10)}));
    EXPECT_EQ(runAction(details, [&] { QTest::mouseClick(details->cancelButton(), Qt::LeftButton); }),
              "✓ Status updated successfully");
    EXPECT_EQ(details->stateChipText(), "Cancelled");
    EXPECT_FALSE(details->cancelButton()->isVisible());
    EXPECT_FALSE(details->receiveButton()->isEnabled());
}

TEST_F(BillDetailsTest, APaymentSettlesTheBillAndUnreconcilingItLowersThePaidAmount)
{
    // The page VIEW PAYMENTS opens further down. A bare widget will do, since only the navigator's
    // depth is checked.
    MenuScreens::registerScreen(QStringLiteral("PaymentsScreen"), [] { return new QWidget; });
    auto* details = openDetails(received(100));
    QTest::mouseClick(details->payButton(), Qt::LeftButton);
    RegisterPaymentDialog* dialog = details->paymentDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Confirm Payment");
    EXPECT_EQ(dialog->amountField()->text(), "100.00");
    EXPECT_EQ(dialog->methodBox()->count(), 2);  // the inactive Bank too
    dialog->methodBox()->setCurrentIndex(1);
    // One cent over the 100.00 owed, zero, a negative amount and plain words: each is refused with
    // the same message and leaves the dialog open for another try.
    for (const char* bad : {"100.01", "0", "-5", "lots"}) {
        dialog->amountField()->setText(QString::fromLatin1(bad));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << bad;
        EXPECT_EQ(dialog->errorLabel()->text(), "Invalid payment amount") << bad;
    }
    dialog->amountField()->setText(QStringLiteral("40"));
    // Attached after the refused amounts, so the first entry is the result of the payment of 40.
    QSignalSpy finished(details, &PurchaseOrderDetailsScreen::actionFinished);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Pressed again while the first payment is made: nothing more.
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    // Goes round the disabled button to reach the dialog's own guard; the single payment found for
    // the bill below proves that it held.
    dialog->confirmPayment();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.front().at(1).toString(), "✓ Payment confirmed successfully!");
    SnackBar* snack = SnackBar::current(details);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->actionText(), "VIEW PAYMENTS");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    EXPECT_EQ(graph.payments.getPaymentsByReference("purchase_order", *details->bill().id).size(), 1u);
    EXPECT_EQ(details->paymentChipText(), "Partially Paid");
    EXPECT_EQ(details->remainingLabel()->text(), "60.00");
    // Only payments still reconciled with the bill have such a button: one now, and one again at
    // the end, when one of the two has been unreconciled.
    ASSERT_EQ(details->unreconcileButtons().size(), 1u);

    // The rest, pre-filled, is taken: the bill is paid.
    QTest::mouseClick(details->payButton(), Qt::LeftButton);
    ASSERT_TRUE(details->paymentDialog());
    // The amount offered is what is left, 100 - 40 = 60, and no longer the bill's total.
    EXPECT_EQ(details->paymentDialog()->amountField()->text(), "60.00");
    EXPECT_EQ(runAction(details, [&] { QTest::mouseClick(details->paymentDialog()->confirmButton(), Qt::LeftButton); }),
              "✓ Payment confirmed successfully!");
    EXPECT_EQ(details->paymentChipText(), "Paid");
    EXPECT_EQ(details->payButton()->text(), "Paid");
    EXPECT_FALSE(details->payButton()->isEnabled());
    EXPECT_FALSE(details->cancelButton()->isVisible());

    // VIEW PAYMENTS opens the payments list in the frame.
    const int pages = navigator.depth();
    SnackBar::current(details)->triggerAction();
    EXPECT_EQ(navigator.depth(), pages + 1);
    navigator.pop();

    // Unreconcile the first: the question names the amount; the paid amount drops by it.
    details->askUnreconcile(0);
    auto* ask = shownDialog<ConfirmationDialog>(details, "unreconcileQuestion");
    ASSERT_TRUE(ask);
    QString asked;
    for (QLabel* l : ask->findChildren<QLabel*>()) asked += l->text();
    EXPECT_TRUE(asked.contains("Are you sure you want to unreconcile 40.00 from " + details->bill().name + "?"))
        << asked.toStdString();
    // Accepting the question starts the action, so it happens inside runAction. Of the 100 paid,
    // the first payment's 40 is let go: 60 stays paid and the bill falls back from Paid to
    // Partially Paid.
    EXPECT_EQ(runAction(details, [&] { ask->accept(); }), "✓ Reconciliation cancelled successfully");
    EXPECT_DOUBLE_EQ(details->bill().amountPaid, 60);
    EXPECT_EQ(details->paymentChipText(), "Partially Paid");
    EXPECT_EQ(details->unreconcileButtons().size(), 1u);
    EXPECT_EQ(details->details().payments.size(), 2u);  // both stay in the history
}

// The bill's full-width Cancel keeps its icon by its words in the middle of
// the button in either direction, the icon on the leading side.
TEST_F(BillDetailsTest, TheFullWidthCancelCentresItsIconWithItsWordsInEitherDirection)
{
    auto* details = openDetails(storedBill({billLine(kTea, "Tea", 1, 10)}, "received"));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        navigator.setLayoutDirection(direction);
        // The new direction reaches the button through its parents; pending events are handled
        // first so that the measurements see the new layout.
        QCoreApplication::processEvents();
        // A precondition: the button must be over 100 pixels wider than its content needs. In a
        // snug button the icon and words would look centred whatever the drawing did.
        ASSERT_GT(details->cancelButton()->width(), details->cancelButton()->sizeHint().width() + 100);
        const IconAndWords at = IconAndWords::of(details->cancelButton());
        ASSERT_TRUE(at.found()) << "no icon or no words drawn";
        // The gap is measured along the reading direction, so a negative value means that the icon
        // is on the wrong side of the words, in either direction.
        EXPECT_GE(at.gap(direction), 0) << "the icon is not on the leading side";
        EXPECT_LT(at.gap(direction), 16) << "the icon stands apart from the words";
        EXPECT_LT(at.offCentre(), 24) << "icon and words are not in the middle";
    }
    navigator.setLayoutDirection(Qt::LeftToRight);
}

// A fresh shop paying its first bill: it is told where methods are made,
// opens that screen from the question, and once a method is made there and
// the page closed, the bill's payment goes ahead.
TEST_F(BillDetailsTest, WithoutMethodsItSaysWhereToMakeOneOpensThatScreenAndThenPays)
{
    MenuScreens::registerScreen(QStringLiteral("PaymentMethodsScreen"), [] {
        auto* screen = new QLabel(QStringLiteral("methods"));
        screen->setObjectName(QStringLiteral("PaymentMethodsScreen"));
        return screen;
    });
    auto* details = openDetails(received(50));
    store.writeTable("payment_methods", {});
    // The bill was opened while methods still existed, and the screen works from what it has
    // loaded; it must load again to notice the emptied table.
    details->loadPaymentData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    details->showPaymentDialog();
    EXPECT_FALSE(details->paymentDialog());
    auto* hint = details->findChild<ConfirmationDialog*>(QStringLiteral("paymentMethodsHint"));
    ASSERT_NE(hint, nullptr);
    QString asked;
    for (QLabel* l : hint->findChildren<QLabel*>()) asked += l->text();
    EXPECT_TRUE(asked.contains("Payment methods are made under Accounting › Settings › Payment Methods."))
        << asked.toStdString();
    QTest::mouseClick(hint->confirmButton(), Qt::LeftButton);
    auto* methods = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->body()->objectName(), QStringLiteral("PaymentMethodsScreen"));
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
    // Closing the page is what makes the bill's screen look for methods again: the test doesn't
    // ask for a reload itself.
    navigator.pop();
    MenuScreens::registerScreen(QStringLiteral("PaymentMethodsScreen"), {});
    // Waiting for isLoading alone could succeed before the reload has begun, so the new method
    // must have arrived as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading() && details->details().methods.size() == 1; }, 5000));
    details->showPaymentDialog();
    ASSERT_TRUE(details->paymentDialog());
    // Confirmed with nothing typed or picked: the pre-filled amount and the one method are enough.
    EXPECT_EQ(runAction(details, [&] { details->paymentDialog()->confirmPayment(); }),
              "✓ Payment confirmed successfully!");
    ASSERT_TRUE(SnackBar::current(details));
    EXPECT_TRUE(SnackBar::current(details)->actionText().isEmpty());
}

TEST_F(BillDetailsTest, ShareMakesThePdfWithTheSuppliersPhoneAndAddress)
{
    // The bill carries the supplier's id; phone and address in the PDF are looked up in this row.
    store.writeTable("partners", {Json{{"id", 7},
                                       {"name", "Nile Supplies"},
                                       {"is_supplier", 1},
                                       {"phone", "0100 200 3000"},
                                       {"address", "12 Nile St, Cairo"}}});
    auto* details = openDetails(storedBill({billLine(kTea, "Tea", 2, 10), billLine(kMint, "Mint", 1, 5, {}, nullptr)}));
    // For sharing, a successful action reports the path of the file made.
    EXPECT_EQ(runAction(details, [&] { QTest::mouseClick(details->shareButton(), Qt::LeftButton); }),
              "/tmp/purchase_order.pdf");
    EXPECT_EQ(sharedTitle, "Purchase Order " + details->bill().name);
    EXPECT_EQ(pdfBill["partner_phone"], "0100 200 3000");
    EXPECT_EQ(pdfBill["partner_address"], "12 Nile St, Cairo");
    ASSERT_EQ(pdfLines.size(), 2u);
    // The whole object is compared, so a field added to or dropped from the PDF's lines fails
    // here. The subtotal is 2 × 10 = 20.
    EXPECT_EQ(pdfLines[0],
              (Json{{"product_name", "Tea"}, {"product_qty", 2.0}, {"price_unit", 10.0}, {"price_subtotal", 20.0}}));

    // The lines as the screen writes them: a line without a unit keeps both spaces.
    QStringList amounts;
    for (QLabel* l : details->findChildren<QLabel*>(QStringLiteral("billLineAmounts"))) amounts << l->text();
    EXPECT_EQ(amounts, (QStringList{"Quantity: 2.0 Unit × 10.00", "Quantity: 1.0  × 5.00"}));

    // Makes the PDF maker fail with this text, which the screen must pass on behind its own words.
    pdfFailure = QStringLiteral("no fonts");
    EXPECT_EQ(runAction(details, [&] { details->shareBill(); }), "Error generating PDF: no fonts");

    // Without a PDF maker there is no Share.
    navigator.pop();
    EXPECT_FALSE(openDetails(storedBill({}), false)->shareButton()->isVisible());
}
