/*
 * Checks one access key against the signed-in user and supplies the fixed, untranslated refusal
 * text.
 */
#include "ui/manufacturing/manufacturing_rights.h"

#include "core/users/signed_in_user.h"

bool ManufacturingRights::mayUse(const SignedInUser& user) { return user.hasAccess(QString::fromLatin1(kRight)); }

QString ManufacturingRights::deniedText()
{
    return QStringLiteral("You do not have permission to manage manufacturing orders.");
}
