/*
 * Checks that a click on the launcher's accounting_app tile puts the dashboard, wrapped in a
 * scaffold, on the navigator, and that its income card shows a posted sale. The fixture fixes the
 * clock, fills the store, signs in and registers the dashboard; the test stores its entry before
 * the launcher opens, so the dashboard's load can find it. The clock and the screen registry are
 * shared by the whole process, so the fixture undoes both afterwards.
 */
#include "core/accounting/accounting_services.h"
#include "core/accounting/journal_entry.h"
#include "core/common/time.h"
#include "core/settings/settings_services.h"
#include "core/shell/shell_services.h"
#include "core/users/user.h"
#include "core/users/users_services.h"
#include "support/screenshots.h"
#include "support/test_graph.h"
#include "ui/accounting/accounting_dashboard_registration.h"
#include "ui/accounting/accounting_dashboard_screen.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/odoo_theme.h"
#include "ui/widgets/bidi_text.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The program's road to the dashboard: a signed-in administrator taps the
// Accounting tile of the launcher.
class AccountingDashboardMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(10, 30)));
        graph.store.initialize();
        graph.accounting.initDefaultData();
        graph.settings.setServerCurrency(QStringLiteral("EGP"), QStringLiteral("EGP"), QStringLiteral("before"), 2);
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.name = QStringLiteral("Administrator");
        admin.isAdmin = true;
        // signInVerified is given a username alone, so the row has to be in the table before it
        // runs.
        graph.store.writeTable(UserService::kTable, {admin.toJson()});
        ASSERT_TRUE(graph.users.signInVerified(QStringLiteral("admin")));
        registerAccountingDashboard(graph.accountingReports, graph.currencyFormat);
        // The look start-up puts on the application.
        OdooTheme::apply(ThemeMode::light, false);
    }
    void TearDown() override
    {
        // The registry outlives graph, so the entry made from graph's services is replaced by an
        // empty one before graph is destroyed.
        MenuScreens::registerScreen(QStringLiteral("AccountingDashboardScreen"), {});
        graph.users.logout();
        Clock::reset();
    }

    TestGraph<UsersServices, ShellServices, AccountingServices, SettingsServices> graph;
};

}  // namespace

TEST_F(AccountingDashboardMenu, TheAccountingTileOpensTheDashboardInItsFrame)
{
    JournalEntry sale;
    sale.date = QDateTime(QDate(2025, 2, 20), QTime(12, 0));
    sale.state = QStringLiteral("posted");
    JournalLine cash;
    cash.accountCode = QStringLiteral("1000");
    cash.debit = 2500;
    JournalLine income;
    income.accountCode = QStringLiteral("4000");
    income.credit = 2500;
    sale.lines = {cash, income};
    // The two lines balance at 2,500 and the state is already posted, so no separate posting step
    // follows.
    graph.journalEntries.createEntry(sale);

    Navigator navigator;
    navigator.resize(1280, 720);
    auto* launcher =
        new AppLauncherScreen(FrameServices{graph.users, graph.notifications, graph.versions}, graph.settings);
    navigator.replaceAll(launcher);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // Stays null when no tile has the id, and the assertion after the loop then stops the test
    // before the click.
    AppIcon* tile = nullptr;
    for (AppIcon* t : launcher->tiles())
        if (t->entry().id == QLatin1String("accounting_app")) tile = t;
    ASSERT_NE(tile, nullptr);

    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), 2);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->applicationId(), QStringLiteral("accounting_app"));
    auto* dashboard = qobject_cast<AccountingDashboardScreen*>(frame->body());
    ASSERT_NE(dashboard, nullptr);
    // The load may already have ended here. Waiting for its signal would then run into the
    // 10-second limit, so the spy is used just while a load is under way.
    if (dashboard->isLoading()) {
        QSignalSpy loaded(dashboard, &AccountingDashboardScreen::loaded);
        ASSERT_TRUE(loaded.wait(10000));
    }
    // The label's text carries direction marks, which are taken out before it is compared with
    // plain characters.
    EXPECT_EQ(BidiText::withoutMarks(dashboard->amountLabel(QStringLiteral("income"))->text()),
              QStringLiteral("EGP 2,500.00"));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("accounting_dashboard_in_frame"));
}
