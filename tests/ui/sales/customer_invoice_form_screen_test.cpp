/*
 * Drives the customer invoice form through its own widgets and checks what it refuses, what it
 * stores and what it shows. A test opens the form in the fixture's navigator, waits until loading
 * is over, picks a customer, adds lines and clicks save. The outcome comes back as a saveFailed or
 * closed signal, so a spy has to be in place before the click. Results are read from the form's
 * lines and labels, from the snack bar, or from the invoice kept in graph.customerInvoices.
 */
#include "ui/sales/customer_invoice_form_screen.h"
#include "invoice_screens_fixture.h"
#include "support/tab_order.h"
#include "ui/sales/customer_invoice_line_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class InvoiceFormTest : public InvoiceScreensFixture {
protected:
    // Without an invoice the form starts a new one. The wait is an EXPECT because ASSERT cannot be
    // used in a function that returns a value, so a form that is still loading is reported but
    // handed back all the same.
    CustomerInvoiceFormScreen* open(std::optional<CustomerInvoice> editing = std::nullopt)
    {
        auto* form = framed(new CustomerInvoiceFormScreen(std::move(editing), services()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }

    // A templateId turns the item into a variant of that template; without one it is a plain
    // product.
    static ProductItem item(long long id, const char* name, double price, double onHand, bool negative = false,
                            std::optional<long long> templateId = std::nullopt)
    {
        ProductItem i;
        i.id = id;
        i.name = QString::fromUtf8(name);
        i.type = QString::fromLatin1(templateId ? ProductItem::kVariant : ProductItem::kProduct);
        i.productTmplId = templateId;
        i.listPrice = price;
        // The cost differs from the sale price, so a line priced 7.5 shows that the sale price was
        // taken and not 3.75.
        i.standardPrice = price / 2;
        i.qtyAvailable = onHand;
        i.allowNegativeStock = negative;
        return i;
    }

    // Returns null when the click opens no dialog, so callers assert on the result before using
    // it.
    CustomerInvoiceLineDialog* editor(CustomerInvoiceFormScreen* form, std::size_t line)
    {
        QTest::mouseClick(form->editButton(line), Qt::LeftButton);
        auto* dialog = form->findChild<CustomerInvoiceLineDialog*>();
        EXPECT_TRUE(dialog);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
        }
        return dialog;
    }
};

}  // namespace

TEST_F(InvoiceFormTest, ASaveNeedsACustomerAndALineAndStoresADraft)
{
    auto* form = open();
    EXPECT_EQ(form->numberField()->text(), "INV/2026/001");
    // The supplier is not offered.
    QTest::keyClicks(form->customerSearch(), QStringLiteral("nile"));
    EXPECT_EQ(form->customerList()->count(), 0);
    form->customerSearch()->clear();
    EXPECT_EQ(form->customerList()->count(), 2);

    QSignalSpy failed(form, &CustomerInvoiceFormScreen::saveFailed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The form checks the customer before the lines: with both missing, only the customer is asked
    // for.
    EXPECT_EQ(snack(form), "Please select a customer");
    QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
    ASSERT_EQ(form->customerList()->count(), 1);
    // The index counts rows of the filtered list, so 0 is Mona only because the search left a
    // single row.
    form->chooseCustomer(0);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snack(form), "Please add at least one product");
    // Both refusals are counted without a wait: the signal is out by the time the click returns.
    EXPECT_EQ(failed.count(), 2);

    form->addItems({item(kWrap, "Falafel wrap", 7.5, 10), item(kWrap, "Falafel wrap", 7.5, 10)});
    ASSERT_EQ(form->lines().size(), 2u);         // never merged
    EXPECT_EQ(form->lines()[0].priceUnit, 7.5);  // the sale price
    QTest::keyClicks(form->notesField(), QStringLiteral("  leave at the door "));
    QSignalSpy closed(form, &CustomerInvoiceFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    // The argument of closed is true after a save.
    EXPECT_TRUE(closed.front().front().toBool());
    // The store was empty before, so the new invoice has id 1.
    const auto saved = *graph.customerInvoices.getInvoiceById(1);
    EXPECT_EQ(saved.name, "INV/2026/001");
    EXPECT_EQ(saved.partnerId, 5);
    EXPECT_EQ(saved.state, "draft");
    // Two lines of one wrap each: 2 x 7.5 = 15.
    EXPECT_EQ(saved.amountTotal, 15);
    // The spaces typed around the notes are trimmed before they are stored.
    EXPECT_EQ(saved.notes, QStringLiteral("leave at the door"));
    EXPECT_TRUE(saved.lines[0].id.has_value());
}

// The stock check counts what the form already holds of a product, and a shortage skips that item
// without stopping the others.
TEST_F(InvoiceFormTest, PickedItemsAreAddedUnlessTheStockFallsShort)
{
    auto* form = open();
    auto wraps = line(kWrap, "Falafel wrap", 10, 7.5);
    wraps.variantId.reset();
    form->addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    // addItems adds a quantity of one, so the line is replaced to reach ten, which is all the
    // stock there is.
    form->replaceLine(0, wraps);  // ten already on the form
    // The wrap would make 11 of 10 and is skipped. The mug has none on hand but may go negative,
    // so it is added. T-shirt (L) asks for 1 of 1 and fits; T-shirt (M) asks for 1 of 0 and does
    // not.
    form->addItems({item(kWrap, "Falafel wrap", 7.5, 10), item(kMug, "Blue mug", 20, 0, true),
                    item(41, "T-shirt (L)", 12, 1, false, 4), item(42, "T-shirt (M)", 12, 0, false, 4)});
    ASSERT_EQ(form->lines().size(), 3u);
    EXPECT_EQ(form->lines()[1].productName, "Blue mug");
    EXPECT_EQ(form->lines()[2].productId, 4);  // a variant's line names its template
    EXPECT_EQ(form->lines()[2].variantId, 41);
    // One message names all the skipped items, and the requested total includes the quantity
    // already on the form.
    EXPECT_EQ(snack(form),
              "⚠️ Skipped items due to insufficient stock:\n"
              "Falafel wrap (Stock: 10.00, Requested Total: 11.00)\n"
              "T-shirt (M) (Stock: 0.00, Requested Total: 1.00)");
    // 10 x 7.5 + 20 + 12 = 107; deleting the wraps takes off 75 and leaves 32.
    EXPECT_EQ(form->totalLabel()->text(), "107.00");
    QTest::mouseClick(form->deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(form->lines().size(), 2u);
    EXPECT_EQ(form->totalLabel()->text(), "32.00");
}

TEST_F(InvoiceFormTest, TheLineEditorKeepsTheTaxRateAndRefusesBadNumbers)
{
    // The line holds a tax amount and no rate: 3 on a subtotal of 2 x 10 gives the 15 percent.
    auto invoice = stored({line(kWrap, "Falafel wrap", 2, 10, 3)});  // 15 percent
    auto* form = open(invoice);
    EXPECT_EQ(form->numberField()->text(), invoice.name);
    auto* dialog = editor(form, 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->quantityField()->text(), "2.0");
    EXPECT_EQ(dialog->productButton()->text(), "Falafel wrap");

    // An empty message means that only the dialog staying open is checked. The last row asks for
    // 11 wraps with 10 on hand.
    const struct {
        const char* quantity;
        const char* price;
        const char* message;
    } refused[] = {{"0", "10", ""},
                   {"-1", "10", ""},
                   {"two", "10", ""},
                   {"2", "-1", ""},
                   {"11", "10", "⚠️ Insufficient stock. Available: 10.000"}};
    for (const auto& r : refused) {
        dialog->quantityField()->setText(QString::fromLatin1(r.quantity));
        dialog->priceField()->setText(QString::fromLatin1(r.price));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        // A refused entry leaves the dialog open, so the same dialog serves every row and the
        // valid entry after them.
        EXPECT_TRUE(dialog->isVisible()) << r.quantity << " x " << r.price;
        if (*r.message) {
            EXPECT_EQ(snack(dialog), QString::fromUtf8(r.message));
        }
    }
    dialog->quantityField()->setText(QStringLiteral("4"));
    dialog->priceField()->setText(QStringLiteral("12.5"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // The edited line takes the place of the old one; it is not added as a second line.
    ASSERT_EQ(form->lines().size(), 1u);
    const auto& edited = form->lines()[0];
    // The edited line comes back without the id of the stored line it replaces.
    EXPECT_FALSE(edited.id.has_value());
    // 4 x 12.5 = 50, and the 15 percent worked out from the old amounts gives 7.5 tax and 57.5 in
    // total.
    EXPECT_DOUBLE_EQ(edited.priceSubtotal, 50);
    EXPECT_DOUBLE_EQ(edited.priceTax, 7.5);
    EXPECT_DOUBLE_EQ(edited.priceTotal, 57.5);
}

TEST_F(InvoiceFormTest, ADraftConfirmedMeanwhileIsNotOverwritten)
{
    auto invoice = stored({line(kWrap, "Falafel wrap", 1, 7.5)});
    auto* form = open(invoice);
    // Confirmed through the service behind the open form, which still holds the invoice as a
    // draft.
    graph.customerInvoiceActions.confirm(*invoice.id);
    QSignalSpy failed(form, &CustomerInvoiceFormScreen::saveFailed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // Unlike a missing customer, this refusal comes from the store's side of the save, so the
    // signal has to be waited for.
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(snack(form), "Error saving invoice: Only a draft invoice can be changed");
    // The form stays open after the failure.
    EXPECT_TRUE(form->saveButton()->isVisible());
    EXPECT_EQ(graph.customerInvoices.getInvoiceById(*invoice.id)->state, "confirmed");
}

TEST_F(InvoiceFormTest, TheDatePickersFollowToday)
{
    auto* form = open();
    // The day comes first: this is 2 March, the fixture's fixed date.
    EXPECT_EQ(form->invoiceDateButton()->text(), "02/03/2026");
    EXPECT_EQ(form->dueDateButton()->text(), "Not set");
    QTest::mouseClick(form->dueDateButton(), Qt::LeftButton);
    // Looked up by object name, since the picker is fetched as a plain QDialog.
    auto* picker = form->findChild<QDialog*>(QStringLiteral("dueDatePicker"));
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>();
    // With no due date set, the range runs from today to five years on, and the calendar starts 30
    // days ahead: 2 March + 30 days = 1 April.
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 3, 2));
    EXPECT_EQ(calendar->maximumDate(), QDate(2031, 3, 2));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 1));
    // The picker is dismissed and the date set directly, so what follows checks only the button's
    // text.
    picker->reject();
    form->setDueDate(QDate(2026, 4, 1));
    EXPECT_EQ(form->dueDateButton()->text(), "01/04/2026");
}

// A number of spaces is no number: the form stores nothing and stays.
TEST_F(InvoiceFormTest, ANumberOfSpacesStopsTheSave)
{
    auto* form = open();
    // The customer and the line below are valid, which leaves the number as the only reason to
    // refuse.
    form->numberField()->setText(QStringLiteral("   "));
    QTest::keyClicks(form->customerSearch(), QStringLiteral("mon"));
    ASSERT_EQ(form->customerList()->count(), 1);
    form->chooseCustomer(0);
    form->addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    QSignalSpy failed(form, &CustomerInvoiceFormScreen::saveFailed);
    QSignalSpy closed(form, &CustomerInvoiceFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(failed.count(), 1);
    // Gives a late close 300 ms to show up; the expected result is that the wait runs out.
    EXPECT_FALSE(closed.wait(300));
    EXPECT_TRUE(graph.customerInvoices.getAllInvoices().empty());
}

// A refresh reads the customers and the next number again: a number the user
// typed stays; one left as suggested follows the store.
TEST_F(InvoiceFormTest, ATypedNumberOutlastsARefresh)
{
    auto* form = open();
    // Stored after the form opened, so the form still suggests the number that is now taken.
    stored({line(kWrap, "Falafel wrap", 1, 7.5)});  // takes INV/2026/001
    QTest::mouseClick(form->refreshButton(), Qt::LeftButton);
    // The click has to set isLoading before it returns, or this wait would end before the reload
    // does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    EXPECT_EQ(form->numberField()->text(), "INV/2026/002");
    // setText emits textChanged but not textEdited, so the form must notice a changed number
    // without relying on textEdited.
    form->numberField()->setText(QStringLiteral("INV/HAND/7"));
    QTest::mouseClick(form->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    EXPECT_EQ(form->numberField()->text(), "INV/HAND/7");
}

// Lines are added while the form is open, so their buttons have to be worked into the existing tab
// order, between the add button and the notes.
TEST_F(InvoiceFormTest, TabWalksTheBarTheHeaderTheLinesThenTheNotes)
{
    const QStringList head{"saveInvoice",   "discardInvoice", "refreshButton",  "QScrollArea",
                           "invoiceNumber", "newCustomer",    "customerSearch", "customerList",
                           "invoiceDate",   "dueDate",        "addProducts"};
    auto* form = open();
    EXPECT_EQ(tabOrderOf(form), (head + QStringList{"invoiceNotes"}));
    form->addItems({item(kWrap, "Falafel wrap", 7.5, 10), item(kWrap, "Falafel wrap", 7.5, 10)});
    // The buttons of new rows become visible a moment after addItems, so the order is read only
    // once the last row shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->editButton(1) && form->editButton(1)->isVisible(); }, 5000));
    EXPECT_EQ(tabOrderOf(form),
              (head + QStringList{"editLine", "deleteLine", "editLine", "deleteLine", "invoiceNotes"}));
}
