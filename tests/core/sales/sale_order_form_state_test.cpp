/*
 * Checks the form that makes a new quotation: what it suggests when it opens, what counts as a
 * change, and what a save stores. Each test loads the form before filling it in, since the load
 * brings the suggested number, the payment methods and the customers. Other orders are stored
 * behind the form's back to show that its number is only a suggestion until the save. Loading and
 * saving end through a callback, which the fixture's helpers wait for.
 */
#include "core/sales/sale_order_form_state.h"
#include "core/partners/partner_store.h"
#include "core/sales/sale_order_service.h"
#include "invoice_fixture.h"
#include "support/step_end.h"

#include <QSignalSpy>
#include <algorithm>

namespace {

class SaleOrderFormStateTest : public InvoiceFixture {
protected:
    using Outcome = DocumentScreenState::Outcome;

    SaleOrderService& orders = graph.saleOrders;
    PartnerStore partners{store};

    void SetUp() override
    {
        // The base set-up runs before the customer is written. Its id 5 is the one the tests pass
        // to setPartner().
        InvoiceFixture::SetUp();
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona Adel"}, {"is_customer", 1}, {"is_active", 1}}});
    }

    SaleOrderFormState::Services services() { return {orders, store, partners}; }

    static void load(SaleOrderFormState& form)
    {
        EXPECT_TRUE(stepEnd<Outcome>([&](auto ended) { form.load(ended); }).value_or(Outcome::refused()).ok());
    }

    static Outcome saved(SaleOrderFormState& form)
    {
        return stepEnd<Outcome>([&](auto ended) { form.save(ended); }).value_or(Outcome::refused());
    }

    // onHand limits how many can be added to a form, and negative lifts that limit for the
    // product.
    static ProductItem item(long long id, const char* name, double price, double onHand, bool negative = false)
    {
        ProductItem i;
        i.id = id;
        i.name = QString::fromUtf8(name);
        i.type = QString::fromLatin1(ProductItem::kProduct);
        i.listPrice = price;
        i.uomId = 1;
        i.qtyAvailable = onHand;
        i.allowNegativeStock = negative;
        return i;
    }

    // A quotation stored by another form, taking the next number.
    void storedElsewhere()
    {
        SaleOrder o;
        o.partnerId = 5;
        o.partnerName = QStringLiteral("Mona Adel");
        o.orderDate = now;
        o.stage = QString::fromLatin1(SaleOrder::kQuotation);
        orders.createOrder(o, SaleOrderService::Numbering::TakeNext);
    }
};

}  // namespace

TEST_F(SaleOrderFormStateTest, TheFormOpensWithTheNextNumberAndTheFirstPaymentMethod)
{
    SaleOrderFormState form(services());
    EXPECT_TRUE(form.isLoading());
    load(form);
    EXPECT_EQ(form.number(), "SO/2026/001");
    ASSERT_EQ(form.choices().paymentMethods.size(), 2u);
    EXPECT_EQ(form.paymentMethod(), 0);
    EXPECT_EQ(form.orderDate(), now);
    // The suggested number and the preset payment method are not the user's doing, so they do not
    // count as changes.
    EXPECT_FALSE(form.hasChanges());
    EXPECT_EQ(form.customers().newest, 5);
}

// Read again after a customer was made, the form keeps a number the user typed.
TEST_F(SaleOrderFormStateTest, ATypedNumberOutlastsAReload)
{
    SaleOrderFormState form(services());
    load(form);
    // This takes 001, the number the form was showing, so the next load has to suggest 002.
    storedElsewhere();
    load(form);
    EXPECT_EQ(form.number(), "SO/2026/002");  // untouched: follows the store
    form.setNumber(QStringLiteral("SO/HAND/9"));
    storedElsewhere();
    load(form);
    EXPECT_EQ(form.number(), "SO/HAND/9");
}

TEST_F(SaleOrderFormStateTest, TheLinesAndThePaymentMethodCountAsChangesUntilTheSave)
{
    SaleOrderFormState form(services());
    load(form);
    form.setNotes(QStringLiteral("typed"));
    form.setDate(QDate(2026, 3, 9));
    EXPECT_FALSE(form.hasChanges());  // the header is no change
    form.choosePaymentMethod(1);
    EXPECT_TRUE(form.hasChanges());
    EXPECT_EQ(form.paymentMethod(), 1);
    // An index outside the two methods clears the choice to -1 rather than keeping the earlier
    // one.
    form.choosePaymentMethod(7);  // no such method
    EXPECT_EQ(form.paymentMethod(), -1);

    // The first form already has changes, so the lines are tried on a fresh one.
    SaleOrderFormState other(services());
    load(other);
    QSignalSpy lines(&other, &SaleOrderFormState::linesChanged);
    // The items are checked one by one against the stock of 1: the first fits, the second would
    // make 2 and comes back as a message. The whole call still sends one linesChanged.
    const QStringList skipped =
        other.addItems({item(kWrap, "Falafel wrap", 2.5, 1), item(kWrap, "Falafel wrap", 2.5, 1)});
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("Falafel wrap (Stock: 1.00, Requested Total: 2.00)")}));
    EXPECT_EQ(other.lines().size(), 1u);
    EXPECT_EQ(lines.count(), 1);
    EXPECT_TRUE(other.hasChanges());
    // The stock limit acts when items are added. This later edit to 4 still saves, with a total of
    // 4 × 2.5 = 10.
    other.lines()[0]->quantity = 4;
    other.lines()[0]->recompute();
    other.lineEdited();
    EXPECT_DOUBLE_EQ(other.total(), 10.0);
    other.setPartner(5, QStringLiteral("Mona Adel"));
    EXPECT_TRUE(saved(other).ok());
    EXPECT_FALSE(other.hasChanges());
}

TEST_F(SaleOrderFormStateTest, ASaveStoresAQuotationWithTheDeliveryAtTheOrdersTime)
{
    SaleOrderFormState form(services());
    load(form);
    form.setPartner(5, QStringLiteral("Mona Adel"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    // For a quotation the second date is the delivery date. It is given as a day only, and the
    // stored value takes its time of day from the order's date.
    form.setSecondDate(QDate(2026, 3, 9));
    form.setNotes(QStringLiteral("  Ring twice "));
    form.choosePaymentMethod(1);
    storedElsewhere();  // the suggestion was taken meanwhile
    EXPECT_TRUE(saved(form).ok());
    const auto all = orders.listPage({}).orders;
    // The other quotation has no lines; this one took the next number.
    const auto found = std::find_if(all.begin(), all.end(), [](const SaleOrder& o) { return o.amountTotal > 0; });
    ASSERT_NE(found, all.end());
    // From here on this name hides the fixture's saved() helper, which was called above.
    const SaleOrder& saved = *found;
    EXPECT_EQ(saved.name, "SO/2026/002");
    EXPECT_EQ(saved.stage, "quotation");
    EXPECT_EQ(saved.deliveryDate, QDateTime(QDate(2026, 3, 9), now.time()));
    EXPECT_EQ(saved.notes, "Ring twice");
    EXPECT_EQ(saved.paymentMethodName, "Card");
    EXPECT_DOUBLE_EQ(saved.amountTotal, 7.5);
}

TEST_F(SaleOrderFormStateTest, ANumberOfSpacesStopsTheSave)
{
    SaleOrderFormState form(services());
    load(form);
    form.setNumber(QStringLiteral("  "));
    // Customer and lines are filled in so that the number is the one thing left to stop the save.
    form.setPartner(5, QStringLiteral("Mona Adel"));
    form.addItems({item(kWrap, "Falafel wrap", 7.5, 10)});
    EXPECT_TRUE(form.check().numberMissing);
    // A save that fails the check does not call back at all. The wait therefore runs to its limit,
    // which is kept short.
    EXPECT_FALSE(stepEnd<Outcome>([&](auto ended) { form.save(ended); }, 200));
    EXPECT_EQ(store.countRecords(SaleOrderService::kTable), 0u);
}
