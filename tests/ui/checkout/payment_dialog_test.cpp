/*
 * Drives the payment dialog with simulated clicks and keys, and checks both what it shows and what
 * the sale leaves in the store. A typical test stores a draft order, wraps it with saleOf, opens
 * the dialog, completes it, and then reads the order back by id rather than relying on its own
 * copy. Completion may still be running when the click or key returns, so waitForCompletion has to
 * come before the result is checked. After-sale printing can outlast even that, so the printing
 * tests also wait for its own signal and compare counts taken beforehand.
 */
#include "checkout_fixture.h"
#include "core/catalog/product_category.h"
#include "support/screenshots.h"
#include "ui/checkout/payment_receipt_view.h"
#include "ui/checkout/split_payment_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// Tiles are addressed by position here, in the helpers as in the tests, so the order of the
// methods table decides which tile an index means. draft() needs the fixture because it stores the
// order; the static helpers work only on the dialog or field they are given.
class PaymentDialogTest : public CheckoutFixture {
protected:
    // Two wraps at 10 and a tea at 5, 15 percent on top: 28.75.
    PosOrder draft() { return storedDraft({line(kWrap, "Falafel wrap", 2, 10), line(kShirt, "T-shirt", 1, 5)}); }

    // Sends key events instead of calling setText, so the field reacts as it would to a cashier:
    // setText would not emit textEdited.
    static void type(QLineEdit* field, const QString& text)
    {
        // The field may already hold an amount. Selecting it first makes the typed text replace
        // it; otherwise 50 would be mixed into 28.75.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Reads each name from the child label called methodName. findChild gives null when there is
    // no such child and the result is used unchecked, so a renamed label breaks every test that
    // calls this.
    static QStringList tileNames(const PaymentDialog& dialog)
    {
        QStringList out;
        for (QPushButton* tile : dialog.methodTiles())
            out << tile->findChild<QLabel*>(QStringLiteral("methodName"))->text();
        return out;
    }
    // Gives the position of the first checked tile, or -1 when none is checked. This is not the
    // method's id: in the first test the method with id 2 sits at position 1.
    static int selectedTile(const PaymentDialog& dialog)
    {
        for (std::size_t i = 0; i < dialog.methodTiles().size(); ++i)
            if (dialog.methodTiles()[i]->isChecked()) return static_cast<int>(i);
        return -1;
    }
    // Completes with the key and waits for the completion to end.
    static void completeWith(PaymentDialog& dialog, Qt::Key key = Qt::Key_F2)
    {
        QTest::keyClick(dialog.amountField(), key);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // failure recorded. The macro also requires the function to return void.
        ASSERT_TRUE(waitForCompletion(dialog));
    }
};

}  // namespace

TEST_F(PaymentDialogTest, TheTilesFollowTheStoredOrderAndCashIsChosen)
{
    // Card comes first and the inactive row has type cash as well, so neither taking the first
    // tile nor taking any cash row at all would pass. Four of the five rows are active and get
    // tiles.
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}},
                                         Json{{"id", 2}, {"name", "CASH"}, {"type", "cash"}, {"is_active", 1}},
                                         Json{{"id", 3}, {"name", "Bank"}, {"type", "bank"}, {"is_active", 1}},
                                         Json{{"id", 4}, {"name", "Retired"}, {"type", "cash"}, {"is_active", 0}},
                                         Json{{"id", 5},
                                              {"name", "Customer Account"},
                                              {"type", "customer_account"},
                                              {"is_active", 1},
                                              {"requires_customer", 1}}});
    auto dialog = openDialog(saleOf(draft()));
    EXPECT_EQ(tileNames(*dialog), (QStringList{"Card", "CASH", "Bank", "Customer Account"}));
    // Position 1 is the upper-case CASH row, chosen although Card stands before it.
    EXPECT_EQ(selectedTile(*dialog), 1);
    EXPECT_FALSE(dialog->emptyMethodsLabel()->isVisibleTo(dialog.get()));
    // Position 3 is the row with id 5, because the inactive row with id 4 gets no tile.
    const auto* note = dialog->methodTiles()[3]->findChild<QLabel*>(QStringLiteral("customerNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No customer selected");

    // Choosing the customer's account shuts the field and tenders the total.
    QTest::mouseClick(dialog->methodTiles()[3], Qt::LeftButton);
    EXPECT_EQ(selectedTile(*dialog), 3);
    EXPECT_FALSE(dialog->amountField()->isEnabled());
    EXPECT_EQ(dialog->amountPaidLabel()->text(), "SAR 28.75");
    EXPECT_EQ(dialog->changeLabel()->text(), "SAR 0.00");
    // Without a customer it is refused, nothing saved.
    const auto before = counts();
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(snackText(dialog.get()), "Customer Account payment method requires a customer selection");
    // The counts were taken just before the click, so equality shows that the refused completion
    // added no records.
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PaymentDialogTest, NoMethodsOfferedSaysSoAndCompletingNeedsOne)
{
    // The table has a row, but an inactive one, so the dialog has nothing to offer. The next test
    // covers a table with no rows.
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"is_active", 0}}});
    auto dialog = openDialog(saleOf(draft()));
    EXPECT_TRUE(dialog->methodTiles().empty());
    EXPECT_TRUE(dialog->emptyMethodsLabel()->isVisibleTo(dialog.get()));
    // No help was handed over through setNoMethodsHelp, so there is nothing for this button to
    // open and it stays hidden. The next test hands it over and expects the button.
    EXPECT_FALSE(dialog->openPaymentMethodsButton()->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->payment().selectedMethod());
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(snackText(dialog.get()), "Payment method is required");
}

// What the till hands in: where methods are made, and the way there, which
// leaves the sale as it was.
TEST_F(PaymentDialogTest, WithoutMethodsItSaysWhereTheyAreMadeAndOffersToOpenThatScreen)
{
    store.writeTable("payment_methods", {});
    auto dialog = openDialog(saleOf(draft()));
    int opened = 0;
    // The help arrives after the dialog has been opened, so the label and the button have to
    // change on a dialog that has already found its methods missing.
    dialog->setNoMethodsHelp({QStringLiteral("Payment methods are made under Accounting › Settings › Payment Methods."),
                              [&opened] { ++opened; }});
    EXPECT_EQ(dialog->emptyMethodsLabel()->text(),
              "Payment methods are made under Accounting › Settings › Payment Methods.");
    ASSERT_TRUE(dialog->openPaymentMethodsButton()->isVisibleTo(dialog.get()));
    const auto before = counts();
    QTest::mouseClick(dialog->openPaymentMethodsButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // A QDialog reports Rejected even before it is closed, so the visibility check below is what
    // proves that the click closed it.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(counts(), before);
}

TEST_F(PaymentDialogTest, AMethodsTableThatCannotBeReadOffersNothing)
{
    // The branch gets config id 3, which the list below does contain. The string beside it is what
    // makes the load fail, and the failure must leave no half-read list of tiles.
    settings.setBranchPosConfigId(3);
    store.writeTable("payment_methods", {Json{{"id", 1},
                                              {"name", "Cash"},
                                              {"type", "cash"},
                                              {"is_active", 1},
                                              {"config_ids", Json::array({"three", 3})}}});
    auto dialog = openDialog(saleOf(draft()));
    // Only the prefix is compared, as the rest is the detail of the error; the whole text is
    // printed if the check fails.
    EXPECT_TRUE(snackText(dialog.get()).startsWith("Error loading payment methods: "))
        << snackText(dialog.get()).toStdString();
    EXPECT_TRUE(dialog->methodTiles().empty());
    EXPECT_TRUE(dialog->emptyMethodsLabel()->isVisibleTo(dialog.get()));
}

TEST_F(PaymentDialogTest, TheChangeFollowsTheTypedAmount)
{
    auto dialog = openDialog(saleOf(draft()));
    EXPECT_EQ(dialog->amountPaidLabel()->text(), "SAR 28.75");
    EXPECT_EQ(dialog->changeLabel()->text(), "SAR 0.00");
    type(dialog->amountField(), "50");
    // 50 tendered less the 28.75 due.
    EXPECT_EQ(dialog->changeLabel()->text(), "SAR 21.25");
    type(dialog->amountField(), "abc");
    // Text that is not a number counts as 0 tendered, so the change becomes 0 - 28.75 = -28.75
    // instead of keeping the 21.25 from before.
    EXPECT_EQ(dialog->amountPaidLabel()->text(), "SAR 0.00");
    EXPECT_EQ(dialog->changeLabel()->text(), "SAR -28.75");
    // Short is refused.
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(snackText(dialog.get()), "Insufficient amount");
    // Cleared: the total again.
    dialog->amountField()->clear();
    // An empty field is not treated like abc: it stands for the whole total, so the change is
    // 28.75 - 28.75 = 0.
    QTest::mouseClick(dialog->calculatorButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->changeLabel()->text(), "SAR 0.00");
}

TEST_F(PaymentDialogTest, CashWithChangeCompletesTheSale)
{
    const PosOrder order = draft();
    auto dialog = openDialog(saleOf(order));
    type(dialog->amountField(), "100");
    // The spy has to exist before the key is pressed, since it records only signals emitted after
    // it was made.
    QSignalSpy ended(dialog.get(), &PaymentDialog::completionEnded);
    completeWith(*dialog, Qt::Key_Return);
    ASSERT_EQ(ended.size(), 1);
    // The signal's argument tells whether the sale was completed; the test without an order
    // expects false here.
    EXPECT_TRUE(ended[0][0].toBool());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());

    const PosOrder paid = *orders.getOrderById(*order.id);
    EXPECT_EQ(paid.state, "paid");
    // The order keeps what the sale took, not what was handed over: of the 100 tendered, 28.75 is
    // paid and 71.25 goes back. The payment line and the payment record carry 28.75 too.
    EXPECT_DOUBLE_EQ(paid.amountPaid, 28.75);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 71.25);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, "Cash");
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 28.75);
    // One move for each of the two order lines, against a single journal entry for the whole sale.
    EXPECT_EQ(movesOf(*order.id).size(), 2u);
    EXPECT_EQ(entries.getEntriesByReference(*order.id).size(), 1u);
    ASSERT_EQ(paymentsOf(*order.id).size(), 1u);
    EXPECT_DOUBLE_EQ(paymentsOf(*order.id)[0].amount, 28.75);
}

TEST_F(PaymentDialogTest, F2PressedTwiceCompletesOnce)
{
    const PosOrder order = draft();
    auto dialog = openDialog(saleOf(order));
    QSignalSpy ended(dialog.get(), &PaymentDialog::completionEnded);
    QTest::keyClick(dialog.get(), Qt::Key_F2);
    QTest::keyClick(dialog.get(), Qt::Key_F2);
    // A third attempt, by another key and through the field. All three are sent before the wait,
    // and together they may leave only one ended signal, one payment record and one payment on the
    // order.
    QTest::keyClick(dialog->amountField(), Qt::Key_Enter);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(paymentsOf(*order.id).size(), 1u);
    EXPECT_EQ(orders.getOrderById(*order.id)->payments.size(), 1u);
}

TEST_F(PaymentDialogTest, WhileTheSaleIsSavedItCannotBeCancelled)
{
    const PosOrder order = draft();
    auto dialog = openDialog(saleOf(order));
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    // The save may be over by the time the click returns, and then there is nothing left to
    // cancel. The attempts are therefore made only while the dialog reports that it is processing.
    if (dialog->isProcessing()) {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
    }
    ASSERT_TRUE(waitForCompletion(*dialog));
    // Escape or Cancel taking effect would have left Rejected here.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(PaymentDialogTest, CancelAndEscapeCloseWithNothingSaved)
{
    const PosOrder order = draft();
    // Both passes open the same order, which works because a cancelled dialog leaves it a draft.
    // The checks after the loop therefore cover both ways of closing.
    for (bool escape : {false, true}) {
        auto dialog = openDialog(saleOf(order));
        if (escape) {
            QTest::keyClick(dialog->amountField(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(orders.getOrderById(*order.id)->state, "draft");
    EXPECT_TRUE(paymentsOf(*order.id).empty());
}

TEST_F(PaymentDialogTest, WithoutAnOrderNothingIsReportedAsPaid)
{
    CheckoutSale sale = saleOf(draft());
    // Only the order is taken out; the total and the lines stay, so the amount is sufficient and
    // the completion gets as far as looking for the order.
    sale.currentOrder.reset();
    auto dialog = openDialog(sale);
    QSignalSpy ended(dialog.get(), &PaymentDialog::completionEnded);
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(snackText(dialog.get()), "Error updating order: There is no order to complete");
    // A failed completion ends with the signal as well, once and with false, so whoever waits for
    // it is released.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_FALSE(ended[0][0].toBool());
    EXPECT_TRUE(dialog->isVisible());
    // With no order to look payments up by, the whole table is counted.
    EXPECT_EQ(store.countRecords("payments"), 0u);
}

TEST_F(PaymentDialogTest, AFailedSaveLeavesTheDialogOpenForARetry)
{
    PosOrder order = draft();
    CheckoutSale sale = saleOf(order);
    // Changes the id in the sale's copy only. The stored draft stays intact and is used again for
    // the second dialog below.
    sale.currentOrder->id = 999;  // no such order
    auto dialog = openDialog(sale);
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*dialog));
    EXPECT_EQ(snackText(dialog.get()), "Error updating order: Failed to update order in database");
    EXPECT_TRUE(dialog->isVisible());
    // The queue must be idle before its jobs are counted, or a receipt that was still waiting to
    // be printed would be missed.
    EXPECT_TRUE(printQueue.waitForIdle(5000));
    EXPECT_EQ(bridge.jobs().size(), 0u);

    // A failing write of the completion rolls everything back; the retry completes.
    auto real = openDialog(saleOf(order));
    // Writes to this table fail until healWrites is called, so the first click fails and the
    // second, on the same dialog, succeeds.
    failWrites("journal_entries");
    QTest::mouseClick(real->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*real));
    EXPECT_TRUE(snackText(real.get()).startsWith("Error updating order: ")) << snackText(real.get()).toStdString();
    EXPECT_EQ(orders.getOrderById(*order.id)->state, "draft");
    healWrites("journal_entries");
    QTest::mouseClick(real->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletion(*real));
    EXPECT_EQ(real->result(), QDialog::Accepted);
    EXPECT_EQ(orders.getOrderById(*order.id)->state, "paid");
    // Exactly one record: the failed attempt left no payment behind for the retry to double.
    EXPECT_EQ(paymentsOf(*order.id).size(), 1u);
}

TEST_F(PaymentDialogTest, ASplitIsRecordedLineByLine)
{
    const PosOrder order = draft();  // 28.75
    auto dialog = openDialog(saleOf(order));
    QTest::mouseClick(dialog->splitButton(), Qt::LeftButton);
    SplitPaymentDialog* split = dialog->splitDialog();
    ASSERT_NE(split, nullptr);
    // The split dialog opens as a window of its own and has to be on screen before it is sent
    // clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(split));
    // Closing it without lines changes nothing.
    QTest::mouseClick(split->cancelButton(), Qt::LeftButton);
    // The split dialog is gone only some time after its button was clicked, so this polls for up
    // to two seconds instead of checking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->splitDialog() == nullptr; }, 2000));
    EXPECT_EQ(dialog->splitButton()->text(), "Split Payment");
    EXPECT_TRUE(dialog->amountField()->isEnabled());

    QTest::mouseClick(dialog->splitButton(), Qt::LeftButton);
    // The earlier pointer belongs to the dialog that was closed, so it has to be fetched again.
    split = dialog->splitDialog();
    ASSERT_NE(split, nullptr);
    type(split->amountField(), "20");
    QTest::mouseClick(split->addButton(), Qt::LeftButton);
    // Cash has been used by the first line, so the box moves on to Card.
    EXPECT_EQ(split->methodBox()->currentText(), "Card");
    QTest::mouseClick(split->addButton(), Qt::LeftButton);  // the 8.75 that remains
    QTest::mouseClick(split->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->splitDialog() == nullptr; }, 2000));
    EXPECT_EQ(dialog->splitButton()->text(), "Edit Split (2)");
    // The split now fixes the tendered amount at 20 + 8.75 = 28.75, so the single amount can no
    // longer be typed.
    EXPECT_FALSE(dialog->amountField()->isEnabled());
    EXPECT_EQ(dialog->amountPaidLabel()->text(), "SAR 28.75");
    saveScreenshot(*dialog, QStringLiteral("payment_dialog_split_en"));

    completeWith(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const PosOrder paid = *orders.getOrderById(*order.id);
    ASSERT_EQ(paid.payments.size(), 2u);
    // The stored payments keep the order in which the lines were added, and each has its own
    // payment record.
    EXPECT_EQ(paid.payments[0].paymentMethod, "Cash");
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 20);
    EXPECT_EQ(paid.payments[1].paymentMethod, "Card");
    EXPECT_DOUBLE_EQ(paid.payments[1].amount, 8.75);
    EXPECT_DOUBLE_EQ(paid.amountPaid, 28.75);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 0);
    EXPECT_EQ(paymentsOf(*order.id).size(), 2u);
}

TEST_F(PaymentDialogTest, OnTheCustomersAccountTheTotalStaysOwed)
{
    CheckoutSale sale = saleOf(draft());
    sale.customer = Partner(5, "Mona");
    PosOrder order = *sale.currentOrder;
    order.partnerId = 5;
    order.partnerName = "Mona";
    // The customer is set both on the sale and on the stored order. Reading the order back
    // afterwards gives the sale the same version that the store holds.
    ASSERT_TRUE(orders.updateOrder(*order.id, order));
    sale.currentOrder = *orders.getOrderById(*order.id);
    auto dialog = openDialog(sale);
    const auto* note = dialog->methodTiles()[2]->findChild<QLabel*>(QStringLiteral("customerNote"));
    ASSERT_NE(note, nullptr);
    // With a customer on the sale the note states the requirement; the first test, without one,
    // reads "No customer selected" in the same place.
    EXPECT_EQ(note->text(), "Customer Required");
    QTest::mouseClick(dialog->methodTiles()[2], Qt::LeftButton);
    completeWith(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const PosOrder paid = *orders.getOrderById(*order.id);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, "Customer Account");
    // The order itself still lists the full 28.75 under this method, even though no payment record
    // follows from it.
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 28.75);
    // A deferred tender makes no payment record.
    EXPECT_TRUE(paymentsOf(*order.id).empty());
}

// ---------------------------------------------------------------------------
// Printing after the sale.

TEST_F(PaymentDialogTest, TheReceiptThenTheKitchenTicketsReachTheirPrinters)
{
    // Each printer listens on its own port, so the connections it receives show which jobs were
    // sent to it.
    FakeNetworkPrinter receiptPrinter;
    receiptPrinter.start();
    FakeNetworkPrinter kitchenPrinter;
    kitchenPrinter.start();
    NetworkPrinter front;
    front.name = "Front";
    front.ipAddress = "127.0.0.1";
    front.port = receiptPrinter.port();
    const int frontId = networkPrinters.createPrinter(front);
    // Copies the address as well; only the name and the port tell the two printers apart.
    NetworkPrinter back = front;
    back.name = "Kitchen";
    back.port = kitchenPrinter.port();
    const int kitchenId = networkPrinters.createPrinter(back);
    // Links category 4 to the kitchen printer. Lines in that category get tickets there; the shirt
    // below has no category and gets none.
    store.writeTable(ProductCategory::kTable, {Json{{"id", 4}, {"name", "Hot"}, {"printer_id", kitchenId}}});

    for (bool autoPrint : {true, false}) {
        SCOPED_TRACE(autoPrint ? "automatic printing on" : "automatic printing off");
        putPrinterSettings(true, autoPrint, frontId);
        PosOrderLine hot = line(kWrap, "Falafel wrap", 2, 10);
        hot.categId = 4;
        PosOrderLine plain = line(kShirt, "T-shirt", 1, 5);
        PosOrderLine soup = line(kWrap, "Lentil soup", 1, 3);
        soup.categId = 4;
        // Both printers live through both passes and keep their connections, so each pass counts
        // from where the one before it stopped.
        const std::size_t receiptsBefore = receiptPrinter.connections().size();
        const std::size_t ticketsBefore = kitchenPrinter.connections().size();
        auto dialog = openDialog(saleOf(storedDraft({hot, plain, soup})));
        EXPECT_EQ(dialog->printerBar()->text(), QString("Receipt Printer: Front (127.0.0.1)"));
        EXPECT_TRUE(dialog->printerBar()->isVisibleTo(dialog.get()));
        QSignalSpy printed(dialog.get(), &PaymentDialog::afterSalePrintingFinished);
        completeWith(*dialog);
        // The dialog has closed already; the printing goes on.
        EXPECT_FALSE(dialog->isVisible());
        // wait() returns false if the signal came before the waiting began, so the spy's size is
        // checked as a second chance.
        ASSERT_TRUE(printed.wait(20000) || printed.size() == 1);
        // Two tickets, one for each line in category 4 (the wrap and the soup). They are expected
        // in both passes: automatic printing governs the receipt, not the kitchen.
        ASSERT_TRUE(kitchenPrinter.waitForEnded(ticketsBefore + 2, 10s));
        EXPECT_EQ(kitchenPrinter.connections().size(), ticketsBefore + 2);
        if (autoPrint) {
            ASSERT_TRUE(receiptPrinter.waitForEnded(receiptsBefore + 1, 10s));
            const auto receipt = receiptPrinter.connections().back();
            EXPECT_GT(receipt.bytes.size(), 1000);
            // The receipt goes out before the first ticket.
            EXPECT_LE(receipt.endedAt, kitchenPrinter.connections()[ticketsBefore].accepted);
        }
        // With automatic printing off the count must not move, so a receipt sent anyway fails the
        // second pass.
        EXPECT_EQ(receiptPrinter.connections().size(), receiptsBefore + (autoPrint ? 1 : 0));
    }
}

TEST_F(PaymentDialogTest, TheReceiptViewShowsTheSaleAndClosesAccepted)
{
    // With this preference the dialog stays open after the sale and shows the receipt in place of
    // closing.
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    settings.setBusinessName(QStringLiteral("Nile Falafel"));
    // One line is discounted with a whole quantity, the other has a fraction and no discount. That
    // gives "3x" beside "1.5x", and exactly one discount note.
    PosOrderLine discounted = line(kWrap, "Falafel wrap", 3, 10);
    discounted.discount = 10;
    CheckoutSale sale = saleOf(storedDraft({discounted, line(kShirt, "T-shirt", 1.5, 4)}));
    sale.deliveryFee = 0;
    auto dialog = openDialog(sale);
    completeWith(*dialog);
    ASSERT_TRUE(dialog->isShowingReceipt());
    ASSERT_NE(dialog->receiptView(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    PaymentReceiptView* view = dialog->receiptView();
    EXPECT_EQ(view->findChild<QLabel*>("businessBlock")->text(), "Nile Falafel");
    QStringList quantities;
    for (auto* label : view->findChildren<QLabel*>("itemQuantity")) quantities << label->text();
    EXPECT_EQ(quantities, (QStringList{"3x", "1.5x"}));
    const auto notes = view->findChildren<QLabel*>("discountNote");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), "10% OFF");
    // findChild returns one label, expected to be the price of the first, discounted line, whose
    // full price is struck out.
    EXPECT_TRUE(view->findChild<QLabel*>("itemPrice")->font().strikeOut());
    // Tendered exactly the total: no change row.
    EXPECT_EQ(view->findChild<QLabel*>("receiptChange"), nullptr);
    // This test sets up no kitchen printer; the test that counts kitchen prints does, and expects
    // the button to show.
    EXPECT_FALSE(view->printKitchenButton()->isVisibleTo(view));
    saveScreenshot(*dialog, QStringLiteral("payment_receipt_view_en"));

    // The view has no way back and completes nothing again.
    dialog->completePayment();
    // Escape ends in Accepted here, not Rejected as it does before payment, because the sale is
    // already saved.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(store.countRecords("payments"), 1u);
}

TEST_F(PaymentDialogTest, TheReceiptViewShowsTheDeliveryFeeAndTheChange)
{
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    PosOrder order = draft();
    // The fee has to be set in three places: on the stored order, on the sale, and in the sale's
    // total, which saleOf gives without it (28.75 + 10 = 38.75).
    order.deliveryFee = 10;
    ASSERT_TRUE(orders.updateOrder(*order.id, order));
    CheckoutSale sale = saleOf(*orders.getOrderById(*order.id));
    sale.deliveryFee = 10;
    sale.total += 10;  // 38.75
    auto dialog = openDialog(sale);
    type(dialog->amountField(), "50");
    completeWith(*dialog);
    ASSERT_TRUE(dialog->isShowingReceipt());
    QStringList texts;
    for (auto* label : dialog->receiptView()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("SAR 28.75")) << texts.join(" | ").toStdString();  // the subtotal
    EXPECT_TRUE(texts.contains("🚚 Delivery Fee"));
    EXPECT_TRUE(texts.contains("SAR 10.00"));
    EXPECT_EQ(dialog->receiptView()->findChild<QLabel*>("receiptTotal")->text(), "SAR 38.75");
    // 50 tendered less 38.75; had the fee been left out, the change would read 21.25.
    EXPECT_EQ(dialog->receiptView()->findChild<QLabel*>("receiptChange")->text(), "SAR 11.25");
    QTest::mouseClick(dialog->receiptView()->newOrderButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(PaymentDialogTest, PrintKitchenCountsWhatWasPrinted)
{
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    FakeNetworkPrinter kitchenPrinter;
    kitchenPrinter.start();
    NetworkPrinter back;
    back.name = "Kitchen";
    back.ipAddress = "127.0.0.1";
    back.port = kitchenPrinter.port();
    const int kitchenId = networkPrinters.createPrinter(back);
    // Category 4 has a printer and category 5 has none, which gives one line that can be printed
    // and one that cannot.
    store.writeTable(ProductCategory::kTable, {Json{{"id", 4}, {"name", "Hot"}, {"printer_id", kitchenId}},
                                               Json{{"id", 5}, {"name", "Cold"}, {"printer_id", nullptr}}});
    // One run of the loop: each entry in categories becomes an order line, and nullopt means a
    // line without a category. The counts are what the finished signal should carry.
    struct Case {
        std::vector<std::optional<long long>> categories;
        QString message;
        int printed;
        int failed;
    };
    // A line that has nowhere to go counts as failed, so two lines without a category give 0 and
    // 2. When nothing is printed the message says so instead of giving counts.
    const Case cases[] = {
        {{std::nullopt, std::nullopt}, "✗ No kitchen receipts printed (no category assigned)", 0, 2},
        {{4, 5}, "✓ Kitchen receipts printed: 1 success, 1 failed", 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<PosOrderLine> lines;
        for (const auto& category : c.categories) {
            PosOrderLine l = line(kWrap, "Falafel wrap", 1, 10);
            l.categId = category;
            lines.push_back(l);
        }
        auto dialog = openDialog(saleOf(storedDraft(lines)));
        QSignalSpy afterSale(dialog.get(), &PaymentDialog::afterSalePrintingFinished);
        completeWith(*dialog);
        // The tickets sent by the sale itself must be finished first, so that the results below
        // belong to the button alone.
        ASSERT_TRUE(afterSale.wait(20000) || afterSale.size() == 1);
        ASSERT_TRUE(dialog->isShowingReceipt());
        EXPECT_TRUE(dialog->receiptView()->printKitchenButton()->isVisibleTo(dialog->receiptView()));
        QSignalSpy done(dialog.get(), &PaymentDialog::kitchenPrintFinished);
        QTest::mouseClick(dialog->receiptView()->printKitchenButton(), Qt::LeftButton);
        // Checked before waiting, because the result message takes the place of this one.
        EXPECT_EQ(snackText(dialog.get()), "Printing kitchen receipts...");
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(done[0][0].toInt(), c.printed);
        EXPECT_EQ(done[0][1].toInt(), c.failed);
        EXPECT_EQ(snackText(dialog.get()), c.message);
    }
}

TEST_F(PaymentDialogTest, PrintReceiptPrintsDirectlyOrOpensThePrintDialog)
{
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    // One setup and its outcome: whether printing is enabled, whether the system has printers, and
    // whether the receipt should go straight to one of them.
    struct Case {
        const char* what;
        bool enabled;
        bool printers;
        bool direct;
    };
    const Case cases[] = {
        {"printing disabled", false, true, false},
        {"enabled with a system printer", true, true, true},
        {"enabled without any printer", true, false, false},
        {"enabled, the configured printer not installed", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Automatic printing is off, so completing the sale adds no job and the counts below show
        // only what the button did.
        putPrinterSettings(c.enabled, false);
        // The case's own wording switches this step on, so rewording "not installed" would
        // silently drop it. It has to follow putPrinterSettings, whose row it rewrites.
        if (std::string(c.what).find("not installed") != std::string::npos) {
            Json row = store.readTable(LocalPrinterService::kTable)[0];
            row["printer_name"] = "Missing";
            store.writeTable(LocalPrinterService::kTable, {row});
        }
        // The bridge serves all the cases, so printers left from the previous one have to go
        // before this case sets its own.
        bridge.printers.clear();
        if (c.printers)
            bridge.printers = {SystemPrinter{"Back", "back", false}, SystemPrinter{"Office", "office", true}};
        printDialogs.clear();
        const std::size_t jobsBefore = bridge.jobs().size();
        const PosOrder order = draft();
        auto dialog = openDialog(saleOf(order));
        completeWith(*dialog);
        ASSERT_TRUE(dialog->isShowingReceipt());
        QSignalSpy done(dialog.get(), &PaymentDialog::receiptPrintFinished);
        QTest::mouseClick(dialog->receiptView()->printReceiptButton(), Qt::LeftButton);
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(done[0][0].toBool(), c.direct);
        EXPECT_EQ(bridge.jobs().size(), jobsBefore + (c.direct ? 1 : 0));
        if (c.direct) {
            EXPECT_EQ(bridge.jobs().back().name, "Receipt-" + order.name);
            // When the configured printer is "Missing", the job falls back to the system's
            // default, Office, although Back is listed first.
            EXPECT_EQ(bridge.jobs().back().printer.name, "Office");  // the default one
        }
        // The two ways exclude each other: a direct print opens no dialog, and otherwise one
        // dialog opens under the name the job would have had.
        EXPECT_EQ(printDialogs, c.direct ? QStringList{} : QStringList{"Receipt-" + order.name});
    }
}
