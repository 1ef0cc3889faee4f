/*
 * Loads the page's context in the background, then drives one sign-in page by handing it fresh
 * inputs on every change. The member fields are the single source of those inputs: callers change
 * them and call rebuild(), which does nothing until identity_ is set. A submit passes through
 * signIn() to a background login and ends in finished() or fail(), both of which clear busy_ so
 * that a further submit is accepted. The services are held by reference and used by the background
 * tasks, so they must outlive the screen and its running tasks.
 */
#include "ui/cloud_sync/cashier_login_screen.h"

#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_sync/cashier_identity_service.h"
#include "core/cloud_sync/cloud_till_facts.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/users/user_service.h"
#include "ui/cloud_sync/pos_sign_in_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"

#include <QStackedLayout>
#include <QUrl>

namespace {

const QColor kSignInRing(0x1D, 0x4E, 0xD8);

// What the sign-in page shows of the cloud link: offline, nothing queued and
// no contact before the first status.
PosBackendState signInBackendOf(const std::optional<PosCloudStatus>& status)
{
    if (!status) return {};
    return PosBackendState{status->online, static_cast<int>(status->queueDepth), status->lastHeartbeatAt};
}

}  // namespace

// facts_ is computed from services_, not from the moved-from parameter; this works because
// services_ is declared, and so initialised, before facts_.
CashierLoginScreen::CashierLoginScreen(Services services, LanguageCallback onLocaleChanged, Launcher launcher,
                                       QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      onLocaleChanged_(std::move(onLocaleChanged)),
      launcher_(std::move(launcher)),
      stack_(new QStackedLayout(this)),
      facts_(backendFactsOf(services_.apiUrl))
{
    setObjectName(QStringLiteral("cashierLoginScreen"));
    stack_->setContentsMargins(0, 0, 0, 0);
    QWidget* ring = BusyRing::centredPage(kSignInRing, 36);
    ring->setObjectName(QStringLiteral("cashierLoginLoading"));
    stack_->addWidget(ring);
    // Queued, so rebuild() runs from this widget's event loop and not inside the feed's emit. A
    // change that arrives before the context is loaded is not lost, as rebuild() reads the current
    // status later.
    connect(&services_.status, &CloudStatusFeed::changed, this, &CashierLoginScreen::rebuild, Qt::QueuedConnection);
    loadContext();
}

// An address with scheme, host and path gives the host alone. Without a scheme, "host/v1" parses
// as a mere path with an empty host, so it comes back whole as "host/v1".
PosBackendFacts CashierLoginScreen::backendFactsOf(const QString& apiUrl)
{
    const QUrl url(apiUrl, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty()) return PosBackendFacts{url.host()};
    QString rest = apiUrl;
    const qsizetype scheme = rest.indexOf(QStringLiteral("://"));
    if (scheme >= 0) rest = rest.mid(scheme + 3);
    return PosBackendFacts{rest};
}

void CashierLoginScreen::loadContext()
{
    // The task captures the services, not the screen, and returns its findings in a Context; the
    // members are written in the callback.
    AsyncRun::run(
        this,
        [&facts = services_.facts, &preferences = services_.preferences, &users = services_.users] {
            Context context;
            // Outside the try block, like the open shift below: a failure here abandons the whole
            // context and goes to the error callback.
            context.identity = facts.readTerminalIdentity();
            // The remembered cashier is a convenience: any failure leaves none.
            try {
                context.remembered = PosRememberedCashier::read(preferences);
                if (context.remembered) {
                    // The till's own user record supplies the display name; a missing user or a
                    // blank name leaves the one that was read.
                    const std::optional<User> user = users.getUserByUsername(context.remembered->email);
                    if (user && !user->name.trimmed().isEmpty()) context.remembered->displayName = user->name;
                }
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("The remembered cashier could not be read: ") + PosError::messageOf(e));
                // Also drops a cashier that was read successfully when the user lookup after it
                // failed.
                context.remembered.reset();
            }
            context.openShift = facts.readOpenShiftSummary();
            return context;
        },
        [this](const Context& context) {
            identity_ = context.identity;
            remembered_ = context.remembered;
            openShift_ = context.openShift;
            rebuild();
        },
        [this](const QString& message) {
            // The till's names could not be made at all: the page still signs in.
            identity_ = PosTerminalIdentity{};
            error_ = message;
            rebuild();
        });
}

void CashierLoginScreen::rebuild()
{
    // identity_ doubles as the mark that loading is over; until then the ring stays.
    if (!identity_) return;
    PosSignInInputs inputs;
    inputs.identity = *identity_;
    inputs.backend = signInBackendOf(services_.status.current());
    inputs.edition = PosEdition::retail;
    inputs.remembered = remembered_;
    inputs.openShift = openShift_;
    inputs.facts = facts_;
    inputs.error = error_;
    inputs.busy = busy_;
    // The page is created once and afterwards updated in place, so a status change does not
    // replace the page the cashier is typing in.
    if (signIn_) {
        signIn_->setInputs(std::move(inputs));
        return;
    }
    signIn_ = new PosSignInScreen(
        std::move(inputs),
        [this](const QString& email, const QString& password, bool remember) { submit(email, password, remember); },
        onLocaleChanged_, this);
    stack_->addWidget(signIn_);
    stack_->setCurrentWidget(signIn_);
}

void CashierLoginScreen::submit(const QString& email, const QString& password, bool remember)
{
    // A second submit during a running sign-in is dropped entirely, including its remember choice.
    if (busy_) return;
    signIn(email, password, remember);
}

void CashierLoginScreen::signIn(const QString& email, const QString& password, bool remember)
{
    const QString address = email.trimmed();
    // Remembered or forgotten before the sign-in is tried, whatever comes of it.
    auto keep = [&preferences = services_.preferences, address, remember] {
        if (remember) {
            PosRememberedCashier::remember(preferences, address);
        } else {
            PosRememberedCashier::forget(preferences);
        }
    };
    if (address.isEmpty() || password.isEmpty()) {
        // The remember choice is carried out even when a field is empty: an e-mail with no
        // password and the box unticked still forgets the stored cashier. The error does not wait
        // for it.
        AsyncRun::run(this, keep, [] {});
        fail(QString::fromLatin1(kRequired));
        return;
    }
    // Set before the task starts, so the page shows the busy state and submit() refuses another
    // attempt.
    busy_ = true;
    error_.reset();
    rebuild();
    AsyncRun::run(
        this,
        [keep, &identity = services_.identity, address, password] {
            // Runs in the same task ahead of the login, so a failed login does not undo it; if it
            // throws, the login is not tried and the failure text is shown.
            keep();
            return identity.login(address, password);
        },
        [this, address](const CashierIdentityService::Login& login) {
            using Kind = CashierIdentityService::Login::Kind;
            if (login.kind == Kind::notEnrolled) {
                fail(QString::fromLatin1(kNotEnrolled));
                return;
            }
            // Without a cashier in the answer signIn() is not called, and finished() gets false.
            finished(address,
                     login.cashier && services_.identity.signIn(*login.cashier, login.kind == Kind::verifiedOffline));
        },
        [this](const QString& message) { fail(QString::fromLatin1(kFailedPrefix) + message); });
}

void CashierLoginScreen::finished(const QString& email, bool signedIn)
{
    if (!signedIn) {
        fail(QString::fromLatin1(kNoAccount));
        return;
    }
    busy_ = false;
    // A copy, so the e-mail goes to the launcher while identity_ keeps the names as loaded.
    PosTerminalIdentity identity = *identity_;
    identity.signedInEmail = email;
    QWidget* next = launcher_ ? launcher_(identity) : nullptr;
    Navigator* navigator = Navigator::of(this);
    // Either may be missing; an unused launcher page is deleted here because nothing has taken it
    // over, and deleting null does nothing. The cashier stays signed in and the page becomes
    // usable again.
    if (!next || !navigator) {
        Log::warn(QStringLiteral("The cashier is signed in, but there is no launcher to show"));
        delete next;
        rebuild();
        return;
    }
    navigator->replaceAll(next);
}

void CashierLoginScreen::fail(const QString& text)
{
    // Cleared before rebuild(), so the page shows the error and accepts a new try at once.
    busy_ = false;
    error_ = text;
    rebuild();
}
