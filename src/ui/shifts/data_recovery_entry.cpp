/*
 * Decides whether the recovery page can be offered and opens it; the user's right is tested in
 * offered(), while open() looks only for a registered builder and a navigator.
 */
#include "ui/shifts/data_recovery_entry.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"

bool DataRecoveryEntry::offered(const UserService& users)
{
    return users.hasAccess(QString::fromLatin1(kRight)) && MenuScreens::builderFor(QString::fromLatin1(kScreen));
}

QWidget* DataRecoveryEntry::open(QWidget* from, FrameServices frame)
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kScreen));
    Navigator* navigator = from ? Navigator::of(from) : nullptr;
    // Tested before build() runs, so no screen is created when there is nowhere to push it.
    if (!build || !navigator) return nullptr;
    QWidget* screen = build();
    if (!screen) return nullptr;
    auto* page = new OdooScaffold(AppLocalizations::in(from).dataRecoveryTitle(),
                                  OdooScaffold::applicationOf(from, QStringLiteral("pos_app")), screen, frame);
    navigator->push(page);
    return page;
}
