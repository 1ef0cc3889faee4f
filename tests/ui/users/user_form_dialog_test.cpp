/*
 * Tests the form that creates and edits a user: its field checks, the grid of rights, the role box
 * and the administrator flag. Each test builds a form from an optional user and a list of roles,
 * operates the widgets, and saves to get back the user the form would submit. Nothing is written
 * to the store by these saves, so the checks compare the submitted user with the expected one.
 * Rights are compared as whole maps, which also catches keys that changed without being asked to.
 */
#include "ui/users/user_form_dialog.h"
#include "ui/users/rights_grid.h"
#include "users_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Helpers that operate a form the way a user does; the forms are never shown, so the tests ask for
// isHidden() and not for isVisible().
class UserFormDialogTest : public UsersFixture {
protected:
    // Chooses the entry of the role box as a user would.
    static void choose(UserFormDialog& form, int index)
    {
        form.roleBox()->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to make the form react.
        Q_EMIT form.roleBox()->activated(index);
    }
    // Gives the form valid values. The spaces around the user name and the password are
    // deliberate, as the first is trimmed and the second is not.
    static void fill(UserFormDialog& form, const QString& email = QStringLiteral("nour@example.com"))
    {
        form.usernameField()->setText(QStringLiteral(" nour "));
        // A form that edits an existing user has no password field.
        if (form.passwordField()) form.passwordField()->setText(QStringLiteral(" pass word "));
        form.fullNameField()->setText(QStringLiteral("Nour Saleh"));
        form.emailField()->setText(email);
    }
    // Empty when the form's checks refused the input.
    static std::optional<User> save(UserFormDialog& form)
    {
        form.saveButton()->click();
        return form.submittedUser();
    }
};

// The grid's 31 rows: which key each box stands for, under which English
// label, in this order.
struct GridRow {
    const char* key;
    const char* label;
};
// Compared with RightsGrid::rows() by position, so a row that is added, moved or relabelled in the
// grid needs the same change here. Flat and dotted keys stand side by side.
const GridRow kGrid[] = {
    {"pos_access", "POS Access"},
    {"pos_create_orders", "Create Orders"},
    {"pos_delete_orders", "Delete Orders"},
    {"pos_open_session", "Open Session"},
    {"pos_close_session", "Close Session"},
    {"pos.operations.change_price", "Change Price"},
    {"pos.operations.apply_discount", "Apply Discount"},
    {"pos.reports", "BI Analytics"},
    {"pos.operations.expense", "Record Expense / Cash Out"},
    {"pos.operations.cash_in", "Record Cash In"},
    {"pos.financial.debts", "View Debts / Collect"},
    {"analytics.view", "Cloud Analytics"},
    {"product_templates", "View Products"},
    {"product_create", "Create Products"},
    {"product_edit", "Edit Products"},
    {"product_delete", "Delete Products"},
    {"product_variants", "Product Variants"},
    {"stock_adjustment", "Stock Adjustment"},
    {"manufacturing_orders", "Manufacturing"},
    {"recipes", "Recipes"},
    {"customers", "Customers"},
    {"suppliers", "Suppliers"},
    {"orders_view", "View Orders"},
    {"attributes", "Product Attributes"},
    {"settings", "Settings"},
    {"users_management", "User Management"},
    {"odoo_sync", "Odoo Sync"},
    {"firebase_test", "Firebase Test"},
    {"reports", "Reports"},
    {"accounting", "Accounting"},
    {"warehouse", "Warehouse"},
};

}  // namespace

TEST_F(UserFormDialogTest, EachGridRowShowsAndSetsItsOwnKey)
{
    // Both tables are read with the same index below, so a difference in length must end the test
    // first.
    ASSERT_EQ(RightsGrid::rows().size(), std::size(kGrid));
    for (std::size_t i = 0; i < std::size(kGrid); ++i) {
        const QString key = QString::fromLatin1(kGrid[i].key);
        SCOPED_TRACE(kGrid[i].key);
        EXPECT_EQ(QString::fromLatin1(RightsGrid::rows()[i].key), key);

        // Map to grid: a user holding only this key shows only its box ticked.
        User holder;
        holder.id = 7;
        holder.username = QStringLiteral("holder");
        holder.accessRights.set(key, true);
        holder.accessRights.set(QStringLiteral("pos.session.view"), true);  // not in the grid
        UserFormDialog edit(holder, {});
        ASSERT_NE(edit.rightBox(key), nullptr);
        EXPECT_EQ(edit.rightBox(key)->text(), QString::fromLatin1(kGrid[i].label));
        // Goes through all the rows for each key. Comparing addresses makes the expected value
        // true for the row under test alone, so a box wired to a second key would show up.
        for (const GridRow& other : kGrid)
            EXPECT_EQ(edit.rightBox(QString::fromLatin1(other.key))->isChecked(), &other == &kGrid[i]) << other.key;

        // Grid to map: unticking it takes only this key off; keys the grid
        // does not show go through unchanged.
        edit.rightBox(key)->click();
        // The holder was built without a name or an email, and the form does not save without
        // them.
        edit.fullNameField()->setText(QStringLiteral("Holder"));
        edit.emailField()->setText(QStringLiteral("h@x"));
        const std::optional<User> saved = save(edit);
        ASSERT_TRUE(saved);
        // The unticked key stays in the map as false. No other key is filled in, so the map still
        // has just its two entries.
        EXPECT_EQ(saved->accessRights, (RightsMap{{key, false}, {QStringLiteral("pos.session.view"), true}}));

        // A new user starts with all 82 keys off; ticking the box grants it.
        UserFormDialog create(std::nullopt, {});
        // Clicked before fill(), which sets only the text fields and so leaves the ticked right
        // alone.
        create.rightBox(key)->click();
        fill(create);
        const std::optional<User> created = save(create);
        ASSERT_TRUE(created);
        RightsMap expected = User::getDefaultAccessRights();
        expected.set(key, true);
        EXPECT_EQ(created->accessRights, expected);
    }
}

TEST_F(UserFormDialogTest, ANewUserIsBuiltFromTheTrimmedFieldsAndTheTypedPassword)
{
    UserFormDialog form(std::nullopt, roles.getRoles());
    EXPECT_FALSE(form.isEdit());
    ASSERT_NE(form.passwordField(), nullptr);
    fill(form);
    const std::optional<User> user = save(form);
    ASSERT_TRUE(user);
    // A new user has no id in what the form submits.
    EXPECT_FALSE(user->id);
    EXPECT_EQ(user->username, "nour");
    // Kept exactly as typed, spaces included, while the user name above lost its own.
    EXPECT_EQ(user->password, " pass word ");
    EXPECT_EQ(user->name, "Nour Saleh");
    EXPECT_TRUE(user->isActive);
    EXPECT_FALSE(user->isAdmin);
    // Roles were on offer but none was chosen, so the user stays on custom permissions.
    EXPECT_FALSE(user->roleId);
    EXPECT_EQ(user->accessRights, User::getDefaultAccessRights());
}

TEST_F(UserFormDialogTest, AnEditShowsNoPasswordAndKeepsTheStoredOne)
{
    addUser({QStringLiteral("sara"), QStringLiteral("Sara"), {}, false, {"pos_access"}, roleId("Cashier")});
    // Read back from the store, because the id, password and creation time compared below are the
    // stored ones.
    const std::optional<User> sara = stored(QStringLiteral("sara"));
    ASSERT_TRUE(sara);
    UserFormDialog form(sara, roles.getRoles());
    EXPECT_TRUE(form.isEdit());
    EXPECT_EQ(form.passwordField(), nullptr);
    EXPECT_EQ(form.usernameField()->text(), "sara");
    EXPECT_EQ(form.roleBox()->currentText(), "Cashier");
    EXPECT_TRUE(form.rightBox(QStringLiteral("pos_access"))->isChecked());
    // The only change made, so whatever else differs after saving would be the form's doing.
    form.fullNameField()->setText(QStringLiteral("Sara Haddad"));
    const std::optional<User> user = save(form);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, sara->id);
    // With no field to type in, the form must carry the stored password over unchanged.
    EXPECT_EQ(user->password, sara->password);
    EXPECT_EQ(user->createdAt, sara->createdAt);
    EXPECT_EQ(user->name, "Sara Haddad");
    EXPECT_EQ(user->roleId, roleId("Cashier"));
}

TEST_F(UserFormDialogTest, TheChecksRunOnSaveAndNameTheirFields)
{
    // One set of inputs with the error expected beside each field; an empty error text means that
    // the field passes.
    struct Case {
        const char* username;
        const char* password;
        const char* name;
        const char* email;
        const char* usernameError;
        const char* passwordError;
        const char* nameError;
        const char* emailError;
    };
    // The first row reports four errors at once, so the checks do not stop at the first failure.
    // "abc" is refused for lack of an @, while "a@" passes, which shows that nothing is required
    // after the sign.
    const Case cases[] = {
        {"", "", "", "", "Username is required", "Password is required", "Full name is required", "Email is required"},
        {"nour", "x", "Nour", "abc", "", "", "", "Please enter a valid email"},
        {"nour", "x", "Nour", "a@", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        // A new form for each row, so that errors from the row before cannot linger.
        UserFormDialog form(std::nullopt, {});
        form.usernameField()->setText(QString::fromUtf8(c.username));
        EXPECT_EQ(form.errorOf(form.usernameField()), "");  // not while typing
        form.passwordField()->setText(QString::fromUtf8(c.password));
        form.fullNameField()->setText(QString::fromUtf8(c.name));
        form.emailField()->setText(QString::fromUtf8(c.email));
        // Looks only at the email and user name errors: rows one and two expect a refusal, row
        // three a user. A row that is meant to fail must therefore name an error in one of these
        // two.
        const bool passes = std::string(c.emailError).empty() && std::string(c.usernameError).empty();
        EXPECT_EQ(save(form).has_value(), passes);
        EXPECT_EQ(form.errorOf(form.usernameField()), QString::fromUtf8(c.usernameError));
        EXPECT_EQ(form.errorOf(form.passwordField()), QString::fromUtf8(c.passwordError));
        EXPECT_EQ(form.errorOf(form.fullNameField()), QString::fromUtf8(c.nameError));
        EXPECT_EQ(form.errorOf(form.emailField()), QString::fromUtf8(c.emailError));
    }
}

TEST_F(UserFormDialogTest, TheAdministratorFlagReplacesEveryRightAndDropsTheRole)
{
    UserFormDialog form(std::nullopt, roles.getRoles());
    // Ticked now so that the end of the test can show it is not restored when the administrator
    // flag is taken off again.
    form.rightBox(QStringLiteral("reports"))->click();
    // Entry 0 is the custom choice and the four system roles follow, which puts Cashier at 3.
    choose(form, 3);  // Cashier
    ASSERT_EQ(form.selectedRoleId(), roleId("Cashier"));

    form.adminBox()->click();
    // The flag swaps in the full set of rights at once, before any save.
    EXPECT_EQ(form.accessRights(), User::getAdminAccessRights());
    EXPECT_TRUE(form.roleSection()->isHidden());
    EXPECT_TRUE(form.rightsGrid()->isHidden());
    EXPECT_FALSE(form.adminPanel()->isHidden());
    fill(form);
    std::optional<User> user = save(form);
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->isAdmin);
    EXPECT_FALSE(user->roleId);  // even though a role had been chosen

    // Unticked: every right off, also those set before; the role shows again.
    form.adminBox()->click();
    // The rights go back to the defaults and not to those of the role, although the box still
    // names Cashier: unticking the flag does not copy the role's rights again.
    EXPECT_EQ(form.accessRights(), User::getDefaultAccessRights());
    EXPECT_FALSE(form.rightBox(QStringLiteral("reports"))->isChecked());
    EXPECT_FALSE(form.roleSection()->isHidden());
    EXPECT_EQ(form.roleBox()->currentText(), "Cashier");
    // The same form can be saved again; the submitted user then reflects its present state, now
    // with the role.
    user = save(form);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->roleId, roleId("Cashier"));
}

TEST_F(UserFormDialogTest, ARoleIsCopiedIntoTheOwnRightsAndCustomClearsThem)
{
    UserFormDialog form(std::nullopt, roles.getRoles());
    EXPECT_EQ(form.roleBox()->currentText(), "Custom Permissions");
    EXPECT_EQ(form.roleNote()->text(), "Configure custom permissions below");
    // The custom entry plus the four system roles.
    ASSERT_EQ(form.roleBox()->count(), 5);

    choose(form, 2);  // Store Manager: dotted keys only
    const auto manager = roles.getRoleByName(QStringLiteral("Store Manager"));
    // Choosing a role replaces the form's whole map; the default keys set to off are not merged
    // in.
    EXPECT_EQ(form.accessRights(), manager->permissions);
    EXPECT_EQ(form.roleNote()->text(), "Permissions will be inherited from the selected role");
    // The flat rows show what the role's dotted partners grant.
    EXPECT_TRUE(form.rightBox(QStringLiteral("pos_access"))->isChecked());
    // This row has a dotted key of its own, so it is read directly, without a partner.
    EXPECT_TRUE(form.rightBox(QStringLiteral("pos.operations.change_price"))->isChecked());
    EXPECT_TRUE(form.rightBox(QStringLiteral("reports"))->isChecked());
    // The manager's role does not grant this key, which makes it a fit case for adding a right on
    // top of a role.
    EXPECT_FALSE(form.rightBox(QStringLiteral("pos.reports"))->isChecked());

    // The grid stays editable; what is ticked is the user's own, and a row
    // ticked off takes its partner with it.
    form.rightBox(QStringLiteral("pos_access"))->click();
    form.rightBox(QStringLiteral("pos.reports"))->click();
    EXPECT_FALSE(form.rightBox(QStringLiteral("pos_access"))->isChecked());
    fill(form);
    const std::optional<User> user = save(form);
    ASSERT_TRUE(user);
    // The role's map with three differences. Both the flat key and its dotted partner must be off,
    // because a partner still granted would make the row read as ticked again; the third is the
    // right that was added.
    RightsMap expected = manager->permissions;
    expected.set(QStringLiteral("pos_access"), false);
    expected.set(QStringLiteral("pos.access"), false);
    expected.set(QStringLiteral("pos.reports"), true);
    EXPECT_EQ(user->accessRights, expected);

    // The cashier's rights are named by dotted keys; those the grid has show on their rows.
    choose(form, 3);
    QStringList ticked;
    for (const RightsGrid::Row& row : RightsGrid::rows())
        if (form.rightBox(QString::fromLatin1(row.key))->isChecked()) ticked << QString::fromLatin1(row.key);
    // Only three of the cashier's rights have a row here. The right added earlier, pos.reports, is
    // gone, since the newly chosen role replaced the edited map.
    EXPECT_EQ(ticked, (QStringList{"pos_access", "pos_create_orders", "pos_open_session"}));

    // Going back to the custom entry drops the role and clears its copied rights to the defaults.
    choose(form, 0);
    EXPECT_FALSE(form.selectedRoleId());
    EXPECT_EQ(form.accessRights(), User::getDefaultAccessRights());
}

TEST_F(UserFormDialogTest, WithoutRolesTheRoleSectionIsAbsent)
{
    UserFormDialog form(std::nullopt, {});
    // The section still exists as a widget and is only hidden, so it can be asked for without a
    // null check.
    EXPECT_TRUE(form.roleSection()->isHidden());
}

TEST_F(UserFormDialogTest, ARoleIdNamingNoRoleSelectsNothingAndIsKept)
{
    User orphan;
    orphan.id = 4;
    orphan.username = QStringLiteral("orphan");
    orphan.name = QStringLiteral("Orphan");
    orphan.email = QStringLiteral("o@x");
    // No role has this id, a state that arises when a role is deleted while a user still holds it.
    orphan.roleId = 99;
    UserFormDialog form(orphan, roles.getRoles());
    // No entry is selected, not even the custom one at index 0, so the placeholder text is what
    // the box has to show.
    EXPECT_EQ(form.roleBox()->currentIndex(), -1);
    EXPECT_EQ(form.roleBox()->placeholderText(), "Select a role or use custom permissions");
    EXPECT_EQ(form.roleNote()->text(), "Permissions will be inherited from the selected role");
    const std::optional<User> user = save(form);
    ASSERT_TRUE(user);
    // An untouched role box must leave the id as it was; saving other fields does not silently
    // move the user to custom permissions.
    EXPECT_EQ(user->roleId, 99);
}
