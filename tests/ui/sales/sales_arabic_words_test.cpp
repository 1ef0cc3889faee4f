#include "core/payments/payment_method.h"
#include "sale_order_screens_fixture.h"
#include "support/look_setup.h"
#include "support/shown_text.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/sales/customer_invoice_details_screen.h"
#include "ui/sales/sale_order_details_screen.h"

namespace {

// The sales documents' screens in the Arabic interface, dark.
class SalesInArabic : public SaleOrderScreensFixture {
protected:
    void SetUp() override
    {
        SaleOrderScreensFixture::SetUp();
        (void)applyLook(scope, QStringLiteral("ar"), ThemeMode::dark);
    }
    void TearDown() override
    {
        resetLook();
        SaleOrderScreensFixture::TearDown();
    }
    // The shop's own words on these screens, which stay as the shop wrote
    // them: names, and the numbers of documents and payments.
    QStringList shopData(const QString& number) const
    {
        return {number,
                QStringLiteral("Falafel wrap"),
                QStringLiteral("Blue mug"),
                QStringLiteral("Mona Adel"),
                QStringLiteral("Units"),
                QStringLiteral("Card"),
                QStringLiteral("INV/"),
                QStringLiteral("RCV/")};
    }
};

}  // namespace

// Every label of a quotation's details, of an invoice's with a payment, and
// of an order made into an invoice is in Arabic but for the shop's data.
TEST_F(SalesInArabic, TheDetailsScreensWriteNoEnglishWord)
{
    const SaleOrder quotation = storedOrder({orderLine(kWrap, "Falafel wrap", 2, 7.5, 15)});
    auto* quoted = framed(new SaleOrderDetailsScreen(quotation, orderServices()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quoted->isLoading(); }, 5000));
    EXPECT_EQ(englishWords(labelsText(*quoted), shopData(quotation.name)), QStringList());

    const SaleOrder invoiced = storedOrder({orderLine(kMug, "Blue mug", 1, 20)}, "order");
    orders.createInvoiceFromOrder(*invoiced.id);
    auto* made = framed(new SaleOrderDetailsScreen(*orders.getOrderById(*invoiced.id), orderServices()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->isLoading(); }, 5000));
    EXPECT_EQ(englishWords(labelsText(*made), shopData(invoiced.name)), QStringList());

    const CustomerInvoice due = graph.customerInvoiceActions.confirm(*stored({line(kWrap, "Falafel wrap", 4, 25)}).id);
    PaymentMethod card;
    card.id = 2;
    card.name = QStringLiteral("Card");
    graph.customerInvoiceActions.registerPayment(*due.id, card, 40);
    auto* details =
        framed(new CustomerInvoiceDetailsScreen(*graph.customerInvoices.getInvoiceById(*due.id), services()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    EXPECT_EQ(englishWords(labelsText(*details), shopData(due.name)), QStringList());
}
