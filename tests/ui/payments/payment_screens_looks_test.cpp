/*
 * Takes pictures of the payments list, the payment form and the match screen over one shared set
 * of payments, once for each look. SetUp stores the payments on top of the base fixture's partners
 * and invoices. Each test opens one screen in the navigator, waits until its data is there and
 * saves the whole window.
 */
#include "payment_screens_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/payments/payment_list_model.h"
#include "ui/payments/payment_match_screen.h"
#include "ui/payments/payments_screen.h"

#include <QCheckBox>

namespace {

class PaymentScreensLooks : public LooksOf<PaymentScreensFixture> {
protected:
    void SetUp() override
    {
        // Must run first: the payments below need the store, the partners and the invoices it
        // prepares.
        LooksOf::SetUp();
        // A split payment of a till order, a settled posted one and a draft.
        Payment split;
        split.id = 1;
        split.name = QStringLiteral("POS/2025/0007");
        split.partnerName = QStringLiteral("Walk-in Customer");
        split.amount = 150;
        split.paymentMethodName = QStringLiteral("Split");
        // The lines add up to the amount: 100 in cash and 50 by Visa make 150.
        split.paymentLines =
            std::vector<PaymentLine>{{1, QStringLiteral("Cash"), 100}, {2, QStringLiteral("Visa"), 50}};
        split.paymentDate = Clock::now().addDays(-2);
        split.state = QString::fromLatin1(Payment::kPosted);
        split.referenceType = QStringLiteral("pos_order");
        split.referenceName = QStringLiteral("Order 0007");
        store.appendRecords("payments", {split.toMap()});
        // Read back before the allocation below, so this copy holds the payment as it was before
        // matching.
        settled = storedPayment(Payment::kPosted, 30);
        auto open = graph.reconciliations.getOpenInvoicesForPartner(5, "customer");
        open[0].selected = true;
        // Allocates 10 of the payment's 30, which leaves 20 for the match screen to offer.
        open[0].amountToAllocate = 10;
        (void)graph.reconciliations.createReconciliations(*settled.id, open);
        (void)storedPayment(Payment::kDraft, 20, "supplier", 7, "Nile Traders");
    }

    Payment settled;
};

TEST_P(PaymentScreensLooks, ThePaymentsList)
{
    auto* screen = new PaymentsScreen(formServices(), ledger(), {});
    // Both spies are connected before the screen is shown, so signals sent while it opens are
    // counted too.
    QSignalSpy loaded(screen, &PaymentsScreen::loaded);
    QSignalSpy counted(screen, &PaymentsScreen::countsLoaded);
    framed(screen);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    // Counts arrive twice, for the state chips and for the settlement chips; a picture taken
    // earlier could lack some.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counted.count() >= 2; }, 5000));
    QTest::qWait(100);
    saveScreenshot(navigator, QStringLiteral("payments_list") + suffix);
}

TEST_P(PaymentScreensLooks, ThePostedPaymentsForm)
{
    openForm(settled);
    saveScreenshot(navigator, QStringLiteral("payment_form_posted") + suffix);
}

TEST_P(PaymentScreensLooks, TheNewPaymentsForm)
{
    openForm();
    saveScreenshot(navigator, QStringLiteral("payment_form_new") + suffix);
}

TEST_P(PaymentScreensLooks, TheMatchScreen)
{
    auto* screen = framed(new PaymentMatchScreen(graph.reconciliations, graph.currencyFormat, settled),
                          QStringLiteral("Match Invoices"));
    // The tick does not exist until the invoices are loaded, so it is tested for null before its
    // visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->tick(0) && screen->tick(0)->isVisible(); }, 5000));
    QTest::mouseClick(screen->tick(0), Qt::LeftButton);
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("payment_match") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentScreensLooks, everyLook(), lookName);

}  // namespace
