/*
 * Holds the older account's token in memory beside the settings store, tracks whether the service
 * answers, and drives the heartbeat and the outbox delivery. The timers only queue work on a
 * single-thread pool, so queued checks, heartbeats and deliveries run one after another. login,
 * logout and direct calls run on the caller's thread instead, which is why the token sits behind a
 * mutex and the online flag is atomic.
 */
#include "core/cloud_sync/cloud_sync_service.h"

#include "core/cloud_sync/older_cloud_api.h"
#include "core/cloud_sync/outbox_delivery.h"
#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/settings/settings_service.h"

#include <QTimer>

CloudSyncService::CloudSyncService(SettingsService& settings, const OlderCloudApi& api, OutboxDelivery& outbox)
    : settings_(settings),
      api_(api),
      outbox_(outbox)
{
    worker_.setMaxThreadCount(1);
}

CloudSyncService::~CloudSyncService()
{
    // The timers stop first so that they queue nothing more; the jobs use this object's members,
    // so none may outlive it.
    if (checkTimer_) checkTimer_->stop();
    if (heartbeatTimer_) heartbeatTimer_->stop();
    worker_.clear();
    worker_.waitForDone();
}

QString CloudSyncService::token() const
{
    // The caller gets a copy, so a request under way keeps its token even if logout clears token_
    // meanwhile.
    std::lock_guard lock(tokenMutex_);
    return token_;
}

bool CloudSyncService::hasToken() const { return !token().isEmpty(); }

void CloudSyncService::initialize()
{
    Log::line(QStringLiteral("🌐 CloudSyncService: Initializing..."));
    {
        // Read before the lock is taken, so that token() never waits for the settings store. A
        // missing token becomes an empty one, which hasToken takes as none.
        const QString stored = settings_.getAuthToken().value_or(QString());
        std::lock_guard lock(tokenMutex_);
        token_ = stored;
    }
    // Must come before the heartbeat: online_ starts false, and a heartbeat goes out only while it
    // is true.
    checkConnection();
    if (isOnline() && hasToken()) sendHeartbeat();
    Log::ok(QStringLiteral("CloudSyncService: Initialized"));
}

void CloudSyncService::start()
{
    worker_.start([this] { initialize(); });
    Log::line(QStringLiteral("🔍 CloudSyncService: Starting connection monitoring..."));
    // A second start queues initialize again and restarts the intervals, but does not connect the
    // timers twice.
    if (!checkTimer_) {
        checkTimer_ = new QTimer(this);
        heartbeatTimer_ = new QTimer(this);
        connect(checkTimer_, &QTimer::timeout, this, [this] { worker_.start([this] { checkConnection(); }); });
        connect(heartbeatTimer_, &QTimer::timeout, this, [this] { worker_.start([this] { sendHeartbeat(); }); });
    }
    checkTimer_->start(kMonitorIntervalMs);
    heartbeatTimer_->start(kMonitorIntervalMs);
}

void CloudSyncService::setOnline(bool online)
{
    // The exchange gives the old value in the same step, so of two threads reporting the same
    // change only one emits. As online_ starts false, a failed first check emits nothing.
    const bool was = online_.exchange(online);
    if (was == online) return;
    if (!online) Log::fail(QStringLiteral("CloudSyncService: Connection lost"));
    Log::line(QStringLiteral("🌐 CloudSyncService: Connection status changed: ") +
              (online ? QStringLiteral("true") : QStringLiteral("false")));
    Q_EMIT connectionChanged(online);
}

void CloudSyncService::checkConnection()
{
    bool online = false;
    try {
        online = api_.health().status == 200;
    } catch (const std::exception&) {
        online = false;
    }
    setOnline(online);
}

void CloudSyncService::sendHeartbeat()
{
    const QString current = token();
    if (!isOnline() || current.isEmpty()) return;
    try {
        (void)api_.heartbeat(current);
    } catch (const std::exception& e) {
        QString error = PosError::messageOf(e);
        // The error text could repeat the token, so it is masked before logging; current is the
        // very copy that was sent.
        error.replace(current, QStringLiteral("***"));
        Log::warn(QStringLiteral("CloudSyncService: Heartbeat failed: ") + error);
    }
}

bool CloudSyncService::login(const QString& email, const QString& password)
{
    Log::line(QStringLiteral("🔐 CloudSyncService: Logging in..."));
    try {
        const HttpResponse answer = api_.login(email, password);
        if (answer.status != 200) {
            Log::fail(QStringLiteral("CloudSyncService: Login failed: ") + QString::number(answer.status));
            return false;
        }
        const Json body = JsonText::parseOrDiscarded(answer.body);
        // Accepts both an object with a token member and a bare JSON string. Anything else, an
        // unreadable body included, ends in the throw below and so in a false return.
        const Json& given = body.is_object() ? JsonFields::valueOf(body, "token") : body;
        if (!given.is_string() || given.get<std::string>().empty())
            throw PosError(QStringLiteral("the answer carries no token"));
        const QString received = QString::fromStdString(given.get<std::string>());
        // Stored before the copy in memory changes: if storing throws, token_ keeps its former
        // value and login returns false.
        settings_.setAuthToken(received);
        {
            std::lock_guard lock(tokenMutex_);
            token_ = received;
        }
        Log::ok(QStringLiteral("CloudSyncService: Login successful"));
        return true;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("CloudSyncService: Login error: ") + PosError::messageOf(e));
        return false;
    }
}

void CloudSyncService::logout()
{
    Log::line(QStringLiteral("🔓 CloudSyncService: Logging out..."));
    {
        // The copy in memory goes first, so a heartbeat starting from here on finds no token while
        // the settings are still being cleared.
        std::lock_guard lock(tokenMutex_);
        token_.clear();
    }
    settings_.clearAuthToken();
    Q_EMIT loggedOut();
    Log::ok(QStringLiteral("CloudSyncService: Logged out"));
}

void CloudSyncService::deliverOutbox(const QString& token)
{
    outbox_.deliverPending(token,
                           [this](const QByteArray& body, const QString& with) { return api_.postEvents(body, with); });
}

void CloudSyncService::startDelivery(const QString& token)
{
    // The token is captured by value because the caller's string may be gone when the job runs.
    // The job catches its own errors, as no exception may leave a pool thread.
    worker_.start([this, token] {
        try {
            deliverOutbox(token);
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("Error flushing outbox: ") + PosError::messageOf(e));
        }
    });
}

bool CloudSyncService::waitForWorker(int timeoutMs) { return worker_.waitForDone(timeoutMs); }
