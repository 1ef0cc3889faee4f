#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks for a new password of one user: a hidden-text field, Cancel and
// Reset. The text typed is handed over once, then cleared from the field.
class ResetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    // `name` is the user's display name, `username` his user name.
    ResetPasswordDialog(const QString& name, const QString& username, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return field_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }

Q_SIGNALS:
    // Reset was pressed with this text (possibly empty).
    void passwordChosen(const QString& password);

private:
    QLineEdit* field_;
    QPushButton* cancel_;
    QPushButton* reset_;
};
