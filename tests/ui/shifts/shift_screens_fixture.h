#pragma once

#include "core/checkout/pos_order_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/settings/currency_format.h"
#include "core/shell/shell_services.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shifts_fixture.h"
#include "core/shifts/shifts_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/session_selection_screen.h"
#include "ui/users/users_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The service graph of a till on a temporary folder (not enrolled) with its
// shift store, order store and users, a window's page stack with "home" as
// its root route, and the shift selection screen opened in the point-of-sale
// frame over them.
class ShiftScreensFixture : public UsersFixtureOf<ShiftsServices, ShellServices> {
protected:
    static inline const QDateTime kNow{QDate(2025, 3, 5), QTime(9, 7)};

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
        UsersFixtureOf::SetUp();
        // The shop's currency, as the screens read it from the settings.
        settings.setServerCurrency(QStringLiteral("SAR"), QStringLiteral("SAR"), QStringLiteral("before"), 2);
        currency.load();
        navigator.setHomeBuilder([] {
            auto* home = new QLabel(QStringLiteral("home"));
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
        navigator.resize(1100, 900);
    }
    void TearDown() override
    {
        navigator.hide();
        // Pages go before the services they use.
        while (navigator.count() > 0) delete navigator.widget(0);
        UsersFixtureOf::TearDown();
        Clock::reset();
    }

    // A user of the built-in Cashier role, signed in.
    void signInCashier()
    {
        addUser({QStringLiteral("omar"), QStringLiteral("Omar Khalil"), {}, false, {}, roleId("Cashier")});
        signIn(QStringLiteral("omar"));
    }

    // The screen in its frame, shown, once its first load has ended.
    SessionSelectionScreen* openScreen()
    {
        auto* screen = new SessionSelectionScreen(sessions, sessions.figures(), users, currency);
        QSignalSpy loaded(screen, &SessionSelectionScreen::loaded);
        EXPECT_TRUE(screen->isLoading());
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Point of Sale"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    static void reload(SessionSelectionScreen* screen)
    {
        QSignalSpy loaded(screen, &SessionSelectionScreen::loaded);
        screen->loadSessions();
        EXPECT_TRUE(loaded.wait(5000));
    }

    // A stored shift that is not open, stopped that many hours before now.
    long long storeShift(const char* state, const QString& name, int hoursAgo, std::optional<double> closing)
    {
        PosSession s;
        s.id = store.largestId(PosSessionService::kSessionsTable) + 1;
        s.name = name;
        s.userName = QStringLiteral("Omar Khalil");
        s.startAt = kNow.addSecs(-3600LL * (hoursAgo + 8));
        s.stopAt = kNow.addSecs(-3600LL * hoursAgo);
        s.state = QString::fromLatin1(state);
        s.cashRegisterBalanceStart = 100;
        s.cashRegisterBalanceEnd = closing;
        store.appendRecords(PosSessionService::kSessionsTable, {s.toJson()});
        return *s.id;
    }

    long long storeOrder(long long session, const QString& state, double total, bool withLine = true)
    {
        PosOrder o;
        o.name = QStringLiteral("Order %1").arg(++orderNumber);
        o.sessionId = session;
        o.dateOrder = Clock::now();
        o.state = state;
        o.amountTotal = total;
        if (withLine) o.lines.push_back(ShiftsTest::line(1, QStringLiteral("Tea"), 1, total));
        return orders.createOrder(o);
    }

    // The open shift of the signed-in user.
    long long openShift(double openingCash)
    {
        PosSession s;
        s.name = PosSessionService::generateSessionName(QStringLiteral("Omar Khalil"));
        s.userName = QStringLiteral("Omar Khalil");
        s.startAt = Clock::now();
        s.cashRegisterBalanceStart = openingCash;
        return sessions.createSession(s);
    }

    QString snack() { return snackText(&navigator); }

    PosOrderService& orders = graph.posOrders;
    PosSessionService& sessions = graph.posSessions;
    CurrencyFormat& currency = graph.currencyFormat;
    Navigator navigator;
    int orderNumber = 0;
};
