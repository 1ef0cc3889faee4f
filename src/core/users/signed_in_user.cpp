/*
 * Guards one optional user with a mutex that each read and write takes. The right check runs under
 * the lock on the held user, so presence and rights are judged on the same state.
 */
#include "core/users/signed_in_user.h"

#include "core/common/shared_instance.h"
#include "core/users/access_rights.h"

SignedInUser& SignedInUser::instance() { return SharedInstance<SignedInUser>::get(); }

std::optional<User> SignedInUser::get() const
{
    QMutexLocker lock(&mutex_);
    return user_;
}

void SignedInUser::set(User user)
{
    QMutexLocker lock(&mutex_);
    user_ = std::move(user);
}

void SignedInUser::clear()
{
    QMutexLocker lock(&mutex_);
    user_.reset();
}

bool SignedInUser::hasAccess(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return user_ && AccessRights::check(*user_, key);
}

bool SignedInUser::isUser(int id) const
{
    QMutexLocker lock(&mutex_);
    // A user without an id matches no number.
    return user_ && user_->id == id;
}
