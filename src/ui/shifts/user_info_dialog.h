#pragma once

#include "core/users/user.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The signed-in user at a glance: a badge (a red shield for an
// administrator, a blue person for any other user), name, username, e-mail,
// role and status, and what the account may do.
class UserInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserInfoDialog(const User& user, QWidget* parent = nullptr);

    // The value shown on the row of that label key ("name", "username",
    // "email", "role", "status").
    QString value(const QString& row) const;
    QString description() const;
    bool showsAdministrator() const { return admin_; }
    QPushButton* closeButton() const { return close_; }

private:
    bool admin_;
    QLabel* description_;
    QPushButton* close_;
};
