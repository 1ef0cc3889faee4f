/*
 * Asks a cashier for an email and password and lets the shift go ahead once he has signed in, has
 * skipped, or the till turns out not to be enrolled. The constructor builds the form and leads
 * both the button and Enter in the password field to signIn(), which checks the fields and hands
 * the login to a background run. Its answer comes back to the dialog, which either accepts or
 * shows an error through fail() for another try. The flag busy_ spans that round trip and holds
 * off a second sign-in and any closing.
 */
#include "ui/pos_cloud/cashier_login_prompt.h"

#include "core/common/async_run.h"
#include "core/sync/cashier_identity_service.h"
#include "ui/pos_cloud/cloud_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CashierLoginPrompt::CashierLoginPrompt(CashierIdentityService& identity, const QString& cloudHost, QWidget* parent)
    : QDialog(parent),
      identity_(identity)
{
    setObjectName(QStringLiteral("cashierLoginPrompt"));
    setModal(true);
    setWindowTitle(QStringLiteral("Cashier sign-in"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addLayout(CloudDialogParts::titleRow(this, QStringLiteral("person"), QStringLiteral("Cashier sign-in")));
    column->addWidget(CloudDialogParts::body(this,
                                             QStringLiteral("Sign in with your ") + cloudHost +
                                                 QStringLiteral(" credentials to attribute this shift to you."),
                                             "cashierLoginText"));
    email_ = CloudDialogParts::field(this, column, QStringLiteral("Email"), "cashierEmail");
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // An address reads left to right in either language.
    email_->setLayoutDirection(Qt::LeftToRight);
    password_ = CloudDialogParts::field(this, column, QStringLiteral("Password"), "cashierPassword", true);
    error_ = CloudDialogParts::errorLine(this, "cashierLoginError");
    column->addWidget(error_);

    skip_ = new QPushButton(QStringLiteral("Skip"), this);
    skip_->setObjectName(QStringLiteral("skipButton"));
    // Without this, Enter while Skip has the focus would press Skip and accept the dialog; now it
    // goes to the default button, Sign in.
    skip_->setAutoDefault(false);
    signIn_ = new BusyButton(QStringLiteral("Sign in"), this);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    signIn_->setDefault(true);
    connect(skip_, &QPushButton::clicked, this, &QDialog::accept);
    connect(signIn_, &QPushButton::clicked, this, &CashierLoginPrompt::signIn);
    connect(password_, &QLineEdit::returnPressed, this, &CashierLoginPrompt::signIn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(skip_);
    buttons->addWidget(signIn_);
    column->addSpacing(8);
    column->addLayout(buttons);

    setFixedWidth(380);
    LeadingAlignment::apply(this);
    email_->setFocus();
}

void CashierLoginPrompt::reject()
{
    // Escape and the window's close button both end up here, so while a login is running neither
    // can close the dialog.
    if (!busy_) QDialog::reject();
}

void CashierLoginPrompt::signIn()
{
    // Enter in the password field can arrive twice, through returnPressed and through the default
    // button; the second call stops here.
    if (busy_) return;
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    if (email.isEmpty() || password.isEmpty()) {
        CloudDialogParts::setError(error_, QString::fromLatin1(kRequired));
        return;
    }
    setBusy(true);
    CloudDialogParts::setError(error_, QString());
    // The work takes copies of the texts and a pointer to the service, so it touches no widget
    // away from the UI thread.
    AsyncRun::run(
        this, [identity = &identity_, email, password] { return identity->login(email, password); },
        [this](const CashierIdentityService::Login& login) {
            setBusy(false);
            using Kind = CashierIdentityService::Login::Kind;
            // The order matters: a till not enrolled needs no cashier, and login.cashier is tested
            // before it is dereferenced. No cashier, or a signIn() that returns false, falls
            // through to the error.
            if (login.kind == Kind::notEnrolled || (login.cashier && identity_.signIn(*login.cashier))) {
                accept();
                return;
            }
            fail(QString::fromLatin1(kNoAccount));
        },
        [this](const QString& message) {
            // Comes before fail(), because a field that is still disabled would not take the
            // focus.
            setBusy(false);
            fail(QString::fromLatin1(kFailedPrefix) + message);
        });
}

void CashierLoginPrompt::setBusy(bool busy)
{
    busy_ = busy;
    signIn_->setBusy(busy);
    skip_->setEnabled(!busy);
    email_->setEnabled(!busy);
    password_->setEnabled(!busy);
    // The password is not kept once it has been sent.
    if (!busy) password_->clear();
}

void CashierLoginPrompt::fail(const QString& text)
{
    CloudDialogParts::setError(error_, text);
    password_->setFocus();
}
