#pragma once

#include "ui/shell/frame_services.h"

#include <QWidget>
#include <functional>

class QToolButton;

// Where a user without dashboard, all-financial or administrator rights
// lands after signing in: the shift list under a slim bar with the launcher
// button, the title "Sessions", the notification bell and a person menu
// whose "Logout" signs out and returns to the home page.
class RestrictedShiftPage : public QWidget {
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget*()>;

    // Signs out through frame.users; the bell shows frame.notifications.
    explicit RestrictedShiftPage(FrameServices frame, QWidget* parent = nullptr);

    // The shift list, registered by the shifts screens; until then the page
    // says that no session is recorded.
    static void setBodyBuilder(BodyBuilder builder);

    QToolButton* launcherButton() const { return launcher_; }
    QToolButton* personButton() const { return person_; }
    // Runs the person menu's "Logout".
    void logout();

private:
    UserService& users_;
    QToolButton* launcher_;
    QToolButton* person_;
};
