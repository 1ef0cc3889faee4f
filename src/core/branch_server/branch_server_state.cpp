/*
 * Holds the values shown on the branch server screen and runs its actions against the services in
 * the background. An action sets its busy flag, emits changed(), and hands the work to launch(),
 * whose callbacks clear the flag and report the result or a failure. load() reads everything
 * afresh and apply() takes it over in one go. Starting and stopping the server goes its own way
 * through runServer(), because that work has to be completed even when this object is gone.
 */
#include "core/branch_server/branch_server_state.h"

#include "core/branch_server/local_server_config.h"
#include "core/branch_server/local_server_host.h"
#include "core/branch_server/store_server_service.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/branch_server/terminal_pairing.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cloud_enrollment.h"
#include "core/common/async_run.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

// What a load reads.
struct BranchServerState::Loaded {
    bool enabled = false;
    int port = kDefaultPort;
    QString url;
    QString token;
    std::vector<PairedDevice> devices;
    QStringList addresses;
    bool enrolled = false;
    QString branchName;
    QString tenantCode;
};

bool BranchServerState::TestResult::connected() const
{
    // A call that did not throw still counts as unconnected unless its text begins with this word,
    // so the wording of saveAndTest's result is part of the check.
    return !failed && text.startsWith(QStringLiteral("Connected"));
}

int BranchServerState::portOf(const QString& text)
{
    // " 8080 " gives 8080; an empty text or "80a" gives kDefaultPort.
    bool whole = false;
    const int port = text.trimmed().toInt(&whole);
    return whole ? port : kDefaultPort;
}

BranchServerState::BranchServerState(Services services, Addresses addresses, QObject* parent)
    : QObject(parent),
      services_(services),
      addresses_(std::move(addresses))
{}

template <typename Work, typename Done>
void BranchServerState::launch(Work&& work, Done&& done, std::function<void(const QString&)> failed)
{
    ++pending_;
    AsyncRun::run(
        this, std::forward<Work>(work),
        [this, done = std::forward<Done>(done)](auto&&... value) mutable {
            --pending_;
            done(std::forward<decltype(value)>(value)...);
        },
        [this, failed = std::move(failed)](const QString& message) {
            --pending_;
            failed(message);
        });
}

void BranchServerState::load()
{
    // The work captures copies of the services and the address function instead of this, so it
    // does not touch the members that the screen reads meanwhile. A failed load leaves the earlier
    // values standing.
    launch(
        [s = services_, addresses = addresses_] {
            Loaded values;
            values.devices = s.pairing.list();
            values.enabled = s.settings.getBranchServerEnabled();
            values.port = static_cast<int>(s.settings.getBranchServerPort());
            values.url = s.settings.getStoreServerUrl().value_or(QString());
            values.token = s.settings.getStoreServerDeviceToken().value_or(QString());
            // The address function may be unset; the list then stays empty.
            if (addresses) values.addresses = addresses();
            values.enrolled = s.credentials.enrolled();
            values.branchName = s.credentials.readBranchName().value_or(QString());
            values.tenantCode = s.credentials.readTenantCode().value_or(QString());
            return values;
        },
        [this](Loaded values) { apply(std::move(values)); },
        [this](const QString& message) {
            loading_ = false;
            Q_EMIT changed();
            Q_EMIT failed(Failure::error, message);
        });
}

void BranchServerState::apply(Loaded values)
{
    loading_ = false;
    serverEnabled_ = values.enabled;
    portText_ = QString::number(values.port);
    serverUrl_ = values.url;
    deviceToken_ = values.token;
    devices_ = std::move(values.devices);
    lanAddresses_ = values.addresses;
    enrolled_ = values.enrolled;
    branchName_ = values.branchName;
    tenantCode_ = values.tenantCode;
    // Both signals go out after the last member is set, so a slot never sees a mix of old and new
    // values.
    Q_EMIT loaded();
    Q_EMIT changed();
}

void BranchServerState::setPortText(const QString& text)
{
    // The same text emits nothing, which keeps a field that writes its text back on changed() from
    // going round in circles.
    if (text == portText_) return;
    portText_ = text;
    Q_EMIT changed();
}

bool BranchServerState::lanInUse() const
{
    // One sign of use is enough. A running server counts even while the switch is off, and an
    // address of blanks does not count.
    return serverEnabled_ || services_.host.running() || !devices_.empty() || !serverUrl_.trimmed().isEmpty();
}

void BranchServerState::toggleLan()
{
    unfolded_ = !unfolded_;
    Q_EMIT changed();
}

std::optional<int> BranchServerState::runningPort() const
{
    const std::optional<LocalServerConfig> running = services_.host.config();
    if (!services_.host.running() || !running) return std::nullopt;
    // Port 0 leaves the choice of a free port to the system, so the host is asked which one it
    // got; a configured 8080 is given back as it is.
    return running->port == 0 ? services_.host.port() : running->port;
}

QStringList BranchServerState::terminalAddresses() const
{
    QStringList entries;
    // Takes the port from the text field and not from the running server, so the entries follow an
    // edit before any restart.
    const int port = portOf(portText_);
    for (const QString& address : lanAddresses_) entries << QStringLiteral("http://%1:%2").arg(address).arg(port);
    return entries;
}

// ---------------------------------------------------------------- the server

void BranchServerState::setServerEnabled(bool enabled)
{
    // Shown at once, before the work has run; serverFailed() takes it back.
    serverEnabled_ = enabled;
    runServer(enabled, false);
}

void BranchServerState::restartServer() { runServer(true, true); }

void BranchServerState::runServer(bool enabled, bool restart)
{
    const int port = portOf(portText_);
    // The inbox stops first; the host follows off the UI thread.
    if (services_.host.running() && (restart || !enabled)) services_.inbox.stop();
    serverBusy_ = true;
    // Counted by hand because launch() would make this object the receiver. Each callback below
    // has to lower the count itself.
    ++pending_;
    Q_EMIT changed();
    // Becomes null when this object is destroyed, so the callbacks can tell whether there is still
    // a state to update.
    const QPointer<BranchServerState> state(this);
    // The inbox is the receiver: a server started after the page closed still gets its inbox.
    AsyncRun::run(
        &services_.inbox,
        [s = services_, enabled, restart, port] {
            // Switch and port are stored before the host is touched. A start that throws therefore
            // leaves the switch stored as on, which serverFailed() puts right.
            s.settings.setBranchServerEnabled(enabled);
            s.settings.setBranchServerPort(port);
            if (restart) s.host.stop();
            // Enabling a server that already runs stores the port but leaves the host on its old
            // one. A restart stops it first, so with 9000 in the field a server on 8080 comes back
            // on 9000.
            if (enabled && !s.host.running()) {
                // The store is initialised before its directory and branch id are read for the
                // configuration.
                s.store.initialize();
                s.host.start(LocalServerConfig{s.store.dataDirectoryPath(), port, s.store.branch().branchId(),
                                               QStringLiteral("dev")});
            } else if (!enabled && s.host.running()) {
                s.host.stop();
            }
            return s.host.running();
        },
        [state, &inbox = services_.inbox](bool running) {
            // Comes before the check of the state, so the inbox starts whether or not the page is
            // still there.
            if (running) inbox.start();
            if (!state) return;
            --state->pending_;
            state->serverBusy_ = false;
            Q_EMIT state->changed();
        },
        [state](const QString& message) {
            if (state) state->serverFailed(message);
        });
}

// Undoes what runServer() began: the count, the busy flag and the shown switch. The stored switch
// is then set to off in a second action, whose own failure is reported separately from the
// server's.
void BranchServerState::serverFailed(const QString& message)
{
    --pending_;
    serverBusy_ = false;
    serverEnabled_ = false;
    Q_EMIT changed();
    Q_EMIT failed(Failure::server, message);
    launch([&settings = services_.settings] { settings.setBranchServerEnabled(false); }, [] {},
           [this](const QString& why) { Q_EMIT failed(Failure::error, why); });
}

// ---------------------------------------------------------------- terminals

void BranchServerState::pair(const QString& name)
{
    if (name.isEmpty()) return;
    pairing_ = true;
    Q_EMIT changed();
    launch([&pairing = services_.pairing, name] { return pairing.pair(name); },
           [this, name](const ApiClientService::Pairing& paired) {
               pairing_ = false;
               Q_EMIT changed();
               // The qualifier picks the signal, since the lambda's parameter has the same name.
               // The signal carries the token in the clear; the load that follows brings the new
               // device into the list.
               Q_EMIT this->paired(name, paired.token);
               load();
           },
           [this](const QString& message) {
               pairing_ = false;
               Q_EMIT changed();
               Q_EMIT failed(Failure::error, message);
           });
}

void BranchServerState::revoke(long long deviceId)
{
    // The result, whether a device had this id, is dropped: the list is loaded again in either
    // case and shows what is stored.
    launch([&pairing = services_.pairing, deviceId] { (void)pairing.revoke(deviceId); }, [this] { load(); },
           [this](const QString& message) { Q_EMIT failed(Failure::error, message); });
}

void BranchServerState::testConnection()
{
    testing_ = true;
    // Clears the earlier result so that it is not taken for that of the running test. The work
    // gets copies of the address and token as they were at the start.
    testResult_.reset();
    Q_EMIT changed();
    launch([&client = services_.storeServer, url = serverUrl_,
            token = deviceToken_] { return client.saveAndTest(url, token); },
           [this](const QString& result) {
               testing_ = false;
               testResult_ = TestResult{result, false};
               Q_EMIT changed();
           },
           [this](const QString& message) {
               testing_ = false;
               testResult_ = TestResult{message, true};
               Q_EMIT changed();
           });
}

// ---------------------------------------------------------------- the cloud

void BranchServerState::enroll(const QString& code)
{
    if (code.isEmpty()) return;
    enrolling_ = true;
    Q_EMIT changed();
    const QString version = QCoreApplication::applicationVersion();
    // On success the first pulls start through AsyncRun directly: they do not count in pending_
    // and have no failure handler, so the enrolment stands whatever becomes of them.
    launch([&enrollment = services_.enrollment, code, version] { return enrollment.enroll(code, version); },
           [this, version](const CloudEnrollment::Enrolled& enrolled) {
               enrolling_ = false;
               enrolled_ = true;
               branchName_ = enrolled.branchName;
               tenantCode_ = enrolled.tenantCode;
               Q_EMIT changed();
               // The first pulls run on their own; the page does not wait for them.
               AsyncRun::run(
                   this, [&enrollment = services_.enrollment, version] { enrollment.pullAfterEnrolment(version); },
                   [] {});
           },
           [this](const QString& message) {
               enrolling_ = false;
               Q_EMIT changed();
               Q_EMIT failed(Failure::enrollment, message);
           });
}

void BranchServerState::removeEnrollment()
{
    removing_ = true;
    Q_EMIT changed();
    // The enrolment shown is cleared after the removal has succeeded; a failure leaves branch and
    // tenant in place.
    launch([&enrollment = services_.enrollment] { enrollment.remove(); },
           [this] {
               removing_ = false;
               enrolled_ = false;
               branchName_.clear();
               tenantCode_.clear();
               Q_EMIT changed();
           },
           [this](const QString& message) {
               removing_ = false;
               Q_EMIT changed();
               Q_EMIT failed(Failure::error, message);
           });
}

void BranchServerState::syncNow()
{
    syncing_ = true;
    Q_EMIT changed();
    // synced() follows changed(), so its slots find syncing_ already false. A failed run emits
    // failed() in its place.
    launch([&enrollment = services_.enrollment,
            version = QCoreApplication::applicationVersion()] { enrollment.syncNow(version); },
           [this] {
               syncing_ = false;
               Q_EMIT changed();
               Q_EMIT synced();
           },
           [this](const QString& message) {
               syncing_ = false;
               Q_EMIT changed();
               Q_EMIT failed(Failure::error, message);
           });
}
