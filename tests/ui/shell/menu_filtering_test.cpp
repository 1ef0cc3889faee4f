/*
 * Compares, for users with different rights, three places that offer menu entries: the launcher's
 * tiles, the strip of a frame, and the popup of one drop-down. Each parameter names a user and the
 * exact ids expected in each place, in order, so an entry too many, too few or misplaced fails.
 * One test body signs the user in first and then builds the widgets, whose contents depend on the
 * current user.
 */
#include "shell_fixture.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/top_menu_button.h"
#include "ui/shell/top_menu_dropdown.h"

#include <QMenu>

// What the launcher and the frame offer to users with different rights, all
// screens being built.
namespace {

// One user and what that user should see. The keys are the rights granted at sign-in; the lists
// after them are expected results.
struct Rights {
    const char* who;
    bool signedIn;
    bool admin;
    QStringList keys;
    QStringList tiles;
    QStringList posStrip;     // a trailing [] marks a drop-down
    QStringList ordersPopup;  // the Orders drop-down of Point of Sale
    QStringList settingsStrip;
};

// Adds nothing of its own; it only joins the shell fixture to the parameter.
class Filtering : public ShellFixture, public ::testing::WithParamInterface<Rights> {};

}  // namespace

TEST_P(Filtering, LauncherTilesFrameStripAndPopups)
{
    const Rights& c = GetParam();
    registerAllScreens();
    // For the visitor who is not signed in the call is left out altogether, so the widgets are
    // built with no current user.
    if (c.signedIn) signIn(QStringLiteral("someone"), c.keys, c.admin);

    AppLauncherScreen launcher(frameServices(), settings);
    QStringList tiles;
    for (AppIcon* tile : launcher.tiles()) tiles << tile->entry().id;
    EXPECT_EQ(tiles, c.tiles);

    OdooScaffold posFrame([](const QObject*) { return QStringLiteral("Point of Sale"); }, QStringLiteral("pos_app"),
                          new QWidget, frameServices());
    // The ids carry a trailing [] for drop-downs, so an entry that changed from button to
    // drop-down fails here as well.
    EXPECT_EQ(menuIds(posFrame), c.posStrip);
    TopMenuDropdown* orders = dropdown(&posFrame, "pos_orders_group");
    // Every row expects this drop-down in the strip, so a missing one stops the test before it is
    // used.
    ASSERT_NE(orders, nullptr);
    orders->openPopup();
    QStringList popup;
    // Each action carries its entry's id as data, which keeps the comparison independent of labels
    // and language.
    for (QAction* action : orders->popup()->actions()) popup << action->data().toString();
    orders->popup()->hide();
    EXPECT_EQ(popup, c.ordersPopup);

    OdooScaffold settingsFrame([](const QObject*) { return QStringLiteral("Settings"); },
                               QStringLiteral("settings_app"), new QWidget, frameServices());
    // Built even for users without a Settings tile. Their list is empty, so the frame itself must
    // hold back the entries and not rely on the launcher having hidden the application.
    EXPECT_EQ(menuIds(settingsFrame), c.settingsStrip);
}

// The administrator has no keys listed, so the flag alone opens everything. A user without rights
// and a visitor who is not signed in expect the same lists: just the entries that need no key. The
// last row mixes keys from several applications to show that each opens only its own part; Sales,
// Accounting and Purchases stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Users, Filtering,
    ::testing::Values(
        Rights{"admin",
               true,
               true,
               {},
               {"pos_app", "sales_app", "inventory_app", "accounting_app", "purchases_app", "cloud_analytics_app",
                "settings_app", "logout"},
               {"pos_sessions", "pos_dashboard", "pos_orders_group[]", "pos_delivery_group[]", "pos_payment_methods",
                "bi_analytics", "cloud_analytics"},
               {"orders", "pos_cash_drawer", "pos_payments", "pos_customer_invoices", "customers", "products_pos"},
               {"general_settings", "hardware_printing[]", "system_config[]", "users_security[]"}},
        Rights{"no rights",
               true,
               false,
               {},
               {"pos_app", "logout"},
               {"pos_sessions", "pos_orders_group[]", "pos_delivery_group[]", "pos_payment_methods"},
               {"orders", "pos_cash_drawer", "customers", "products_pos"},
               {}},
        Rights{"nobody signed in",
               false,
               false,
               {},
               {"pos_app", "logout"},
               {"pos_sessions", "pos_orders_group[]", "pos_delivery_group[]", "pos_payment_methods"},
               {"orders", "pos_cash_drawer", "customers", "products_pos"},
               {}},
        // A group key hides its whole application, whatever the keys inside.
        Rights{"users manager without the settings key",
               true,
               false,
               {"settings.users_management"},
               {"pos_app", "logout"},
               {"pos_sessions", "pos_orders_group[]", "pos_delivery_group[]", "pos_payment_methods"},
               {"orders", "pos_cash_drawer", "customers", "products_pos"},
               {}},
        Rights{"a few keys",
               true,
               false,
               {"system.settings", "inventory.access", "pos.dashboard", "pos.financial.debts", "analytics.view",
                "settings"},
               {"pos_app", "inventory_app", "cloud_analytics_app", "settings_app", "logout"},
               {"pos_sessions", "pos_dashboard", "pos_orders_group[]", "pos_delivery_group[]", "pos_payment_methods",
                "cloud_analytics"},
               {"orders", "pos_cash_drawer", "pos_payments", "pos_customer_invoices", "customers", "products_pos"},
               // The flat key "settings" stands for its dotted partner.
               {"general_settings", "hardware_printing[]", "system_config[]"}}),
    [](const ::testing::TestParamInfo<Rights>& param) {
        std::string name = param.param.who;
        // Test names may hold only letters, digits and underscores, so "a few keys" becomes
        // a_few_keys. The names must also stay distinct after this change.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
