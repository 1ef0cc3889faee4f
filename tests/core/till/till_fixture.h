#pragma once

#include "core/catalog/catalog_services.h"
#include "core/catalog/product_sync_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shifts_services.h"
#include "core/till/order_save_queue.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

// A till on a temporary folder with every service of the selling screen
// real, from the service graph: the store, order store, shifts, users,
// settings, catalogue and stock moves; not enrolled. `signIn` makes a user
// with the given rights the signed-in one; `openShift` opens a shift. The
// parts given join the graph.
template <typename... Parts>
struct TillFixtureOf : ::testing::Test {
    static inline const QDateTime kNow{QDate(2024, 3, 5), QTime(9, 7)};

    TestGraph<ShiftsServices, CatalogServices, Parts...> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    PosOrderService& orders = graph.posOrders;
    CloudOperations& cloud = graph.cloudOperations;
    CashierSession& cashier = graph.cashierSession;
    SettingsService& settings = graph.settings;
    CurrencyFormat& currency = graph.currencyFormat;
    SignedInUser& signedInUser = graph.signedInUser;
    UserService& users = graph.users;
    PosSessionService& sessions = graph.posSessions;
    ProductSyncService& products = graph.products;
    UomConversionService& uoms = graph.uoms;
    ProductMoveService& moves = graph.productMoves;
    StockCache& stock = graph.stockCache;

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
    }
    void TearDown() override
    {
        // The state's loads and queued saves outlive it: they end before the services go.
        QThreadPool::globalInstance()->waitForDone();
        Clock::reset();
    }

    VaxelPOSScreenState::Services services()
    {
        return {products, settings, store, sessions, orders, users, currency, stock, graph.catalogPull};
    }

    // A signed-in user holding exactly these rights (an administrator holds all).
    void signIn(const QStringList& rights, bool admin = false)
    {
        User user;
        user.username = QStringLiteral("cashier");
        user.name = QStringLiteral("cashier");
        user.password = QStringLiteral("secret-pw");
        user.isAdmin = admin;
        for (const QString& right : rights) user.accessRights.set(right, true);
        users.createVerifiedUser(user);
        ASSERT_TRUE(users.signInVerified(QStringLiteral("cashier")));
    }

    long long openShift()
    {
        PosSession s;
        s.name = QStringLiteral("Shift");
        s.userName = QStringLiteral("cashier");
        s.startAt = Clock::now();
        return sessions.createSession(s);
    }

    long long storeDraft(long long session, const QString& name, int lines = 0)
    {
        PosOrder o;
        o.name = name;
        o.sessionId = session;
        o.dateOrder = Clock::now();
        for (int i = 0; i < lines; ++i) {
            PosOrderLine l;
            l.productId = 1;
            l.productName = QStringLiteral("Tea");
            o.lines.push_back(l);
        }
        return orders.createOrder(o);
    }

    // Runs the event loop until done holds, at most fifteen seconds (a
    // start-up repair of the catalogue on a loaded machine takes several).
    template <typename Done>
    static bool waitFor(Done done)
    {
        QDeadlineTimer deadline(15000);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Waits until the state's queue, catalogue loads and grid filter are
    // through and the results of the queue's jobs are applied.
    static bool settle(VaxelPOSScreenState& state)
    {
        const auto through = [&] {
            return state.saveQueue().isIdle() && (!state.hasAccess() || (!state.isLoading() && !state.isFiltering()));
        };
        return waitFor([&] {
            if (!through()) return false;
            // The callbacks of the finished jobs are posted by now.
            QCoreApplication::processEvents();
            return through();
        });
    }
};

using TillFixture = TillFixtureOf<>;
