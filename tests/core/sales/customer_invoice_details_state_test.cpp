/*
 * Checks the state behind an invoice's details page: which actions it offers, and how confirming,
 * paying, undoing a payment, reloading and making a PDF change it. Steps run asynchronously, so
 * the fixture's helpers start one, wait for its end and then for the payment data read after it.
 * The tests use the store and services of InvoiceFixture, so a step's result is seen in the state
 * after a real write. Payment data has to be loaded before a test relies on payment methods or
 * reconciliations.
 */
#include "core/sales/customer_invoice_details_state.h"
#include "core/partners/partner_store.h"
#include "core/sales/invoice_pdf_input.h"
#include "invoice_fixture.h"
#include "support/step_end.h"

#include <QSignalSpy>

namespace {

class InvoiceDetailsStateTest : public InvoiceFixture {
protected:
    using Outcome = DocumentScreenState::Outcome;

    // Can bind to the store here because the base fixture, which owns it, is constructed before
    // this member.
    PartnerStore partners{store};

    // With no argument the PDF maker is an empty function, and a state built that way does not
    // offer printing.
    CustomerInvoiceDetailsState::Services services(CustomerInvoiceDetailsState::MakePdf makePdf = {})
    {
        return {actions, invoices, partners, std::move(makePdf)};
    }

    // Loads the payment data and waits for them.
    static void loaded(CustomerInvoiceDetailsState& state)
    {
        // The spy is set before load() starts, so a signal sent at once is still recorded.
        QSignalSpy done(&state, &DocumentScreenState::loaded);
        state.load();
        EXPECT_TRUE(done.wait(5000));
        EXPECT_FALSE(state.isLoading());
    }

    // Waits for a step and for the payment data it reads after it.
    template <typename Start>
    static Outcome stepped(CustomerInvoiceDetailsState& state, Start&& start)
    {
        // Set before the step starts, because the data may have been read by the time stepEnd
        // returns.
        QSignalSpy done(&state, &DocumentScreenState::loaded);
        // A step that never reports its end counts as refused, so a test expecting success fails
        // instead of reading an empty optional.
        const Outcome outcome = stepEnd<Outcome>(std::forward<Start>(start)).value_or(Outcome::refused());
        // Only a successful step is followed by a wait. The count is looked at first, since wait()
        // needs a new signal and would run out its five seconds if the only one had already come.
        if (outcome.ok()) {
            EXPECT_TRUE(done.count() > 0 || done.wait(5000));
        }
        return outcome;
    }
};

}  // namespace

TEST_F(InvoiceDetailsStateTest, TheButtonsFollowTheInvoice)
{
    struct Case {
        const char* state;
        const char* payment;
        bool edit, confirm, cancel, pay;
    };
    // Confirming, editing and cancelling belong to drafts only. Payment needs a confirmed invoice
    // that is not fully paid, so a partial payment still leaves it on offer.
    const Case cases[] = {
        {CustomerInvoice::kDraft, CustomerInvoice::kNotPaid, true, true, true, false},
        {CustomerInvoice::kConfirmed, CustomerInvoice::kNotPaid, false, false, false, true},
        {CustomerInvoice::kConfirmed, CustomerInvoice::kPartial, false, false, false, true},
        {CustomerInvoice::kConfirmed, CustomerInvoice::kPaid, false, false, false, false},
        {CustomerInvoice::kCancel, CustomerInvoice::kNotPaid, false, false, false, false},
    };
    for (const Case& c : cases) {
        CustomerInvoice invoice;
        invoice.state = QString::fromLatin1(c.state);
        invoice.paymentState = QString::fromLatin1(c.payment);
        // Built straight from the record without load(), so the buttons depend on the invoice's
        // two states alone.
        const CustomerInvoiceDetailsState state(invoice, services());
        EXPECT_EQ(state.offersEdit(), c.edit) << c.state << " " << c.payment;
        EXPECT_EQ(state.offersConfirm(), c.confirm) << c.state << " " << c.payment;
        EXPECT_EQ(state.offersCancel(), c.cancel) << c.state << " " << c.payment;
        EXPECT_EQ(state.offersPayment(), c.pay) << c.state << " " << c.payment;
        EXPECT_FALSE(state.offersPrint());
    }
}

TEST(InvoiceDetailsCashierTest, APaymentNamesTheCashierSignedInWithAnEmail)
{
    // Nobody signed in and a user with an empty email give the same result: no cashier, rather
    // than an empty name.
    const struct {
        std::optional<QString> signedIn;
        std::optional<QString> named;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("mona@shop.example"), QStringLiteral("mona@shop.example")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerInvoiceDetailsState::cashierOf(c.signedIn), c.named)
            << c.signedIn.value_or(QStringLiteral("-")).toStdString();
}

TEST_F(InvoiceDetailsStateTest, AConfirmedInvoiceIsPaidAndThePaymentUndone)
{
    CustomerInvoiceDetailsState state(storedDraft({line(kWrap, "Falafel wrap", 2, 10)}), services());
    loaded(state);
    EXPECT_TRUE(state.hasPaymentMethods());
    QSignalSpy busy(&state, &DocumentScreenState::busyChanged);
    EXPECT_TRUE(stepped(state, [&](auto ended) { state.confirm(ended); }).ok());
    EXPECT_TRUE(state.invoice().isConfirmed());
    EXPECT_TRUE(state.offersPayment());
    // At least one change to busy and one back. The lower bound leaves room for further changes
    // while the data is read again.
    EXPECT_GE(busy.count(), 2);

    // Two wraps at 10 without tax make 20, so this single payment settles the invoice in full.
    const Outcome paid =
        stepped(state, [&](auto ended) { state.registerPayment(method("Card"), 20, std::nullopt, ended); });
    EXPECT_TRUE(paid.ok()) << paid.message.toStdString();
    EXPECT_TRUE(state.isPaid());
    EXPECT_FALSE(state.offersPayment());
    ASSERT_EQ(state.details().reconciliations.size(), 1u);
    EXPECT_TRUE(state.offersUnreconcile(0));
    EXPECT_FALSE(state.offersUnreconcile(1));
    // What the shared part of the page reads, whatever the document.
    const PaidDocumentState& shared = state;
    // Compares addresses, not contents: the shared view must be the same object as the details,
    // not a copy that could fall behind.
    EXPECT_EQ(&shared.paymentData(), static_cast<const DocumentPayment::Data*>(&state.details()));
    EXPECT_EQ(shared.settlement(0), &state.details().reconciliations[0]);
    // An index past the last reconciliation gives a null pointer, so callers have to check it.
    EXPECT_EQ(shared.settlement(1), nullptr);

    // unreconcile() takes the stored id of the reconciliation, while offersUnreconcile() takes its
    // index in the list.
    const long long row = state.details().reconciliations[0].id.value_or(0);
    EXPECT_TRUE(stepped(state, [&](auto ended) { state.unreconcile(row, ended); }).ok());
    EXPECT_FALSE(state.isPaid());
    EXPECT_FALSE(state.offersUnreconcile(0));
}

TEST_F(InvoiceDetailsStateTest, AFailedStepIsToldWithTheStoresWordsAndLeavesTheInvoice)
{
    CustomerInvoiceDetailsState state(storedDraft({line(kWrap, "Falafel wrap", 2, 10)}), services());
    loaded(state);
    // Confirming writes to the journal, so blocking inserts there makes the step fail after the
    // page has loaded normally.
    failWrites("journal_entries");
    const Outcome outcome = stepped(state, [&](auto ended) { state.confirm(ended); });
    // Tells a real failure from the refused outcome that stepped() gives when no end is reported.
    EXPECT_EQ(outcome.kind, Outcome::Kind::failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_TRUE(state.invoice().isDraft());
    EXPECT_FALSE(state.isBusy());
}

TEST_F(InvoiceDetailsStateTest, TheInvoiceIsReadAgainAfterItsFormSavedIt)
{
    CustomerInvoice draft = storedDraft({line(kWrap, "Falafel wrap", 2, 10)});
    CustomerInvoiceDetailsState state(draft, services());
    loaded(state);
    draft.notes = QStringLiteral("changed in the form");
    // Writes past the state, as the form does, so its own copy is out of date until reload().
    ASSERT_TRUE(invoices.updateInvoice(*draft.id, draft));
    QSignalSpy changed(&state, &DocumentScreenState::changed);
    QSignalSpy done(&state, &DocumentScreenState::loaded);
    state.reload();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(state.invoice().notes, QStringLiteral("changed in the form"));
}

TEST_F(InvoiceDetailsStateTest, ThePdfNamesTheFileItMade)
{
    CustomerInvoiceDetailsState state(storedDraft({line(kWrap, "Falafel wrap", 2, 10)}),
                                      services([](const InvoicePdfInput&) { return QStringLiteral("/tmp/inv.pdf"); }));
    EXPECT_TRUE(state.offersPrint());
    // Uses stepEnd directly, because the test waits only for the step and not for payment data.
    const auto outcome = stepEnd<Outcome>([&](auto ended) { state.makePdf(ended); });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(outcome->message, "/tmp/inv.pdf");
    EXPECT_FALSE(state.isBusy());
}
