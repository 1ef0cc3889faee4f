/*
 * Drives the roles screen through its own buttons and dialogs, then checks both what it shows and
 * what the roles store holds. Each screen test signs a user in, opens the page, finds a card by
 * role name, works in the dialog that its button opens, and reads the snack bar and the stored
 * role. Successful saves close the dialog, while refusals leave the same dialog open. A last test,
 * without the fixture, covers the relative dates on a role card.
 */
#include "ui/users/roles_management_screen.h"
#include "core/common/time.h"
#include "ui/users/permission_checklist.h"
#include "ui/users/role_card.h"
#include "ui/users/role_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "users_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Adds the page and some helpers to UsersFixture. Tests start with the administrator signed in,
// and put their roles, users and any other sign-in in place before they call open().
class RolesScreenTest : public UsersFixture {
protected:
    // The order matters: the base fixture is set up first, and the administrator is added before
    // signIn names that user.
    void SetUp() override
    {
        UsersFixture::SetUp();
        addAdmin();
        signIn(QStringLiteral("admin"));
    }

    // Builds a fresh page over the roles store and waits until its window is exposed. The fixture
    // keeps ownership of the returned pointer, and a second call would destroy the earlier page.
    RolesManagementScreen* open()
    {
        page = std::make_unique<RolesManagementScreen>(roles);
        page->resize(900, 700);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page.get();
    }
    // Keeps the order of the cards, so comparing the result with a list checks their order as well
    // as their names.
    static QStringList names(const QList<RoleCard*>& cards)
    {
        QStringList out;
        for (const RoleCard* card : cards) out << card->role().name;
        return out;
    }
    // Finds the first card with exactly this name, or null when the role has no card in the given
    // list.
    static RoleCard* card(const QList<RoleCard*>& cards, const QString& name)
    {
        for (RoleCard* c : cards)
            if (c->role().name == name) return c;
        return nullptr;
    }
    // Opens the dialog and fills it in but does not save, so a test can still change the checklist
    // or look at the dialog first.
    RoleDialog* newRoleDialog(const QString& name, const QString& description)
    {
        page->createButton()->click();
        RoleDialog* dialog = page->roleDialog();
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned for the caller to handle.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->nameField()->setText(name);
        dialog->descriptionField()->setPlainText(description);
        return dialog;
    }
    void closed()
    {
        // Polls for up to three seconds instead of expecting the dialog to be gone right after the
        // click. The lambda asks the page anew each time, so it never touches a deleted dialog.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->roleDialog(); }, 3000));
    }

    // As a member of the derived class it is destroyed before the members of the base fixture, so
    // the page goes before the store it was built on.
    std::unique_ptr<RolesManagementScreen> page;
};

}  // namespace

TEST_F(RolesScreenTest, SystemRolesOfferOnlyAnEditAndCustomRolesAreEmptyAtFirst)
{
    open();
    EXPECT_EQ(names(page->systemCards()),
              (QStringList{"Administrator", "Store Manager", "Cashier", "Inventory Manager"}));
    for (RoleCard* c : page->systemCards()) {
        EXPECT_NE(c->editButton(), nullptr);
        EXPECT_EQ(c->deleteButton(), nullptr);
    }
    // The Administrator role stores no permissions of its own: the flag of its users grants all.
    EXPECT_EQ(card(page->systemCards(), "Administrator")->countText(),
              "All permissions, through the Administrator flag");
    EXPECT_EQ(card(page->systemCards(), "Store Manager")->countText(), "47 permissions enabled");
    EXPECT_EQ(card(page->systemCards(), "Cashier")->countText(), "5 permissions enabled");
    EXPECT_TRUE(page->customCards().isEmpty());
    ASSERT_NE(page->noCustomRolesCard(), nullptr);
}

TEST_F(RolesScreenTest, ANewRoleUntouchedStoresTheSixteenStartingKeysOff)
{
    open();
    // The spaces around both texts are there to be trimmed: the role is looked up below as "Night
    // Shift" and its description must read "After ten".
    RoleDialog* dialog = newRoleDialog(QStringLiteral("  Night Shift "), QStringLiteral(" After ten "));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Create New Role");
    EXPECT_EQ(dialog->saveButton()->text(), "Create Role");
    dialog->saveButton()->click();
    closed();
    EXPECT_EQ(snackText(page.get()), "Role created successfully");
    const auto role = roles.getRoleByName(QStringLiteral("Night Shift"));
    ASSERT_TRUE(role);
    EXPECT_EQ(role->description, "After ten");
    EXPECT_FALSE(role->isSystem);
    EXPECT_EQ(role->permissions, RoleDialog::startingPermissions());
    EXPECT_EQ(role->permissions.size(), 16);
    ASSERT_EQ(names(page->customCards()), QStringList{"Night Shift"});
    // The card counts granted keys, not stored ones: sixteen entries that are all off read as 0.
    EXPECT_EQ(page->customCards().front()->countText(), "0 permissions enabled");
    EXPECT_NE(page->customCards().front()->deleteButton(), nullptr);
    EXPECT_EQ(page->noCustomRolesCard(), nullptr);
}

TEST_F(RolesScreenTest, TheSystemGroupOfANewRoleGrantsItsKeys)
{
    open();
    RoleDialog* dialog = newRoleDialog(QStringLiteral("Settings Only"), QStringLiteral("d"));
    // The last group is System, index 8 of the nine groups, and its three keys give the count of 3
    // on the card.
    dialog->checklist()->groupBox(dialog->checklist()->groupCount() - 1)->click();
    dialog->saveButton()->click();
    closed();
    RightsMap expected = RoleDialog::startingPermissions();
    expected.set(QStringLiteral("system.settings"), true);
    expected.set(QStringLiteral("settings.full_access"), true);
    expected.set(QStringLiteral("settings.users_management"), true);
    EXPECT_EQ(roles.getRoleByName(QStringLiteral("Settings Only"))->permissions, expected);
    EXPECT_EQ(page->customCards().front()->countText(), "3 permissions enabled");
}

TEST_F(RolesScreenTest, TheChecksAndTheStoresRefusalsKeepTheDialogOpen)
{
    open();
    // A name made of spaces counts as empty. Both fields are reported by one save, and the store
    // still has only its four system roles.
    RoleDialog* dialog = newRoleDialog(QStringLiteral("   "), QString());
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->nameError()->text(), "Role name is required");
    EXPECT_FALSE(dialog->nameError()->isHidden());
    EXPECT_EQ(dialog->descriptionError()->text(), "Description is required");
    EXPECT_EQ(roles.getRoles().size(), 4u);

    // Passes the dialog's own checks, so the refusal comes from the store. It clashes with the
    // existing "Cashier", which shows that names are compared without regard to case.
    dialog->nameField()->setText(QStringLiteral("cashier"));
    dialog->descriptionField()->setPlainText(QStringLiteral("A second cashier"));
    dialog->saveButton()->click();
    EXPECT_EQ(snackText(page.get()), "Error: Role name already exists");
    // The same dialog, with the typed name kept and its save button enabled, lets the user correct
    // the name and try again.
    EXPECT_EQ(page->roleDialog(), dialog);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->nameField()->text(), "cashier");
    EXPECT_EQ(roles.getRoles().size(), 4u);
}

TEST_F(RolesScreenTest, ASystemRoleKeepsItsNameButTakesNewPermissions)
{
    open();
    // Copied before the edit, so that the id, the creation time and the number of keys can be
    // compared afterwards.
    const Role before = *roles.getRoleByName(QStringLiteral("Cashier"));
    card(page->systemCards(), "Cashier")->editButton()->click();
    RoleDialog* dialog = page->roleDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Edit Role");
    EXPECT_FALSE(dialog->nameField()->isEnabled());
    dialog->descriptionField()->setPlainText(QStringLiteral("Sells"));
    dialog->checklist()->keyBox(QStringLiteral("pos.operations.refund"))->click();
    dialog->saveButton()->click();
    closed();
    EXPECT_EQ(snackText(page.get()), "Role updated successfully");
    const Role after = *roles.getRoleByName(QStringLiteral("Cashier"));
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.description, "Sells");
    EXPECT_TRUE(after.isSystem);
    EXPECT_TRUE(after.permissions.granted(QStringLiteral("pos.operations.refund")));
    EXPECT_EQ(after.permissions.size(), before.permissions.size());  // it held the key, off
    EXPECT_EQ(after.createdAt, before.createdAt);
}

TEST_F(RolesScreenTest, ARoleDeletedMeanwhileIsNotReportedAsUpdated)
{
    const int id = roles.createRole(Role{std::nullopt, QStringLiteral("Night"), QStringLiteral("Late"), {}, false});
    open();
    card(page->customCards(), "Night")->editButton()->click();
    RoleDialog* dialog = page->roleDialog();
    ASSERT_NE(dialog, nullptr);
    // Removes the role through the store while the dialog still shows it, so the save that follows
    // meets an id that no longer exists.
    ASSERT_TRUE(roles.deleteRole(id));
    dialog->saveButton()->click();
    EXPECT_EQ(snackText(page.get()), "Error: Role not found");
    EXPECT_EQ(page->roleDialog(), dialog);
    // The failed save must not bring the deleted role back.
    EXPECT_FALSE(roles.getRoleByName(QStringLiteral("Night")));
}

TEST_F(RolesScreenTest, AManagerCannotChangeASystemRole)
{
    // Holds users_management but lacks the administrator flag. The dialog therefore opens as
    // usual, and the refusal comes only on saving, even with nothing changed.
    addUser({QStringLiteral("manager"), QStringLiteral("Manager"), {}, false, {"users_management", "pos.access"}});
    signIn(QStringLiteral("manager"));
    open();
    card(page->systemCards(), "Cashier")->editButton()->click();
    RoleDialog* dialog = page->roleDialog();
    dialog->saveButton()->click();
    EXPECT_EQ(snackText(page.get()), "Error: Only an administrator can change system roles");
    EXPECT_EQ(page->roleDialog(), dialog);
}

TEST_F(RolesScreenTest, DeletingACustomRoleAsksFirst)
{
    Role role;
    role.name = QStringLiteral("Temp");
    role.description = QStringLiteral("d");
    const int id = roles.createRole(role);
    addUser({QStringLiteral("lina"), QStringLiteral("Lina"), {}, false, {}, id});
    open();
    RoleCard* temp = card(page->customCards(), "Temp");
    ASSERT_NE(temp, nullptr);
    temp->deleteButton()->click();
    ConfirmationDialog* ask = page->deleteDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), "Delete Role");
    ask->cancelButton()->click();
    EXPECT_TRUE(roles.getRoleById(id));

    // The cancelled dialog has to be gone first, or deleteDialog() could still return it when the
    // second question is asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->deleteDialog(); }, 3000));
    card(page->customCards(), "Temp")->deleteButton()->click();
    page->deleteDialog()->confirmButton()->click();
    EXPECT_EQ(snackText(page.get()), "Role deleted successfully");
    EXPECT_FALSE(roles.getRoleById(id));
    EXPECT_TRUE(page->customCards().isEmpty());
    // The user who held it keeps its id.
    EXPECT_EQ(stored(QStringLiteral("lina"))->roleId, id);
}

TEST(RoleCardDates, AgesReadAsRelativeTextsThenAsTheDate)
{
    const QDateTime now(QDate(2025, 1, 20), QTime(12, 0));
    // Seconds before noon on 20 January, with the text expected for each. Thirty hours back is
    // 06:00 on the 19th, hence "yesterday"; six days still count as an age, while seven days
    // switch to the date, 13/1/2025, written without leading zeros.
    const std::pair<qint64, const char*> cases[] = {
        {30, "just now"},      {59 * 60, "59m ago"},     {2 * 3600, "2h ago"},     {30 * 3600, "yesterday"},
        {6 * 86400, "6d ago"}, {7 * 86400, "13/1/2025"}, {11 * 86400, "9/1/2025"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(RoleCard::formatDate(now.addSecs(-seconds), now), QString::fromLatin1(text)) << seconds;

    // The card takes the present time from Clock, so it is pinned for this check. The setting
    // outlives the test unless it is reset at the end.
    Clock::setFixed(now);
    Role role;
    role.name = QStringLiteral("R");
    role.updatedAt = now.addSecs(-2 * 3600);
    RoleCard roleCard(role, {});
    EXPECT_EQ(roleCard.updatedText(), "Updated 2h ago");
    Clock::reset();
}
