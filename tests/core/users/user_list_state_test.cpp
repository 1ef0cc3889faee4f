/*
 * Checks the state behind a user list: searching it, showing it page by page and finding each
 * user's role. A test hands users and roles to setRead, then drives search, showMore and
 * showFirstPage and reads back the result. Search results are positions in the list of users
 * given, so a new read makes earlier positions meaningless.
 */
#include "core/users/user_list_state.h"

#include <gtest/gtest.h>

namespace {

User listedUser(const char* username, const char* name, const char* email, std::optional<int> roleId = std::nullopt)
{
    User user;
    user.username = QString::fromUtf8(username);
    user.name = QString::fromUtf8(name);
    user.email = QString::fromUtf8(email);
    user.roleId = roleId;
    return user;
}

// The id is optional so that a role without one can be listed too.
Role listedRole(std::optional<int> id, const char* name)
{
    Role role;
    role.id = id;
    role.name = QString::fromUtf8(name);
    return role;
}

}  // namespace

TEST(UserListState, ASearchFindsItsTextInTheNameUserNameOrEMailWhateverTheCase)
{
    UserListState list;
    list.setRead({listedUser("mona", "Mona Adel", "mona@shop.test"), listedUser("omar", "Omar Khalil", "ok@shop.test"),
                  listedUser("sara", "Sara", "SARA@MAIL.TEST")},
                 {});
    // The numbers are positions in the list above, in list order. "r" finds 1 and 2 through omar
    // and sara, "shop" finds 0 and 1 through the e-mail. " mona" finds nobody, as the leading
    // space is searched for like any other character.
    const struct {
        const char* text;
        std::vector<std::size_t> found;
    } cases[] = {
        {"", {0, 1, 2}},    {"MONA", {0}},    {"khal", {1}},  {"r", {1, 2}},
        {"mail.test", {2}}, {"shop", {0, 1}}, {"nobody", {}}, {" mona", {}},
    };
    for (const auto& c : cases) {
        list.search(QString::fromUtf8(c.text));
        EXPECT_EQ(list.found(), c.found) << c.text;
        EXPECT_EQ(list.searchText(), QString::fromUtf8(c.text));
    }
    // A new read finds every user again; the text stays until it changes.
    list.search(QStringLiteral("omar"));
    list.setRead({listedUser("mona", "Mona", ""), listedUser("omar", "Omar", "")}, {});
    // The kept text "omar" would match position 1 alone; both are found because a read does not
    // apply the text again.
    EXPECT_EQ(list.found(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(list.searchText(), "omar");
}

TEST(UserListState, TheUsersFoundShowAPageAtATime)
{
    std::vector<User> users;
    // 45 users go beyond two pages, so the third page has to stop at the number of users instead
    // of a full page count.
    for (int i = 0; i < 45; ++i)
        users.push_back(listedUser((QByteArray("user") + QByteArray::number(i)).constData(), "Name", "mail"));
    UserListState list;
    list.setRead(users, {});
    EXPECT_EQ(list.shownCount(), UserListState::kPageSize);
    EXPECT_TRUE(list.hasMore());
    list.showMore();
    EXPECT_EQ(list.shownCount(), 2 * UserListState::kPageSize);
    list.showMore();
    EXPECT_EQ(list.shownCount(), 45U);
    EXPECT_FALSE(list.hasMore());
    // Asking for more at the end changes nothing.
    list.showMore();
    EXPECT_EQ(list.shownCount(), 45U);
    // A search narrows what shows at once; the first page is shown again when asked.
    list.search(QStringLiteral("user4"));
    EXPECT_EQ(list.shownCount(), 6U);  // user4, user40 … user44
    list.search(QString());
    list.showFirstPage();
    EXPECT_EQ(list.shownCount(), UserListState::kPageSize);
}

TEST(UserListState, AUsersRoleIsTheFirstRoleWithItsId)
{
    UserListState list;
    // Two roles share id 2 and the first must win. The role without an id comes first to show that
    // user c, who has no role id, is not matched to it merely because both are unset.
    list.setRead({listedUser("a", "A", "", 2), listedUser("b", "B", "", 9), listedUser("c", "C", "")},
                 {listedRole(std::nullopt, "Unsaved"), listedRole(2, "Cashier"), listedRole(2, "Copy")});
    // Stops the test on null, since the next line dereferences the result.
    ASSERT_NE(list.roleOf(list.users()[0]), nullptr);
    EXPECT_EQ(list.roleOf(list.users()[0])->name, "Cashier");
    // Role id 9 belongs to no listed role, which gives null rather than an error.
    EXPECT_EQ(list.roleOf(list.users()[1]), nullptr);
    EXPECT_EQ(list.roleOf(list.users()[2]), nullptr);
    EXPECT_EQ(list.roles().size(), 3U);
}
