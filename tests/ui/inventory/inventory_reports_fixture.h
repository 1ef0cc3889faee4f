/*
 * Gives the inventory screen tests a signed-in user, a dashboard state over the test store and a
 * navigator to show screens in, with helpers that open a screen and wait for its data before
 * returning it. The clock and the registered bill form outlive the fixture object, so both are put
 * back after each test.
 */
#pragma once

#include "../shell/shell_fixture.h"
#include "core/catalog/catalog_services.h"
#include "core/common/time.h"
#include "core/inventory/inventory_services.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/countries_data.h"
#include "ui/catalog/product_screens.h"
#include "ui/inventory/expiration_report_screen.h"
#include "ui/inventory/inventory_dashboard_screen.h"
#include "ui/inventory/inventory_dashboard_state.h"
#include "ui/inventory/product_move_history_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QTest>
#include <QThreadPool>
#include <optional>

// The move history, the expiry report and the inventory dashboard over a
// store on a temporary folder, in a navigator of the window's size. A
// registered stand-in for the vendor bill form keeps what it was opened with.
class InventoryReportsFixture : public ShellFixtureOf<CatalogServices, InventoryServices> {
protected:
    void SetUp() override
    {
        signIn(QStringLiteral("manager"), {QStringLiteral("inventory.access")});
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        // Comes first, since a task still running could use the store or services that the base
        // tears down last.
        QThreadPool::globalInstance()->waitForDone(30000);
        // The registered factory captures this fixture and must not outlast it; left in place it
        // would also give the next test Create PO buttons.
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill), {});
        navigator.hide();
        Clock::reset();
        ShellFixtureOf::TearDown();
    }

    // The stand-in bill form: a label that keeps the request it was opened with.
    void registerBillForm()
    {
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill),
                                       [this](const ProductScreens::Request& request) -> QWidget* {
                                           billRequest = request;
                                           auto* form = new QLabel(QStringLiteral("bill form"));
                                           form->setObjectName(QStringLiteral("PurchaseOrderFormScreen"));
                                           return form;
                                       });
    }

    template <typename Screen>
    Screen* show(Screen* screen)
    {
        navigator.push(screen);
        navigator.show();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }
    ProductMoveHistoryScreen* openHistory()
    {
        auto* screen = show(new ProductMoveHistoryScreen(graph.productMoves));
        // The list and the statistics finish separately, so both flags are awaited.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading() && !screen->statisticsLoading(); }, 10000));
        return screen;
    }
    ExpirationReportScreen* openExpiry()
    {
        auto* screen = show(new ExpirationReportScreen(graph.stockLots));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
        return screen;
    }
    InventoryDashboardScreen* openDashboard()
    {
        auto* screen = show(new InventoryDashboardScreen({dashboard, graph.currencyFormat, frameServices()}));
        EXPECT_TRUE(waitForDashboard(screen));
        return screen;
    }
    static bool waitForDashboard(InventoryDashboardScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000);
    }
    QString snack() const
    {
        // With no snack bar up the result is an empty text, so a comparison fails instead of
        // dereferencing null.
        SnackBar* bar = SnackBar::current(navigator.window());
        return bar ? BidiText::withoutMarks(bar->text()) : QString();
    }

    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    InventoryDashboardState dashboard{store, graph.legacyDatabase};
    std::optional<ProductScreens::Request> billRequest;
    // Declared last, so it is destroyed before the dashboard state and the localizations scope.
    Navigator navigator;
};
