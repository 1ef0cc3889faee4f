#include "cloud_launcher_fixture.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/common/preferences_store.h"
#include "core/shifts/pos_session_service.h"
#include "core/till/order_save_queue.h"
#include "core/till/till_catalog.h"
#include "core/till/till_product.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/checkout/payment_dialog.h"
#include "ui/cloud_sync/cashier_login_gate.h"
#include "ui/cloud_sync/cashier_login_screen.h"
#include "ui/cloud_sync/enrollment_screen.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/cloud_sync/pos_sign_in_screen.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_launcher_cell.h"
#include "ui/pos_kit/pos_launcher_screen.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/session_selection_screen.h"
#include "ui/till/cart_panel.h"
#include "ui/till/close_session_dialog.h"
#include "ui/till/pos_header.h"
#include "ui/till/product_panel.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// The till as the program puts it together: the navigator's home is the
// sign-in gate with the cloud paths, the cloud launcher and the till behind
// its tiles registered, in front of the cloud double, on a till not enrolled
// yet. The ERP's catalogue sells tea for 12.50 (ten in the branch) and
// takes cash.
class CloudTillRoad : public CloudLauncherFixture {
protected:
    void SetUp() override
    {
        CloudLauncherFixture::SetUp();
        graph().machineCredentials.clear();
        cloud.putCatalogRow("products", Json{{"id", 1},
                                             {"external_id", "product_template_1"},
                                             {"name", "Tea"},
                                             {"list_price", 12.5},
                                             {"categ_id", Json::array({3, "Drinks"})},
                                             {"uom_id", Json::array({1, "Units"})},
                                             {"available_in_pos", true},
                                             {"image_256", false},
                                             {"pos_categ_ids", Json::array()},
                                             {"taxes_id", Json::array()}});
        cloud.putCatalogRow("payment_methods", Json{{"id", 22}, {"name", "Cash"}, {"is_cash_count", true}});
        cloud.putStockItem(Json{{"id", 1}, {"qty", 10}, {"is_storable", true}, {"type", "consu"}});
        registerTill();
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

    // The page or dialog of that kind once the navigator shows it (closed
    // ones may linger until deleted).
    template <typename T>
    T* shown()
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
        auto* login = shown<CashierLoginScreen>();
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

    // The Point of Sale tile: no shift is open, so the shift selection offers
    // to open one; opened with 50 in the drawer (the cashier is the cloud's
    // already), the selling screen takes the frame's place.
    VaxelPOSScreen* openShiftFrom(CloudLauncher* launcher)
    {
        PosLauncherCell* tile = launcher->screen()->cells().first();
        EXPECT_EQ(tile->tile().id, QStringLiteral("pos_app"));
        QTest::mouseClick(tile, Qt::LeftButton);
        auto* selection = shown<SessionSelectionScreen>();
        if (!selection) return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !selection->isLoading(); }, kLauncherWaitMs));
        EXPECT_FALSE(selection->currentSession());
        if (!selection->openButton()) return nullptr;
        QTest::mouseClick(selection->openButton(), Qt::LeftButton);
        auto* opening = shown<SessionSelectionOpenDialog>();
        if (!opening) return nullptr;
        EXPECT_EQ(opening->userNameField()->text(), QStringLiteral("sara.k"));
        opening->openingCashField()->selectAll();
        QTest::keyClicks(opening->openingCashField(), QStringLiteral("50"));
        QTest::keyClick(opening->openingCashField(), Qt::Key_Return);
        auto* till = shown<VaxelPOSScreen>();
        if (!till) return nullptr;
        EXPECT_EQ(navigator.depth(), 2);
        VaxelPOSScreenState& state = till->state();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.isLoading() && state.orders().size() == 1; }, kLauncherWaitMs));
        EXPECT_TRUE(state.currentSession() && state.currentSession()->id);
        if (state.currentSession()) {
            EXPECT_DOUBLE_EQ(state.currentSession()->cashRegisterBalanceStart, 50);
        }
        return till;
    }

    // The tea's card, with the branch stock the enrolment pulled, then PAY
    // NOW with 20 in cash; the id of the paid sale.
    long long sellTea(VaxelPOSScreen* till)
    {
        VaxelPOSScreenState& state = till->state();
        const long long saleId = *state.orders()[0].id;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const TillProduct* tea = state.catalog().findById(1);
                return !state.isLoading() && tea && tea->qtyAvailable == 10;
            },
            kLauncherWaitMs));
        QTableView* grid = till->productPanel()->grid();
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Tea"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.currentCart().size() == 1 && state.saveQueue().isIdle(); },
                                    kLauncherWaitMs));
        EXPECT_DOUBLE_EQ(state.currentTotal(), 12.5);
        QTest::mouseClick(till->cartPanel()->payButton(), Qt::LeftButton);
        auto* pay = shown<PaymentDialog>();
        if (!pay) return saleId;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pay->isLoading() && pay->isPrinterInfoLoaded(); }, kLauncherWaitMs));
        QTest::keyClicks(pay->amountField(), QStringLiteral("20"));
        QTest::keyClick(pay->amountField(), Qt::Key_Return);
        // The paid tab goes; a new draft takes its place.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return state.orders().size() == 1 && state.orders()[0].id != saleId && state.saveQueue().isIdle(); },
            kLauncherWaitMs));
        return saleId;
    }
};

}  // namespace

TEST_F(CloudTillRoad, EnrolSignInSellCloseLockAndSignOut)
{
    navigator.goHome();
    navigator.show();

    // Enrol with the one-time code.
    EnrollmentScreen* enrol = shown<EnrollmentScreen>();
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

    // Open a shift from the Point of Sale tile, then sell a tea in cash.
    VaxelPOSScreen* till = openShiftFrom(launcher);
    ASSERT_TRUE(till);
    VaxelPOSScreenState& state = till->state();
    ASSERT_TRUE(state.currentSession() && state.currentSession()->id);
    const long long shift = *state.currentSession()->id;
    const long long saleId = sellTea(till);
    ASSERT_FALSE(HasFailure());
    const PosOrder paid = *graph().posOrders.getOrderById(saleId);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    EXPECT_EQ(paid.sessionId, shift);
    EXPECT_DOUBLE_EQ(paid.amountPaid, 12.5);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 7.5);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, QStringLiteral("Cash"));

    // Close with the 62.50 counted; the shift selection follows in its frame.
    QTest::mouseClick(till->header()->closeButton(), Qt::LeftButton);
    auto* closing = shown<CloseSessionDialog>();
    ASSERT_TRUE(closing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing->isLoading(); }, kLauncherWaitMs));
    EXPECT_DOUBLE_EQ(closing->expectedCash().toReal(), 62.5);
    QTest::keyClicks(closing->closingCashField(), QStringLiteral("62.50"));
    QTest::mouseClick(closing->closeButton(), Qt::LeftButton);
    auto* selection = shown<SessionSelectionScreen>();
    ASSERT_TRUE(selection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selection->isLoading(); }, kLauncherWaitMs));
    EXPECT_FALSE(selection->currentSession());
    const PosSession closed = *graph().posSessions.getSessionById(shift);
    EXPECT_EQ(closed.state, QStringLiteral("closed"));
    EXPECT_EQ(closed.cashRegisterBalanceEnd, 62.5);
    EXPECT_EQ(closed.cashRegisterDifference, 0.0);

    // The sync delivers the open, the sale and the close (after the round
    // the enrolment started, which may still run).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph().syncCoordinator.isBusy(); }, kLauncherWaitMs));
    for (int round = 0; round < 3; ++round) graph().syncCoordinator.syncTick(QStringLiteral("1.0"));
    const std::map<std::string, int> delivered = erpOperations();
    for (const auto& [kind, count] : delivered) EXPECT_EQ(count, 1) << kind;
    EXPECT_EQ(delivered.count("pos.shift.opened"), 1u);
    EXPECT_EQ(delivered.count("pos.shift.closed"), 1u);
    EXPECT_EQ(delivered.count("pos.order.paid"), 1u);
    for (const CloudDouble::ErpOperation& op : cloud.erp()) EXPECT_FALSE(op.terminalRef.empty()) << op.opType;

    // The frame's launcher button: the cloud launcher again, with no shift open.
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_TRUE(frame);
    QTest::mouseClick(frame->launcherButton(), Qt::LeftButton);
    launcher = launcherAfterSignIn();
    ASSERT_TRUE(launcher);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->shiftLoaded(); }, kLauncherWaitMs));
    EXPECT_FALSE(launcher->screen()->metaText()->isVisible());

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

TEST_F(CloudTillRoad, ThroughAnOutageTheCashierSignsInOfflineSellsAndTheSaleArrivesOnce)
{
    // Enrolled, and Sara signed in once while the cloud answered.
    (void)graph().tillEnrollment.enroll(QStringLiteral("CODE-42"), QStringLiteral("1.0"));
    graph().tillEnrollment.pullAfterEnrolment(QStringLiteral("1.0"));
    navigator.goHome();
    navigator.show();
    PosSignInScreen* signIn = signInPage();
    ASSERT_TRUE(signIn);
    QTest::keyClicks(signIn->emailField(), QStringLiteral("sara.k@shop.com"));
    QTest::keyClicks(signIn->passwordField(), QStringLiteral("cashier-password"));
    QTest::keyClick(signIn->passwordField(), Qt::Key_Return);
    CloudLauncher* launcher = launcherAfterSignIn();
    ASSERT_TRUE(launcher);
    EXPECT_FALSE(graph().cashierSession.offline);
    EXPECT_FALSE(launcher->screen()->offlineText()->isVisible());

    // The cloud goes away and the program starts again: nobody is signed in,
    // and the first sync round finds no cloud.
    cloud.goDown();
    graph().users.logout();
    graph().syncCoordinator.syncTick(QStringLiteral("1.0"));
    navigator.goHome();
    signIn = signInPage();
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(signIn->isFresh());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signIn->inputs().backend.online; }, kLauncherWaitMs));
    EXPECT_EQ(signIn->connectionText(), QStringLiteral("Working offline. Odoo unreachable — sign in resolves against "
                                                       "the cached roster and queued orders stay queued."));

    // Sara signs in against the account her online sign-in left, marked offline.
    QTest::keyClicks(signIn->passwordField(), QStringLiteral("cashier-password"));
    QTest::keyClick(signIn->passwordField(), Qt::Key_Return);
    launcher = launcherAfterSignIn();
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(graph().cashierSession.offline);
    EXPECT_EQ(graph().cashierSession.email, QStringLiteral("sara.k@shop.com"));
    EXPECT_EQ(graph().cashierSession.employeeId, QStringLiteral("e-9"));
    EXPECT_TRUE(launcher->screen()->offlineText()->isVisible());
    EXPECT_EQ(launcher->screen()->offlineText()->text(), PosCopy::english().signedInOffline);

    // A shift and a sale while the cloud is still away.
    VaxelPOSScreen* till = openShiftFrom(launcher);
    ASSERT_TRUE(till);
    const long long saleId = sellTea(till);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(graph().posOrders.getOrderById(saleId)->state, QStringLiteral("paid"));
    EXPECT_TRUE(cloud.erp().empty());

    // The cloud is back: the sale arrives once, after the shift that names the cashier.
    cloud.comeBack();
    Clock::setFixed(Clock::now().addSecs(3600));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph().syncCoordinator.isBusy(); }, kLauncherWaitMs));
    for (int round = 0; round < 3; ++round) graph().syncCoordinator.syncTick(QStringLiteral("1.0"));
    const std::map<std::string, int> delivered = erpOperations();
    for (const auto& [kind, count] : delivered) EXPECT_EQ(count, 1) << kind;
    EXPECT_EQ(delivered.count("pos.order.paid"), 1u);
    ASSERT_EQ(delivered.count("pos.shift.opened"), 1u);
    for (const CloudDouble::ErpOperation& op : cloud.erp()) {
        if (op.opType != "pos.shift.opened") continue;
        EXPECT_EQ(op.payload.at("cashier"), "sara.k@shop.com");
        EXPECT_EQ(op.payload.at("cashier_employee_id"), "e-9");
    }
}
