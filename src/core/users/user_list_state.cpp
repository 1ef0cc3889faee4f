/*
 * Holds copies of the users and roles and refers to them by index. Each setRead() rebuilds the
 * role index and the list of users found, because old indexes would point into replaced vectors.
 */
#include "core/users/user_list_state.h"

#include <algorithm>
#include <utility>

void UserListState::setRead(std::vector<User> users, std::vector<Role> roles)
{
    users_ = std::move(users);
    roles_ = std::move(roles);
    roleIndex_.clear();
    for (std::size_t i = 0; i < roles_.size(); ++i) {
        // Roles without an id cannot be looked up; of two with the same id the first wins.
        if (roles_[i].id && !roleIndex_.contains(*roles_[i].id)) roleIndex_.insert(*roles_[i].id, i);
    }
    found_.clear();
    for (std::size_t i = 0; i < users_.size(); ++i) found_.push_back(i);
}

void UserListState::search(const QString& text)
{
    searchText_ = text;
    found_.clear();
    const QString wanted = text.toLower();
    for (std::size_t i = 0; i < users_.size(); ++i) {
        const User& user = users_[i];
        if (wanted.isEmpty() || user.name.toLower().contains(wanted) || user.username.toLower().contains(wanted) ||
            user.email.toLower().contains(wanted)) {
            found_.push_back(i);
        }
    }
}

// The limit may exceed the users found: with 45 found, the pages show 20, 40, then 45.
std::size_t UserListState::shownCount() const { return std::min(found_.size(), limit_); }

void UserListState::showMore()
{
    if (hasMore()) limit_ += kPageSize;
}

// The pointer leads into roles_, so it must not be kept across the next setRead().
const Role* UserListState::roleOf(const User& user) const
{
    if (!user.roleId) return nullptr;
    const auto it = roleIndex_.constFind(*user.roleId);
    return it == roleIndex_.constEnd() ? nullptr : &roles_[*it];
}
