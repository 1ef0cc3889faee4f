/*
 * Checks the payment step of a checkout and the values its receipt is printed with. Stored method
 * rows are filtered into the methods on offer, one of them is selected, and the amount comes from
 * the typed text, from a split or, on a customer's account, from the total. The check then names
 * the first reason to refuse the completion, and paidOrder turns the draft into a paid order.
 * CheckoutSale is tested on its own at the end, with and without an order and a customer.
 */
#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/common/format_error.h"

#include <gtest/gtest.h>

namespace {

using Refusal = CheckoutPayment::Refusal;

// Keys in the extra object replace the ones set from the arguments, and new keys are added.
Json row(long long id, const char* name, const char* type = "cash", int active = 1, Json extra = Json::object())
{
    Json r{{"id", id}, {"name", name}, {"type", type}, {"is_active", active}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

std::vector<QString> namesOf(const std::vector<PaymentMethod>& methods)
{
    std::vector<QString> out;
    for (const auto& m : methods) out.push_back(m.name);
    return out;
}

// Cash, Card and the customer's account, offered to a payment of total.
CheckoutPayment paymentOf(double total, bool hasCustomer = false)
{
    // The selectMethod calls below count positions from 0, not ids: 0 is Cash, 1 is Card and 2 is
    // the customer's account. Cash is already selected after setMethods.
    CheckoutPayment p(total, hasCustomer);
    p.setMethods(
        CheckoutPayment::offeredMethods({row(1, "Cash"), row(2, "Card", "card"),
                                         row(3, "Customer Account", "customer_account", 1, {{"requires_customer", 1}})},
                                        std::nullopt));
    return p;
}

// A fixed time, so the stamps on the paid order and its tenders can be compared exactly.
const QDateTime kNow(QDate(2026, 3, 2), QTime(12, 30));

}  // namespace

TEST(CheckoutPayment, OnlyActiveMethodsOfTheBranchAreOffered)
{
    // A row without branch ids, or with an empty list, is offered in every branch. The 3.0 in the
    // Bank row has to match branch 3, so an id may be stored as a floating-point number. The
    // inactive row never shows up, whichever branch is asked for.
    const std::vector<Json> rows{
        row(1, "Card", "card"),
        row(2, "CASH"),
        row(3, "Bank", "bank", 1, {{"config_ids", Json::array({3.0})}}),
        row(4, "Old", "cash", 0),
        row(5, "Other branch", "card", 1, {{"config_ids", Json::array({7, 8})}}),
        row(6, "Everywhere", "card", 1, {{"config_ids", Json::array()}}),
    };
    EXPECT_EQ(namesOf(CheckoutPayment::offeredMethods(rows, std::nullopt)),
              (std::vector<QString>{"Card", "CASH", "Bank", "Other branch", "Everywhere"}));
    EXPECT_EQ(namesOf(CheckoutPayment::offeredMethods(rows, 3)),
              (std::vector<QString>{"Card", "CASH", "Bank", "Everywhere"}));
    EXPECT_EQ(namesOf(CheckoutPayment::offeredMethods(rows, 8)),
              (std::vector<QString>{"Card", "CASH", "Other branch", "Everywhere"}));

    // An entry that is not a number, met before a match, fails the whole load.
    const std::vector<Json> bad{row(1, "Cash", "cash", 1, {{"config_ids", Json::array({"3", 3})}})};
    EXPECT_THROW(CheckoutPayment::offeredMethods(bad, 3), FormatError);
    // Without a branch there is nothing to compare with, so the text entry in the list does no
    // harm.
    EXPECT_NO_THROW(CheckoutPayment::offeredMethods(bad, std::nullopt));
}

TEST(CheckoutPayment, CashIsPreselectedElseTheFirstMethod)
{
    CheckoutPayment p(10, false);
    // The name decides, with case set aside, and not the position or the type: CASH wins although
    // Card comes first. The list keeps its order.
    p.setMethods(CheckoutPayment::offeredMethods({row(1, "Card", "card"), row(2, "CASH"), row(3, "Bank", "bank")}, {}));
    EXPECT_EQ(p.selectedMethod()->name, "CASH");
    EXPECT_EQ(namesOf(p.methods()), (std::vector<QString>{"Card", "CASH", "Bank"}));

    CheckoutPayment q(10, false);
    // "Cash drawer" has the type cash but not the exact name, so the first method is taken
    // instead.
    q.setMethods(CheckoutPayment::offeredMethods({row(1, "Card", "card"), row(2, "Cash drawer")}, {}));
    EXPECT_EQ(q.selectedMethod()->name, "Card");

    CheckoutPayment none(10, false);
    none.setMethods({});
    EXPECT_FALSE(none.selectedMethod());
}

TEST(CheckoutPayment, TheTenderedAmountAndTheChange)
{
    struct Case {
        const char* text;
        double paid;
        double change;
    };
    // Blank text stands for the whole total, while text that is not a finite number counts as 0
    // paid. Spaces around a number are ignored: " 80.25 " gives 80.25 - 73.5 = 6.75. A negative
    // change is the amount still lacking, as with 50 against 73.5.
    const Case cases[] = {
        {"", 73.5, 0},     {"  ", 73.5, 0},   {"100", 100, 26.5}, {" 80.25 ", 80.25, 6.75},
        {"abc", 0, -73.5}, {"inf", 0, -73.5}, {"50", 50, -23.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CheckoutPayment p = paymentOf(73.5);
        p.setAmountText(c.text);
        EXPECT_DOUBLE_EQ(p.amountPaid(), c.paid);
        EXPECT_DOUBLE_EQ(p.change(), c.change);
    }
    // Before anything is typed the total is tendered.
    const CheckoutPayment fresh = paymentOf(73.5);
    EXPECT_DOUBLE_EQ(fresh.amountPaid(), 73.5);
    EXPECT_DOUBLE_EQ(fresh.change(), 0);
}

TEST(CheckoutPayment, TheCustomersAccountTakesTheWholeTotal)
{
    CheckoutPayment p = paymentOf(40, true);
    // The text is stored although the account will not use it, which is what lets it come back
    // into force further down.
    p.setAmountText("10");
    EXPECT_TRUE(p.amountFieldEnabled());
    p.selectMethod(2);
    EXPECT_FALSE(p.amountFieldEnabled());
    EXPECT_DOUBLE_EQ(p.amountPaid(), 40);
    EXPECT_DOUBLE_EQ(p.change(), 0);
    // Back on cash, the field's text counts again.
    p.selectMethod(0);
    EXPECT_DOUBLE_EQ(p.amountPaid(), 10);
}

TEST(CheckoutPayment, ASplitReplacesTheTypedAmount)
{
    CheckoutPayment p = paymentOf(80);
    // An empty split is ignored, so the payment stays an ordinary one.
    p.setSplit({});
    EXPECT_FALSE(p.isSplit());
    p.setSplit({{1, "Cash", 50}, {2, "Card", 30}});
    EXPECT_TRUE(p.isSplit());
    EXPECT_FALSE(p.amountFieldEnabled());
    // Typing has no effect while a split is set: the paid amount stays at 50 + 30.
    p.setAmountText("5");
    EXPECT_DOUBLE_EQ(p.amountPaid(), 80);
    EXPECT_DOUBLE_EQ(p.change(), 0);
    EXPECT_EQ(*p.paymentLabel(), "Split Payment");
    // Only another non-empty split replaces it.
    p.setSplit({});
    EXPECT_EQ(p.split().size(), 2u);
}

TEST(CheckoutPayment, TheChecksOfACompletionInTheirOrder)
{
    struct Case {
        const char* what;
        double total;
        const char* typed;
        int method;  // -1: none offered
        bool hasCustomer;
        std::vector<PaymentLine> split;
        bool hasOrder;
        Refusal expected;
    };
    // Each row gives the first refusal that applies. Without a method the missing order is not
    // reported, so the method is checked before it. The account pays the whole total, so its typed
    // "abc" plays no part. 9.995 of 10 is exactly half a cent short and passes, while the split 50
    // + 29.992 lacks 0.008 and does not. The split that holds the customer's account needs a
    // customer although Cash is the selected method, so its lines are looked at as well.
    const Case cases[] = {
        {"no method", 10, "", -1, false, {}, true, Refusal::methodRequired},
        {"no method, no order", 10, "", -1, false, {}, false, Refusal::methodRequired},
        {"account without customer", 10, "abc", 2, false, {}, true, Refusal::customerRequired},
        {"account with customer", 10, "", 2, true, {}, true, Refusal::none},
        {"half a cent short", 10, "9.995", 0, false, {}, true, Refusal::none},
        {"more than half a cent short", 10, "9.994", 0, false, {}, true, Refusal::insufficientAmount},
        {"not a number", 10, "abc", 0, false, {}, true, Refusal::insufficientAmount},
        {"a split 0.008 short",
         80,
         "",
         0,
         false,
         {{1, "Cash", 50}, {2, "Card", 29.992}},
         true,
         Refusal::insufficientAmount},
        {"a split that pays", 80, "", 0, false, {{1, "Cash", 50}, {2, "Card", 30}}, true, Refusal::none},
        {"a split with the account, no customer",
         80,
         "",
         0,
         false,
         {{1, "Cash", 50}, {3, "Customer Account", 30}},
         true,
         Refusal::customerRequired},
        {"everything right but no order", 10, "", 0, false, {}, false, Refusal::noOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckoutPayment p(c.total, c.hasCustomer);
        // With -1 setMethods is not called at all, so the payment has neither methods nor a
        // selection.
        if (c.method >= 0) {
            p.setMethods(CheckoutPayment::offeredMethods(
                {row(1, "Cash"), row(2, "Card", "card"),
                 row(3, "Customer Account", "customer_account", 1, {{"requires_customer", 1}})},
                std::nullopt));
            p.selectMethod(static_cast<std::size_t>(c.method));
        }
        p.setAmountText(c.typed);
        // Most rows pass an empty split here, which leaves the typed amount in force.
        p.setSplit(c.split);
        EXPECT_EQ(p.check(c.hasOrder), c.expected);
    }
    EXPECT_EQ(CheckoutPayment::messageOf(Refusal::insufficientAmount), "Insufficient amount");
    EXPECT_EQ(CheckoutPayment::messageOf(Refusal::customerRequired),
              "Customer Account payment method requires a customer selection");
}

TEST(CheckoutPayment, TheShortfallIsCountedInUnitsOfTheCurrency)
{
    struct Case {
        int decimals;
        double total;
        const char* typed;
        std::vector<PaymentLine> split;
        Refusal expected;
    };
    // The shortfall is divided by the currency's smallest unit and refused above 0.5. At three
    // decimals 10.005 - 10.0044 is 0.6 of a unit, so it fails, while 0.1 + 0.1995 of 0.3 lacks
    // exactly 0.5 and passes. A plain comparison of doubles could land on either side at such a
    // half.
    const Case cases[] = {
        // Half a unit short reaches the due as written, whatever the binary remainder says.
        {2, 1.01, "1.005", {}, Refusal::none},
        {2, 0.05, "0.045", {}, Refusal::none},
        {2, 1.01, "1.004", {}, Refusal::insufficientAmount},
        {2, 0.3, "", {{1, "Cash", 0.1}, {2, "Card", 0.195}}, Refusal::none},
        {2, 0.3, "", {{1, "Cash", 0.1}, {2, "Card", 0.19}}, Refusal::insufficientAmount},
        {3, 1.001, "1.0005", {}, Refusal::none},
        {3, 10.005, "10.0044", {}, Refusal::insufficientAmount},
        {3, 10.005, "10.004", {}, Refusal::insufficientAmount},
        {3, 0.3, "", {{1, "Cash", 0.1}, {2, "Card", 0.1995}}, Refusal::none},
        {3, 0.3, "", {{1, "Cash", 0.1}, {2, "Card", 0.199}}, Refusal::insufficientAmount},
        {0, 10, "9.5", {}, Refusal::none},
        {0, 10, "9.4", {}, Refusal::insufficientAmount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " of " << c.total << " at " << c.decimals);
        // The scale is passed in, so this test needs no settings and no branch currency.
        CheckoutPayment p(c.total, false, MoneyScale{c.decimals});
        p.setMethods(CheckoutPayment::offeredMethods({row(1, "Cash"), row(2, "Card", "card")}, std::nullopt));
        p.setAmountText(c.typed);
        p.setSplit(c.split);
        EXPECT_EQ(p.check(true), c.expected);
    }
}

TEST(CheckoutPayment, TheChangeAtThreeDecimals)
{
    const MoneyScale fils{3};
    CheckoutPayment p(7.125, false, fils);
    p.setMethods(CheckoutPayment::offeredMethods({row(1, "Cash")}, std::nullopt));
    p.setAmountText("10");
    EXPECT_DOUBLE_EQ(p.change(), 2.875);
    // The order records what was kept, not what was handed over: 10 tendered less 2.875 of change
    // leaves 7.125, both as the paid amount and as the tender.
    const PosOrder paid = p.paidOrder(PosOrder(), kNow);
    EXPECT_DOUBLE_EQ(paid.amountPaid, 7.125);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 2.875);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 7.125);
    // Half a fils short is tendered as it was typed, and the change is what it lacks.
    p.setAmountText("7.1245");
    EXPECT_EQ(p.check(true), Refusal::none);
    EXPECT_NEAR(p.change(), -0.0005, 1e-12);
    // The same shortfall in units of the currency: 0.0005 is half of 0.001.
    EXPECT_DOUBLE_EQ(p.changeUnits(), -0.5);

    // A split that pays the due exactly leaves no change, whatever its binary sum.
    CheckoutPayment split(1, false, MoneyScale::two());
    split.setSplit({{1, "Cash", 0.7}, {2, "Card", 0.2}, {3, "Bank", 0.1}});
    // In doubles 0.7 + 0.2 + 0.1 comes out just below 1, so the raw change is a tiny negative
    // number. The change in units has that remainder removed, so it is the one to compare with
    // when asking whether anything is left to pay.
    EXPECT_LT(split.change(), 0);
    EXPECT_DOUBLE_EQ(split.changeUnits(), 0);
}

TEST(CheckoutPayment, ThePaidOrder)
{
    PosOrder draft;
    draft.id = 7;
    draft.name = "3f2a-20260302-0001";
    draft.amountTotal = 73.5;
    // A tender the order already had. It must survive in first place and is not counted into the
    // new paid amount: 73.5 is expected, not 78.5.
    PosPaymentLine earlier;
    earlier.paymentMethod = "Voucher";
    earlier.amount = 5;
    draft.payments = {earlier};

    struct Case {
        const char* what;
        double total;
        const char* typed;
        std::vector<PaymentLine> split;
        std::vector<std::pair<QString, double>> tenders;  // the new ones
        double paid;
        double returned;
    };
    // The change is taken off the cash tender, so 100 for 73.5 is stored as 73.5 with 26.5
    // returned. An accepted shortfall is stored as it was typed, and the returned amount is then
    // negative: 9.995 - 10. A split adds one tender for each of its lines, in their order.
    const Case cases[] = {
        {"exactly the total", 50, "", {}, {{"Cash", 50}}, 50, 0},
        {"cash with change", 73.5, "100", {}, {{"Cash", 73.5}}, 73.5, 26.5},
        {"half a cent short", 10, "9.995", {}, {{"Cash", 9.995}}, 9.995, 9.995 - 10},
        {"a split", 80, "", {{1, "Cash", 50}, {2, "Card", 30}}, {{"Cash", 50}, {"Card", 30}}, 80, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckoutPayment p = paymentOf(c.total);
        p.setAmountText(c.typed);
        p.setSplit(c.split);
        // The draft is used again in the next pass, so paidOrder has to return a changed copy and
        // leave the draft with its single tender.
        const PosOrder paid = p.paidOrder(draft, kNow);
        EXPECT_EQ(paid.state, "paid");
        EXPECT_DOUBLE_EQ(paid.amountPaid, c.paid);
        EXPECT_DOUBLE_EQ(paid.amountReturn, c.returned);
        EXPECT_EQ(paid.updatedAt, kNow);
        // The extra one is the voucher. A wrong size stops the test here, before the tenders are
        // read by index.
        ASSERT_EQ(paid.payments.size(), c.tenders.size() + 1);
        EXPECT_EQ(paid.payments[0].paymentMethod, "Voucher");  // the order's own come first
        for (std::size_t i = 0; i < c.tenders.size(); ++i) {
            const auto& t = paid.payments[i + 1];
            EXPECT_EQ(t.paymentMethod, c.tenders[i].first);
            EXPECT_DOUBLE_EQ(t.amount, c.tenders[i].second);
            EXPECT_EQ(t.paymentReference, QString(""));
            EXPECT_EQ(t.createdAt, kNow);
            // The new tenders are not stored yet, so they have neither an id nor a link to the
            // order.
            EXPECT_FALSE(t.id);
            EXPECT_FALSE(t.orderId);
        }
        // Everything else stays as the till stored it.
        EXPECT_EQ(paid.id, draft.id);
        EXPECT_EQ(paid.name, draft.name);
        // The total is the draft's 73.5 even where the payment was made for 50 or 80, so paidOrder
        // does not write it.
        EXPECT_DOUBLE_EQ(paid.amountTotal, draft.amountTotal);
    }

    CheckoutPayment account = paymentOf(40, true);
    account.selectMethod(2);
    const PosOrder onAccount = account.paidOrder(draft, kNow);
    // The voucher and one tender for the whole 40, although no amount was typed.
    ASSERT_EQ(onAccount.payments.size(), 2u);
    EXPECT_EQ(onAccount.payments[1].paymentMethod, "Customer Account");
    EXPECT_DOUBLE_EQ(onAccount.payments[1].amount, 40);
    EXPECT_DOUBLE_EQ(onAccount.amountReturn, 0);
}

// ---------------------------------------------------------------------------
// The values a sale's receipt is printed with.

TEST(CheckoutSale, TheReceiptValues)
{
    CheckoutSale sale;
    sale.total = 115;
    PosOrderLine a;
    a.productName = "Wrap";
    a.qty = 2;
    a.priceUnit = 25;
    a.priceSubtotalIncl = 57.5;
    a.categId = 4;
    PosOrderLine b;
    b.productName = "Tea";
    b.priceSubtotalIncl = 57.5;
    b.variantInfo = "Large";
    sale.cartItems = CheckoutSale::cartItemsOf({a, b});
    // An item without a subtotal must add nothing, so the sum stays at 57.5 + 57.5 = 115.
    sale.cartItems.push_back(Json{{"name", "No subtotal"}});
    ASSERT_EQ(sale.cartItems.size(), 3u);
    EXPECT_EQ(sale.cartItems[0]["categ_id"], 4);
    // The second line has no category, and the key is there with a null value instead of being
    // left out.
    EXPECT_TRUE(sale.cartItems[1]["categ_id"].is_null());
    EXPECT_EQ(sale.cartItems[1]["variant_info"], "Large");

    // Without an order: no tax, the date is now, no customer, no address.
    EXPECT_DOUBLE_EQ(sale.tax(), 0);
    EXPECT_DOUBLE_EQ(sale.subtotalBeforeTax(), 115);
    EXPECT_EQ(sale.orderDate(kNow), kNow);
    // With no customer the language passed in is used, and English when that is empty.
    EXPECT_EQ(sale.languageCode("ar"), "ar");
    EXPECT_EQ(sale.languageCode(""), "en");
    EXPECT_FALSE(sale.customerAddressText());

    PosOrder order;
    order.amountTax = 15.004;
    order.dateOrder = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    sale.currentOrder = order;
    // 115 - 15.004 = 99.996, which is rounded to two decimals and gives 100.
    EXPECT_DOUBLE_EQ(sale.subtotalBeforeTax(), 100);
    EXPECT_EQ(sale.orderDate(kNow), order.dateOrder);

    Partner mona(5, "Mona");
    // The customer's own language goes before the one passed in, so "ar" gives "en" further down.
    mona.reportLanguage = "en";
    PartnerAddress home;
    home.label = "Home";
    home.street = "1 Nile St";
    home.city = "Cairo";
    PartnerAddress work;
    work.label = "Work";
    work.street = "9 Tahrir Sq";
    // The default is the second address on purpose, so taking simply the first one would fail.
    work.isDefault = true;
    mona.addresses = {home, work};
    sale.customer = mona;
    EXPECT_EQ(sale.languageCode("ar"), "en");
    // No delivery address and an empty own address: the default address in full.
    EXPECT_EQ(*sale.customerAddressText(), work.fullAddress());
    // Each step from here adds a source that goes before the last: the customer's own address
    // replaces the default one, and the delivery address replaces both.
    sale.customer->address = "Her own street";
    EXPECT_EQ(*sale.customerAddressText(), "Her own street");
    sale.deliveryAddress = home;
    EXPECT_EQ(*sale.customerAddressText(), home.fullAddress());
}
