/*
 * Drives a sale from the pay button to its end on a till wired to real services, with a local TCP
 * listener as the receipt printer. Each test stores products, opens the till, fills the cart and
 * presses pay, which leads to the payment dialog, to a refusal in the snack bar or, for a
 * delivery, straight to the end. The handOffEnded signal marks that end, and its first argument
 * tells whether the order went through. Stock changes twice after a sale: the till lowers its own
 * figures at once, then a background recompute from the moves corrects them.
 */
#include "ui/till/checkout_hand_off.h"
#include "checkout_till_fixture.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/sale_stock_updates.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment_service.h"
#include "core/printing/local_printer_service.h"
#include "support/fake_network_printer.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// The selling screen with the checkout attached: the ledger's chart, the
// standard units, Cash and Card, and the receipt printer (a TCP listener
// playing a network printer) set up for automatic printing.
struct HandOffFixture : CheckoutTillFixture {
    JournalEntryService& entries = graph.journalEntries;
    PaymentService& payments = graph.payments;
    FakeNetworkPrinter receiptPrinter;

    void SetUp() override
    {
        CheckoutTillFixture::SetUp();
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}});
        // The listener has to run first, because its port goes into the printer's record, and that
        // record's id in turn goes into the printing settings below.
        receiptPrinter.start();
        NetworkPrinter front;
        front.name = "Front";
        front.ipAddress = "127.0.0.1";
        front.port = receiptPrinter.port();
        const int id = networkPrinters.createPrinter(front);
        store.writeTable(LocalPrinterService::kTable, {Json{{"id", 1},
                                                            {"enabled", true},
                                                            {"auto_print", true},
                                                            {"use_network_printer", true},
                                                            {"network_printer_id", id},
                                                            {"paper_width", 80},
                                                            {"copies", 1}}});
    }

    VaxelPOSScreen& openTill()
    {
        VaxelPOSScreen& s = openScreen();
        attachCheckout(s);
        // The till is ready once it has its one draft and a catalogue that is not empty, so a test
        // must store its products before it calls this; without them the wait runs out.
        EXPECT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && !s.state().catalog().empty(); }));
        return s;
    }

    // The payment dialog the pay button opened, loaded.
    PaymentDialog* payNow()
    {
        // Gives null when pressing pay opened no dialog, so callers assert on the result before
        // using it. Waiting for both the dialog's data and its printer details keeps a test from
        // completing a sale that is still loading.
        QTest::mouseClick(cart().payButton(), Qt::LeftButton);
        PaymentDialog* dialog = handOff->paymentDialog();
        if (!dialog) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(waitFor([&] { return !dialog->isLoading() && dialog->isPrinterInfoLoaded(); }));
        return dialog;
    }

    // Empty when no snack bar is showing.
    QString snack() const
    {
        SnackBar* bar = SnackBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
};

}  // namespace

// A cashier opens a shift, scans two products, pays cash with change: the
// order is paid with its moves, entry and payment, its receipt reaches the
// receipt printer, and the till goes on with a new draft.
TEST_F(HandOffFixture, AScannedSalePaidInCashWithChange)
{
    signIn({QStringLiteral("pos_access")}, true);
    const long long shift = openShift();
    putProducts({Json{{"id", 1},
                      {"name", "Tea"},
                      {"barcode", "6281000000017"},
                      {"list_price", 12.5},
                      {"qty_available", 10},
                      {"type", "consu"}},
                 Json{{"id", 2},
                      {"name", "Coffee"},
                      {"barcode", "6281000000024"},
                      {"list_price", 20},
                      {"qty_available", 4},
                      {"type", "consu"}}});
    // The moves add up to the same 10 and 4 as the product records. The recompute after the sale
    // works from the moves, so without them it would not arrive at 9 and 3.
    moves.createMove("adjustment", std::nullopt, 1, "Tea", 10);
    moves.createMove("adjustment", std::nullopt, 2, "Coffee", 4);
    VaxelPOSScreen& s = openTill();
    EXPECT_DOUBLE_EQ(s.state().catalog().findById(1)->qtyAvailable, 10);
    // A copy, because the paid tab is replaced later and its id is still needed to find the stored
    // order.
    const PosOrder draft = s.state().orders()[0];

    // The scanner types into the search row; an exact barcode adds the product.
    for (const char* code : {"6281000000017", "6281000000024"}) {
        QTest::keyClicks(productPanel().searchField(), code);
        // The field must empty itself after each code, or the second barcode would be typed onto
        // the end of the first.
        EXPECT_EQ(productPanel().searchField()->text(), "");
    }
    ASSERT_TRUE(settle(s.state()));
    ASSERT_EQ(s.state().currentCart().size(), 2u);
    const double total = s.state().currentTotal();
    EXPECT_DOUBLE_EQ(total, 32.5);

    PaymentDialog* dialog = payNow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->sale().total, total);
    EXPECT_EQ(dialog->sale().userName, QString("cashier"));
    EXPECT_EQ(dialog->sale().cartItems.size(), 2u);
    // The spy is in place before the amount is entered, so the signal cannot be missed.
    QSignalSpy ended(handOff, &CheckoutHandOff::handOffEnded);
    QTest::keyClicks(dialog->amountField(), "50");
    // 50 handed over less the total of 32.50 leaves 17.50.
    EXPECT_TRUE(dialog->changeLabel()->text().endsWith("17.50")) << dialog->changeLabel()->text().toStdString();
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended[0][0].toBool());
    // The dialog is no longer reachable through the hand-off once it has ended, so the pointer
    // held above must not be used from here on.
    EXPECT_EQ(handOff->paymentDialog(), nullptr);

    const PosOrder paid = *orders.getOrderById(*draft.id);
    EXPECT_EQ(paid.state, "paid");
    EXPECT_EQ(paid.sessionId, shift);
    // The amount paid is what the sale keeps, not what was handed over: 50 given, 32.50 paid,
    // 17.50 returned. The payment recorded further down is 32.50 as well.
    EXPECT_DOUBLE_EQ(paid.amountPaid, 32.5);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 17.5);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, "Cash");
    // One move for each of the two products sold; the opening adjustments carry no reference, so
    // they are not counted.
    EXPECT_EQ(store.findRecords(ProductMoveService::kTable, "reference_id", *draft.id).size(), 2u);
    EXPECT_EQ(entries.getEntriesByReference(*draft.id).size(), 1u);
    const auto recorded = payments.getPaymentsByReference("pos_order", *draft.id);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_DOUBLE_EQ(recorded[0].amount, 32.5);

    // The receipt reached the printer as one raster job.
    ASSERT_TRUE(receiptPrinter.waitForEnded(1, 20s));
    ASSERT_EQ(receiptPrinter.connections().size(), 1u);
    EXPECT_TRUE(receiptPrinter.connections()[0].bytes.startsWith(QByteArray::fromHex("1b40")));
    EXPECT_GT(receiptPrinter.connections()[0].bytes.size(), 1000);

    // The paid tab is gone; a new, empty draft is the current one.
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && s.state().orders()[0].id != draft.id; }));
    EXPECT_TRUE(s.state().currentCart().empty());
    EXPECT_EQ(s.state().currentOrderIndex(), 0);
    // The catalogue shows the sold quantities lowered; the recompute from the
    // moves agrees, and the till takes its figures.
    EXPECT_DOUBLE_EQ(s.state().catalog().findById(2)->qtyAvailable, 3);
    // The product records are read only when the recompute has finished: 10 - 1 = 9 and 4 - 1 = 3.
    ASSERT_TRUE(stockUpdates.waitForIdle(10000));
    EXPECT_DOUBLE_EQ((*store.findRecord("products", 1))["qty_available"].get<double>(), 9.0);
    EXPECT_DOUBLE_EQ((*store.findRecord("products", 2))["qty_available"].get<double>(), 3.0);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_DOUBLE_EQ(s.state().catalog().findById(1)->qtyAvailable, 9);
}

TEST_F(HandOffFixture, TheSoldQuantitiesAreLoweredAtOnce)
{
    signIn({QStringLiteral("pos_access")}, true);
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 2}, {"qty_available", 10}, {"type", "consu"}}});
    moves.createMove("adjustment", std::nullopt, 1, "Tea", 10);
    VaxelPOSScreen& s = openTill();
    s.state().addToCart(s.state().catalog().at(0));
    ASSERT_TRUE(settle(s.state()));
    // Two lines of the same product, 2 and 3.
    PosOrder order = s.state().currentOrder();
    ASSERT_EQ(order.lines.size(), 1u);
    // The saved line becomes 2 pieces, and a copy with 3 is added. The copy's id is cleared so
    // that it counts as a new line and not as the same one twice.
    order.lines[0].qty = 2;
    PosOrderLine more = order.lines[0];
    more.id.reset();
    more.qty = 3;
    order.lines.push_back(more);
    // Quantities set by hand do not update the money, so the subtotals (4 and 6 at a price of 2)
    // and then the order's totals are redone before the order is put back and saved.
    for (auto& line : order.lines) line.priceSubtotal = line.priceSubtotalIncl = 2 * line.qty;
    const auto totals = PosOrderService::calculateOrderTotals(order.lines);
    order.amountTotal = totals.total;
    order.amountTax = totals.tax;
    s.state().replaceOrder(-1, order);
    s.state().saveOrder(order);
    ASSERT_TRUE(settle(s.state()));
    // Lines of the same product are summed under its id: 2 + 3 = 5.
    EXPECT_EQ(CheckoutHandOff::soldQuantities(order.lines), (std::map<long long, double>{{1, 5}}));

    std::optional<double> shownAtOnce;
    // The figure is taken inside the signal, at the moment the hand-off ends. Read any later, the
    // 5 could just as well come from the recompute, which gives 10 - 5 too.
    QObject::connect(handOff, &CheckoutHandOff::handOffEnded, handOff,
                     [&] { shownAtOnce = s.state().catalog().findById(1)->qtyAvailable; });
    PaymentDialog* dialog = payNow();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shownAtOnce.has_value(); }));
    EXPECT_DOUBLE_EQ(*shownAtOnce, 5.0);
}

// After a sale the till takes the figures the moves give what it sold, and
// reads nothing else again: a product it did not sell keeps what it showed.
TEST_F(HandOffFixture, AfterASaleOnlyTheSoldProductsTakeTheirRecomputedFigures)
{
    signIn({QStringLiteral("pos_access")}, true);
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 2}, {"type", "consu"}},
                 Json{{"id", 2}, {"name", "Bread"}, {"list_price", 1}, {"qty_available", 5}, {"type", "consu"}}});
    moves.createMove("adjustment", std::nullopt, 1, "Tea", 12);
    // The record says 10 while the moves say 12. Selling one makes the two ways of counting
    // differ: lowering the shown figure gives 9, recomputing from the moves gives 11, so the 11
    // awaited below can only come from the recompute.
    products.updateProduct(1, Json{{"qty_available", 10}});  // behind the moves
    VaxelPOSScreen& s = openTill();
    // The till has already loaded 5 for this product. If it read the whole catalogue again after
    // the sale, it would show 50.
    products.updateProduct(2, Json{{"qty_available", 50}});  // changed behind the till's back
    s.state().addToCart(*s.state().findProductData(1));
    ASSERT_TRUE(settle(s.state()));
    // Counts full catalogue loads from here on; the one made while the till opened is not
    // included.
    QSignalSpy loaded(&s.state(), &VaxelPOSScreenState::catalogLoaded);
    QSignalSpy recomputed(&stockUpdates, &SaleStockUpdates::recomputed);

    PaymentDialog* dialog = payNow();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    ASSERT_TRUE(recomputed.wait(10000));
    // The recompute's signal comes from the stock queue, and the till takes the figure over in its
    // own time, so this is a second wait.
    ASSERT_TRUE(waitFor([&] { return s.state().findProductData(1)->qtyAvailable == 11; }));
    ASSERT_TRUE(settle(s.state()));
    EXPECT_DOUBLE_EQ(s.state().findProductData(2)->qtyAvailable, 5);
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(HandOffFixture, ADialogClosedWithoutPayingLeavesTheTillAsItWas)
{
    signIn({QStringLiteral("pos_access")}, true);
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 3}, {"qty_available", 5}}});
    VaxelPOSScreen& s = openTill();
    // F2 with an empty cart does nothing.
    QTest::keyClick(productPanel().searchField(), Qt::Key_F2);
    EXPECT_EQ(handOff->paymentDialog(), nullptr);

    s.state().addToCart(s.state().catalog().at(0));
    ASSERT_TRUE(settle(s.state()));
    // Digits typed for the selected line are applied before the dialog takes the cart.
    s.state().setSelectedLineIndex(0);
    s.state().setPendingInput("2");
    // Stands in for the keypad: it turns the pending "2" into the quantity, redoes the subtotals
    // as 3 x 2 = 6 and clears the input. The total of 6 in the dialog shows that the hook ran
    // before the cart was taken; without it the total would be 3.
    s.hooks().applyPendingInput = [&] {
        PosOrder order = s.state().currentOrder();
        order.lines[0].qty = s.state().pendingInput().toDouble();
        order.lines[0].priceSubtotal = order.lines[0].priceSubtotalIncl = 3 * order.lines[0].qty;
        s.state().replaceOrder(-1, order);
        s.state().setPendingInput(QString());
        return true;
    };
    const PosOrder before = s.state().currentOrder();
    PaymentDialog* dialog = payNow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->sale().total, 6);
    QSignalSpy ended(handOff, &CheckoutHandOff::handOffEnded);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The click may end the hand-off before the wait begins. No second signal comes then, so the
    // count already in the spy decides.
    ASSERT_TRUE(ended.wait(5000) || ended.size() == 1);
    EXPECT_FALSE(ended[0][0].toBool());
    ASSERT_EQ(s.state().orders().size(), 1u);
    EXPECT_EQ(s.state().currentOrder().id, before.id);
    ASSERT_EQ(s.state().currentCart().size(), 1u);
    // Cancelling does not undo the digits that were applied: the line keeps its quantity of 2, and
    // the order stays a draft under the same id.
    EXPECT_EQ(s.state().currentCart()[0].qty, 2);
    EXPECT_EQ(orders.getOrderById(*before.id)->state, "draft");
}

// A delivery skips the payment dialog: pressing pay checks the customer, then ends the hand-off
// with the order marked for delivery and no payment recorded.
TEST_F(HandOffFixture, ADeliveryOrderLeavesUnpaid)
{
    signIn({QStringLiteral("pos_access")}, true);
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 3}, {"qty_available", 5}}});
    VaxelPOSScreen& s = openTill();
    s.state().addToCart(s.state().catalog().at(0));
    ASSERT_TRUE(settle(s.state()));
    const PosOrder draft = s.state().currentOrder();
    s.state().setDelivery(true);
    s.state().setDeliveryFee(7.5);

    struct Case {
        std::optional<Partner> customer;
        const char* message;
    };
    // This customer lacks both a phone number and an address, yet the message expected is the one
    // about the phone, so the phone is checked first.
    Partner noPhone(5, "Mona");
    Partner noAddress(5, "Mona");
    noAddress.phone = "+20 100";
    const Case refusals[] = {
        {std::nullopt, "Please select a customer for delivery orders"},
        {noPhone, "Customer must have a phone number for delivery"},
        {noAddress, "Customer must have an address for delivery"},
    };
    for (const auto& c : refusals) {
        // The customer is replaced on each round, starting with none, so each refusal is met by
        // the same cart with just the customer changed.
        s.state().setSelectedPartner(c.customer ? std::optional<VaxelPOSScreenState::SelectedPartner>(*c.customer)
                                                : std::nullopt);
        QTest::mouseClick(cart().payButton(), Qt::LeftButton);
        EXPECT_EQ(snack(), c.message);
        EXPECT_EQ(handOff->paymentDialog(), nullptr);
    }
    // None of the three refusals may have touched the stored order.
    EXPECT_EQ(orders.getOrderById(*draft.id)->state, "draft");

    Partner mona = noAddress;
    mona.address = "1 Nile St";
    s.state().setSelectedPartner(VaxelPOSScreenState::SelectedPartner(mona));
    // Created after the refusals, so its first entry belongs to the press that goes through.
    QSignalSpy ended(handOff, &CheckoutHandOff::handOffEnded);
    QTest::mouseClick(cart().payButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(10000));
    // True although nothing was paid: the flag means that the order left the till, not that money
    // came in.
    EXPECT_TRUE(ended[0][0].toBool());
    const PosOrder sent = *orders.getOrderById(*draft.id);
    EXPECT_EQ(sent.state, "for_delivery");
    EXPECT_TRUE(sent.forDelivery);
    EXPECT_EQ(sent.deliveryAddress, QString("1 Nile St"));
    EXPECT_DOUBLE_EQ(sent.deliveryFee, 7.5);
    EXPECT_TRUE(payments.getPaymentsByReference("pos_order", *draft.id).empty());
    EXPECT_EQ(snack(), "✓ Order " + draft.name + " marked for delivery");
    // The only tab went: a new draft takes its place, delivery off.
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && s.state().orders()[0].id != draft.id; }));
    // Delivery and its fee belong to the order that left; if they stayed on, the next customer's
    // sale would start as a delivery with a 7.50 fee.
    EXPECT_FALSE(s.state().isDelivery());
    EXPECT_DOUBLE_EQ(s.state().deliveryFee(), 0);
}
