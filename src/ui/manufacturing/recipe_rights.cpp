/*
 * Asks the user for kRight alone; an older name can count only inside hasAccess.
 */
#include "ui/manufacturing/recipe_rights.h"

#include "core/users/signed_in_user.h"

bool RecipeRights::mayUse(const SignedInUser& user) { return user.hasAccess(QString::fromLatin1(kRight)); }

QString RecipeRights::deniedText() { return QStringLiteral("You do not have permission to manage recipes."); }
