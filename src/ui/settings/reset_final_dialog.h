#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The final confirmation: "RESET" typed exactly (blanks around it allowed)
// and the password; otherwise a message and the dialog stays open.
class ResetFinalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResetFinalDialog(QWidget* parent);

    QLineEdit* confirmField() const { return confirm_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }

private:
    void tryAccept();

    QLineEdit* confirm_;
    QLineEdit* password_;
    QPushButton* cancel_;
    QPushButton* reset_;
};
