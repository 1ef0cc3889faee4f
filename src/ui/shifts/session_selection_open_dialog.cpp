/*
 * Asks for the opening cash of a new shift and turns the answer into an opened PosSession, which
 * it hands over without storing it. openShift strings the steps together: the check for a shift
 * still open on the server, the dialog, then the cashier sign-in prompt, each started from the
 * callback of the one before. Inside the dialog, confirm checks the input and fills result_ before
 * accepting, so an empty result_ at the end means the user backed out.
 */
#include "ui/shifts/session_selection_open_dialog.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/user_service.h"
#include "ui/shifts/open_shift_guards.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

}  // namespace

SessionSelectionOpenDialog::SessionSelectionOpenDialog(UserService& users, CurrencyFormat& currency, QWidget* parent)
    : QDialog(parent),
      users_(users)
{
    UsersLook::followTheme(this, QStringLiteral("sessionSelectionOpenDialog"), UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(420);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString openText = texts->sessionOpenNewButton();
    setWindowTitle(openText);

    auto* icon = new QLabel(this);
    icon->setPixmap(
        UsersLook::pixmap(QStringLiteral("add_circle"), 26, UsersLook::tone(UsersLook::kBlue), devicePixelRatioF()));
    auto* title = new QLabel(L::in(this).sessionOpenNewButton(), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setProperty("role", QStringLiteral("title"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    userName_ = new QLineEdit(this);
    userName_->setObjectName(QStringLiteral("userNameField"));
    userName_->setReadOnly(true);
    const std::optional<User> user = users_.currentUser();
    // The signed-in user's own name, else his login; never a stand-in name.
    userName_->setText(user ? (user->name.isEmpty() ? user->username : user->name) : QString());

    // The starting text already passes check, so confirming without typing opens the shift with
    // zero cash.
    openingCash_ = new QLineEdit(QStringLiteral("0.0"), this);
    openingCash_->setObjectName(QStringLiteral("openingCashField"));
    const QString symbol = currency.symbol();
    auto* currencyText = new QLabel(texts->currencyEGP(), this);
    currencyText->setTextFormat(Qt::PlainText);
    auto* cashRow = new QHBoxLayout;
    cashRow->setSpacing(8);
    cashRow->addWidget(openingCash_, 1);
    cashRow->addWidget(currencyText);
    error_ = UsersLook::errorLabel(this);
    error_->setObjectName(QStringLiteral("openingCashError"));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::tone(UsersLook::kRed))));
    // textEdited fires for the user's typing and not for setText, so an old message goes as soon
    // as the amount is being corrected.
    connect(openingCash_, &QLineEdit::textEdited, error_, &QLabel::hide);

    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = new QPushButton(UsersLook::icon(QStringLiteral("check"), 18, Qt::white), openText, this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setDefault(true);
    UsersLook::fill(confirm_, UsersLook::Tone::green);
    connect(confirm_, &QPushButton::clicked, this, &SessionSelectionOpenDialog::confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(6);
    column->addLayout(titleRow);
    column->addSpacing(12);
    column->addWidget(UsersLook::fieldLabel(L::in(this).dialogUserName(), this));
    column->addWidget(userName_);
    column->addSpacing(8);
    column->addWidget(UsersLook::fieldLabel(L::in(this).dialogOpeningCash(), this));
    column->addLayout(cashRow);
    column->addWidget(error_);
    column->addSpacing(16);
    column->addLayout(buttons);
    openingCash_->setFocus();
    LeadingAlignment::apply(this);
}

// isHidden looks at the label's own flag; isVisible would also be false while the dialog itself is
// not on screen.
QString SessionSelectionOpenDialog::openingCashError() const { return error_->isHidden() ? QString() : error_->text(); }

QString SessionSelectionOpenDialog::check(const QString& text) const
{
    // Tested before trimming, so a field of blanks passes here and is refused below as no valid
    // number.
    if (text.isEmpty()) return L::in(this).dialogOpeningBalanceRequired();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Not-a-number and infinities are no amount of cash.
    if (!ok || !std::isfinite(value)) return L::in(this).dialogValidNumberRequired();
    return {};
}

void SessionSelectionOpenDialog::confirm()
{
    const QString message = check(openingCash_->text());
    if (!message.isEmpty()) {
        error_->setText(message);
        error_->show();
        return;
    }
    // Asked again at this moment, as the sign-in may have changed since the dialog was built. A
    // user without an id is refused too, because the shift is recorded under that id.
    const std::optional<User> user = users_.currentUser();
    if (!user || !user->id) {
        // A shift is opened by a signed-in user, never on another's behalf.
        error_->setText(QString::fromLatin1(kSignInFirst));
        error_->show();
        return;
    }
    Result result;
    result.userName = userName_->text();
    result.name = PosSessionService::generateSessionName(result.userName);
    result.userId = *user->id;
    // The same trimmed conversion that check has just accepted, so its success is not tested
    // again.
    result.cashBalance = openingCash_->text().trimmed().toDouble();
    // Must be set before accept(), which emits finished at once; the handler in askForShift reads
    // the result there and would take an empty one for a cancel.
    result_ = result;
    accept();
}

// users and currency are captured by reference and used when the server check answers, so both
// must outlive that wait. A refusal reports an empty shift through done without calling shown.
void SessionSelectionOpenDialog::openShift(UserService& users, CurrencyFormat& currency, QWidget* screen,
                                           std::function<void(SessionSelectionOpenDialog*)> shown,
                                           std::function<void(std::optional<PosSession>)> done)
{
    QPointer<QWidget> alive(screen);
    OpenShiftGuards::ensureNoServerOpenShift(screen, [alive, &users, &currency, shown, done](bool goOn) {
        if (!alive) return;
        if (!goOn) {
            done(std::nullopt);
            return;
        }
        // The dialog is opened without blocking, so shown receives it while it is still waiting
        // for the user, ahead of any call to done.
        shown(askForShift(users, currency, alive, done));
    });
}

SessionSelectionOpenDialog* SessionSelectionOpenDialog::askForShift(UserService& users, CurrencyFormat& currency,
                                                                    QWidget* screen,
                                                                    std::function<void(std::optional<PosSession>)> done)
{
    auto* dialog = new SessionSelectionOpenDialog(users, currency, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished covers both accepting and rejecting, so a single handler serves each ending. The
    // screen is the connection's context, which drops the handler when the screen is destroyed.
    QObject::connect(dialog, &QDialog::finished, screen, [screen, dialog, done] {
        // This is the class's own result(), which hides QDialog's integer code. It is copied
        // because the dialog deletes itself on closing and may be gone when the sign-in prompt
        // answers.
        const std::optional<Result> result = dialog->result();
        if (!result) {
            done(std::nullopt);
            return;
        }
        QPointer<QWidget> alive(screen);
        OpenShiftGuards::promptCashierLoginIfNeeded(screen, [alive, result, done](bool goOn) {
            if (!alive) return;
            if (!goOn) {
                done(std::nullopt);
                return;
            }
            PosSession session;
            session.name = result->name;
            session.userId = result->userId;
            session.userName = result->userName;
            // The start time is taken once the sign-in prompt has let the opening go on, so time
            // spent there does not count as part of the shift.
            session.startAt = Clock::now();
            session.state = QStringLiteral("opened");
            session.cashRegisterBalanceStart = result->cashBalance;
            done(session);
        });
    });
    dialog->open();
    return dialog;
}
