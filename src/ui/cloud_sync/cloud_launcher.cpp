/*
 * Shows the signed-in cashier's home page and keeps it current. The constructor starts one
 * background read of the open shift, and of the terminal's identity if none was given; its result
 * and later status changes lead to rebuild. That method makes the screen once, as soon as an
 * identity is known, and afterwards only hands it new inputs. Tiles open applications through the
 * shared frame services, while lock and signOut both end in toSignIn.
 */
#include "ui/cloud_sync/cloud_launcher.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_sync/cloud_till_facts.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/users/user_service.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_launcher_screen.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_item.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_ring.h"

#include <QRegularExpression>
#include <QStackedLayout>

namespace {

// The local static is made on first use, so registration does not depend on the order in which
// globals are initialised.
std::optional<CloudLauncherServices>& registeredLauncherServices()
{
    static std::optional<CloudLauncherServices> services;
    return services;
}

// What the launcher reads off the UI thread when it is made.
struct CloudLauncherLoad {
    // Empty when the launcher already had an identity and did not ask for one.
    std::optional<PosTerminalIdentity> identity;
    std::optional<PosOpenShiftSummary> openShift;
};

PosBackendState backendOf(const std::optional<PosCloudStatus>& status)
{
    // Before the first status there is nothing to convert, so the backend state keeps its
    // defaults.
    if (!status) return {};
    return PosBackendState{status->online, static_cast<int>(status->queueDepth), status->lastHeartbeatAt};
}

}  // namespace

QWidget* CloudLauncher::create(const PosTerminalIdentity& identity)
{
    const std::optional<CloudLauncherServices>& services = registeredLauncherServices();
    if (!services) return nullptr;
    return new CloudLauncher(*services, identity);
}

void CloudLauncher::setServices(std::optional<CloudLauncherServices> services)
{
    // A struct of references: it is made anew, never assigned.
    registeredLauncherServices().reset();
    if (services) registeredLauncherServices().emplace(*services);
}

CloudLauncher::CloudLauncher(CloudLauncherServices services, std::optional<PosTerminalIdentity> identity,
                             QWidget* parent)
    : QWidget(parent),
      services_(services),
      identity_(std::move(identity)),
      stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("cloudLauncher"));
    stack_->setContentsMargins(0, 0, 0, 0);
    if (!identity_) {
        loading_ = BusyRing::loadingPage(PosColors::color(PosColors::kBlue), 32, this);
        stack_->addWidget(loading_);
    }
    // With a given identity the screen appears at once, without the shift; without one this
    // returns early and the loading page stays.
    rebuild();

    // Queued, so rebuild runs later from the event loop of this widget's thread, even if the
    // signal is emitted elsewhere or in the middle of a rebuild.
    connect(
        &services_.status, &CloudStatusFeed::changed, this, [this] { rebuild(); }, Qt::QueuedConnection);

    const bool needIdentity = !identity_;
    std::optional<QString> email;
    // Read here, on the UI thread, and copied into the work, so the background read does not touch
    // the user service. An empty e-mail counts as none.
    if (const std::optional<User> user = services_.frame.users.currentUser(); user && !user->email.isEmpty()) {
        email = user->email;
    }
    // The work captures this reference and not the widget, whose members belong to the UI thread;
    // the services outlive every window.
    CloudTillFacts& facts = services_.facts;
    AsyncRun::run(
        this,
        [&facts, needIdentity, email] {
            CloudLauncherLoad load;
            if (needIdentity) {
                try {
                    load.identity = facts.readTerminalIdentity(email);
                } catch (const std::exception& e) {
                    Log::warn(QStringLiteral("Could not read the terminal's identity: ") + PosError::messageOf(e));
                    // A blank identity lets the page replace the loading ring, and the shift is
                    // still read below.
                    load.identity = PosTerminalIdentity{QString(), QString(), std::nullopt, email};
                }
            }
            load.openShift = facts.readOpenShiftSummary();
            return load;
        },
        [this](CloudLauncherLoad load) {
            // An identity passed to the constructor is kept; the read one only fills a gap.
            if (load.identity && !identity_) identity_ = std::move(load.identity);
            openShift_ = std::move(load.openShift);
            shiftLoaded_ = true;
            rebuild();
        },
        [this, email](const QString& message) {
            // Both reads answer with what they have: this is no more than a guard.
            Log::warn(QStringLiteral("Could not read the launcher's shift: ") + message);
            if (!identity_) identity_ = PosTerminalIdentity{QString(), QString(), std::nullopt, email};
            shiftLoaded_ = true;
            rebuild();
        });
}

QStringList CloudLauncher::launcherTileIds(const std::vector<MenuItem>& menu,
                                           const std::function<bool(const QString&)>& hasAccess)
{
    QStringList ids;
    for (const MenuItem& entry : menu) {
        if (entry.id == QLatin1String("logout")) continue;
        // The English texts serve as the list of applications the launcher knows, so the ids do
        // not depend on the screen's language.
        if (!PosCopy::english().tile(entry.id)) continue;
        // An entry with a right key is also left out when no hasAccess function was given.
        if (entry.requiredPermission && !(hasAccess && hasAccess(*entry.requiredPermission))) continue;
        ids.append(entry.id);
    }
    return ids;
}

QString CloudLauncher::cashierFirstName(const std::optional<QString>& name)
{
    if (!name) return {};
    QString rest = name->trimmed();
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    // For " mary.ann@till " the trimmed text is cut to "mary.ann" and the split then gives "mary".
    // A text that starts with "@" leaves nothing, so the result is empty.
    if (at >= 0) rest = rest.left(at);
    static const QRegularExpression separators(QStringLiteral("[\\s._]+"));
    const QStringList parts = rest.split(separators, Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

QList<PosLauncherTile> CloudLauncher::tiles()
{
    const PosCopy& copy = PosCopy::of(this);
    const UserService& users = services_.frame.users;
    QList<PosLauncherTile> out;
    for (const QString& id :
         launcherTileIds(MenuConfig::mainMenu(), [&users](const QString& key) { return users.hasAccess(key); })) {
        const std::optional<PosCopy::Tile> tile = copy.tile(id);
        // launcherTileIds checked the English texts only; an id without a text in the screen's own
        // language is skipped here.
        if (!tile) continue;
        out.append(PosLauncherTile{id, tile->title, tile->description, [this, id] { openTile(id); }});
    }
    return out;
}

void CloudLauncher::openTile(const QString& id)
{
    // The menu is fetched again at the tap, and the local copy keeps the entry alive during the
    // call. An id no longer in it does nothing.
    const std::vector<MenuItem> menu = MenuConfig::mainMenu();
    for (const MenuItem& entry : menu) {
        if (entry.id == id) {
            openMenuItem(entry);
            return;
        }
    }
}

void CloudLauncher::openMenuItem(const MenuItem& entry) { OdooScaffold::openApplication(this, entry, services_.frame); }

void CloudLauncher::rebuild()
{
    // A status that arrives before the identity is not lost: the rebuild after the load reads the
    // current one.
    if (!identity_) return;
    const std::optional<User> user = services_.frame.users.currentUser();
    // The inputs are a full snapshot: user, status, shift, time and tiles are gathered anew, so
    // changed rights show at the next redraw.
    PosLauncherInputs inputs{
        *identity_,
        backendOf(services_.status.current()),
        PosEdition::retail,
        cashierFirstName(user ? std::optional<QString>(user->name) : std::nullopt),
        openShift_,
        Clock::now(),
        tiles(),
        [this] { lock(); },
        [this] { signOut(); },
        services_.session.userId.has_value() && services_.session.offline,
    };
    // Updating in place keeps the pointer handed out by screen() valid and avoids building the
    // page again for a status change.
    if (screen_) {
        screen_->setInputs(std::move(inputs));
        return;
    }
    screen_ = new PosLauncherScreen(std::move(inputs), this);
    stack_->addWidget(screen_);
    stack_->setCurrentWidget(screen_);
    if (loading_) {
        stack_->removeWidget(loading_);
        loading_->deleteLater();
        loading_ = nullptr;
    }
}

void CloudLauncher::lock() { toSignIn(); }

void CloudLauncher::signOut()
{
    // The user is logged out before the background work starts, so a failure to forget the
    // remembered cashier cannot keep him signed in here. Both outcomes go on to the sign-in.
    services_.frame.users.logout();
    // Nothing more is opened from here while the remembered cashier goes.
    setEnabled(false);
    PreferencesStore& preferences = services_.preferences;
    AsyncRun::run(
        this, [&preferences] { PosRememberedCashier::forget(preferences); }, [this] { toSignIn(); },
        [this](const QString& message) {
            Log::warn(QStringLiteral("Could not forget the remembered cashier: ") + message);
            toSignIn();
        });
}

// Without a navigator this does nothing. The launcher may go along with the other pages, so
// callers make this their last step and touch no member afterwards.
void CloudLauncher::toSignIn()
{
    // The root builds a new sign-in gate and every page goes.
    if (Navigator* navigator = Navigator::of(this)) navigator->goHome();
}
