#include "cloud_launcher_fixture.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud/pos_remembered_cashier.h"
#include "core/common/preferences_store.h"
#include "core/shifts/pos_session_service.h"
#include "ui/cloud/cashier_login_gate.h"
#include "ui/pos_cloud/cashier_login_screen.h"
#include "ui/pos_cloud/enrollment_screen.h"
#include "ui/pos_cloud/pos_cloud_registration.h"
#include "ui/pos_cloud/pos_sign_in_screen.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_launcher_screen.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// The till as the program puts it together: the navigator's home is the
// sign-in gate with the cloud paths and the cloud launcher registered, in
// front of the cloud double, on a till not enrolled yet.
class CloudTillRoad : public CloudLauncherFixture {
protected:
    void SetUp() override
    {
        CloudLauncherFixture::SetUp();
        graph().machineCredentials.clear();
        registerCloudLauncher(services());
        registerCloudSignIn({graph().machineCredentials, graph().tillEnrollment, graph().tillFacts, graph().preferences,
                             graph().users, graph().cashierIdentity, graph().cloudStatus, graph().cloudClient});
        navigator.setHomeBuilder([] {
            return new CashierLoginGate(
                [] {
                    auto* local = new QLabel(QStringLiteral("local sign-in"));
                    local->setObjectName(QStringLiteral("localSignIn"));
                    return local;
                },
                [](const QString&) {});
        });
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        CashierLoginGate::setCloudPaths({});
        CloudLauncherFixture::TearDown();
    }

    // The page of that kind once the navigator shows it.
    template <typename T>
    T* shownPage()
    {
        T* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (T* page : navigator.findChildren<T*>()) {
                    if (page->isVisible()) found = page;
                }
                return found != nullptr;
            },
            kLauncherWaitMs));
        return found;
    }
    PosSignInScreen* signInPage()
    {
        auto* login = shownPage<CashierLoginScreen>();
        if (!login) return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !login->isLoading(); }, kLauncherWaitMs));
        return login->signInScreen();
    }
    CloudLauncher* launcherAfterSignIn()
    {
        // The launcher takes the navigation's only page (it has no meta-object of its own to look for).
        CloudLauncher* launcher = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                launcher = navigator.depth() == 1 ? dynamic_cast<CloudLauncher*>(navigator.top()) : nullptr;
                return launcher && launcher->screen();
            },
            kLauncherWaitMs));
        return launcher;
    }
    std::map<std::string, int> erpOperations()
    {
        std::map<std::string, int> kinds;
        for (const CloudDouble::ErpOperation& op : cloud.erp()) ++kinds[op.opType];
        return kinds;
    }
};

}  // namespace

TEST_F(CloudTillRoad, EnrolSignInSellCloseLockAndSignOut)
{
    navigator.goHome();
    navigator.show();

    // Enrol with the one-time code.
    EnrollmentScreen* enrol = shownPage<EnrollmentScreen>();
    ASSERT_TRUE(enrol);
    QTest::keyClicks(enrol->codeField(), QStringLiteral(" CODE-42 "));
    QTest::keyClick(enrol->codeField(), Qt::Key_Return);

    // The cashier sign-in follows; the fresh form, as nobody is remembered.
    PosSignInScreen* signIn = signInPage();
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(graph().machineCredentials.enrolled());
    EXPECT_TRUE(signIn->isFresh());
    QTest::keyClicks(signIn->emailField(), QStringLiteral("sara.k@shop.com "));
    QTest::keyClicks(signIn->passwordField(), QStringLiteral("cashier-password"));
    QTest::keyClick(signIn->passwordField(), Qt::Key_Return);

    CloudLauncher* launcher = launcherAfterSignIn();
    ASSERT_TRUE(launcher);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(graph().cashierSession.email, QStringLiteral("sara.k@shop.com"));
    ASSERT_TRUE(graph().signedInUser.get());
    EXPECT_EQ(graph().signedInUser.get()->username, "sara.k@shop.com");

    // A shift of the signed-in cashier, one sale, the close; the sync delivers them.
    PosSession fresh;
    fresh.name = QStringLiteral("POS/001");
    fresh.userName = QStringLiteral("Sara K");
    fresh.startAt = Clock::now();
    fresh.cashRegisterBalanceStart = 50;
    const long long shift = graph().posSessions.createSession(fresh);
    PosOrder sale;
    sale.name = QStringLiteral("Order 1");
    sale.sessionId = shift;
    sale.dateOrder = Clock::now();
    sale.state = QStringLiteral("draft");
    sale.amountTotal = 12.5;
    PosOrderLine tea;
    tea.productId = 1;
    tea.productName = QStringLiteral("Tea");
    tea.qty = 1;
    tea.priceUnit = 12.5;
    tea.priceSubtotal = tea.priceSubtotalIncl = 12.5;
    sale.lines.push_back(tea);
    PosPaymentLine cash;
    cash.paymentMethod = QStringLiteral("Cash");
    cash.amount = 12.5;
    sale.payments.push_back(cash);
    // Checked out as the till does: the stored draft saved as paid.
    const long long saleId = graph().posOrders.createOrder(sale);
    sale.state = QStringLiteral("paid");
    ASSERT_TRUE(graph().posOrders.updateOrder(saleId, sale));
    ASSERT_TRUE(graph().posSessions.closeSession(shift, 62.5));
    for (int round = 0; round < 3; ++round) graph().syncCoordinator.syncTick(QStringLiteral("1.0"));
    const std::map<std::string, int> delivered = erpOperations();
    for (const auto& [kind, count] : delivered) EXPECT_EQ(count, 1) << kind;
    EXPECT_EQ(delivered.count("pos.shift.opened"), 1u);
    EXPECT_EQ(delivered.count("pos.shift.closed"), 1u);
    EXPECT_EQ(delivered.count("pos.order.paid"), 1u);
    for (const CloudDouble::ErpOperation& op : cloud.erp()) EXPECT_FALSE(op.terminalRef.empty()) << op.opType;

    // Lock: back to the sign-in on the remembered form, the cashier kept.
    QTest::mouseClick(launcher->screen()->lockButton(), Qt::LeftButton);
    signIn = signInPage();
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(signIn->isFresh());
    ASSERT_TRUE(signIn->inputs().remembered);
    EXPECT_EQ(signIn->inputs().remembered->email, "sara.k@shop.com");
    QTest::keyClicks(signIn->passwordField(), QStringLiteral("cashier-password"));
    QTest::keyClick(signIn->passwordField(), Qt::Key_Return);
    launcher = launcherAfterSignIn();
    ASSERT_TRUE(launcher);

    // Sign out: the fresh form, nobody remembered, nobody signed in.
    QTest::mouseClick(launcher->screen()->signOutButton(), Qt::LeftButton);
    signIn = signInPage();
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->isFresh());
    EXPECT_FALSE(PosRememberedCashier::read(graph().preferences));
    EXPECT_FALSE(graph().signedInUser.get());
    EXPECT_FALSE(graph().cashierSession.userId);
    EXPECT_EQ(cloud.requestsTo("/pos/enroll").size(), 1u);
}
