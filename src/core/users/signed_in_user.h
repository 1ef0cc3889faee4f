#pragma once

#include "core/users/user.h"

#include <QMutex>
#include <QString>
#include <optional>

// The user signed in on this till, in memory only (the program starts signed
// out), whose map holds his effective rights. The user store signs in and
// out through it; the user and role stores check their actor against it.
//
// Threads: any thread; every read hands out a copy, so a sign-out never
// leaves a reader holding a user that is gone.
class SignedInUser {
public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static SignedInUser& instance();

    // The signed-in user, none when nobody is signed in.
    std::optional<User> get() const;
    void set(User user);
    void clear();

    // The right check (AccessRights::check) on the signed-in user; false when
    // nobody is signed in.
    bool hasAccess(const QString& key) const;
    // Whether the signed-in user is the user with this id.
    bool isUser(int id) const;

private:
    mutable QMutex mutex_;
    std::optional<User> user_;
};
