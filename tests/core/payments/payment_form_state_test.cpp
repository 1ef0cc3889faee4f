/*
 * Drives the two payment form states, the collection's and the back office's, without a screen or
 * a database. Small builders make methods, invoices, accounts and stored payments; a test hands
 * them to a state in the order a form would, then reads either what the state shows or the refusal
 * and payment that save returns. Order matters: a partner has to be chosen before open invoices
 * are accepted for that partner, and invoices have to be there before they can be ticked. Methods,
 * accounts and invoices are picked by their index in the state's list, not by their id. The
 * fixture stops the shared clock, so default dates can be compared exactly.
 */
#include "core/payments/payment_form_state.h"

#include "core/common/time.h"
#include "core/payments/reconciliation_service.h"

#include <gtest/gtest.h>

namespace payment_form_state_test {

using Refusal = PaymentFormState::Refusal;
using Typed = PaymentFormState::Typed;

// The moment the fixture gives to the clock. A payment whose date nobody set, and the posted date
// of a collection, are compared with it to the second.
const QDateTime kNow(QDate(2025, 3, 1), QTime(10, 30));

PaymentMethod method(long long id, const char* name, const char* type, bool active = true)
{
    PaymentMethod m;
    m.id = id;
    m.name = QString::fromUtf8(name);
    m.type = QString::fromUtf8(type);
    m.isActive = active;
    return m;
}

// Total and residual are equal, as for an invoice nothing has been paid on. The amount to allocate
// is left unset here, so a test that finds it filled knows that ticking did it.
InvoiceAllocation invoice(long long id, const char* name, double residual)
{
    InvoiceAllocation a;
    a.invoiceType = QStringLiteral("customer_invoice");
    a.invoiceId = id;
    a.invoiceName = QString::fromUtf8(name);
    a.amountTotal = residual;
    a.amountResidual = residual;
    return a;
}

Account account(long long id, const char* code, const char* name, const char* type)
{
    Account a;
    a.id = id;
    a.code = QString::fromUtf8(code);
    a.name = QString::fromUtf8(name);
    a.type = QString::fromUtf8(type);
    return a;
}

// The direction follows from the partner type: "customer" gives an inbound payment, anything else,
// such as "supplier" or the expense type, an outbound one. Journal entry 31 and branch b1 have no
// setter in these tests; they are there to show that an edit carries them through.
Payment stored(const char* state, const char* partnerType = "customer", long long partnerId = 5)
{
    Payment p;
    p.id = 9;
    p.name = QStringLiteral("PAY/2025/0009");
    p.paymentType = QString::fromLatin1(QLatin1String(partnerType) == QLatin1String("customer") ? Payment::kInbound
                                                                                                : Payment::kOutbound);
    p.partnerType = QString::fromUtf8(partnerType);
    p.partnerId = partnerId;
    p.partnerName = QStringLiteral("Mona Adel");
    p.amount = 50;
    // Id 2 is Visa, which sits at index 1 of kMethods. The tests of the shown method rely on this
    // difference between id and index.
    p.paymentMethodId = 2;
    p.paymentMethodName = QStringLiteral("Visa");
    p.paymentDate = QDateTime(QDate(2025, 2, 20), QTime(9, 0));
    p.state = QString::fromUtf8(state);
    p.journalEntryId = 31;
    p.branchId = QStringLiteral("b1");
    return p;
}

// Save takes the index into this list, so 0 is Cash with id 1 and 1 is Visa with id 2. One is of
// type cash and one is a card because only the cash collection is expected to need a shift.
const std::vector<PaymentMethod> kMethods{method(1, "Cash", "cash"), method(2, "Visa", "card")};

// A collection state with the methods read and Mona's two open invoices (30 and 20).
CollectionPaymentState collectionOfMona()
{
    CollectionPaymentState state;
    state.setMethods(kMethods);
    state.setLoading(false);
    state.choosePartner(5, QStringLiteral("Mona Adel"));
    // Stands for the moment the form begins reading the invoices. The answer that follows names
    // partner 5 again, since the state takes an answer only when it belongs to the partner now
    // chosen.
    state.startInvoices();
    state.setOpenInvoices(5, {invoice(42, "INV/2025/0042", 30), invoice(43, "INV/2025/0043", 20)});
    return state;
}

class PaymentFormStateTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(kNow); }
    // The clock is shared by the whole test program, so a time left fixed would reach the tests
    // that run after this one.
    void TearDown() override { Clock::reset(); }
};

TEST_F(PaymentFormStateTest, OffersTheActiveMethodsButTheCustomersAccount)
{
    // Four methods go in and two come out: Old Cheque drops out because it is inactive, Customer
    // Account because of its type although it is active. Cash and Visa keep their order.
    const std::vector<PaymentMethod> offered = PaymentFormState::offeredMethods(
        {method(1, "Cash", "cash"), method(2, "Old Cheque", "bank", false),
         method(3, "Customer Account", "customer_account"), method(4, "Visa", "card")});
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].name, "Cash");
    EXPECT_EQ(offered[1].name, "Visa");

    CollectionPaymentState fresh;
    // Minus one stands for no method to show, which is the case until methods are set.
    EXPECT_EQ(fresh.shownMethod(), -1);
    fresh.setMethods(kMethods);
    EXPECT_EQ(fresh.shownMethod(), 0);
    // A stored payment shows its own method while it is offered, else the first.
    BackOfficePaymentState visa(stored(Payment::kDraft));
    visa.setMethods(kMethods);
    EXPECT_EQ(visa.shownMethod(), 1);
    // The payment still names Visa, but the new list holds Cash alone, so the shown index falls
    // back from 1 to 0.
    visa.setMethods({method(1, "Cash", "cash")});
    EXPECT_EQ(visa.shownMethod(), 0);
}

TEST_F(PaymentFormStateTest, ConfirmWaitsForWhatIsReadAndStored)
{
    CollectionPaymentState state;
    // A collection state starts out loading, before anything is called on it. Confirming is open
    // only when it is neither loading nor saving, and the steps below switch these two one at a
    // time.
    EXPECT_TRUE(state.isLoading());
    EXPECT_FALSE(state.canConfirm());
    state.setLoading(false);
    EXPECT_TRUE(state.canConfirm());
    state.setSaving(true);
    EXPECT_FALSE(state.canConfirm());
    EXPECT_EQ(state.paymentDate(), kNow);
}

TEST_F(PaymentFormStateTest, TheTickedTotalIsAnAmountOfTheScale)
{
    // Static, so the lambda can read it without a capture and each case can change the decimals
    // without setting the source again.
    static int branchDecimals = 2;
    MoneyScale::setBranchSource([] { return MoneyScale{branchDecimals}; });
    struct Case {
        int decimals;
        std::vector<double> residuals;
        double total;  // exactly; added as reals, 0.1 + 0.2 is 0.30000000000000004
    };
    // The second case adds up to 0.9999999999999999 as plain doubles, so it too needs rounding to
    // the scale. The last one needs the third decimal: rounded to two, 0.003 would become 0.
    const Case cases[] = {
        {2, {0.1, 0.2}, 0.3},
        {2, {0.7, 0.2, 0.1}, 1.0},
        {3, {0.1, 0.2}, 0.3},
        {3, {0.001, 0.002}, 0.003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals);
        branchDecimals = c.decimals;
        CollectionPaymentState state = collectionOfMona();
        std::vector<InvoiceAllocation> open;
        for (const double residual : c.residuals)
            open.push_back(invoice(40 + static_cast<long long>(open.size()), "INV", residual));
        // Replaces Mona's two invoices of 30 and 20 with the case's own. The partner stays 5, so
        // the answer is accepted.
        state.setOpenInvoices(5, open);
        double total = 0;
        // Each tick returns the total so far, and the value kept after the loop is that of the
        // last one.
        for (std::size_t i = 0; i < open.size(); ++i) total = state.toggleInvoice(i, true);
        // Compared with EXPECT_EQ on purpose. EXPECT_DOUBLE_EQ allows a difference of a few units
        // in the last place and would let 0.30000000000000004 pass for 0.3.
        EXPECT_EQ(total, c.total);
    }
    // The source is shared too; left in place, it would go on giving the last case's three
    // decimals to later tests.
    MoneyScale::setBranchSource(nullptr);
}

TEST_F(PaymentFormStateTest, TickedInvoicesAreSettledInFullAndMakeTheAmount)
{
    CollectionPaymentState state = collectionOfMona();
    EXPECT_TRUE(state.wantsInvoices());
    EXPECT_FALSE(state.isLoadingInvoices());
    // The returned total follows the ticks: 30 for the first invoice, 30 + 20 = 50 with the
    // second, and 20 once the first is unticked.
    EXPECT_DOUBLE_EQ(state.toggleInvoice(0, true), 30);
    EXPECT_DOUBLE_EQ(state.toggleInvoice(1, true), 50);
    EXPECT_DOUBLE_EQ(state.toggleInvoice(0, false), 20);
    ASSERT_EQ(state.tickedInvoices().size(), 1u);
    EXPECT_EQ(state.tickedInvoices()[0].invoiceId, 43);
    // Ticking allocates the invoice's whole residual, here 20; there is no partial amount to
    // enter.
    EXPECT_DOUBLE_EQ(state.tickedInvoices()[0].amountToAllocate, 20);
    // Past the list nothing changes.
    EXPECT_DOUBLE_EQ(state.toggleInvoice(7, true), 20);

    // An answer for a customer chosen before is not this one's.
    state.choosePartner(6, QStringLiteral("Karim Fathy"));
    EXPECT_TRUE(state.openInvoices().empty());
    // Partner 6 is chosen by now, so the late answer for partner 5 returns false and leaves the
    // list empty. Without this check Karim's payment could be set against Mona's invoice.
    EXPECT_FALSE(state.setOpenInvoices(5, {invoice(42, "INV/2025/0042", 30)}));
    EXPECT_TRUE(state.openInvoices().empty());
}

TEST_F(PaymentFormStateTest, TheAmountIsANumberAboveZero)
{
    // Blank text, spaces included, counts as a missing amount; anything else that is not a finite
    // number above zero counts as an invalid one. "inf" is listed because Qt's own conversion
    // reads it as a number, so parsing alone would not turn it away.
    const struct {
        const char* text;
        Refusal refusal;
    } cases[] = {{"", Refusal::amountRequired}, {"   ", Refusal::amountRequired}, {"abc", Refusal::invalidAmount},
                 {"0", Refusal::invalidAmount}, {"-5", Refusal::invalidAmount},   {"inf", Refusal::invalidAmount},
                 {" 12.5 ", Refusal::none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PaymentFormState::amountRefusal(QString::fromUtf8(c.text)), c.refusal);
        // The two functions have to agree: an amount comes back exactly when there is no refusal.
        EXPECT_EQ(PaymentFormState::amountOf(QString::fromUtf8(c.text)).has_value(), c.refusal == Refusal::none);
    }
    EXPECT_DOUBLE_EQ(*PaymentFormState::amountOf(QStringLiteral(" 12.5 ")), 12.5);
}

TEST_F(PaymentFormStateTest, ACollectionsChecksComeInTheirOrder)
{
    struct Case {
        const char* what;
        bool right;
        bool partner;
        bool methods;
        int method;
        std::vector<std::size_t> ticks;
        const char* amount;
        Refusal refusal;
    };
    // Each row puts right what the row before was refused for and leaves later things wrong, so
    // the refusal shows which check comes first. In "ticked total differs" both invoices make 50
    // against an amount of 30. In the last row 30.004 is 0.004 away from the ticked 30 and still
    // passes.
    const std::vector<Case> cases{
        {"no right, before all else", false, false, false, -1, {}, "", Refusal::noRight},
        {"no amount", true, false, false, -1, {}, "", Refusal::amountRequired},
        {"no number", true, false, false, -1, {}, "ten", Refusal::invalidAmount},
        {"no customer", true, false, false, -1, {}, "30", Refusal::partnerRequired},
        {"no methods at all", true, true, false, -1, {}, "30", Refusal::noMethods},
        {"no method chosen", true, true, true, -1, {}, "30", Refusal::methodRequired},
        {"no invoice ticked", true, true, true, 0, {}, "30", Refusal::invoicesRequired},
        {"ticked total differs", true, true, true, 0, {0, 1}, "30", Refusal::tickedTotalDiffers},
        {"within the tolerance", true, true, true, 0, {0}, "30.004", Refusal::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollectionPaymentState state;
        state.setLoading(false);
        if (c.methods) state.setMethods(kMethods);
        if (c.partner) {
            state.choosePartner(5, QStringLiteral("Mona Adel"));
            state.setOpenInvoices(5, {invoice(42, "INV/2025/0042", 30), invoice(43, "INV/2025/0043", 20)});
        }
        for (std::size_t i : c.ticks) state.toggleInvoice(i, true);
        const auto save =
            state.save({QString::fromUtf8(c.amount), c.method, -1, {}}, [&c](const QString&) { return c.right; });
        EXPECT_EQ(save.refusal, c.refusal);
        // This refusal still carries both numbers, the ticked 50 and the entered 30, so a caller
        // can put them side by side in its message.
        if (c.refusal == Refusal::tickedTotalDiffers) {
            EXPECT_DOUBLE_EQ(save.tickedTotal, 50);
            EXPECT_DOUBLE_EQ(save.payment.amount, 30);
        }
    }
}

TEST_F(PaymentFormStateTest, ACollectionTakesEitherRight)
{
    for (const QString& right : CollectionPaymentState::rights()) {
        SCOPED_TRACE(right.toStdString());
        CollectionPaymentState state = collectionOfMona();
        state.toggleInvoice(0, true);
        // Grants one right at a time and denies the other, which shows that a single one is
        // enough.
        const auto save =
            state.save({QStringLiteral("30"), 0, -1, {}}, [&right](const QString& r) { return r == right; });
        EXPECT_TRUE(save.ok());
    }
    EXPECT_EQ(CollectionPaymentState::rights(), (QStringList{"pos.financial.debts", "pos.financial.all"}));
}

TEST_F(PaymentFormStateTest, ACollectionBuildsAPostedInboundPaymentOfTheTickedInvoices)
{
    struct Case {
        int method;
        const char* memo;
        bool needsShift;
        std::optional<QString> storedMemo;
    };
    // The memo is trimmed before it is stored, and one of spaces alone becomes no memo at all, not
    // an empty text. The shift goes with the method: Cash at index 0 needs one, Visa at index 1
    // does not.
    const std::vector<Case> cases{{0, "  paid at the counter ", true, QStringLiteral("paid at the counter")},
                                  {1, "   ", false, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        CollectionPaymentState state = collectionOfMona();
        state.toggleInvoice(0, true);
        state.toggleInvoice(1, true);
        const auto save = state.save({QStringLiteral(" 50 "), c.method, -1, QString::fromUtf8(c.memo)},
                                     [](const QString&) { return true; });
        ASSERT_TRUE(save.ok());
        const Payment& p = save.payment;
        // The state leaves the name empty and gives no number to a new payment.
        EXPECT_TRUE(p.name.isEmpty());
        EXPECT_EQ(p.paymentType, "inbound");
        EXPECT_EQ(p.partnerType, "customer");
        EXPECT_EQ(p.partnerId, 5);
        EXPECT_EQ(p.partnerName, "Mona Adel");
        EXPECT_DOUBLE_EQ(p.amount, 50);
        EXPECT_EQ(p.paymentMethodId, kMethods[c.method].id);
        EXPECT_EQ(p.paymentMethodName, kMethods[c.method].name);
        EXPECT_EQ(p.paymentDate, kNow);
        EXPECT_EQ(p.state, "posted");
        EXPECT_EQ(p.postedDate, kNow);
        EXPECT_EQ(p.memo, c.storedMemo);
        EXPECT_EQ(save.needsShift, c.needsShift);
        ASSERT_EQ(save.ticked.size(), 2u);
        EXPECT_DOUBLE_EQ(save.tickedTotal, 50);
    }
}

TEST_F(PaymentFormStateTest, AStoredPaymentIsEditedOnlyAsADraft)
{
    struct Case {
        const char* state;
        bool canEdit, cancelDraft, resetCancelled, statusReset, statusCancel, match;
    };
    // The columns follow the struct's order. Cancelling appears in two forms, as its own action on
    // a draft and in the status for draft and posted alike; resetting is a status action when
    // posted and a separate one when cancelled. A reconciled payment offers none of them.
    const std::vector<Case> cases{
        {Payment::kDraft, true, true, false, false, true, false},
        {Payment::kPosted, false, false, false, true, true, true},
        {Payment::kReconciled, false, false, false, false, false, false},
        {Payment::kCancel, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        BackOfficePaymentState state(stored(c.state));
        EXPECT_TRUE(state.isEditing());
        EXPECT_EQ(state.canEdit(), c.canEdit);
        EXPECT_EQ(state.showsCancelDraft(), c.cancelDraft);
        EXPECT_EQ(state.showsResetCancelled(), c.resetCancelled);
        EXPECT_EQ(state.showsStatusReset(), c.statusReset);
        EXPECT_EQ(state.showsStatusCancel(), c.statusCancel);
        EXPECT_EQ(state.offersMatch(), c.match);
        EXPECT_TRUE(state.showsJournalEntry());
        EXPECT_FALSE(state.offersInvoices());
        // The setters report whether the change was taken, so the same expectation serves the
        // draft, which changes, and the other states, which refuse.
        EXPECT_EQ(state.setPaymentType(QString::fromLatin1(Payment::kOutbound)), c.canEdit);
        EXPECT_EQ(state.setPaymentDay(QDate(2025, 1, 5)), c.canEdit);
        if (!c.canEdit) {
            EXPECT_EQ(state.paymentType(), "inbound");
            EXPECT_EQ(state.paymentDate(), QDateTime(QDate(2025, 2, 20), QTime(9, 0)));
            // No methods were set here either, so readOnly has to be checked before the method for
            // this refusal to come out.
            EXPECT_EQ(state.save({QStringLiteral("50"), 0, -1, {}}).refusal, Refusal::readOnly);
        }
    }
}

TEST_F(PaymentFormStateTest, OnlyAPostedPartnersPaymentOfNoOrderOrBillIsMatched)
{
    // Each payment is posted and differs from a matchable one in a single respect: no partner, a
    // till order, a purchase order, or no id yet. The one for an invoice has a reference too but
    // can still be matched, so it is the kind of reference that decides.
    Payment expense = stored(Payment::kPosted, Payment::kExpense, 0);
    Payment ofOrder = stored(Payment::kPosted);
    ofOrder.referenceType = QString::fromLatin1(ReconciliationService::kPosOrder);
    Payment ofBill = stored(Payment::kPosted, "supplier", 7);
    ofBill.referenceType = QString::fromLatin1(ReconciliationService::kPurchaseOrder);
    Payment ofInvoice = stored(Payment::kPosted);
    ofInvoice.referenceType = QStringLiteral("customer_invoice");
    Payment unsaved = stored(Payment::kPosted);
    unsaved.id.reset();
    EXPECT_FALSE(BackOfficePaymentState(expense).offersMatch());
    EXPECT_FALSE(BackOfficePaymentState(ofOrder).offersMatch());
    EXPECT_FALSE(BackOfficePaymentState(ofBill).offersMatch());
    EXPECT_FALSE(BackOfficePaymentState(unsaved).offersMatch());
    EXPECT_TRUE(BackOfficePaymentState(ofInvoice).offersMatch());
    EXPECT_TRUE(BackOfficePaymentState(ofInvoice).showsReference());
    EXPECT_FALSE(BackOfficePaymentState(stored(Payment::kPosted)).showsReference());
}

TEST_F(PaymentFormStateTest, APartnerTypeSetsTheDirectionAndDropsThePartner)
{
    BackOfficePaymentState state(std::nullopt);
    state.setMethods(kMethods);
    state.choosePartner(5, QStringLiteral("Mona Adel"));
    EXPECT_TRUE(state.wantsInvoices());
    // The state begins as a customer's, so each row is a real change and the last one returns to
    // where it started. Only the first row finds a partner to drop; the others confirm that none
    // comes back.
    const struct {
        const char* partnerType;
        const char* paymentType;
    } cases[] = {{"supplier", "outbound"}, {"expense", "outbound"}, {"customer", "inbound"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partnerType);
        ASSERT_TRUE(state.setPartnerType(QString::fromUtf8(c.partnerType)));
        EXPECT_EQ(state.paymentType(), c.paymentType);
        EXPECT_FALSE(state.partnerId());
        EXPECT_TRUE(state.partnerName().isEmpty());
        EXPECT_EQ(state.isExpense(), QLatin1String(c.partnerType) == QLatin1String("expense"));
    }
    // Money sent to a customer settles no invoices.
    state.choosePartner(5, QStringLiteral("Mona Adel"));
    ASSERT_TRUE(state.setPaymentType(QString::fromLatin1(Payment::kOutbound)));
    EXPECT_FALSE(state.wantsInvoices());
    // A chosen day is stored as its midnight, without the clock's 10:30. An invalid date is
    // refused and not stored.
    ASSERT_TRUE(state.setPaymentDay(QDate(2025, 1, 5)));
    EXPECT_EQ(state.paymentDate(), QDateTime(QDate(2025, 1, 5), QTime(0, 0)));
    EXPECT_FALSE(state.setPaymentDay(QDate()));
}

TEST_F(PaymentFormStateTest, TheExpenseAccountsAreTheChartsExpensesWithTheGeneralOneFirst)
{
    BackOfficePaymentState state(std::nullopt);
    EXPECT_EQ(state.shownAccount(), -1);
    state.setAccounts({account(1, "1000", "Cash", "asset"), account(2, "6000", "Rent", "expense"),
                       account(3, "6100", "General Expenses", "expense")});
    ASSERT_EQ(state.expenseAccounts().size(), 2u);
    // The index counts within the expense accounts only. Cash is filtered out, so General Expenses
    // is at 1 although it was third in the chart; when it is absent, the first expense account at
    // 0 is shown, and with no accounts at all -1.
    EXPECT_EQ(state.shownAccount(), 1);
    state.setAccounts({account(2, "6000", "Rent", "expense")});
    EXPECT_EQ(state.shownAccount(), 0);
}

TEST_F(PaymentFormStateTest, TheBackOfficesChecksComeInTheirOrder)
{
    struct Case {
        const char* what;
        const char* partnerType;
        bool partner;
        int account;
        int method;
        const char* amount;
        Refusal refusal;
    };
    // No rights are asked for here, unlike in a collection. An expense skips the partner check but
    // has its account checked before its method, as the row with both missing shows. Index 2 lies
    // past the single account and is refused like no choice. The supplier payment of 10 passes
    // because ticked invoices count only for a customer, whose 10 is refused against the ticked
    // 30.
    const std::vector<Case> cases{
        {"no amount", "customer", false, -1, -1, "", Refusal::amountRequired},
        {"no partner", "supplier", false, -1, -1, "10", Refusal::partnerRequired},
        {"an expense needs no payee but an account", "expense", false, -1, -1, "10", Refusal::expenseAccountRequired},
        {"an account past the list", "expense", false, 2, 0, "10", Refusal::expenseAccountRequired},
        {"no method", "supplier", true, -1, -1, "10", Refusal::methodRequired},
        {"a supplier payment", "supplier", true, -1, 1, "10", Refusal::none},
        {"ticked invoices of a customer", "customer", true, -1, 0, "10", Refusal::tickedTotalDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackOfficePaymentState state(std::nullopt);
        state.setMethods(kMethods);
        state.setAccounts({account(3, "6100", "General Expenses", "expense")});
        // Has to come before choosePartner, since setting another partner type drops the partner.
        state.setPartnerType(QString::fromUtf8(c.partnerType));
        if (c.partner) {
            state.choosePartner(5, QStringLiteral("Mona Adel"));
            state.setOpenInvoices(5, {invoice(42, "INV/2025/0042", 30)});
            state.toggleInvoice(0, true);
        }
        EXPECT_EQ(state.save({QString::fromUtf8(c.amount), c.method, c.account, {}}).refusal, c.refusal);
    }
}

TEST_F(PaymentFormStateTest, ANewExpenseIsADraftThatNamesItsAccount)
{
    BackOfficePaymentState state(std::nullopt);
    state.setMethods(kMethods);
    state.setAccounts({account(2, "6000", "Rent", "expense"), account(3, "6100", "General Expenses", "expense")});
    state.setPartnerType(QString::fromLatin1(Payment::kExpense));
    state.setPaymentDay(QDate(2025, 2, 27));
    // The values are the amount, the method index, the account index and the memo. Account index 1
    // is General Expenses, hence reference id 3 below.
    const auto save = state.save({QStringLiteral("75.5"), 0, 1, QStringLiteral(" March rent ")});
    ASSERT_TRUE(save.ok());
    const Payment& p = save.payment;
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_EQ(p.state, "draft");
    // A draft has not been posted, so its posted date stays invalid, whereas a collection gets
    // both dates at once.
    EXPECT_FALSE(p.postedDate.isValid());
    EXPECT_EQ(p.paymentType, "outbound");
    EXPECT_EQ(p.partnerType, "expense");
    EXPECT_EQ(p.partnerId, 0);
    EXPECT_EQ(p.partnerName, "Expense");
    EXPECT_EQ(p.referenceType, QStringLiteral("account"));
    EXPECT_EQ(p.referenceId, 3);
    EXPECT_EQ(p.referenceName, QStringLiteral("General Expenses"));
    EXPECT_DOUBLE_EQ(p.amount, 75.5);
    EXPECT_EQ(p.paymentMethodName, "Cash");
    EXPECT_EQ(p.paymentDate, QDateTime(QDate(2025, 2, 27), QTime(0, 0)));
    EXPECT_EQ(p.memo, QStringLiteral("March rent"));
    // Cash again, but saved from the back office, so no shift is asked for as it would be in a
    // collection.
    EXPECT_FALSE(save.needsShift);
    EXPECT_TRUE(save.ticked.empty());
}

TEST_F(PaymentFormStateTest, AnEditKeepsWhatTheFormDoesNotShow)
{
    Payment draft = stored(Payment::kDraft);
    draft.memo = QStringLiteral("old note");
    BackOfficePaymentState state(draft);
    state.setMethods(kMethods);
    EXPECT_EQ(state.partnerId(), 5);
    EXPECT_EQ(state.partnerName(), "Mona Adel");
    // Changes the amount from 50 to 60 and the method from Visa to Cash, and leaves the memo
    // blank. Clearing the memo is an edit as well: the old note has to go and must not be kept as
    // something the form did not show.
    const auto save = state.save({QStringLiteral("60"), 0, -1, QString()});
    ASSERT_TRUE(save.ok());
    const Payment& p = save.payment;
    EXPECT_EQ(p.id, draft.id);
    EXPECT_EQ(p.name, draft.name);
    EXPECT_EQ(p.state, "draft");
    EXPECT_EQ(p.journalEntryId, draft.journalEntryId);
    EXPECT_EQ(p.branchId, draft.branchId);
    EXPECT_EQ(p.paymentDate, draft.paymentDate);
    EXPECT_DOUBLE_EQ(p.amount, 60);
    EXPECT_EQ(p.paymentMethodId, 1);
    EXPECT_EQ(p.paymentMethodName, "Cash");
    EXPECT_FALSE(p.memo);
}

TEST_F(PaymentFormStateTest, CancelAndResetAskForAnyOfTheEntrysRights)
{
    BackOfficePaymentState state(stored(Payment::kPosted));
    // Builds a rights check for a user who holds just the one named right.
    const auto holds = [](const QString& held) {
        return PaymentFormState::HasRight([held](const QString& right) { return right == held; });
    };
    EXPECT_TRUE(state.mayChangeState(holds(QStringLiteral("accounting.access"))));
    EXPECT_FALSE(state.mayChangeState(holds(QStringLiteral("pos.financial.all"))));
    // The given rights replace the default and are not added to it: accounting.access was enough
    // before this call and no longer is after it. Holding either one of the new pair will do.
    state.setEntryRights({QStringLiteral("purchase.access"), QStringLiteral("pos.financial.all")});
    EXPECT_TRUE(state.mayChangeState(holds(QStringLiteral("pos.financial.all"))));
    EXPECT_FALSE(state.mayChangeState(holds(QStringLiteral("accounting.access"))));
}

}  // namespace payment_form_state_test
