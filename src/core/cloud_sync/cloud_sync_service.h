#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <mutex>

class OlderCloudApi;
class OutboxDelivery;
class QTimer;
class SettingsService;

// The older cloud account: its token (kept only in the protected settings
// store and sent only in the Authorization header; the password is never
// kept), the watch on whether the older service answers its health check,
// its heartbeat, and the delivery of the older event outbox with the token.
//
// Threads: the blocking calls (initialize, login, checkConnection,
// sendHeartbeat, deliverOutbox) run on any thread, off the UI thread. start
// and the timers belong to the thread that built the service, and hand
// their work to a worker of the service's own. connectionChanged is emitted
// on the thread that ran the check. The destructor stops the timers and
// waits for the worker.
class CloudSyncService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMonitorIntervalMs = 30 * 1000;

    CloudSyncService(SettingsService& settings, const OlderCloudApi& api, OutboxDelivery& outbox);
    ~CloudSyncService() override;

    // Loads the token, checks the connection once and, online with a token,
    // sends a heartbeat.
    void initialize();
    // Start-up: initialize on the worker (start-up does not wait), then the
    // two 30-second timers of the connection check and the heartbeat.
    void start();
    // True when the service took the e-mail and password; the token it gives
    // is stored protected.
    bool login(const QString& email, const QString& password);
    void logout();
    bool hasToken() const;
    bool isOnline() const { return online_.load(); }

    void checkConnection();
    void sendHeartbeat();
    // The older outbox's delivery with this token ("" sends nothing).
    void deliverOutbox(const QString& token);
    // The same on the worker, not waited for.
    void startDelivery(const QString& token);
    // Waits until the worker is idle (tests); true when it is.
    bool waitForWorker(int timeoutMs);

Q_SIGNALS:
    void connectionChanged(bool online);
    // The token is gone (emitted on the thread that logged out): what was
    // fetched with it goes too.
    void loggedOut();

private:
    QString token() const;
    void setOnline(bool online);

    SettingsService& settings_;
    const OlderCloudApi& api_;
    OutboxDelivery& outbox_;
    mutable std::mutex tokenMutex_;
    QString token_;
    std::atomic<bool> online_{false};
    QThreadPool worker_;
    QTimer* checkTimer_ = nullptr;
    QTimer* heartbeatTimer_ = nullptr;
};
