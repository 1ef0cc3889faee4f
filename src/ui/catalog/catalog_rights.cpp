/*
 * Answers each rights question by passing one fixed key to AccessRights::check; the user pointer
 * goes through unchanged, null included, so the decision about nobody signed in is made there.
 */
#include "ui/catalog/catalog_rights.h"

#include "core/users/access_rights.h"

namespace CatalogRights {

bool mayUseProductForm(const User* user, bool editing)
{
    return AccessRights::check(user, QString::fromLatin1(editing ? kEditProducts : kCreateProducts));
}

bool mayManageAttributes(const User* user) { return AccessRights::check(user, QString::fromLatin1(kManageAttributes)); }

bool mayManageCategories(const User* user) { return AccessRights::check(user, QString::fromLatin1(kManageCategories)); }

bool mayViewCost(const User* user) { return AccessRights::check(user, QString::fromLatin1(kViewCost)); }

}  // namespace CatalogRights
