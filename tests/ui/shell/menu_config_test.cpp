/*
 * Checks the menu tree behind the launcher and the frames: its shape, its labels, and the searches
 * that decide which entry an application opens. Two kinds of question are kept apart:
 * firstNavigable() looks only at which screens are registered, while isOffered(),
 * offeredChildren() and firstOffered() also take the user's rights into account. Tests therefore
 * register screens first, then build the tree with mainMenu(), and look entries up in it with
 * find().
 */
#include "core/l10n/localizations_scope.h"
#include "shell_fixture.h"

#include <QCoreApplication>

namespace {

// Searches one level only, so nested entries need one call per level. A missing id throws with its
// name and fails the test, where using the end iterator would be undefined. The reference points
// into items, so that vector must outlive it.
const MenuItem& find(const std::vector<MenuItem>& items, const char* id)
{
    const auto it = std::find_if(items.begin(), items.end(), [id](const MenuItem& m) { return m.id == id; });
    if (it == items.end()) throw std::runtime_error(std::string("no entry ") + id);
    return *it;
}

// Counts the entry itself plus everything below it, so a leaf gives 1 and an application with two
// leaves gives 3.
int countEntries(const MenuItem& item)
{
    int n = 1;
    for (const MenuItem& child : item.children) n += countEntries(child);
    return n;
}

}  // namespace

TEST_F(ShellFixture, TheTreeHoldsTheEightApplicationsAndTheirEntries)
{
    const auto tree = MenuConfig::mainMenu();
    struct App {
        const char* id;
        const char* label;
        const char* key;
        const char* icon;
        // Counts every level below the application, not just its direct children.
        int entriesBelow;
    };
    const std::vector<App> apps = {
        {"pos_app", "Point of Sale", nullptr, "shopping_cart", 15},
        {"sales_app", "Sales", "sales.access", "point_of_sale", 2},
        {"inventory_app", "Inventory", "inventory.access", "inventory", 16},
        {"accounting_app", "Accounting", "accounting.access", "account_balance", 23},
        {"purchases_app", "Purchases", "purchasing.access", "shopping_bag", 8},
        {"cloud_analytics_app", "Cloud Analytics", "analytics.view", "cloud_done", 0},
        {"settings_app", "Settings", "system.settings", "settings", 10},
        {"logout", "Logout", nullptr, "logout", 0},
    };
    ASSERT_EQ(tree.size(), apps.size());
    int total = 0;
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const MenuItem& item = tree[i];
        EXPECT_EQ(item.id, apps[i].id);
        EXPECT_EQ(item.title(nullptr), apps[i].label);
        // A null key in the table means that no right is needed: fromLatin1() turns null into a
        // null string, which compares equal to the empty default.
        EXPECT_EQ(item.requiredPermission.value_or(QString()), QString::fromLatin1(apps[i].key));
        EXPECT_EQ(item.icon, apps[i].icon);
        EXPECT_TRUE(item.color.has_value()) << apps[i].id;
        EXPECT_EQ(countEntries(item) - 1, apps[i].entriesBelow) << apps[i].id;
        total += countEntries(item);
        for (const MenuItem& child : item.children) {
            // Colours belong to the applications alone; entries below them must have none.
            EXPECT_FALSE(child.color) << child.id.toStdString();
            // Limits the tree to three levels: application, group or screen, and screen.
            for (const MenuItem& grandChild : child.children) EXPECT_FALSE(grandChild.hasChildren());
        }
    }
    // The eight applications plus the 15 + 2 + 16 + 23 + 8 + 0 + 10 + 0 = 74 entries below them.
    EXPECT_EQ(total, 82);
    // Logout is the entry that runs an action in place of opening a screen, which is why the
    // searches for a screen find nothing in it.
    EXPECT_TRUE(find(tree, "logout").onTap);
    EXPECT_FALSE(find(tree, "logout").screenBuilder);
}

TEST_F(ShellFixture, FirstNavigableAndHasChildren)
{
    registerAllScreens();
    const auto tree = MenuConfig::mainMenu();
    struct Case {
        const char* app;
        const char* first;  // null: none
        const char* firstLabel;
        bool hasChildren;
    };
    // An application with a screen of its own is its own first result, as with pos_app, even when
    // it has children. The others lead to an entry below them, whose label may differ from the
    // application's.
    const std::vector<Case> cases = {
        {"pos_app", "pos_app", "Point of Sale", true},
        {"sales_app", "sale_orders", "Sale Orders", true},
        {"inventory_app", "inventory_dashboard", "Dashboard", true},
        {"accounting_app", "accounting_dashboard", "Dashboard", true},
        {"purchases_app", "purchase_orders", "Supplier Invoices", true},
        {"cloud_analytics_app", "cloud_analytics_app", "Cloud Analytics", false},
        {"settings_app", "general_settings", "General Settings", true},
        {"logout", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        const MenuItem& app = find(tree, c.app);
        EXPECT_EQ(app.hasChildren(), c.hasChildren) << c.app;
        const MenuItem* first = app.firstNavigable();
        if (!c.first) {
            EXPECT_EQ(first, nullptr) << c.app;
            // There is no entry to compare for logout, and the checks below would dereference
            // null.
            continue;
        }
        ASSERT_NE(first, nullptr) << c.app;
        EXPECT_EQ(first->id, c.first) << c.app;
        EXPECT_EQ(first->title(nullptr), c.firstLabel) << c.app;
    }
}

TEST_F(ShellFixture, OnlyRegisteredScreensAreOffered)
{
    signInAdmin();
    // Nothing registered: only logout is left.
    auto tree = MenuConfig::mainMenu();
    for (const MenuItem& app : tree) {
        EXPECT_EQ(MenuConfig::isOffered(app, users), app.id == "logout") << app.id.toStdString();
        // This holds for logout too: it is offered for its action, yet has no screen to navigate
        // to.
        EXPECT_EQ(app.firstNavigable(), nullptr);
    }

    // One screen deep in a group: the application and that group are offered,
    // the empty groups beside it are not.
    registerScreen(QStringLiteral("CashDrawerScreen"));
    // The tree is built anew after the registration. The assignment ends the life of the old
    // entries, so references are taken only from here on.
    tree = MenuConfig::mainMenu();
    const MenuItem& pos = find(tree, "pos_app");
    EXPECT_TRUE(MenuConfig::isOffered(pos, users));
    QStringList offered;
    for (const MenuItem* child : MenuConfig::offeredChildren(pos, users)) offered << child->id;
    EXPECT_EQ(offered, QStringList({"pos_orders_group"}));
    ASSERT_NE(pos.firstNavigable(), nullptr);
    // The search goes down through the group to the screen itself; the group is never the result.
    EXPECT_EQ(pos.firstNavigable()->id, "pos_cash_drawer");
    EXPECT_FALSE(MenuConfig::isOffered(find(tree, "sales_app"), users));
}

TEST_F(ShellFixture, TheTapSearchSkipsScreensTheUserMayNotOpen)
{
    // Only the dashboard is built, and it needs a right this user lacks.
    registerScreen(QStringLiteral("PosDashboardScreen"));
    registerScreen(QStringLiteral("UomInitializationScreen"));
    // This user holds the key of the Settings application but still lacks what its one registered
    // screen asks for, so passing the outer check is not enough.
    signIn(QStringLiteral("clerk"), {QStringLiteral("system.settings")});
    const auto tree = MenuConfig::mainMenu();
    for (const char* id : {"pos_app", "settings_app"}) {
        const MenuItem& app = find(tree, id);
        ASSERT_NE(app.firstNavigable(), nullptr) << id << ": the plain search ignores rights";
        EXPECT_EQ(MenuConfig::firstOffered(app, users), nullptr) << id;
    }

    // The second user adds the missing rights on the same tree, which shows that the rights are
    // read at the moment of the search.
    signIn(QStringLiteral("boss"), {QStringLiteral("system.settings"), QStringLiteral("settings.full_access"),
                                    QStringLiteral("pos.dashboard")});
    EXPECT_EQ(MenuConfig::firstOffered(find(tree, "pos_app"), users)->id, "pos_dashboard");
    EXPECT_EQ(MenuConfig::firstOffered(find(tree, "settings_app"), users)->id, "uom_init");
}

TEST_F(ShellFixture, LabelsFollowTheLanguageExceptTheBranchServer)
{
    LocalizationsScope scope(nullptr, QLocale(QStringLiteral("ar")));
    const auto tree = MenuConfig::mainMenu();
    const MenuItem& settingsApp = find(tree, "settings_app");
    // Two steps down, because find() does not look into children.
    const MenuItem& systemConfig = find(settingsApp.children, "system_config");
    EXPECT_EQ(find(systemConfig.children, "branch_server").title(nullptr), "Branch Server");
    EXPECT_EQ(find(systemConfig.children, "uom_init").title(nullptr), "إعداد تعدد وحدات القياس");
    EXPECT_EQ(find(tree, "pos_app").title(nullptr), "نقطة البيع");

    // A label is read when asked for: the same tree follows a later switch.
    scope.setLocale(QLocale(QStringLiteral("en")));
    // Lets the events of the language switch be handled before the label is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(find(tree, "pos_app").title(nullptr), "Point of Sale");
}
