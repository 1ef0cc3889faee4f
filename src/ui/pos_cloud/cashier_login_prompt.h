#pragma once

#include <QDialog>
#include <QString>

class BusyButton;
class CashierIdentityService;
class QLabel;
class QLineEdit;
class QPushButton;

// "Cashier sign-in" before a shift opens on an enrolled till without a
// signed-in cloud cashier: the cashier signs in with his cloud e-mail and
// password, so that the shift's cloud operations name him, or skips.
// Accepted (Skip, a sign-in, or a till no longer enrolled) means the shift
// may open; rejected means it may not.
//
// The sign-in runs off the UI thread (the cloud, the user store); the dialog
// stays live with its buttons off and a ring in "Sign in". The password
// field is emptied once the answer is back, whatever it was.
class CashierLoginPrompt : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kRequired = "Email and password required";
    static constexpr const char* kNoAccount = "Could not create the local cashier account.";
    static constexpr const char* kFailedPrefix = "Sign-in failed: ";

    // cloudHost names the cloud service in the text.
    CashierLoginPrompt(CashierIdentityService& identity, const QString& cloudHost, QWidget* parent = nullptr);

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* errorLine() const { return error_; }
    QPushButton* skipButton() const { return skip_; }
    BusyButton* signInButton() const { return signIn_; }
    bool isBusy() const { return busy_; }

public Q_SLOTS:
    void reject() override;

private:
    void signIn();
    void setBusy(bool busy);
    void fail(const QString& text);

    CashierIdentityService& identity_;
    QLineEdit* email_;
    QLineEdit* password_;
    QLabel* error_;
    QPushButton* skip_;
    BusyButton* signIn_;
    bool busy_ = false;
};
