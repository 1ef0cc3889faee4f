#pragma once

#include "core/catalog/catalog_services.h"
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "core/printing/printing_services.h"
#include "core/shell/shell_services.h"
#include "core/shifts/pos_session.h"
#include "support/cloud_double.h"
#include "support/test_graph.h"
#include "ui/cloud_sync/cloud_launcher.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/delivery/delivery_screen_hooks.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/open_shift_guards.h"
#include "ui/shifts/shift_screens_registration.h"
#include "ui/till/stock_override_seam.h"
#include "ui/till/till_registration.h"
#include "ui/till/vaxel_pos_screen.h"
#include "ui/users/restricted_shift_page.h"

#include <QLabel>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

inline constexpr int kLauncherWaitMs = 10000;

// The cloud launcher on an enrolled till, in a navigator whose home (the
// sign-in gate in the program) is a label that counts its builds. The graph
// holds the till's services too (its catalogue and receipt printing), for
// the tests that open the till behind the launcher (registerTill).
class CloudLauncherFixture : public ::testing::Test {
protected:
    using Graph = TestGraph<CloudCashierServices, CatalogServices, PrintingServices, ShellServices>;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(14, 30)));
        ServiceOptions options = testServiceOptions();
        options.isEnrolled = {};
        options.cloudApiUrl = cloud.apiUrl();
        options.cloudTimeout = std::chrono::milliseconds(1200);
        graph_ = std::make_unique<Graph>(options);
        graph().store.initialize();
        graph().machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                        QString::fromStdString(cloud.token()), QStringLiteral("acme"));
        navigator.setHomeBuilder([this] {
            ++homes;
            return new QLabel(QStringLiteral("sign-in gate"));
        });
        navigator.resize(1000, 700);
        navigator.show();
    }
    void TearDown() override
    {
        Navigator::setEnrolledLauncherBuilder({});
        Navigator::setLauncherBuilder({});
        CloudLauncher::setServices(std::nullopt);
        MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"), {});
        MenuScreens::registerScreen(QStringLiteral("PosSessionScreen"), {});
        MenuScreens::registerScreen(QStringLiteral("CashDrawerScreen"), {});
        MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), {});
        RestrictedShiftPage::setBodyBuilder({});
        VaxelPOSScreen::clearSetups();
        OpenShiftGuards::setServerOpenShiftGuard({});
        OpenShiftGuards::setCashierLoginGuard({});
        StockOverrideSeam::install({});
        DeliveryScreenHooks::setAddServiceManDialog({});
        while (navigator.count() > 0) delete navigator.widget(0);
        graph_.reset();
        Clock::reset();
    }

    Graph& graph() { return *graph_; }
    CloudLauncherServices services()
    {
        return {FrameServices{graph().users, graph().notifications, graph().versions},
                graph().tillFacts,
                graph().cloudStatus,
                graph().preferences,
                graph().machineCredentials,
                graph().cashierSession};
    }
    // The till behind the Point of Sale tile, registered as the program
    // registers it: the shift screens, the selling screen with its checkout
    // and cash work, and the cloud till's checks before a shift opens.
    void registerTill()
    {
        registerShiftScreens(FrameServices{graph().users, graph().notifications, graph().versions});
        registerTillScreens();
        registerCloudTillDialogs({graph().cashierIdentity, graph().cashierSession, graph().machineCredentials,
                                  graph().cloudClient, graph().openShiftGuard, graph().stockOverrideApproval,
                                  graph().serviceManCreation});
    }
    // Signs the cloud cashier Sara in as the cloud service's word would.
    void signIn(bool admin)
    {
        ASSERT_TRUE(graph().cashierIdentity.applyCashierIdentity(Json{
            {"email", "sara.k@shop.com"}, {"user_id", "u-1"}, {"display_name", "Sara Khalil"}, {"is_admin", admin}}));
    }
    // Opens a shift of the signed-in cashier today at that time.
    void openShiftAt(const QTime& time)
    {
        PosSession shift;
        shift.name = QStringLiteral("POS/001");
        shift.userName = QStringLiteral("Sara Khalil");
        shift.startAt = QDateTime(QDate(2026, 3, 1), time);
        (void)graph().posSessions.createSession(shift);
    }
    static PosTerminalIdentity tillIdentity()
    {
        return {QStringLiteral("till-01"), QStringLiteral("Main Street"), QStringLiteral("v1.0 · Linux"),
                QStringLiteral("sara.k@shop.com")};
    }
    // The launcher as the only page, once its open shift is read.
    CloudLauncher* shownLauncher()
    {
        auto* launcher = new CloudLauncher(services(), tillIdentity());
        navigator.replaceAll(launcher);
        EXPECT_TRUE(QTest::qWaitFor([&] { return launcher->shiftLoaded(); }, kLauncherWaitMs));
        return launcher;
    }

    LocalizationsScope scope{nullptr};
    CloudDouble cloud;
    Navigator navigator;
    int homes = 0;

private:
    std::unique_ptr<Graph> graph_;
};
