/*
 * Follows a customer invoice's details page from the buttons it offers to the records its actions
 * leave: confirming, cancelling, paying, unreconciling and printing. open puts the page on the
 * navigator and waits for its first load; run starts one action, waits until the page is at rest
 * and returns its message, so labels are read only after that. Invoices, payments and partners are
 * written to the fixture's store before the page opens. Making and sharing the PDF are passed in
 * as functions, which lets a test catch their input without writing a file.
 */
#include "ui/sales/customer_invoice_details_screen.h"
#include "core/payments/payment_service.h"
#include "core/sales/invoice_pdf_input.h"
#include "invoice_screens_fixture.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <set>

namespace {

class InvoiceDetailsTest : public InvoiceScreensFixture {
protected:
    // Without makePdf the page hides its Print button, so only the printing tests pass one. share
    // is set on its own because services takes just the PDF function.
    CustomerInvoiceDetailsScreen* open(const CustomerInvoice& invoice, InvoiceScreenServices::MakePdf makePdf = {},
                                       InvoiceScreenServices::Share share = {})
    {
        InvoiceScreenServices with = services(std::move(makePdf));
        with.share = std::move(share);
        auto* details = framed(new CustomerInvoiceDetailsScreen(invoice, with), invoice.name);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
        return details;
    }

    // Runs an action of the screen and waits for its end; gives what it said.
    static QString run(CustomerInvoiceDetailsScreen* details, const std::function<void()>& action)
    {
        // Set up before the action, since a refusal may be reported within the call. wait counts
        // only later signals and would then time out, so it is skipped when one has already come.
        QSignalSpy finished(details, &CustomerInvoiceDetailsScreen::actionFinished);
        action();
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(5000));
        }
        // The signal alone is not taken as the end: loading and busy must both be over before a
        // test reads labels or records.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading() && !details->isBusy(); }, 5000));
        // Argument 1 is the message. The last signal counts if there were several, and a timeout
        // gives an empty string.
        return finished.isEmpty() ? QString() : finished.back().at(1).toString();
    }

    // Uses the real confirm action instead of storing the state, so the invoice has its stock
    // moves and bookings. One piece at the given price makes the total equal to price.
    CustomerInvoice confirmed(double price)
    {
        return graph.customerInvoiceActions.confirm(*stored({line(kWrap, "Falafel wrap", 1, price)}).id);
    }
};

}  // namespace

TEST_F(InvoiceDetailsTest, WhatIsOfferedFollowsTheState)
{
    // Confirm, cancel and edit belong to a draft. Payment is offered on a confirmed invoice until
    // it is fully paid, and a cancelled invoice offers nothing.
    const struct {
        const char* state;
        const char* paymentState;
        bool confirm, pay, cancel, edit;
    } cases[] = {
        {"draft", "not_paid", true, false, true, true},
        {"confirmed", "partial", false, true, false, false},
        {"confirmed", "paid", false, false, false, false},
        {"cancel", "not_paid", false, false, false, false},
    };
    for (const auto& c : cases) {
        auto invoice = stored({line(kWrap, "Falafel wrap", 1, 10)}, c.state);
        invoice.paymentState = QString::fromLatin1(c.paymentState);
        // The total is 10, so 10 is fully paid and 5 is a part; the next line sets 0 for an unpaid
        // invoice.
        invoice.amountPaid = invoice.paymentState == QLatin1String("paid") ? 10 : 5;
        if (invoice.paymentState == QLatin1String("not_paid")) invoice.amountPaid = 0;
        // A cloud invoice keeps the server's paid figures when the details load.
        if (invoice.isConfirmed()) invoice.externalId = QStringLiteral("odoo:9");
        // stored has already written the invoice, so the changed payment figures must be written
        // again before the page loads.
        graph.customerInvoices.updateInvoice(*invoice.id, invoice);
        auto* details = open(invoice);
        EXPECT_EQ(details->confirmButton()->isVisible(), c.confirm) << c.state << " " << c.paymentState;
        EXPECT_EQ(details->registerPaymentButton()->isVisible(), c.pay) << c.state << " " << c.paymentState;
        EXPECT_EQ(details->cancelButton()->isVisible(), c.cancel) << c.state << " " << c.paymentState;
        EXPECT_EQ(details->editButton()->isVisible(), c.edit) << c.state << " " << c.paymentState;
        EXPECT_FALSE(details->printButton()->isVisible());  // no invoice PDF yet
        // isVisible is true only while all parents are shown too, so each case takes its page away
        // before the next is opened.
        navigator.pop();
    }
}

TEST_F(InvoiceDetailsTest, ConfirmDisablesEveryActionWhileItRunsAndMovesTheStock)
{
    auto* details = open(stored({line(kWrap, "Falafel wrap", 3, 10)}));
    // run is not used here, because it returns only after the action has ended and the buttons
    // must be looked at while it runs.
    QSignalSpy finished(details, &CustomerInvoiceDetailsScreen::actionFinished);
    QTest::mouseClick(details->confirmButton(), Qt::LeftButton);
    // Checked straight after the click, before any wait lets the event loop deliver the end of the
    // action.
    for (QWidget* w : std::initializer_list<QWidget*>{details->confirmButton(), details->cancelButton(),
                                                      details->editButton(), details->registerPaymentButton()})
        EXPECT_FALSE(w->isEnabled());
    details->confirmInvoice();  // a second press while it runs does nothing
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.front().at(1).toString(), "Invoice Confirmed. Inventory Updated.");
    EXPECT_EQ(details->stateLabel()->text(), "CONFIRMED");
    EXPECT_TRUE(details->registerPaymentButton()->isVisible());
    EXPECT_TRUE(details->registerPaymentButton()->isEnabled());
    // The invoice has one line, so one move shows that the second confirmInvoice booked nothing
    // more.
    EXPECT_EQ(store.countRecords("product_moves"), 1u);
    // Three are sold and no move brought any in, so the quantity is 0 - 3 = -3. Confirming an
    // invoice does not stop at missing stock.
    EXPECT_EQ(store.findRecord("products", kWrap)->at("qty_available"), -3.0);  // rebuilt from the moves
}

TEST_F(InvoiceDetailsTest, ARefusalSaysWhyAndChangesNothing)
{
    auto unbalanced = stored({line(kWrap, "Falafel wrap", 1, 10)});
    // The only line makes 10 while the total now says 12, so the two sides of the journal entry
    // differ by 2 and confirming is refused.
    unbalanced.amountTotal = 12;
    graph.customerInvoices.updateInvoice(*unbalanced.id, unbalanced);
    auto* details = open(unbalanced);
    EXPECT_TRUE(run(details, [&] {
                    details->confirmInvoice();
                }).startsWith("Error updating status: Journal entry is not balanced!"));
    EXPECT_EQ(details->stateLabel()->text(), "DRAFT");
    // The refusal must leave no stock move behind, or the stock would change for an invoice that
    // is still a draft.
    EXPECT_EQ(store.countRecords("product_moves"), 0u);

    auto withPayment = stored({line(kWrap, "Falafel wrap", 1, 10)});
    // The payment is written directly, posted and pointing at the invoice but without a
    // reconciliation. That alone must be enough to block the cancelling.
    Payment p;
    p.name = QStringLiteral("RCV/00001");
    p.partnerId = 5;
    p.paymentMethodName = QStringLiteral("Card");
    p.amount = 5;
    p.state = QStringLiteral("posted");
    p.referenceType = QStringLiteral("customer_invoice");
    p.referenceId = *withPayment.id;
    graph.payments.createPayment(p);
    navigator.pop();
    details = open(withPayment);
    EXPECT_EQ(run(details, [&] { details->cancelInvoice(); }), "Cannot cancel: Invoice has posted payments.");
    EXPECT_EQ(graph.customerInvoices.getInvoiceById(*withPayment.id)->state, "draft");
}

TEST_F(InvoiceDetailsTest, WithoutPaymentMethodsRegisterPaymentSaysWhereToMakeOne)
{
    // Emptied before the page opens, so no method can be left over from an earlier load.
    store.writeTable("payment_methods", {});
    auto* details = open(confirmed(100));
    QTest::mouseClick(details->registerPaymentButton(), Qt::LeftButton);
    EXPECT_FALSE(details->paymentDialog());
    auto* hint = details->findChild<ConfirmationDialog*>(QStringLiteral("paymentMethodsHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    QString said;
    // The texts of all labels are joined, so the check does not depend on which label holds the
    // path.
    for (QLabel* l : hint->findChildren<QLabel*>()) said += l->text();
    EXPECT_TRUE(said.contains("Accounting › Settings › Payment Methods")) << said.toStdString();
    hint->reject();
}

TEST_F(InvoiceDetailsTest, APaymentIsRegisteredThenUnreconciled)
{
    auto* details = open(confirmed(100));
    QTest::mouseClick(details->registerPaymentButton(), Qt::LeftButton);
    RegisterPaymentDialog* dialog = details->paymentDialog();
    ASSERT_TRUE(dialog);
    // Nothing is paid yet, so the dialog offers the whole 100.
    EXPECT_EQ(dialog->amountField()->text(), "100.00");
    EXPECT_EQ(dialog->methodBox()->currentText(), "Cash");
    dialog->methodBox()->setCurrentIndex(1);  // Card
    // One cent above the remaining 100, zero, a negative amount and a text without a number. Each
    // must keep the dialog open, so the user can correct the amount in place.
    for (const char* bad : {"100.01", "0", "-5", "lots"}) {
        dialog->amountField()->setText(QString::fromLatin1(bad));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << bad;
        EXPECT_EQ(dialog->errorLabel()->text(), "Invalid amount") << bad;
    }
    // The same dialog accepts a good amount after the refusals. 40 of 100 leaves 60 and makes the
    // invoice partial.
    dialog->amountField()->setText(QStringLiteral("40"));
    EXPECT_EQ(run(details, [&] { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); }),
              "Payment registered successfully");
    EXPECT_FALSE(details->paymentDialog());
    EXPECT_EQ(details->paidLabel()->text(), "40.00");
    EXPECT_EQ(details->remainingLabel()->text(), "60.00");
    // Registering makes two records: the payment, and the reconciliation that settles the invoice
    // with it. Unreconciling below takes away only the second.
    ASSERT_EQ(details->details().reconciliations.size(), 1u);
    ASSERT_EQ(details->details().payments.size(), 1u);
    EXPECT_EQ(details->invoice().paymentState, "partial");

    ASSERT_EQ(details->unreconcileButtons().size(), 1u);
    // The button only asks. The work starts with the question's confirm button, so run wraps that
    // click.
    QTest::mouseClick(details->unreconcileButtons()[0], Qt::LeftButton);
    auto* question = details->findChild<ConfirmationDialog*>(QStringLiteral("unreconcileQuestion"));
    ASSERT_TRUE(question);
    EXPECT_EQ(run(details, [&] { QTest::mouseClick(question->confirmButton(), Qt::LeftButton); }),
              "✓ Reconciliation cancelled successfully");
    // The payment still refers to the invoice and is posted, but it was settled once: it pays nothing now.
    EXPECT_EQ(details->paidLabel()->text(), "0.00");
    EXPECT_EQ(details->invoice().paymentState, "not_paid");
    EXPECT_TRUE(details->details().reconciliations.empty());
}

// Two payments registered one after the other, the second with the rest the
// dialog offers, each keep their row.
TEST_F(InvoiceDetailsTest, TwoPaymentsOneAfterTheOtherAreEachSettled)
{
    auto* details = open(confirmed(100));
    // The empty string means that the offered amount is left as it stands: 100 - 40 = 60 in the
    // second round, which completes the payment.
    for (const char* amount : {"40", ""}) {
        QTest::mouseClick(details->registerPaymentButton(), Qt::LeftButton);
        RegisterPaymentDialog* dialog = details->paymentDialog();
        ASSERT_TRUE(dialog) << amount;
        dialog->methodBox()->setCurrentIndex(1);  // Card
        if (*amount) dialog->amountField()->setText(QString::fromLatin1(amount));
        EXPECT_EQ(run(details, [&] { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); }),
                  "Payment registered successfully")
            << amount;
    }
    const auto& shown = details->details();
    ASSERT_EQ(shown.payments.size(), 2u);
    ASSERT_EQ(shown.reconciliations.size(), 2u);
    // A set of payment ids, so two reconciliations of the same payment would fall together into
    // one id and fail the comparison.
    std::set<long long> settled;
    for (const auto& r : shown.reconciliations) settled.insert(r.paymentId);
    EXPECT_EQ(settled, (std::set<long long>{*shown.payments[0].id, *shown.payments[1].id}));
    EXPECT_EQ(details->paidLabel()->text(), "100.00");
    EXPECT_EQ(details->invoice().paymentState, "paid");
    // Counted in the store as well, since the page could show two rows while the table holds more
    // or fewer.
    EXPECT_EQ(graph.store.countRecords("payment_reconciliations"), 2u);
}

TEST_F(InvoiceDetailsTest, PrintMakesThePdfFromTheInvoiceAndItsCustomer)
{
    // Phone and address are expected on the print from this partner record, so it has to be in
    // place before the page opens.
    store.writeTable("partners", {Json{{"id", 5},
                                       {"name", "Mona Adel"},
                                       {"phone", "+20 100 555 0101"},
                                       {"address", "12 Nile St"},
                                       {"is_customer", 1}}});
    // Both are filled through references held by the functions given to open, so they are declared
    // before it and must live as long as the page may call them.
    std::optional<InvoicePdfInput> made;
    QStringList shared;
    // Two at 10 with 3 of tax make the 23 checked below.
    auto* details = open(
        stored({line(kWrap, "Falafel wrap", 2, 10, 3)}),
        [&made](const InvoicePdfInput& in) {
            made = in;
            return QStringLiteral("/tmp/invoice.pdf");
        },
        [&shared](QWidget* over, const QString& file, const QString& title) {
            EXPECT_NE(over, nullptr);
            shared << file << title;
        });
    ASSERT_TRUE(details->printButton()->isVisible());
    // The message is not needed; run is used for its waiting, so that both functions have been
    // called before the checks.
    run(details, [&] { QTest::mouseClick(details->printButton(), Qt::LeftButton); });
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->invoice["partner_phone"], "+20 100 555 0101");
    EXPECT_EQ(made->invoice["partner_address"], "12 Nile St");
    EXPECT_EQ(made->invoice["pos_reference"], "INV/2026/001");
    EXPECT_EQ(made->lines[0]["price_subtotal"], 23.0);  // the line's amount with tax
    EXPECT_EQ(shared, (QStringList{"/tmp/invoice.pdf", "Invoice INV/2026/001"})) << "offered in the share dialog";
}

// A settlement prints under its payment's method, by the name the shop gave
// it, not as "Payment".
TEST_F(InvoiceDetailsTest, ThePdfNamesThePaymentsMethod)
{
    std::optional<InvoicePdfInput> made;
    // No share function is given, yet the PDF input must still be made.
    auto* details = open(confirmed(100), [&made](const InvoicePdfInput& in) {
        made = in;
        return QStringLiteral("/tmp/invoice.pdf");
    });
    QTest::mouseClick(details->registerPaymentButton(), Qt::LeftButton);
    RegisterPaymentDialog* dialog = details->paymentDialog();
    ASSERT_TRUE(dialog);
    // Card is looked up by name and is not the method the dialog starts with, so a print that fell
    // back to the first method would be noticed.
    dialog->methodBox()->setCurrentIndex(dialog->methodBox()->findText(QStringLiteral("Card")));
    dialog->amountField()->setText(QStringLiteral("30"));
    run(details, [&] { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); });
    // Printed from the page that registered the payment, without opening it again, so the input
    // must include a payment made after the first load.
    run(details, [&] { QTest::mouseClick(details->printButton(), Qt::LeftButton); });
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(made->payments.size(), 1u);
    EXPECT_EQ(made->payments[0]["payment_method_name"], "Card");
    // Only the method's name is handed over; the separate payment_method key must be absent.
    EXPECT_FALSE(made->payments[0].contains("payment_method"));
}
