/*
 * Checks how choosing a customer, clearing one and switching delivery act on the current order of
 * the till screen. Each test stores draft orders on an open shift, starts a screen state that
 * reads them as tabs, and acts through TillCustomer or the state itself. Saves and re-reads finish
 * later, so the tests call settle() before they look at what was stored. They compare two sides,
 * the orders in the store and the customer, fee and total on the screen.
 */
#include "core/till/till_customer.h"
#include "core/partners/partner_store.h"
#include "till_fixture.h"

namespace {

struct TillCustomerTest : TillFixture {
    PartnerStore partners{store};
    std::unique_ptr<VaxelPOSScreenState> state;
    // Works on *state by reference, so it is created after the state and has to go before it.
    std::unique_ptr<TillCustomer> customer;
    std::vector<QString> messages;
    long long shift = 0;

    // A till on the open shift with the given drafts, and the customer of its current order.
    VaxelPOSScreenState& startWith(const std::vector<PosOrder>& drafts)
    {
        signIn({QStringLiteral("pos_access")});
        shift = openShift();
        // Each draft is copied, because the shift and the date are filled in here, once the shift
        // is open.
        for (PosOrder order : drafts) {
            order.sessionId = shift;
            order.dateOrder = Clock::now();
            orders.createOrder(order);
        }
        state = std::make_unique<VaxelPOSScreenState>(services());
        customer = std::make_unique<TillCustomer>(*state, partners);
        // Connected before start(), so messages from the first read are collected too.
        QObject::connect(
            state.get(), &VaxelPOSScreenState::message,
            [this](const QString& text, VaxelPOSScreenState::MessageKind, int) { messages.push_back(text); });
        state->start();
        // Without drafts one tab is still awaited, hence the minimum of 1. EXPECT is used because
        // the ASSERT macros return without a value and cannot stand in a function that returns
        // one.
        EXPECT_TRUE(waitFor([&] { return state->orders().size() == std::max<std::size_t>(1, drafts.size()); }));
        EXPECT_TRUE(settle(*state));
        return *state;
    }
    void TearDown() override
    {
        // The customer goes first as it refers to the state, and both go before the base fixture
        // takes down what they were built on.
        customer.reset();
        state.reset();
        TillFixture::TearDown();
    }

    static PosOrder draft(const QString& name, std::optional<long long> partnerId = std::nullopt,
                          const QString& partnerName = {})
    {
        PosOrder o;
        o.name = name;
        o.partnerId = partnerId;
        // A name given without an id is dropped, so a draft never has a customer's name alone.
        if (partnerId) o.partnerName = partnerName;
        return o;
    }
    Partner storedPartner(long long id, const QString& name, const QString& phone)
    {
        Partner p(id, name);
        p.phone = phone;
        PartnerAddress home;
        home.id = 1;
        home.partnerId = id;
        home.label = QStringLiteral("Home");
        home.street = QStringLiteral("1 Nile St");
        p.addresses.push_back(home);
        partners.save(p);
        return p;
    }
    // The order must exist, as the result is dereferenced unchecked.
    std::optional<long long> storedPartnerOf(long long orderId) { return orders.getOrderById(orderId)->partnerId; }
    // The selection holds either a plain partner or one with an address; partnerOf gives the
    // partner from both.
    static std::optional<long long> shownPartnerId(const VaxelPOSScreenState& s)
    {
        if (!s.selectedPartner()) return std::nullopt;
        return TillCustomer::partnerOf(*s.selectedPartner()).id;
    }
};

}  // namespace

TEST_F(TillCustomerTest, ACustomerChosenOnTheThirdTabIsStoredThereAndThatTabStaysCurrent)
{
    VaxelPOSScreenState& s = startWith({draft("A"), draft("B"), draft("C")});
    const Partner mona = storedPartner(7, QStringLiteral("Mona"), QStringLiteral("0100"));
    s.selectOrder(2);
    // The id is copied before the choice, because the tabs are read again afterwards and the check
    // must be on the same order.
    const long long third = *s.currentOrder().id;
    customer->choose(PartnerWithAddress{mona, mona.addresses[0]});
    ASSERT_TRUE(settle(s));

    EXPECT_EQ(storedPartnerOf(third), 7);
    EXPECT_EQ(orders.getOrderById(third)->partnerName, QStringLiteral("Mona"));
    // The tabs were read again; the same order is current and shows its customer.
    EXPECT_EQ(s.currentOrderIndex(), 2);
    EXPECT_EQ(s.currentOrder().id, third);
    EXPECT_EQ(s.currentOrder().partnerId, 7);
    // The selection still has its address after the re-read; an id and a name alone would not show
    // that.
    ASSERT_TRUE(s.selectedPartner() && std::holds_alternative<PartnerWithAddress>(*s.selectedPartner()));
    EXPECT_EQ(std::get<PartnerWithAddress>(*s.selectedPartner()).address.label, "Home");
    EXPECT_TRUE(messages.empty() || !messages.back().startsWith(QStringLiteral("Error")));
}

// What the screen shows as the customer while tabs are switched and read again.
TEST_F(TillCustomerTest, TheCustomerShownIsTheOneOfTheCurrentOrderAcrossSwitchesAndReReads)
{
    // Partner 7 is stored before the screen starts, while 40 never is, so the third draft has only
    // the id and name written on the order.
    storedPartner(7, QStringLiteral("Mona"), QStringLiteral("0100"));
    VaxelPOSScreenState& s =
        startWith({draft("A", 7, QStringLiteral("Mona")), draft("B"), draft("C", 40, QStringLiteral("Gone partner"))});
    struct Step {
        int tab;  // -1: read the tabs again
        std::optional<long long> shown;
        QString name;
    };
    const std::vector<Step> steps{
        {-1, 7, QStringLiteral("Mona")},           // the first read shows the first order's customer
        {1, std::nullopt, {}},                     // an order without a customer shows none
        {0, 7, QStringLiteral("Mona")},            // the stored partner, with its phone
        {2, 40, QStringLiteral("Gone partner")},   // a partner whose row has gone: its id and name
        {-1, 40, QStringLiteral("Gone partner")},  // a re-read keeps the third tab current
        {1, std::nullopt, {}},
        {-1, std::nullopt, {}},
    };
    // Follows the last tab chosen. A re-read leaves it alone: after tab 2 and then -1, index 2 is
    // still expected.
    int expectedIndex = 0;
    for (const Step& step : steps) {
        if (step.tab >= 0) {
            // A switch is checked at once, without settling; only the re-read below has to be
            // waited for.
            s.selectOrder(step.tab);
            expectedIndex = step.tab;
        } else {
            s.loadSessionOrders();
            ASSERT_TRUE(settle(s));
        }
        EXPECT_EQ(s.currentOrderIndex(), expectedIndex) << step.tab;
        EXPECT_EQ(shownPartnerId(s), step.shown) << step.tab;
        if (step.shown) {
            EXPECT_EQ(TillCustomer::partnerOf(*s.selectedPartner()).name, step.name);
        }
    }
    s.selectOrder(0);
    // The draft has no phone, so this number can only have come from the stored partner.
    EXPECT_EQ(TillCustomer::partnerOf(*s.selectedPartner()).phone, QStringLiteral("0100"));
}

TEST_F(TillCustomerTest, WhenTheCurrentOrderLeavesTheTabsTheFirstBecomesCurrentWithItsCustomer)
{
    storedPartner(7, QStringLiteral("Mona"), QStringLiteral("0100"));
    VaxelPOSScreenState& s = startWith({draft("A", 7, QStringLiteral("Mona")), draft("B")});
    s.selectOrder(1);
    // Deleted directly in the store, so the screen learns of it only with the next read. Index 1
    // then lies past the single tab left, and the first one takes over.
    ASSERT_TRUE(orders.deleteOrder(*s.currentOrder().id));
    s.loadSessionOrders();
    ASSERT_TRUE(settle(s));
    ASSERT_EQ(s.orders().size(), 1u);
    EXPECT_EQ(s.currentOrderIndex(), 0);
    EXPECT_EQ(shownPartnerId(s), 7);
}

TEST_F(TillCustomerTest, NoCustomerClearsTheShownAndTheStoredCustomer)
{
    const Partner mona = storedPartner(7, QStringLiteral("Mona"), QStringLiteral("0100"));
    VaxelPOSScreenState& s = startWith({draft("A", 7, QStringLiteral("Mona"))});
    const long long id = *s.currentOrder().id;
    ASSERT_EQ(shownPartnerId(s), 7);
    customer->clear();
    // The screen shows no customer at once, before the save has finished; the same check after
    // settling shows that the re-read does not bring Mona back.
    EXPECT_FALSE(s.selectedPartner());
    ASSERT_TRUE(settle(s));
    EXPECT_FALSE(storedPartnerOf(id).has_value());
    EXPECT_FALSE(orders.getOrderById(id)->partnerName.has_value());
    EXPECT_FALSE(s.selectedPartner());

    customer->choose(mona);
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(storedPartnerOf(id), 7);
    // Chosen without an address, she stays a plain partner after the re-read, although her stored
    // record has one.
    ASSERT_TRUE(s.selectedPartner() && std::holds_alternative<Partner>(*s.selectedPartner()));
}

TEST_F(TillCustomerTest, AFailedSaveOfTheCustomerSaysSoAndKeepsTheChoiceShown)
{
    VaxelPOSScreenState& s = startWith({draft("A"), draft("B")});
    const long long id = *s.currentOrder().id;
    ASSERT_TRUE(orders.deleteOrder(id));  // gone behind the screen's back
    customer->choose(Partner(3, QStringLiteral("Karim")));
    ASSERT_TRUE(settle(s));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QStringLiteral("Error updating partner: Order not found: ") + QString::number(id));
    // Nothing was stored, yet the choice stays on the screen.
    EXPECT_EQ(shownPartnerId(s), 3);
}

TEST_F(TillCustomerTest, TheDeliverySwitchAndTheFeeAreStoredAndCountInTheTotal)
{
    PosOrder withLines = draft("A");
    // Two lines of 12 and 8 with equal net and gross amounts, so the total is 20 before any fee.
    for (const double amount : {12.0, 8.0}) {
        PosOrderLine line;
        line.productId = 1;
        line.productName = QStringLiteral("Tea");
        line.priceUnit = amount;
        line.priceSubtotal = amount;
        line.priceSubtotalIncl = amount;
        withLines.lines.push_back(line);
    }
    VaxelPOSScreenState& s = startWith({withLines});
    const long long id = *s.currentOrder().id;
    EXPECT_DOUBLE_EQ(s.currentTotal(), 20.0);

    customer->toggleDelivery();
    EXPECT_TRUE(s.isDelivery());
    // Only the entered text changes here. The total counts it at once, 20 + 5 = 25, but the stored
    // fee stays 0 until deliveryFeeEdited().
    s.setDeliveryFeeText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(s.currentTotal(), 25.0);  // counted before it is saved
    ASSERT_TRUE(settle(s));
    EXPECT_TRUE(orders.getOrderById(id)->forDelivery);
    EXPECT_DOUBLE_EQ(orders.getOrderById(id)->deliveryFee, 0.0);  // the fee is saved when its entry ends
    customer->deliveryFeeEdited();
    ASSERT_TRUE(settle(s));
    EXPECT_DOUBLE_EQ(orders.getOrderById(id)->deliveryFee, 5.0);
    EXPECT_DOUBLE_EQ(s.currentOrder().deliveryFee, 5.0);
    EXPECT_TRUE(s.currentOrder().forDelivery);

    // Switching delivery off also drops the fee: the text is emptied, the total returns to 20, and
    // 0 replaces the stored 5.
    customer->toggleDelivery();
    EXPECT_FALSE(s.isDelivery());
    EXPECT_EQ(s.deliveryFeeText(), "");
    EXPECT_DOUBLE_EQ(s.currentTotal(), 20.0);
    ASSERT_TRUE(settle(s));
    EXPECT_FALSE(orders.getOrderById(id)->forDelivery);
    EXPECT_DOUBLE_EQ(orders.getOrderById(id)->deliveryFee, 0.0);
}
