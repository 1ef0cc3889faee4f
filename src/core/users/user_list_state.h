#pragma once

#include "core/users/role.h"
#include "core/users/user.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <vector>

// What the users page lists, without widgets: the users and the roles last
// read, the users a search finds (in its name, user name or e-mail, letter
// case aside) and how many of them show now, a page at a time.
class UserListState {
public:
    static constexpr std::size_t kPageSize = 20;

    // A new read: every user is found, whatever the search held (the search
    // applies again when its text next changes).
    void setRead(std::vector<User> users, std::vector<Role> roles);
    // Keeps the users the text finds; an empty text finds every one.
    void search(const QString& text);

    const std::vector<User>& users() const { return users_; }
    const std::vector<Role>& roles() const { return roles_; }
    const QString& searchText() const { return searchText_; }
    // The users found, as indexes into users(), in the order of users().
    const std::vector<std::size_t>& found() const { return found_; }

    // How many of the users found show now: the first page, then a page
    // more at each showMore().
    std::size_t shownCount() const;
    void showFirstPage() { limit_ = kPageSize; }
    // Whether some user found does not show yet.
    bool hasMore() const { return limit_ < found_.size(); }
    // Nothing when every user found shows already.
    void showMore();

    // The user's role among roles() (the first with its id), or null when the
    // user names none of them.
    const Role* roleOf(const User& user) const;

private:
    std::vector<User> users_;
    std::vector<Role> roles_;
    QHash<int, std::size_t> roleIndex_;  // role id to index into roles_
    QString searchText_;
    std::vector<std::size_t> found_;
    std::size_t limit_ = kPageSize;
};
