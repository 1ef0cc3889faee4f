/*
 * Checks the details page of a sale order: edits that are stored as they are made, the move from
 * quotation to order to invoice, cancelling, deleting and printing. Each test stores an order,
 * opens it and acts through the page's buttons and line rows. Work finishes asynchronously and is
 * awaited in one of two ways: edits through pendingSaves or the saved signal, stage changes and
 * printing through actionFinished. The outcome is then compared with the order in the store, not
 * only with what the page shows.
 */
#include "ui/sales/sale_order_details_screen.h"
#include "core/sales/customer_invoice_service.h"
#include "sale_order_screens_fixture.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class SaleOrderDetailsTest : public SaleOrderScreensFixture {
protected:
    // Takes the order as the caller holds it, which may be older than the stored one; some tests
    // depend on that.
    SaleOrderDetailsScreen* open(const SaleOrder& order)
    {
        auto* details = framed(new SaleOrderDetailsScreen(order, orderServices()), order.name);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
        return details;
    }

    // Answers the question the button asks with its confirming button.
    static void answer(SaleOrderDetailsScreen* details, QAbstractButton* button, const char* question)
    {
        // The click opens a dialog whose object name is the question, and the order changes only
        // once that dialog is confirmed.
        QTest::mouseClick(button, Qt::LeftButton);
        auto* ask = details->findChild<ConfirmationDialog*>(QString::fromLatin1(question));
        ASSERT_TRUE(ask) << question;
        // The spy is set up before the confirming click, so a quick finish is not missed. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        QSignalSpy finished(details, &SaleOrderDetailsScreen::actionFinished);
        QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(5000)) << question;
    }

    // Asks whether the widget would show if its window did, so the answer does not depend on the
    // window being on screen.
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

    // Several saves can be under way after quick edits; the store is worth reading only when the
    // count is back to zero.
    bool waitForSaves(SaleOrderDetailsScreen* details)
    {
        return QTest::qWaitFor([&] { return details->pendingSaves() == 0; }, 5000);
    }
};

}  // namespace

TEST_F(SaleOrderDetailsTest, AQuotationsEditsAreStoredAtOnceAndTheLastEditWins)
{
    const SaleOrder order = storedOrder({orderLine(kWrap, "Falafel wrap", 2, 2.5), orderLine(kMug, "Blue mug", 1, 20)});
    auto* details = open(order);
    ASSERT_EQ(details->rows().size(), 2u);
    EXPECT_TRUE(shown(details->saveButton()));
    SaleOrderLineRow* row = details->rows()[0];
    EXPECT_TRUE(row->isEditable());

    // Quick edits, each stored as it is made: the last one is what stays.
    row->quantityField()->selectAll();
    // Each key changes the quantity, from 1 through 12 and 123 up to 12345, and an earlier save
    // that finished last would leave a smaller number in the store.
    QTest::keyClicks(row->quantityField(), QStringLiteral("12345"));
    ASSERT_TRUE(waitForSaves(details));
    EXPECT_DOUBLE_EQ(orders.getOrderById(*order.id)->lines[0].quantity, 12345.0);

    row->quantityField()->selectAll();
    QTest::keyClicks(row->quantityField(), QStringLiteral("2"));
    const int index = row->unitBox()->findText(QStringLiteral("Dozens"));
    row->unitBox()->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    Q_EMIT row->unitBox()->activated(index);
    ASSERT_TRUE(waitForSaves(details));
    const SaleOrder stored = *orders.getOrderById(*order.id);
    // The price follows the unit: 2.5 x 12 = 30 a dozen. The quantity stays 2, so the order comes
    // to 2 x 30 + 20 = 80.
    EXPECT_DOUBLE_EQ(stored.lines[0].priceUnit, 30.0);
    EXPECT_DOUBLE_EQ(stored.lines[0].quantity, 2.0);
    EXPECT_DOUBLE_EQ(stored.amountTotal, 80.0);
    EXPECT_TRUE(details->totalLabel()->text().contains(QStringLiteral("80.00")));

    // The second row goes first, so that index 0 still means the wrap afterwards.
    QTest::mouseClick(details->rows()[1]->removeButton(), Qt::LeftButton);
    QTest::mouseClick(details->rows()[0]->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSaves(details));
    EXPECT_TRUE(orders.getOrderById(*order.id)->lines.empty());
    EXPECT_DOUBLE_EQ(orders.getOrderById(*order.id)->amountTotal, 0.0);
}

// The page still shows an editable quotation when the edit is made, so the refusal has to come
// from the check against the stored stage.
TEST_F(SaleOrderDetailsTest, AnEditAfterTheStoredStageMovedIsRefusedAndShown)
{
    const SaleOrder order = storedOrder({orderLine(kWrap, "Falafel wrap", 2, 2.5)});
    auto* details = open(order);
    ASSERT_TRUE(orders.confirmOrder(*order.id));  // another screen confirmed it
    QSignalSpy saved(details, &SaleOrderDetailsScreen::saved);
    QTest::keyClicks(details->rows()[0]->quantityField(), QStringLiteral("5"));
    ASSERT_TRUE(saved.wait(5000));
    // The first argument of saved tells whether the save succeeded.
    EXPECT_FALSE(saved.at(0).at(0).toBool());
    EXPECT_EQ(snack(details), QStringLiteral("Error saving order: ") + SaleOrderService::kNotQuotation);
    // The stored order keeps both its quantity and the stage the other confirmation gave it.
    EXPECT_DOUBLE_EQ(orders.getOrderById(*order.id)->lines[0].quantity, 2.0);
    EXPECT_EQ(orders.getOrderById(*order.id)->stage, "order");
}

TEST_F(SaleOrderDetailsTest, TheStagesFromQuotationToInvoiceAndBackFromCancelled)
{
    // The last argument is a tax rate here: 2 x 7.5 = 15, plus 15 percent is 17.25, the invoice
    // total checked below.
    const SaleOrder order = storedOrder({orderLine(kWrap, "Falafel wrap", 2, 7.5, 15)});
    auto* details = open(order);
    EXPECT_TRUE(shown(details->confirmButton()));
    EXPECT_TRUE(shown(details->cancelButton()));
    EXPECT_FALSE(shown(details->createInvoiceButton()));
    EXPECT_FALSE(shown(details->resetButton()));
    EXPECT_FALSE(shown(details->printButton()));  // no quotation PDF yet

    answer(details, details->confirmButton(), "confirmOrderQuestion");
    EXPECT_EQ(details->order().stage, "order");
    EXPECT_EQ(snack(details), "Order confirmed");
    // Confirming locks the rows and hides the save button on the page that is already open,
    // without reopening it.
    EXPECT_FALSE(details->rows()[0]->isEditable());
    EXPECT_FALSE(shown(details->saveButton()));
    EXPECT_TRUE(shown(details->createInvoiceButton()));

    answer(details, details->createInvoiceButton(), "createInvoiceQuestion");
    EXPECT_EQ(details->order().stage, "invoice_created");
    EXPECT_EQ(details->stageLabel()->text(), "Invoice Created");
    EXPECT_FALSE(shown(details->createInvoiceButton()));
    EXPECT_FALSE(shown(details->cancelButton()));
    // The stage change has filled in invoiceId on the page's own order, which leads to the stored
    // invoice.
    const auto invoice = graph.customerInvoices.getInvoiceById(*details->order().invoiceId);
    ASSERT_TRUE(invoice);
    EXPECT_TRUE(invoice->isDraft());
    EXPECT_DOUBLE_EQ(invoice->amountTotal, 17.25);

    // Next time it opens, the invoice is named.
    auto* again = open(details->order());
    EXPECT_TRUE(shown(again->invoiceLabel()));
    // The label carries direction marks around the number, which have to be removed before the
    // texts can match.
    EXPECT_EQ(BidiText::withoutMarks(again->invoiceLabel()->text()), invoice->name);

    // A second order is needed, because the first can no longer be cancelled once it has an
    // invoice.
    const SaleOrder other = storedOrder({orderLine(kMug, "Blue mug", 1, 20)});
    auto* cancelled = open(other);
    answer(cancelled, cancelled->cancelButton(), "cancelOrderQuestion");
    EXPECT_EQ(cancelled->order().stage, "cancelled");
    EXPECT_TRUE(shown(cancelled->resetButton()));
    EXPECT_FALSE(shown(cancelled->confirmButton()));
    QSignalSpy finished(cancelled, &SaleOrderDetailsScreen::actionFinished);
    // Resetting asks no question, so the button is clicked directly and not through answer().
    QTest::mouseClick(cancelled->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(cancelled->order().stage, "quotation");
    EXPECT_TRUE(cancelled->rows()[0]->isEditable());
}

TEST_F(SaleOrderDetailsTest, DeletingClosesForAReloadAndLeavesTheInvoice)
{
    const SaleOrder order = storedOrder({orderLine(kWrap, "Falafel wrap", 1, 7.5)}, "order");
    const auto invoiceId = orders.createInvoiceFromOrder(*order.id);
    ASSERT_TRUE(invoiceId);
    // Read again because creating the invoice changed the stored order; the copy from before does
    // not know about it.
    auto* details = open(*orders.getOrderById(*order.id));
    QSignalSpy closed(details, &SaleOrderDetailsScreen::closed);
    answer(details, details->deleteButton(), "deleteOrderQuestion");
    // No wait is needed: closed has already been emitted when answer() sees the action finish.
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_FALSE(orders.getOrderById(*order.id));
    // Deleting the order does not take its invoice along.
    EXPECT_TRUE(graph.customerInvoices.getInvoiceById(*invoiceId));
}

TEST_F(SaleOrderDetailsTest, AMissingInvoiceIsLeftOutAndPrintWaitsForItsPdf)
{
    SaleOrder order = storedOrder({orderLine(kWrap, "Falafel wrap", 1, 7.5)}, "invoice_created");
    // Set only on the copy given to the page. No invoice has this id, so the page has to load
    // without one and hide the label.
    order.invoiceId = 404;
    QString printed;
    QStringList shared;
    // Stands in for the PDF maker: it notes which order was asked for and returns a path without
    // writing a file.
    SaleOrderScreenServices with = orderServices([&printed](const SaleOrder& o) {
        printed = o.name;
        return QStringLiteral("/tmp/quotation.pdf");
    });
    // Records the file and title in place of opening a share dialog.
    with.share = [&shared](QWidget*, const QString& file, const QString& title) { shared << file << title; };
    auto* details = framed(new SaleOrderDetailsScreen(order, with), order.name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    EXPECT_FALSE(shown(details->invoiceLabel()));
    EXPECT_FALSE(details->rows()[0]->isEditable());
    // The button shows now that a PDF maker is supplied; with the default services it stays
    // hidden.
    ASSERT_TRUE(shown(details->printButton()));
    QSignalSpy finished(details, &SaleOrderDetailsScreen::actionFinished);
    QTest::mouseClick(details->printButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(printed, order.name);
    // The path returned by the PDF maker is passed on unchanged, with a title built from the
    // order's name.
    EXPECT_EQ(shared, (QStringList{"/tmp/quotation.pdf", "Sale Order " + order.name})) << "offered in the share dialog";
}
