/*
 * Works the users page through its fields, buttons and dialogs, then compares the cards, the snack
 * text and the stored users. Users are stored and signed in before open(), which puts the page
 * above a plain home page in the navigator. Saving a form, resetting a password and making the
 * test users are awaited through actionFinished, while switching and deleting are checked right
 * after the click. Cards are looked up again by user name for each step instead of being kept.
 */
#include "ui/users/users_screen.h"
#include "support/log_capture.h"
#include "ui/shell/navigator.h"
#include "ui/users/reset_password_dialog.h"
#include "ui/users/user_card.h"
#include "ui/users/user_form_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "users_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

class UsersScreenTest : public UsersFixture {
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        // The label is the bottom page of the navigator. Its object name lets the test of deleting
        // oneself recognise where the user has landed.
        navigator.setHomeBuilder([] {
            auto* home = new QLabel(QStringLiteral("sign-in"));
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
        navigator.resize(1024, 700);
    }
    void TearDown() override
    {
        navigator.hide();
        UsersFixture::TearDown();
    }

    // Goes home first, so the users page lies on top of the home page and can be left again. The
    // wait uses EXPECT because ASSERT cannot be used in a function that returns a value.
    UsersScreen* open()
    {
        navigator.goHome();
        auto* page = new UsersScreen(users, roles);
        navigator.push(page);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }

    // Gives the names in card order. Only cards already built are counted, so a long list shows
    // just its first page here.
    static QStringList usernames(const UsersScreen* page)
    {
        QStringList names;
        for (const UserCard* card : page->cards()) names << card->user().username;
        return names;
    }
    // Returns nullptr when no built card has this user name.
    static UserCard* card(const UsersScreen* page, const QString& username)
    {
        for (UserCard* c : page->cards())
            if (c->user().username == username) return c;
        return nullptr;
    }
    // Types into the search field and waits for the list to follow.
    static void search(UsersScreen* page, const QString& text, const QStringList& expected)
    {
        page->searchField()->setText(text);
        // The list follows the text with a delay, so it is polled for up to three seconds. On a
        // timeout the message prints the names that were listed instead.
        EXPECT_TRUE(QTest::qWaitFor([&] { return usernames(page) == expected; }, 3000))
            << usernames(page).join(',').toStdString();
    }
    // Presses the button and waits for the store call it starts.
    static void finish(UsersScreen* page, const std::function<void()>& press)
    {
        // The spy must exist before the press, because the action may finish within it. In that
        // case count() is already above 0 and wait() is skipped, as it would wait for a second
        // signal.
        QSignalSpy done(page, &UsersScreen::actionFinished);
        press();
        EXPECT_TRUE(done.count() > 0 || done.wait(10000));
    }
    // Works only because the click returns while the dialog is open. The result is null if no form
    // came up.
    static UserFormDialog* newForm(UsersScreen* page)
    {
        page->newButton()->click();
        return page->userDialog();
    }
    static void fill(UserFormDialog* form, const QString& username)
    {
        form->usernameField()->setText(username);
        form->passwordField()->setText(QStringLiteral("pw-") + username);
        form->fullNameField()->setText(username.toUpper());
        form->emailField()->setText(username + QStringLiteral("@example.com"));
    }

    Navigator navigator;
};

}  // namespace

TEST_F(UsersScreenTest, ListsEveryUserWithTheTextOfHisRole)
{
    const int cashier = roleId("Cashier");
    addAdmin();
    // An administrator who also has a role, to settle which of the two the card names.
    addUser({QStringLiteral("boss"), QStringLiteral("Boss"), {}, true, {}, cashier});
    addUser({QStringLiteral("omar"), QStringLiteral("Omar"), {}, false, {}, cashier});
    addUser({QStringLiteral("lina"), QStringLiteral("Lina")});
    // None of the roles set up here has the id 99, so the card has to fall back to its text for
    // users without a role.
    addUser({QStringLiteral("gone"), QStringLiteral("Gone"), {}, false, {}, 99, false});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();

    EXPECT_EQ(usernames(page), (QStringList{"admin", "boss", "omar", "lina", "gone"}));
    EXPECT_EQ(card(page, "boss")->roleText(), "Administrator");  // even with a role id
    EXPECT_EQ(card(page, "omar")->roleText(), "Cashier");
    EXPECT_EQ(card(page, "lina")->roleText(), "Custom Permissions");
    EXPECT_EQ(card(page, "gone")->roleText(), "Custom Permissions");  // its role is gone
    // The badge is red for an administrator, blue for an active user and grey for an inactive one.
    EXPECT_EQ(card(page, "admin")->badgeColor(), QColor(0xD3, 0x2F, 0x2F));
    EXPECT_EQ(card(page, "lina")->badgeColor(), QColor(0x19, 0x76, 0xD2));
    EXPECT_EQ(card(page, "gone")->badgeColor(), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_EQ(card(page, "gone")->inactiveLabel()->text(), "Inactive");
    // The button names what a click will do, not the present state, so an inactive user gets
    // "Enable".
    EXPECT_EQ(card(page, "gone")->toggleButton()->text(), "Enable");
    EXPECT_EQ(card(page, "lina")->toggleButton()->text(), "Disable");
    EXPECT_EQ(card(page, "lina")->inactiveLabel(), nullptr);
}

TEST_F(UsersScreenTest, TheSearchMatchesNameUserNameOrEmailInAnyLetterCase)
{
    addAdmin();
    // "shop" occurs only in this address, so the first search below can match by e-mail alone.
    addUser({QStringLiteral("omar"), QStringLiteral("Omar Khalil"), QStringLiteral("okh@shop.test")});
    addUser({QStringLiteral("lina"), QStringLiteral("Lina Nasser"), QStringLiteral("lina@mail.test")});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();

    search(page, QStringLiteral("shop.TEST"), {"omar"});  // the e-mail only
    search(page, QStringLiteral("LINA"), {"lina"});
    search(page, QStringLiteral("zzz"), {});
    // The list is already empty at this point, and the text that explains it is awaited
    // separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->emptyText() == "No users match your search"; }, 3000));
    search(page, QString(), {"admin", "omar", "lina"});

    // A reload lists everyone even while text stays in the field.
    search(page, QStringLiteral("omar"), {"omar"});
    // The names are compared without a wait, so the reload has to be done when click() returns.
    page->refreshButton()->click();
    EXPECT_EQ(usernames(page), (QStringList{"admin", "omar", "lina"}));
}

TEST_F(UsersScreenTest, TheSearchWaitsForTheTypingToRest)
{
    addAdmin();
    addUser({QStringLiteral("omar")});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();
    page->searchField()->setText(QStringLiteral("om"));
    page->searchField()->setText(QStringLiteral("oma"));
    // No event loop has run since the typing, so a delayed filter cannot have acted yet. A filter
    // applied on each change would already show one card.
    EXPECT_EQ(usernames(page).size(), 2);  // not filtered yet
    EXPECT_TRUE(QTest::qWaitFor([&] { return usernames(page) == QStringList{"omar"}; }, 3000));
}

TEST_F(UsersScreenTest, AnEmptyTableSaysSo)
{
    // Nobody is signed in and no user is stored; the page must open all the same.
    UsersScreen* page = open();
    EXPECT_EQ(page->emptyText(), "No users found");
    // The table is as empty as before. Only the text in the field changes which message is shown.
    page->searchField()->setText(QStringLiteral("x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->emptyText() == "No users match your search"; }, 3000));
}

TEST_F(UsersScreenTest, ANewUserIsStoredHashedAndListed)
{
    addAdmin();
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();
    UserFormDialog* form = newForm(page);
    ASSERT_NE(form, nullptr);
    fill(form, QStringLiteral("nour"));
    // The form pointer must not be used after this, since the page lets go of the dialog once the
    // user is stored.
    finish(page, [&] { form->saveButton()->click(); });
    EXPECT_EQ(snackText(page), "User NOUR created successfully");
    // The dialog goes away only when events are handled, so its absence is awaited rather than
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->userDialog(); }, 3000));
    EXPECT_EQ(usernames(page), (QStringList{"admin", "nour"}));
    const auto nour = stored(QStringLiteral("nour"));
    ASSERT_TRUE(nour);
    // The two checks belong together: the stored value is not the typed password, yet the typed
    // password is accepted.
    EXPECT_NE(nour->password, "pw-nour");
    EXPECT_TRUE(users.verifyCredentials(QStringLiteral("nour"), QStringLiteral("pw-nour")));
}

TEST_F(UsersScreenTest, TheStoresRefusalsShowAsTheirMessagesAndKeepTheForm)
{
    // A manager: the users right, but not an administrator.
    addAdmin();
    addUser({QStringLiteral("manager"), QStringLiteral("Manager"), {}, false, {"users_management"}});
    addUser({QStringLiteral("lina"), QStringLiteral("Lina")});
    signIn(QStringLiteral("manager"));
    UsersScreen* page = open();
    // The action for test users is kept from anyone who is not an administrator, even with the
    // users right.
    EXPECT_TRUE(page->testUsersButton()->isHidden());

    // Each case changes one thing in a form that is otherwise valid, so the message can only come
    // from that change.
    struct Case {
        const char* what;
        std::function<void(UserFormDialog*)> change;
        const char* message;
    };
    // The last case types "ADMIN" while "admin" is stored: the check for taken names ignores
    // letter case.
    const Case cases[] = {
        {"ticks Administrator", [](UserFormDialog* f) { f->adminBox()->click(); },
         "Error: Only an administrator can change the administrator flag"},
        {"grants a right he lacks", [](UserFormDialog* f) { f->rightBox(QStringLiteral("pos_access"))->click(); },
         "Error: You cannot grant rights you do not hold: pos_access"},
        {"takes a taken name", [](UserFormDialog* f) { f->usernameField()->setText(QStringLiteral("ADMIN")); },
         "Error: Username already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFormDialog* form = newForm(page);
        ASSERT_NE(form, nullptr);
        fill(form, QStringLiteral("nour"));
        c.change(form);
        // actionFinished is emitted after a refusal too, so the same wait serves for failures.
        finish(page, [&] { form->saveButton()->click(); });
        EXPECT_EQ(snackText(page), QString::fromUtf8(c.message));
        // The form stays open, with what was typed, to be put right.
        ASSERT_EQ(page->userDialog(), form);
        EXPECT_TRUE(form->saveButton()->isEnabled());
        EXPECT_EQ(form->fullNameField()->text(), "NOUR");
        // The old form must be gone before the next round, or newForm() could be handed the
        // rejected one.
        form->reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->userDialog(); }, 3000));
    }
    // The three are admin, manager and lina, so none of the refused forms left a row behind.
    EXPECT_EQ(storedUsers().size(), 3u);

    // Making someone an administrator in an edit is refused the same way.
    card(page, "lina")->editButton()->click();
    UserFormDialog* edit = page->userDialog();
    ASSERT_NE(edit, nullptr);
    edit->adminBox()->click();
    finish(page, [&] { edit->saveButton()->click(); });
    EXPECT_EQ(snackText(page), "Error: Only an administrator can change the administrator flag");
    // The store is asked as well as the message, because the refusal must leave the row as it was.
    EXPECT_FALSE(stored(QStringLiteral("lina"))->isAdmin);

    // What he may do goes through.
    edit->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->userDialog(); }, 3000));
    UserFormDialog* plain = newForm(page);
    fill(plain, QStringLiteral("nour"));
    finish(page, [&] { plain->saveButton()->click(); });
    EXPECT_EQ(snackText(page), "User NOUR created successfully");

    // An edit of a user deleted meanwhile stores nothing, and says so.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->userDialog(); }, 3000));
    card(page, "lina")->editButton()->click();
    UserFormDialog* gone = page->userDialog();
    ASSERT_NE(gone, nullptr);
    gone->emailField()->setText(QStringLiteral("lina@example.com"));
    // This deletes lina in the store behind the page's back, while her form is open. The save must
    // therefore notice by itself that the row no longer exists.
    ASSERT_TRUE(users.deleteUser(*stored(QStringLiteral("lina"))->id));
    finish(page, [&] { gone->saveButton()->click(); });
    EXPECT_EQ(snackText(page), "Error: User not found");
    // The form stays open here too, as after the other refusals.
    EXPECT_EQ(page->userDialog(), gone);
    EXPECT_FALSE(stored(QStringLiteral("lina")));
}

TEST_F(UsersScreenTest, SwitchingOffAndOnShowsWhatHappened)
{
    addAdmin();
    addUser({QStringLiteral("lina"), QStringLiteral("Lina"), {}, false, {}, std::nullopt, false});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();

    // No wait follows, since switching takes effect within the click. The card is looked up again
    // because the list may have been rebuilt.
    card(page, "lina")->toggleButton()->click();
    EXPECT_EQ(snackText(page), "User Lina activated");
    EXPECT_EQ(card(page, "lina")->toggleButton()->text(), "Disable");
    EXPECT_EQ(card(page, "lina")->badgeColor(), QColor(0x19, 0x76, 0xD2));
    card(page, "lina")->toggleButton()->click();
    EXPECT_EQ(snackText(page), "User Lina deactivated");
    // Back to inactive: lina was stored that way, and the two clicks have switched her on and off
    // again.
    EXPECT_FALSE(stored(QStringLiteral("lina"))->isActive);

    // The last active administrator stays on.
    card(page, "admin")->toggleButton()->click();
    EXPECT_EQ(snackText(page), "Error: Cannot deactivate the last active administrator");
    EXPECT_TRUE(stored(QStringLiteral("admin"))->isActive);
}

TEST_F(UsersScreenTest, DeletingAsksFirstAndRefusesTheLastAdministrator)
{
    addAdmin();
    addUser({QStringLiteral("lina"), QStringLiteral("Lina")});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();

    card(page, "lina")->deleteButton()->click();
    // The dialog is open when click() returns, so the test can press its buttons in turn.
    ConfirmationDialog* ask = page->deleteDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), "Delete User");
    EXPECT_EQ(ask->confirmButton()->text(), "Delete");
    ask->cancelButton()->click();
    // Both users are still there after Cancel.
    EXPECT_EQ(storedUsers().size(), 2u);

    // Waits until the cancelled dialog is gone, so that deleteDialog() below gives the new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->deleteDialog(); }, 3000));
    card(page, "lina")->deleteButton()->click();
    page->deleteDialog()->confirmButton()->click();
    EXPECT_EQ(snackText(page), "User Lina deleted successfully");
    EXPECT_EQ(usernames(page), QStringList{"admin"});

    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->deleteDialog(); }, 3000));
    // Only one administrator exists, so the refusal comes after the confirmation and the card
    // stays listed.
    card(page, "admin")->deleteButton()->click();
    page->deleteDialog()->confirmButton()->click();
    EXPECT_EQ(snackText(page), "Error: Cannot delete the last administrator user");
    EXPECT_EQ(usernames(page), QStringList{"admin"});
}

TEST_F(UsersScreenTest, DeletingOneselfSignsOutAndReturnsToTheSignIn)
{
    addAdmin();
    // With a second administrator the rule about the last one does not apply, and the signed-in
    // user can delete herself.
    addAdmin(QStringLiteral("second"), QStringLiteral("Second"));
    signIn(QStringLiteral("second"));
    UsersScreen* page = open();
    card(page, "second")->deleteButton()->click();
    page->deleteDialog()->confirmButton()->click();
    EXPECT_FALSE(users.currentUser());
    // Only the bottom page is left, so the users page cannot be reached again without signing in.
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "home");
    // The message appears on the home page, as the page that started the deletion has been left.
    EXPECT_EQ(snackText(navigator.top()), "User Second deleted successfully");
}

TEST_F(UsersScreenTest, ANewPasswordIsStoredOnlyWhenOneIsTyped)
{
    addAdmin();
    addUser({QStringLiteral("lina"), QStringLiteral("Lina")});
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();
    // The stored hash is kept to show later that an empty reset did not write a new one.
    const QString before = stored(QStringLiteral("lina"))->password;

    card(page, "lina")->resetButton()->click();
    ResetPasswordDialog* dialog = page->passwordDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Reset Password for Lina");
    dialog->resetButton()->click();  // empty: nothing happens
    // With no action pending, the unchanged password below is a final result and not one read too
    // early.
    EXPECT_EQ(page->pendingActions(), 0);
    EXPECT_EQ(snackText(page), "");
    EXPECT_EQ(stored(QStringLiteral("lina"))->password, before);

    // Pressing the button with an empty field also closes the dialog, although nothing is stored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->passwordDialog(); }, 3000));
    card(page, "lina")->resetButton()->click();
    page->passwordDialog()->passwordField()->setText(QStringLiteral("n3w pass"));
    finish(page, [&] { page->passwordDialog()->resetButton()->click(); });
    EXPECT_EQ(snackText(page), "Password reset for Lina");
    EXPECT_TRUE(users.verifyCredentials(QStringLiteral("lina"), QStringLiteral("n3w pass")));
}

TEST_F(UsersScreenTest, TestUsersAreAnAdministratorsActionWithTheConfiguredPasswords)
{
    addAdmin();
    signIn(QStringLiteral("admin"));
    UsersScreen* page = open();
    ASSERT_FALSE(page->testUsersButton()->isHidden());
    // The capture starts before the click, so it holds whatever the action logs.
    LogCapture log;
    finish(page, [&] { page->testUsersButton()->click(); });
    EXPECT_EQ(snackText(page), "✅ Test users created/updated! Check console for details.");
    // The three test users follow the administrator who was there already.
    EXPECT_EQ(usernames(page), (QStringList{"admin", "cashier", "manager", "inventory"}));
    EXPECT_EQ(card(page, "manager")->roleText(), "Store Manager");

    const std::pair<const char*, QString> accounts[] = {{"cashier", settings.getCashierTestPassword()},
                                                        {"manager", settings.getManagerTestPassword()},
                                                        {"inventory", settings.getInventoryTestPassword()}};
    // The passwords come from the settings, so the test holds for other configured values. They
    // must work for signing in but must not turn up in the log.
    for (const auto& [username, password] : accounts) {
        EXPECT_TRUE(users.verifyCredentials(QString::fromLatin1(username), password)) << username;
        EXPECT_FALSE(log.contains(password)) << username;
    }
}

TEST_F(UsersScreenTest, AFewHundredUsersAreBuiltAPageAtATime)
{
    // Written straight to the table: the stored password is a hash already.
    auto rows = store.readTable(UserService::kTable);
    for (int i = 0; i < 300; ++i) {
        User user;
        user.id = i + 1;
        // Pads the number to three digits, so 7 becomes "user007" and no name is the beginning of
        // another.
        user.username = QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0'));
        user.name = QStringLiteral("User %1").arg(i);
        user.email = user.username + QStringLiteral("@shop.test");
        user.password = QStringLiteral("pbkdf2_sha256$1000$AAAAAAAAAAAAAAAAAAAAAA==$") + QString(43, u'A') + u'=';
        user.isAdmin = i == 0;
        user.accessRights = User::getDefaultAccessRights();
        rows.push_back(user.toJson());
    }
    store.writeTable(UserService::kTable, rows);
    // signInVerified() takes only the name, so no password is needed for these rows.
    signIn(QStringLiteral("user000"));
    UsersScreen* page = open();
    const auto pageSize = static_cast<qsizetype>(UsersScreen::kPageSize);
    ASSERT_EQ(page->cards().size(), pageSize);
    EXPECT_EQ(page->cards().front()->user().username, "user000");

    // Near the end of what shows, the next page is built.
    QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("usersList"))->verticalScrollBar();
    // The bar has no range until the list is laid out. Moving it earlier would leave it at 0 and
    // give no scroll signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 3000));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 2 * pageSize; }, 3000));
    // Counting from user000, two pages end at user039. That is 40 cards, so this line fits only a
    // kPageSize of 20.
    EXPECT_EQ(page->cards().back()->user().username, "user039");

    // A search reaches the last user at once; clearing it starts again at the top.
    search(page, QStringLiteral("USER299"), {"user299"});
    // The count must return to one page, not to the two that were built before the search.
    page->searchField()->clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == pageSize; }, 3000));
    EXPECT_EQ(page->cards().front()->user().username, "user000");
}
