#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"

#include <QString>

class QWidget;

// How the home dashboard opens the screens other areas register with the
// menu (MenuScreens): a screen not registered is not offered.
namespace HomePages {

bool offered(const QString& screen);
// Pushes the screen on a page of its own (HomeLook::plainPage, or the screen
// alone when it has its own back button) onto the navigator showing `from`.
// Returns the page, or null when nothing opened.
QWidget* openPlain(QWidget* from, const QString& screen, const MenuItem::TitleBuilder& title, bool ownBack = false);
// Pushes the screen in the back-office frame of the application.
QWidget* openFramed(QWidget* from, const QString& screen, const MenuItem::TitleBuilder& title,
                    const QString& applicationId, FrameServices frame);

}  // namespace HomePages
