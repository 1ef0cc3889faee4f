#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class UserService;
struct TillHooks;

// The header bar of the selling screen, in reading order: the launcher
// button, the logo, the "Connected" badge, then the user chip (which opens
// the user's details) and "Close".
class PosHeader : public QFrame {
    Q_OBJECT

public:
    PosHeader(UserService& users, TillHooks& hooks, QWidget* parent = nullptr);

    void refresh();
    void retranslate();

    QToolButton* launcherButton() const { return launcher_; }
    QToolButton* userChip() const { return userChip_; }
    QLabel* avatarLetter() const { return avatar_; }
    QLabel* connectedBadge() const { return badge_; }
    QToolButton* closeButton() const { return close_; }
    // Opens the user's details; nothing when nobody is signed in.
    void showUserInfo();

private:
    UserService& users_;
    TillHooks& hooks_;
    QToolButton* launcher_;
    QToolButton* userChip_;
    QLabel* badge_;
    QLabel* avatar_;
    QToolButton* close_;
};
