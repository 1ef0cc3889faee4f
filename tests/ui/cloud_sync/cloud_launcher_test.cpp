/*
 * Checks the launcher of an enrolled till, from its pure helpers up to the route that leads to it.
 * The first two tests run tables through static functions that choose the tiles and the name to
 * greet. The others sign a cashier in through the fixture, show a launcher on the fixture's
 * navigator and drive it by key, mouse or a published status. What is read off the UI thread (the
 * shift, the identity) is waited for with qWaitFor before it is checked. Services have to be set
 * or registered before a launcher can be created.
 */
#include "ui/cloud_sync/cloud_launcher.h"
#include "cloud_launcher_fixture.h"
#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "core/shell/shell_services.h"
#include "support/test_graph.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_launcher_cell.h"
#include "ui/pos_kit/pos_launcher_screen.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"

#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CloudLauncherTest : public CloudLauncherFixture {};

// An entry without a key asks for no right, so it stays a tile even when nobody is signed in.
MenuItem menuEntry(const char* id, std::optional<QString> key = std::nullopt)
{
    MenuItem item;
    item.id = QString::fromLatin1(id);
    item.requiredPermission = std::move(key);
    return item;
}

}  // namespace

TEST_F(CloudLauncherTest, TileIdsFollowTheMenuAndTheRights)
{
    enum class Who { nobody, cashier, admin };
    const struct {
        const char* what;
        Who who;
        std::vector<MenuItem> menu;  // empty: the program's menu
        QStringList ids;
    } cases[] = {
        {"a plain cashier", Who::cashier, {}, {"pos_app", "inventory_app"}},
        {"an administrator",
         Who::admin,
         {},
         {"pos_app", "sales_app", "inventory_app", "accounting_app", "purchases_app", "cloud_analytics_app",
          "settings_app"}},
        {"logout and an unknown entry are no tiles",
         Who::admin,
         {menuEntry("logout"), menuEntry("reports_app"), menuEntry("sales_app", QStringLiteral("sales.access")),
          menuEntry("pos_app")},
         {"sales_app", "pos_app"}},
        {"nobody signed in keeps the entries without a key",
         Who::nobody,
         {menuEntry("settings_app", QStringLiteral("system.settings")), menuEntry("pos_app")},
         {"pos_app"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts signed out; otherwise the administrator of the case before would still
        // be there for the "nobody" case.
        graph().users.logout();
        if (c.who != Who::nobody) signIn(c.who == Who::admin);
        const UserService& users = graph().users;
        const std::vector<MenuItem> menu = c.menu.empty() ? MenuConfig::mainMenu() : c.menu;
        // The rights reach the function as a callback, so it needs no user service of its own. The
        // ids keep the order of the menu: the third case lists sales_app before pos_app and
        // expects them that way round.
        EXPECT_EQ(CloudLauncher::launcherTileIds(menu, [&users](const QString& key) { return users.hasAccess(key); }),
                  c.ids);
    }
}

TEST_F(CloudLauncherTest, FirstNameToGreet)
{
    const struct {
        std::optional<QString> name;
        const char* first;
    } cases[] = {
        {QStringLiteral("Sara Khalil"), "Sara"},
        {QStringLiteral("sara.khalil"), "sara"},
        {QStringLiteral("sara_khalil"), "sara"},
        {QStringLiteral("  sara.k@shop.com "), "sara"},
        {QStringLiteral("@shop.com"), ""},
        {QStringLiteral(" ._ "), ""},
        {QStringLiteral("   "), ""},
        {QString(), ""},
        {std::nullopt, ""},
        {QStringLiteral("سارة خليل"), "سارة"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudLauncher::cashierFirstName(c.name), QString::fromUtf8(c.first))
            << c.name.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(CloudLauncherTest, ShowsTheCashierTheShiftAndEachNewStatus)
{
    // Without services there is no launcher: create() answers null, so a caller has to check the
    // result.
    EXPECT_EQ(CloudLauncher::create(tillIdentity()), nullptr);
    CloudLauncher::setServices(services());
    signIn(false);
    openShiftAt(QTime(8, 5));

    // CloudLauncher has no meta-object of its own, so dynamic_cast finds it where qobject_cast
    // could not.
    auto* launcher = dynamic_cast<CloudLauncher*>(CloudLauncher::create(tillIdentity()));
    ASSERT_NE(launcher, nullptr);
    navigator.replaceAll(launcher);
    // The page is there at once; the shift follows from the worker.
    PosLauncherScreen* page = launcher->screen();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->greetingText()->text(), QStringLiteral("Good afternoon, Sara."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->metaText()->isVisible(); }, kLauncherWaitMs));
    EXPECT_EQ(page->metaText()->text(), QStringLiteral("Shift open since 08:05"));
    // The two tiles of a plain cashier, pos_app and inventory_app, as in the table of the first
    // test.
    EXPECT_EQ(page->cells().size(), 2);
    EXPECT_FALSE(page->scope()->backend().online);

    const PosCloudStatus status{true, QDateTime(QDate(2026, 3, 1), QTime(14, 29)), 3};
    graph().cloudStatus.publish(status);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scope()->backend().online; }, kLauncherWaitMs));
    // The two structs order their fields differently: the count 3 comes last in the status but
    // second in the backend state.
    EXPECT_EQ(page->scope()->backend(), (PosBackendState{true, 3, status.lastHeartbeatAt}));
    // The status went into the page already on show; the launcher did not build another one for
    // it.
    EXPECT_EQ(launcher->screen(), page);
}

TEST_F(CloudLauncherTest, AFocusedTileOpensItsApplicationOnTop)
{
    // A label takes the place of the shift selection that the Point of Sale tile opens, so the
    // test needs no real one.
    MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"),
                                [] { return new QLabel(QStringLiteral("shifts")); });
    signIn(false);
    CloudLauncher* launcher = shownLauncher();
    PosLauncherCell* pos = launcher->screen()->cells().first();
    ASSERT_EQ(pos->tile().id, QStringLiteral("pos_app"));
    pos->setFocus();
    QTest::keyClick(pos, Qt::Key_Space);
    // The application's frame is pushed over the launcher, which stays the first page to return
    // to.
    ASSERT_EQ(navigator.depth(), 2);
    auto* frame = dynamic_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->applicationId(), QStringLiteral("pos_app"));
    EXPECT_EQ(navigator.pages().first(), launcher);
}

TEST_F(CloudLauncherTest, LockKeepsTheCashierAndSignOutForgetsHim)
{
    const struct {
        const char* button;
        bool kept;
    } cases[] = {{"lockTerminalButton", true}, {"signOutButton", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Counted anew for each button, so that homes == 1 below can only come from this pass's
        // click.
        homes = 0;
        signIn(false);
        // Set on both passes, so that signing out has something to forget and locking something to
        // keep.
        PosRememberedCashier::remember(graph().preferences, QStringLiteral("sara.k@shop.com"));
        CloudLauncher* launcher = shownLauncher();
        auto* button = launcher->findChild<PosButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return homes == 1; }, kLauncherWaitMs));
        // Every page went: the new gate is the only one.
        EXPECT_EQ(navigator.depth(), 1);
        // The remembered e-mail, the cloud session and the local user go together: locking keeps
        // all three, signing out clears all three.
        EXPECT_EQ(PosRememberedCashier::read(graph().preferences).has_value(), c.kept);
        EXPECT_EQ(graph().cashierSession.userId.has_value(), c.kept);
        EXPECT_EQ(graph().users.currentUser().has_value(), c.kept);
    }
}

TEST_F(CloudLauncherTest, TheLauncherRouteOfAnEnrolledTillIsTheCloudLauncher)
{
    registerCloudLauncher(services());
    // The launcher of a till that is not enrolled, as a label the last step can recognise.
    Navigator::setLauncherBuilder([] { return new QLabel(QStringLiteral("app launcher")); });
    signIn(true);
    auto* page = new QLabel(QStringLiteral("some screen"));
    navigator.replaceAll(page);
    navigator.push(new QLabel(QStringLiteral("another screen")));

    // Two pages are open here; the route replaces both, hence the depth of 1.
    Navigator::goToLauncher(navigator.top());
    ASSERT_EQ(navigator.depth(), 1);
    auto* launcher = dynamic_cast<CloudLauncher*>(navigator.top());
    ASSERT_NE(launcher, nullptr);
    // The identity is read with the cashier's e-mail, off the UI thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->screen() != nullptr; }, kLauncherWaitMs));
    const PosScope::Identity& identity = launcher->screen()->scope()->identity();
    EXPECT_EQ(identity->signedInEmail, QStringLiteral("sara.k@shop.com"));
    EXPECT_EQ(identity->storeName, QStringLiteral("Main Street"));
    // An administrator's seven tiles, the same as in the table of the first test.
    EXPECT_EQ(launcher->screen()->cells().size(), 7);

    // Nothing is registered again after this: enrolment is looked up each time the route is taken,
    // so clearing the credentials is enough to bring back the other launcher.
    graph().machineCredentials.clear();
    Navigator::goToLauncher(navigator.top());
    auto* appLauncher = qobject_cast<QLabel*>(navigator.top());
    ASSERT_NE(appLauncher, nullptr);
    EXPECT_EQ(appLauncher->text(), QStringLiteral("app launcher"));
}
