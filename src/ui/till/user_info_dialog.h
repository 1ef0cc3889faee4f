#pragma once

#include "core/users/user.h"

#include <QDialog>

class QGridLayout;

// The signed-in user's details, opened from the user chip of the till's
// header: name, username, e-mail, role and status, and what his access
// amounts to.
class UserInfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit UserInfoDialog(const User& user, QWidget* parent = nullptr);

private:
    void addRow(QGridLayout* rows, int row, const QString& label, const QString& value);
};
