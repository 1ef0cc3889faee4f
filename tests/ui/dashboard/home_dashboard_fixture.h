#pragma once

#include "core/accounting/journal_entry_service.h"
#include "core/checkout/checkout_services.h"
#include "core/checkout/sold_products_index.h"
#include "core/common/json.h"
#include "core/common/time.h"
#include "core/dashboard/dashboard_services.h"
#include "core/data/app_database.h"
#include "core/data/database_service.h"
#include "core/data/sqlite_database.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/settings_services.h"
#include "core/shell/shell_services.h"
#include "core/users/users_services.h"
#include "support/test_graph.h"
#include "ui/dashboard/pos_dashboard_services.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The home dashboard over a till's store on a temporary folder: the default
// chart, the clock fixed at kNow, English texts, an administrator signed in,
// and a window whose navigator shows the pages the dashboard opens. The
// screens other areas register are stood in for by labels named after them.
class HomeDashboardTest : public ::testing::Test {
public:
    static inline const QDateTime kNow{QDate(2026, 3, 10), QTime(15, 0)};
    static constexpr qint64 kHour = 3600;

    // Comes before the window so that it is destroyed after it: the pages in the navigator hold
    // services from this graph.
    TestGraph<DashboardServices, CheckoutServices, SettingsServices, UsersServices, ShellServices> graph;
    SimpleDatabaseService& store = graph.store;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QWidget window;
    // Created in SetUp with the window as parent, so the window deletes it.
    Navigator* navigator = nullptr;
    // Read each time the dashboard asks, through the callback in services(), so a test may change
    // it between two openings.
    bool wizardDue = false;
    int wizardsMade = 0;

    static const std::vector<const char*>& standInScreens()
    {
        static const std::vector<const char*> names = {
            "UnreconciledPaymentsScreen", "CashDrawerScreen",     "CustomerStatementScreen", "SupplierStatementScreen",
            "ProfitLossScreen",           "PaymentMethodsScreen", "CustomersScreen",         "SuppliersScreen",
            "ProductTemplateFormScreen",  "CustomerFormScreen",   "StockAdjustmentScreen",   "SessionSelectionScreen"};
        return names;
    }

    void SetUp() override
    {
        // Fixed first, so that whatever the following steps read from the clock is already the
        // test's time.
        Clock::setFixed(kNow);
        store.initialize();
        store.withDatabase([](AppDatabase& db) { SoldProductsIndex::ensure(db); });
        // Supplies the accounts whose codes the tests pass to post().
        graph.accounting.initDefaultData();
        graph.currencyFormat.setSymbol(QStringLiteral("SAR"));
        for (const char* name : standInScreens()) {
            // The lambda keeps the bare pointer, which is fine because the names are string
            // literals and live as long as the program.
            MenuScreens::registerScreen(QString::fromLatin1(name), [name] {
                auto* label = new QLabel(QString::fromLatin1(name));
                // The object name is what topScreen() looks for, also when the label sits inside a
                // frame.
                label->setObjectName(QString::fromLatin1(name));
                return label;
            });
        }
        // An administrator sees everything the rights could hide; tests of the rights sign in
        // again as someone else.
        signInWith({}, true);
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        column->addWidget(navigator);
    }
    void TearDown() override
    {
        for (const char* name : standInScreens()) MenuScreens::registerScreen(QString::fromLatin1(name), {});
        Clock::reset();
    }

    // The callbacks capture this fixture and the other members are the graph's services, so a
    // dashboard built from the result must not outlive the fixture.
    PosDashboardServices services()
    {
        return PosDashboardServices{graph.kpiFigures,
                                    graph.lowStockItems,
                                    graph.posOrders,
                                    graph.dashboardFigures,
                                    graph.settings,
                                    graph.currencyFormat,
                                    FrameServices{graph.users, graph.notifications, graph.versions},
                                    [this] { return wizardDue; },
                                    [this](std::function<void()> closed) -> QWidget* {
                                        ++wizardsMade;
                                        auto* page = new QLabel(QStringLiteral("wizard"));
                                        page->setObjectName(QStringLiteral("wizardPage"));
                                        // Kept so that a test can play the user who finishes or
                                        // skips the wizard, by calling lastWizardClose().
                                        lastWizardClose = std::move(closed);
                                        return page;
                                    }};
    }
    std::function<void()> lastWizardClose;

    // Signs in a user who holds these rights (an administrator holds all).
    void signInWith(const std::vector<const char*>& rights, bool admin = false)
    {
        // Ends the session of the previous user, because SetUp has already signed one in before a
        // test calls this.
        graph.users.logout();
        // Static, so each call in the process gets a new user name and one test can sign in
        // several users.
        static int made = 0;
        User user;
        user.username = QStringLiteral("user%1").arg(++made);
        user.name = user.username;
        user.password = QStringLiteral("secret 1");
        user.isAdmin = admin;
        user.isActive = true;
        for (const char* right : rights) user.accessRights.set(QString::fromLatin1(right), true);
        graph.users.createVerifiedUser(user);
        ASSERT_TRUE(graph.users.signInVerified(user.username));
    }

    // Shows the widget as the navigator's page.
    template <typename W>
    W* show(W* widget)
    {
        // The page goes onto the navigator's stack; a test that opens the dashboard again pops the
        // old one first.
        navigator->push(widget);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }

    // The flags come by value and are completed here; an id or a name among them would be
    // overwritten.
    void partner(long long id, Json flags)
    {
        flags["id"] = id;
        flags["name"] = "Partner " + std::to_string(id);
        store.appendRecords("partners", {flags});
    }
    // Each line is an account code, a debit, a credit and an optional partner. {"1100", 500, 0, 5}
    // debits 500 to account 1100 for partner 5; an empty last field means no partner. The caller
    // sees to it that debits and credits balance.
    void post(const QDateTime& date,
              std::vector<std::tuple<const char*, double, double, std::optional<long long>>> lines)
    {
        JournalEntry e;
        e.date = date;
        e.state = QStringLiteral("posted");
        e.referenceType = QStringLiteral("manual");
        for (const auto& [code, debit, credit, who] : lines) {
            JournalLine l;
            l.accountCode = QString::fromLatin1(code);
            l.debit = debit;
            l.credit = credit;
            l.partnerId = who;
            e.lines.push_back(l);
        }
        graph.journalEntries.createEntry(e);
    }
    // Each row carries its payload as JSON text, which the caller still has to parse.
    std::vector<Json> snapshotEvents()
    {
        return graph.legacyDatabase.withDatabase([](SqliteDatabase& db) {
            return db.query("SELECT payload FROM outbox_events WHERE event_type = 'accounting.financial.snapshot'");
        });
    }
    // The name of the screen on the navigator's top page (a stand-in's), or
    // the top page's object name.
    QString topScreen() const
    {
        QWidget* top = navigator->top();
        if (!top) return {};
        for (const char* name : standInScreens())
            if (top->objectName() == QLatin1String(name) || top->findChild<QLabel*>(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return top->objectName();
    }
};
