/*
 * Fills the shared credentials dialog with the cashier sign-in's texts and supplies its send step.
 * send() reads the two fields, marks the dialog busy and runs the login as a background task; its
 * outcome either accepts the dialog or leaves it open with an error for another try.
 */
#include "ui/cloud_sync/cashier_login_prompt.h"

#include "core/cloud_sync/cashier_identity_service.h"
#include "core/common/async_run.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CashierLoginPrompt::CashierLoginPrompt(CashierIdentityService& identity, const QString& cloudHost, QWidget* parent)
    : CloudCredentialsDialog(parent,
                             {QStringLiteral("person"), QStringLiteral("Cashier sign-in"), QStringLiteral("Email"),
                              QStringLiteral("Password"), QStringLiteral("Skip"), QStringLiteral("Sign in")}),
      identity_(identity)
{
    setObjectName(QStringLiteral("cashierLoginPrompt"));
    column()->addWidget(CloudDialogParts::body(this,
                                               QStringLiteral("Sign in with your ") + cloudHost +
                                                   QStringLiteral(" credentials to attribute this shift to you."),
                                               "cashierLoginText"));
    addFields();
    skipButton()->setObjectName(QStringLiteral("skipButton"));
    signInButton()->setObjectName(QStringLiteral("signInButton"));
    // Skipping accepts the dialog just as a sign-in does, so the result code alone does not tell
    // the two apart.
    connect(skipButton(), &QPushButton::clicked, this, &QDialog::accept);
    setFixedWidth(380);
}

void CashierLoginPrompt::send()
{
    QString email;
    QString password;
    if (!readCredentials(email, password, QString::fromLatin1(kRequired))) return;
    setBusy(true);
    // The task gets copies of the texts and a pointer to the service, so it does not touch the
    // dialog's widgets.
    AsyncRun::run(
        this, [identity = &identity_, email, password] { return identity->login(email, password); },
        [this](const CashierIdentityService::Login& login) {
            setBusy(false);
            using Kind = CashierIdentityService::Login::Kind;
            // A till no longer enrolled is accepted without signing anyone in. Otherwise a cashier
            // must be present before signIn() is called, and a false from it ends in the
            // no-account error.
            if (login.kind == Kind::notEnrolled ||
                (login.cashier && identity_.signIn(*login.cashier, login.kind == Kind::verifiedOffline))) {
                accept();
                return;
            }
            showError(QString::fromLatin1(kNoAccount));
        },
        [this](const QString& message) {
            setBusy(false);
            showError(QString::fromLatin1(kFailedPrefix) + message);
        });
}
