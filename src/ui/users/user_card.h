#pragma once

#include "core/users/user.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

// One user on the users page: a badge, the name (with an "Inactive" label),
// "@" and the user name, the e-mail address, the role text on the right, and
// a row of actions. The page connects the actions.
class UserCard : public QFrame {
    Q_OBJECT
public:
    UserCard(User user, const QString& roleText, QWidget* parent = nullptr);

    const User& user() const { return user_; }
    QString roleText() const;
    QLabel* inactiveLabel() const { return inactive_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* resetButton() const { return reset_; }
    // "Enable" for an inactive user, "Disable" for an active one.
    QPushButton* toggleButton() const { return toggle_; }
    QToolButton* deleteButton() const { return delete_; }
    // The badge's colour: grey inactive, red administrator, else blue.
    QColor badgeColor() const;

Q_SIGNALS:
    void editRequested();
    void resetRequested();
    void toggleRequested();
    void deleteRequested();

private:
    User user_;
    QLabel* role_;
    QLabel* inactive_ = nullptr;
    QPushButton* edit_;
    QPushButton* reset_;
    QPushButton* toggle_;
    QToolButton* delete_;
};
