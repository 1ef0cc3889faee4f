/*
 * Checks the state behind the form that makes or edits an invoice, from the suggested number and
 * the customer list to the stored draft. A test builds the form, usually loads it, fills in
 * partner and items, and saves; then it reads the store to see what was written. The recurring
 * question is who owns the number: a suggestion may move on when another invoice takes it, while a
 * typed one or that of an edited draft stays. Items also pass a stock check, and their totals are
 * rounded at the currency's unit.
 */
#include "core/sales/customer_invoice_form_state.h"
#include "core/partners/partner_store.h"
#include "invoice_fixture.h"
#include "support/branch_scale.h"
#include "support/step_end.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class InvoiceFormStateTest : public InvoiceFixture {
protected:
    PartnerStore partners{store};

    void SetUp() override
    {
        // The base set-up comes first because it initializes the store that the partners are then
        // written to.
        InvoiceFixture::SetUp();
        // Two customers and one supplier. The supplier has the largest id, so a list that forgot
        // to leave suppliers out would show it in both the names and the newest id.
        store.writeTable("partners", {partnerRow(5, "Mona Adel", false), partnerRow(6, "Karim Fathy", false),
                                      partnerRow(7, "Nile Supplies", true)});
    }

    static Json partnerRow(long long id, const char* name, bool supplier)
    {
        return Json{{"id", id},
                    {"name", name},
                    {"is_customer", supplier ? 0 : 1},
                    {"is_supplier", supplier ? 1 : 0},
                    {"is_active", 1}};
    }

    CustomerInvoiceFormState::Services services() { return {invoices, actions, partners}; }

    using Outcome = DocumentScreenState::Outcome;

    // Loads the form and waits for it.
    static Outcome loaded(CustomerInvoiceFormState& form)
    {
        // A load that never ends becomes a refused outcome, so callers checking ok() see the
        // failure.
        const auto outcome = stepEnd<Outcome>([&](auto ended) { form.load(ended); });
        EXPECT_FALSE(form.isLoading());
        return outcome.value_or(Outcome::refused());
    }

    static Outcome saved(CustomerInvoiceFormState& form)
    {
        return stepEnd<Outcome>([&](auto ended) { form.save(ended); }).value_or(Outcome::refused());
    }

    // Stock and price are set on the item itself, so a test can differ from the products in the
    // store, such as the wrap with 10 on hand.
    static ProductItem item(long long id, const char* name, double price, double onHand, bool negative = false)
    {
        ProductItem i;
        i.id = id;
        i.name = QString::fromUtf8(name);
        i.type = QString::fromLatin1(ProductItem::kProduct);
        i.listPrice = price;
        i.qtyAvailable = onHand;
        i.allowNegativeStock = negative;
        return i;
    }
};

}  // namespace

TEST_F(InvoiceFormStateTest, ANewInvoiceIsSuggestedANumberAndOffersTheCustomersOnly)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    // The form counts as loading from its construction, before load() is called.
    EXPECT_TRUE(form.isLoading());
    QSignalSpy done(&form, &DocumentScreenState::loaded);
    EXPECT_TRUE(loaded(form).ok());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(form.number(), "INV/2026/001");
    EXPECT_TRUE(form.keepsSuggestion());
    ASSERT_TRUE(form.customers().search);
    QStringList names;
    for (const Partner& p : form.customers().search->partners()) names << p.name;
    // Sorted by name so that the check does not depend on the order of the search.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Karim Fathy"), QStringLiteral("Mona Adel")}));
    // The largest id among the customers; 7 is the supplier's.
    EXPECT_EQ(form.customers().newest, 6);
    EXPECT_EQ(form.date(), now.date());
    EXPECT_FALSE(form.secondDate());
}

// Read again (a refresh, a customer made), the form keeps a number the user
// typed; one left as suggested follows the store.
TEST_F(InvoiceFormStateTest, ATypedNumberOutlastsAReloadAndAnUntouchedOneFollowsTheStore)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    storedDraft({line(kWrap, "Falafel wrap", 1, 5)});  // takes INV/2026/001
    loaded(form);
    // The first load suggested 001. The second sees it taken and moves the untouched suggestion
    // on.
    EXPECT_EQ(form.number(), "INV/2026/002");
    form.setNumber(QStringLiteral("INV/SPECIAL/7"));
    loaded(form);
    EXPECT_EQ(form.number(), "INV/SPECIAL/7");
    EXPECT_FALSE(form.keepsSuggestion());
}

TEST_F(InvoiceFormStateTest, ItemsShortOfStockAreSkippedCountingWhatTheFormHolds)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    QSignalSpy lines(&form, &CustomerInvoiceFormState::linesChanged);
    // The first wrap uses up the single piece in stock. The second would bring the form to 2
    // against 1 on hand, so it is skipped and named. The mug has no stock but allows negative
    // stock, so it goes in.
    const QStringList skipped = form.addItems(
        {item(kWrap, "Falafel wrap", 7.5, 1), item(kWrap, "Falafel wrap", 7.5, 1), item(9, "Blue mug", 20, 0, true)});
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("Falafel wrap (Stock: 1.00, Requested Total: 2.00)")}));
    ASSERT_EQ(form.lines().size(), 2u);
    EXPECT_EQ(form.lines()[1].productName, "Blue mug");
    EXPECT_DOUBLE_EQ(form.lines()[0].priceUnit, 7.5);
    EXPECT_DOUBLE_EQ(form.total(), 27.5);
    // One signal for the whole batch, not one for each item added.
    EXPECT_EQ(lines.count(), 1);
    form.removeLine(0);
    form.removeLine(5);  // no such line
    EXPECT_EQ(form.lines().size(), 1u);
    EXPECT_EQ(lines.count(), 2);
}

TEST_F(InvoiceFormStateTest, TheInvoiceTotalAddsItsLinesAtTheCurrencysUnit)
{
    struct Case {
        int decimals;
        std::vector<double> prices;
        double line;   // the first line's total
        double total;  // of the form and of the invoice it builds
    };
    // Three lines at 1.2345 are 1.235 each at three decimals, 3.705 in all,
    // not 3.7035; ten at 0.1 are 1 exactly.
    const std::vector<Case> cases{
        {2, {7.5, 20}, 7.5, 27.5},
        {2, {0.125, 0.125, 2.675}, 0.13, 2.94},
        {2, std::vector<double>(10, 0.1), 0.1, 1},
        {3, {1.2345, 1.2345, 1.2345}, 1.235, 3.705},
        {3, {0.0005, 9.9999}, 0.001, 10.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, total " << c.total);
        // Set before the form is built and held for one round of the loop, so each case has its
        // own number of decimals.
        const BranchScale scale(c.decimals);
        CustomerInvoiceFormState form(services(), std::nullopt);
        std::vector<ProductItem> items;
        // Each price gets its own product id, and negative stock is allowed, because the items
        // have none on hand and would otherwise be skipped.
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            items.push_back(item(100 + static_cast<long long>(i), "Mug", c.prices[i], 0, true));
        form.addItems(items);
        EXPECT_EQ(form.lines().at(0).priceTotal, c.line);
        // The unit price keeps its full precision, such as 1.2345; only the line's total is
        // rounded.
        EXPECT_EQ(form.lines().at(0).priceUnit, c.prices[0]);
        // Compared exactly, not nearly, so that leftover binary fractions such as those from
        // adding 0.1 ten times would fail the test.
        EXPECT_EQ(form.total(), c.total);
        EXPECT_EQ(form.invoice().amountTotal, c.total);
        EXPECT_EQ(form.invoice().residual(), c.total);
    }
}

TEST_F(InvoiceFormStateTest, ASaveStoresADraftAndTakesTheNextNumberWhenTheSuggestionWasTaken)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    form.setPartner(5, QStringLiteral("Mona Adel"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    form.setNotes(QStringLiteral("  at the door "));
    form.setSecondDate(QDate(2026, 4, 1));
    storedDraft({line(kWrap, "Falafel wrap", 1, 5)});  // another form took INV/2026/001 meanwhile
    QSignalSpy busy(&form, &DocumentScreenState::busyChanged);
    EXPECT_TRUE(saved(form).ok());
    EXPECT_FALSE(form.isSaving());
    // Once when the save starts and once when it ends.
    EXPECT_EQ(busy.count(), 2);
    // The draft stored meanwhile has id 1, so the form's own invoice is 2.
    const CustomerInvoice stored = *invoices.getInvoiceById(2);
    // The form still held the suggestion 001, so the save was free to take the next number instead
    // of storing a duplicate.
    EXPECT_EQ(stored.name, "INV/2026/002");
    EXPECT_EQ(stored.state, "draft");
    EXPECT_EQ(stored.partnerName, "Mona Adel");
    // The spaces around the typed notes are gone.
    EXPECT_EQ(stored.notes, QStringLiteral("at the door"));
    EXPECT_EQ(stored.dueDate->date(), QDate(2026, 4, 1));
    EXPECT_DOUBLE_EQ(stored.amountTotal, 7.5);
}

TEST_F(InvoiceFormStateTest, ATypedNumberIsStoredAsTypedWithoutItsSpaces)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    form.setNumber(QStringLiteral(" INV/HAND/1 "));
    form.setPartner(6, QStringLiteral("Karim Fathy"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    EXPECT_TRUE(saved(form).ok());
    EXPECT_EQ(invoices.getInvoiceById(1)->name, "INV/HAND/1");
}

// Nothing is stored while the check finds something missing: a number of
// spaces is none.
TEST_F(InvoiceFormStateTest, ANumberOfSpacesStopsTheSave)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    form.setNumber(QStringLiteral("   "));
    form.setPartner(5, QStringLiteral("Mona Adel"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    EXPECT_TRUE(form.check().numberMissing);
    // A save stopped by the check does not call back at all, so the optional stays empty. The wait
    // is cut to 200 because no end is expected.
    EXPECT_FALSE(stepEnd<Outcome>([&](auto ended) { form.save(ended); }, 200));
    EXPECT_FALSE(form.isSaving());
    EXPECT_EQ(store.countRecords(CustomerInvoiceService::kTable), 0u);
}

TEST_F(InvoiceFormStateTest, AnEditedDraftKeepsItsNumberLinesAndTime)
{
    CustomerInvoice draft = storedDraft({line(kWrap, "Falafel wrap", 2, 10, 3)});
    CustomerInvoiceFormState form(services(), draft);
    // An edited invoice fills the form from the record given, before any load.
    EXPECT_EQ(form.number(), draft.name);
    EXPECT_EQ(form.partnerId(), 5);
    ASSERT_EQ(form.lines().size(), 1u);
    storedDraft({line(kWrap, "Falafel wrap", 1, 5)});
    loaded(form);
    EXPECT_EQ(form.number(), draft.name);  // nothing is suggested for an edited invoice
    form.setDate(QDate(2026, 3, 1));
    const CustomerInvoice edited = form.invoice();
    EXPECT_EQ(edited.id, draft.id);
    // The form edits only the day. The time of day comes from the draft, here 12:00, so the
    // invoice moves to 1 March at noon.
    EXPECT_EQ(edited.invoiceDate, QDateTime(QDate(2026, 3, 1), draft.invoiceDate.time()));
    // The line's tax of 3 survives the form, though the form is never given a tax here.
    EXPECT_DOUBLE_EQ(edited.amountTax, 3.0);
    EXPECT_TRUE(saved(form).ok());
    EXPECT_EQ(invoices.getInvoiceById(*draft.id)->invoiceDate.date(), QDate(2026, 3, 1));
}

TEST_F(InvoiceFormStateTest, AFailedSaveIsToldAndTheFormMayTryAgain)
{
    CustomerInvoiceFormState form(services(), std::nullopt);
    loaded(form);
    form.setPartner(5, QStringLiteral("Mona Adel"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    failWrites(CustomerInvoiceService::kTable);
    const Outcome outcome = saved(form);
    EXPECT_EQ(outcome.kind, Outcome::Kind::failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("the disk said no"))) << outcome.message.toStdString();
    EXPECT_FALSE(form.isSaving());
    // Takes away the trigger that failWrites made, whose name is "fail_" and the table's name.
    store.appDb().sql().exec("DROP TRIGGER fail_customer_invoices");
    EXPECT_TRUE(saved(form).ok());
    // The failed try left no row and used up no number, so the second gets id 1 and 001.
    EXPECT_EQ(invoices.getInvoiceById(1)->name, "INV/2026/001");
}
