/*
 * Draws the user and role pages with a fixed set of users and saves a picture of each page and
 * dialog for the language and theme of the run. Set-up applies the look and fills the stores, a
 * test then puts one page into the navigator inside a scaffold, and the dialogs are made over that
 * page. A few expectations run beside the pictures, on card counts and on the mirroring of a card.
 * The last test needs no stores and only measures the icon font.
 */
#include "core/shell/shell_services.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/permission_checklist.h"
#include "ui/users/reset_password_dialog.h"
#include "ui/users/role_card.h"
#include "ui/users/role_dialog.h"
#include "ui/users/roles_management_screen.h"
#include "ui/users/user_card.h"
#include "ui/users/user_form_dialog.h"
#include "ui/users/users_screen.h"
#include "ui/widgets/material_icons.h"
#include "users_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Renders the users and roles pages and their dialogs in English and
// Arabic, light and dark. The pictures are written when VAXEL_SCREENSHOTS
// names a folder.
namespace {

// The ShellServices part supplies graph.notifications and graph.versions, which frameServices()
// reads; without it openInFrame() would not compile.
class UsersLooks : public UsersFixtureOf<ShellServices>,
                   public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the system roles. Before that, roleId() would
        // return 0 for "Store Manager" and "Cashier".
        UsersFixtureOf::SetUp();
        const QString code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);

        // These five users differ in what a card shows: an administrator, two with a role, one
        // with a single right and no role, and an inactive one. UsersPageAndForms counts them, so
        // a user added here changes its expected 5.
        addAdmin();
        addUser({QStringLiteral("sara"), QStringLiteral("Sara Haddad"), {}, false, {}, roleId("Store Manager")});
        addUser({QStringLiteral("omar"), QStringLiteral("Omar Khalil"), {}, false, {"pos_access"}, roleId("Cashier")});
        addUser({QStringLiteral("lina"), QStringLiteral("Lina Nasser"), {}, false, {"product_templates"}});
        addUser({QStringLiteral("yousef"), QStringLiteral("يوسف العلي"), {}, false, {}, std::nullopt, false});
        signIn(QStringLiteral("admin"));
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        // The navigator is a member and is destroyed only after TearDown, so it is hidden before
        // the look is reset and the user is logged out.
        navigator.hide();
        resetLook();
        UsersFixtureOf::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The macro also needs
    // the function to return void.
    void openInFrame(QWidget* body, const QString& title)
    {
        // The title is captured by value, because the parameter refers to a temporary of the
        // caller that is gone once the test's call ends.
        navigator.push(new OdooScaffold([title](const QObject*) { return title; }, QStringLiteral("settings_app"), body,
                                        frameServices()));
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }

    // Tells UsersPageAndForms which order of badge and buttons to expect.
    bool arabic = false;
    QString suffix;
    Navigator navigator;
};

}  // namespace

TEST_P(UsersLooks, UsersPageAndForms)
{
    auto* page = new UsersScreen(users, roles);
    openInFrame(page, QStringLiteral("Users Management"));
    ASSERT_EQ(page->cards().size(), 5);
    // The actions sit on the end side, the badge on the start side.
    UserCard* card = page->cards().front();
    // Both positions are mapped to the card, since x() alone is relative to the direct parent and
    // the two widgets may have different ones.
    const int badgeX = card->findChild<QWidget*>("userBadge")->mapTo(card, QPoint()).x();
    const int editX = card->editButton()->mapTo(card, QPoint()).x();
    // One check serves both directions: a badge at 10 and a button at 900 give true, which equals
    // !arabic in English only. In Arabic the badge must lie to the right.
    EXPECT_EQ(badgeX < editX, !arabic);
    saveScreenshot(navigator, QStringLiteral("users") + suffix);

    UserFormDialog create(std::nullopt, roles.getRoles(), page);
    create.usernameField()->setText(QStringLiteral("nour"));
    create.roleBox()->setCurrentIndex(2);
    // Qt emits activated only when a person chooses an entry, not on setCurrentIndex, so the
    // signal is sent by hand.
    Q_EMIT create.roleBox()->activated(2);
    create.saveButton()->click();  // the empty fields show their messages
    showAndSaveScreenshot(create, QStringLiteral("user_form_new") + suffix);

    UserFormDialog edit(stored(QStringLiteral("admin")), roles.getRoles(), page);
    showAndSaveScreenshot(edit, QStringLiteral("user_form_admin") + suffix);

    ResetPasswordDialog reset(QStringLiteral("Sara Haddad"), QStringLiteral("sara"), page);
    showAndSaveScreenshot(reset, QStringLiteral("reset_password") + suffix);
}

TEST_P(UsersLooks, RolesPageAndDialog)
{
    // The role is stored before the page is built, so that the page has one custom card beside the
    // four system ones.
    Role custom;
    custom.name = QStringLiteral("Night Shift");
    custom.description = QStringLiteral("Sells and closes the till after ten, with refunds but no price changes.");
    custom.permissions = RoleDialog::startingPermissions();
    custom.permissions.set(QStringLiteral("pos.access"), true);
    custom.permissions.set(QStringLiteral("pos.operations.refund"), true);
    roles.createRole(custom);

    auto* page = new RolesManagementScreen(roles);
    openInFrame(page, QStringLiteral("Roles Management"));
    ASSERT_EQ(page->systemCards().size(), 4);
    ASSERT_EQ(page->customCards().size(), 1);
    saveScreenshot(navigator, QStringLiteral("roles") + suffix);

    RoleDialog dialog(roles, roles.getRoleByName(QStringLiteral("Cashier")), {}, page);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.checklist()->groupArrow(0), Qt::LeftButton);
    // Handles the pending layout and paint events, so the picture shows the group after the click.
    QCoreApplication::processEvents();
    saveScreenshot(dialog, QStringLiteral("role_dialog_system") + suffix);
    // The groups that offer the rights the program checks beyond the first list.
    QTest::mouseClick(dialog.checklist()->groupArrow(0), Qt::LeftButton);
    // The groups are found by name, and the index in groups() is also the index of the arrow. A
    // change in their order therefore needs no change here.
    for (const char* group : {"Purchasing", "System"}) {
        for (int g = 0; g < dialog.checklist()->groupCount(); ++g)
            if (QLatin1String(PermissionChecklist::groups()[g].name) == QLatin1String(group))
                QTest::mouseClick(dialog.checklist()->groupArrow(g), Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    saveScreenshot(*dialog.checklist(), QStringLiteral("role_checklist_purchasing_system") + suffix);

    RoleDialog fresh(roles, std::nullopt, {}, page);
    fresh.saveButton()->click();  // the empty fields show their messages
    showAndSaveScreenshot(fresh, QStringLiteral("role_dialog_new") + suffix);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, UsersLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)),
                         [](const ::testing::TestParamInfo<UsersLooks::ParamType>& param) {
                             // The suffix must be unique and made of letters, digits and
                             // underscores, as GoogleTest requires. Arabic with the dark theme
                             // gives "ar_dark".
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == ThemeMode::dark ? "_dark" : "_light");
                         });

// The font turns an icon's name into one square glyph by ligature, so at size 24 the text is 24
// wide. A name the font does not know stays a row of letters with another width.
TEST(UsersIcons, EveryIconThePagesDrawIsOneGlyph)
{
    // Without the font Qt would measure a substitute, and each name below would fail for the wrong
    // reason.
    ASSERT_TRUE(MaterialIcons::available()) << "the Material Icons font is not installed";
    const QFontMetrics metrics(MaterialIcons::font(24));
    for (const char* name :
         {"admin_panel_settings", "person", "people", "shield", "edit", "lock_reset", "block", "check", "delete", "add",
          "refresh", "search", "lock", "close", "check_circle", "keyboard_arrow_up", "keyboard_arrow_down"})
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromLatin1(name)), 24) << name;
}
