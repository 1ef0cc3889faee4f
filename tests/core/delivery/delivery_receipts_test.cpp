/*
 * Checks how a delivery order becomes a printed receipt. customerOf looks the partner up in the
 * store and yields phone and address, with addressOf picking the address; saleReceiptOf then
 * combines that customer with the order, the delivery man and the fee into a SaleReceipt, and
 * pageFormat gives the paper. The address, totals and page tests work on plain values, while the
 * fixture tests use a stored order and the partners table, whose content at the time of the call
 * decides the result.
 */
#include "core/delivery/delivery_receipts.h"
#include "delivery_fixture.h"
#include "support/branch_scale.h"
#include "support/money_sums.h"

#include <vector>

namespace {

using DeliveryReceiptsTest = DeliveryFixtureOf<>;

PartnerAddress addressAt(const QString& street, std::optional<QString> city, bool isDefault)
{
    PartnerAddress a;
    a.street = street;
    a.city = std::move(city);
    a.isDefault = isDefault;
    return a;
}

TEST(DeliveryReceiptAddress, TheFirstAddressThatIsNotBlankIsPrinted)
{
    // Two kinds of "none" are kept apart: addresses without a value means there is no partner, an
    // empty vector means a partner who has no addresses.
    struct Case {
        const char* what;
        std::optional<QString> orderAddress;
        std::optional<std::vector<PartnerAddress>> addresses;  // none: no partner
        std::optional<QString> ownAddress;
        std::optional<QString> expected;
    };
    // The rows walk down the order of choice: the order's own address, the partner's default
    // address or else the first one, then the partner's own line. A candidate of blanks is passed
    // over, and a default address with no text does not end the search. The city follows the
    // street after a comma, and when nothing is left the result is no value, not an empty string.
    const std::vector<Case> cases{
        {"the order's own", QStringLiteral("12 Nile Street"), std::vector{addressAt("1 Side", {}, true)},
         QStringLiteral("Own"), QStringLiteral("12 Nile Street")},
        {"a blank order address, the default one", QStringLiteral("   "),
         std::vector{addressAt("1 Side", {}, false), addressAt("2 Main", QStringLiteral("Giza"), true)},
         QStringLiteral("Own"), QStringLiteral("2 Main, Giza")},
        {"no default marked: the first", std::nullopt, std::vector{addressAt("1 Side", {}, false)}, std::nullopt,
         QStringLiteral("1 Side")},
        {"an empty default address, the partner's own line", std::nullopt, std::vector{addressAt("", {}, true)},
         QStringLiteral("Own line"), QStringLiteral("Own line")},
        {"nothing but blanks", QString(), std::vector<PartnerAddress>{}, QStringLiteral(" "), std::nullopt},
        {"no partner, no order address", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PosOrder order;
        order.deliveryAddress = c.orderAddress;
        std::optional<Partner> partner;
        if (c.addresses) {
            partner = Partner(5, QStringLiteral("Mona"));
            partner->addresses = *c.addresses;
            partner->address = c.ownAddress;
        }
        EXPECT_EQ(DeliveryReceipts::addressOf(order, partner), c.expected);
    }
}

TEST_F(DeliveryReceiptsTest, TheReceiptCarriesTheOrdersTaxAndTheDeliveryMan)
{
    // Two wraps at 10 with 15 percent on top: 23.00 with 3.00 of tax.
    const PosOrder order = stored({.fee = 15, .lines = {line(2, 10), line(1, 4, 1, QStringLiteral("amount"))}});
    const DeliveryReceipts::Assignment assignment{order, QStringLiteral("Sami"), QStringLiteral("0100"),
                                                  QStringLiteral("ABC 123"), 15};
    // The customer argument holds whether a partner was found, the phone and the address. It has
    // no name, so the "Mona" expected below comes from the order.
    const SaleReceipt receipt =
        DeliveryReceipts::saleReceiptOf(assignment, {true, QStringLiteral("0123"), QStringLiteral("12 Nile Street")},
                                        QStringLiteral("layla"), QStringLiteral("ar"), QStringLiteral("EGP"));
    EXPECT_TRUE(receipt.isDeliveryReceipt);
    EXPECT_EQ(receipt.deliveryAgentName, QStringLiteral("Sami"));
    ASSERT_TRUE(receipt.taxAmount.has_value());
    EXPECT_NEAR(*receipt.taxAmount, order.amountTax, 1e-9);
    // Guards the comparison above, which would also hold if both sides were zero.
    EXPECT_GT(order.amountTax, 0);
    // The order's subtotal() includes tax, so the tax is taken out here. On the receipt, subtotal,
    // tax and the fee of 15 add up to the total.
    EXPECT_NEAR(receipt.subtotal, order.subtotal() - order.amountTax, 1e-9);
    EXPECT_NEAR(receipt.total, order.subtotal() + 15, 1e-9);
    EXPECT_DOUBLE_EQ(receipt.deliveryFee, 15);
    EXPECT_DOUBLE_EQ(receipt.change, 0);
    // Nothing is paid yet: the receipt says what is to be collected, not a tender.
    EXPECT_FALSE(receipt.paymentLabel.has_value());
    ASSERT_TRUE(receipt.amountToCollect.has_value());
    EXPECT_NEAR(*receipt.amountToCollect, order.amountTotal + 15, 1e-9);
    EXPECT_EQ(receipt.customerName, QStringLiteral("Mona"));
    EXPECT_EQ(receipt.customerPhone, QStringLiteral("0123"));
    EXPECT_EQ(receipt.cashierName, QStringLiteral("layla"));
    EXPECT_EQ(receipt.orderDate, order.dateOrder);
    EXPECT_EQ(receipt.language, QStringLiteral("ar"));
    ASSERT_EQ(receipt.items.size(), 2u);
    EXPECT_EQ(receipt.items[1]["discount_type"], "amount");
    EXPECT_DOUBLE_EQ(receipt.items[1]["discount"].get<double>(), 1);
    // The item's subtotal is the line amount with tax, unlike the receipt's own subtotal, which is
    // without.
    EXPECT_DOUBLE_EQ(receipt.items[0]["subtotal"].get<double>(), order.lines[0].priceSubtotalIncl);
    EXPECT_EQ(DeliveryReceipts::jobNameOf(order), QStringLiteral("Delivery-Receipt-") + order.name);
}

TEST(DeliveryReceiptTotals, TheLinesAndTheFeeAddUpInUnitsOfTheCurrency)
{
    for (const MoneySum& c : moneySums()) {
        SCOPED_TRACE(testing::Message() << c.sum << " at " << c.decimals);
        const BranchScale scale(c.decimals);
        PosOrder order;
        for (const double amount : c.amounts) {
            PosOrderLine line;
            // Equal amounts with and without tax make the line tax-free, so the receipt's subtotal
            // must be exactly the sum of the amounts.
            line.priceSubtotal = line.priceSubtotalIncl = amount;
            order.lines.push_back(line);
        }
        for (const double fee : {0.0, 0.1}) {
            // The fee is given only in the assignment and not set on the order, so a total that
            // took it from the order would miss the 0.1.
            const SaleReceipt receipt =
                DeliveryReceipts::saleReceiptOf({order, QStringLiteral("Sami"), std::nullopt, QString(), fee}, {},
                                                QStringLiteral("layla"), QStringLiteral("en"), QStringLiteral("EGP"));
            EXPECT_EQ(receipt.subtotal, c.sum);
            // Exact comparison again: the total must be the double nearest to a whole number of
            // currency units, not the raw result of adding doubles.
            EXPECT_EQ(receipt.total, Money::fromReal(c.sum + fee, MoneyScale{c.decimals}).toReal()) << fee;
        }
    }
}

TEST_F(DeliveryReceiptsTest, TheCustomerIsLookedUpAsStoredNow)
{
    const PosOrder order = stored({});
    DeliveryReceipts& receipts = graph.deliveryReceipts;
    // Replaces the partner after the order was stored, so the new number can only come from a
    // lookup made at call time. The row has just a mobile number, which serves as the phone.
    store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"mobile", "0155"}}});
    // Takes the order's own address away. The partner row has none either, so no address is left
    // to find.
    PosOrder withoutAddress = order;
    withoutAddress.deliveryAddress = QString();
    auto customer = receipts.customerOf(withoutAddress);
    EXPECT_TRUE(customer.found);
    EXPECT_EQ(customer.phone, QStringLiteral("0155"));
    EXPECT_FALSE(customer.address.has_value());

    // The order still names its partner, but the row is gone; this must give an empty customer and
    // not a failure.
    store.writeTable("partners", {});
    customer = receipts.customerOf(order);
    EXPECT_FALSE(customer.found);
    EXPECT_FALSE(customer.phone.has_value());
    EXPECT_FALSE(customer.address.has_value());  // no partner: no address, even the order's

    PosOrder walkIn = order;
    walkIn.partnerId.reset();
    EXPECT_FALSE(receipts.customerOf(walkIn).found);
}

TEST(DeliveryReceiptPage, AnEightyMillimetreRollWithTenMillimetreMargins)
{
    // The sizes are in points, 72 to the inch: 80 / 25.4 x 72 = 226.77 for the width and 10 / 25.4
    // x 72 = 28.35 for a margin.
    const ReceiptPageFormat page = DeliveryReceipts::pageFormat();
    EXPECT_NEAR(page.width, 226.7716535433071, 1e-9);
    EXPECT_TRUE(page.isRoll());
    EXPECT_NEAR(page.margins.left(), 28.34645669291339, 1e-9);
    EXPECT_NEAR(page.margins.bottom(), 28.34645669291339, 1e-9);
}

}  // namespace
