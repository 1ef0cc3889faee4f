#pragma once

#include "ui/cloud_sync/cloud_credentials_dialog.h"

#include <QString>

class BusyButton;
class CashierIdentityService;
class QPushButton;

// "Cashier sign-in" before a shift opens on an enrolled till without a
// signed-in cloud cashier: the cashier signs in with his cloud e-mail and
// password, so that the shift's cloud operations name him, or skips.
// Accepted (Skip, a sign-in, or a till no longer enrolled) means the shift
// may open; rejected means it may not. The sign-in runs off the UI thread
// (the cloud, the user store).
class CashierLoginPrompt : public CloudCredentialsDialog {
    Q_OBJECT
public:
    static constexpr const char* kRequired = "Email and password required";
    static constexpr const char* kNoAccount = "Could not create the local cashier account.";
    static constexpr const char* kFailedPrefix = "Sign-in failed: ";

    // cloudHost names the cloud service in the text.
    CashierLoginPrompt(CashierIdentityService& identity, const QString& cloudHost, QWidget* parent = nullptr);

    QPushButton* skipButton() const { return otherButton(); }
    BusyButton* signInButton() const { return sendButton(); }

protected:
    void send() override;

private:
    CashierIdentityService& identity_;
};
