#pragma once

#include <QWidget>

class MandatoryUpdateScreen;
class NotificationService;
class QStackedLayout;
class VersionCheckService;

// Wraps the application's home: runs a forced version check when it is
// created (off the UI thread) and shows a waiting page until the answer is
// in; then the blocking page for a mandatory update, or the child. An
// optional update becomes a system notification.
class UpdateGuard : public QWidget {
    Q_OBJECT
public:
    UpdateGuard(QWidget* child, VersionCheckService& versions, NotificationService& notifications,
                QWidget* parent = nullptr);

    bool isChecking() const { return checking_; }
    bool isBlocked() const { return blocked_; }
    QWidget* child() const { return child_; }
    // The blocking page, once shown.
    MandatoryUpdateScreen* blockingPage() const { return blockingPage_; }

Q_SIGNALS:
    // The check is done and the guard shows what it decided.
    void settled();

private:
    void onChecked(bool updateAvailable);
    void showChild();

    VersionCheckService& versions_;
    NotificationService& notifications_;
    QWidget* child_;
    QStackedLayout* stack_;
    QWidget* waitingPage_;
    MandatoryUpdateScreen* blockingPage_ = nullptr;
    bool checking_ = true;
    bool blocked_ = false;
};
