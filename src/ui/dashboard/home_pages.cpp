/*
 * Turns a registered screen name into a page on the navigator around a given widget. Both openers
 * look up the builder and the navigator before building, so nothing is created when either is
 * missing; then they build, wrap and push the screen.
 */
#include "ui/dashboard/home_pages.h"

#include "ui/dashboard/home_look.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"

namespace HomePages {

bool offered(const QString& screen) { return static_cast<bool>(MenuScreens::builderFor(screen)); }

QWidget* openPlain(QWidget* from, const QString& screen, const MenuItem::TitleBuilder& title, bool ownBack)
{
    const MenuScreens::Builder build = MenuScreens::builderFor(screen);
    Navigator* navigator = Navigator::of(from);
    if (!build || !navigator) return nullptr;
    QWidget* body = build();
    if (!body) return nullptr;
    // With ownBack the title goes unused.
    QWidget* page = ownBack ? body : HomeLook::plainPage(title, body);
    navigator->push(page);
    return page;
}

// The returned page is the frame around the screen, or null as in openPlain().
QWidget* openFramed(QWidget* from, const QString& screen, const MenuItem::TitleBuilder& title,
                    const QString& applicationId, FrameServices frame)
{
    const MenuScreens::Builder build = MenuScreens::builderFor(screen);
    Navigator* navigator = Navigator::of(from);
    if (!build || !navigator) return nullptr;
    QWidget* body = build();
    if (!body) return nullptr;
    auto* page = new OdooScaffold(title, applicationId, body, frame);
    navigator->push(page);
    return page;
}

}  // namespace HomePages
