#pragma once

#include "core/common/json.h"
#include "support/local_http_server.h"

#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The older cloud service in tests: a real HTTP server on 127.0.0.1 with the
// health check on its origin and, below "/api/v1", the account's sign-in and
// heartbeat and the event delivery.
//
// The sign-in takes the password "account-password" and answers the token;
// the heartbeat and the delivery want "Bearer " and the token, else 401.
// The delivery answers eventsStatus (200 unless set): with 200 or 207 a
// results entry per event, "processed" unless resultFor names another entry
// for its idempotency key (an entry {} leaves the event out of the results);
// with another status just that status; unreadable answers 200 with a body
// that is not JSON.
// While held, a delivery waits (bounded) until released.
//
// Below "/api/v1/analytics" it answers the analytics calls (the dashboard,
// reports, the session list and one session, the alerts and an alert's
// acknowledgement) with what setAnalytics gave for the call's path (the
// decoded path below "/api/v1/analytics", without the query: "/dashboard",
// "/sessions/s 1", "/alerts/a1/acknowledge"); a path given nothing answers
// 404, a call without "Bearer " and the token 401. With a stall set, every
// analytics answer comes that many milliseconds late (bounded, released when
// the double goes).
//
// Threads: the server answers on its own threads; every call of the test is
// guarded.
class OlderCloudDouble {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string authorization;
        std::string body;
        std::string query;   // the decoded parameters by name, "date=2025-03-07&period=weekly"
        std::string target;  // the request line's target, as sent
    };

    struct AnalyticsAnswer {
        int status = 200;
        std::string body;
    };

    explicit OlderCloudDouble(std::string token = "account-token-of-the-test");
    ~OlderCloudDouble();

    // http://127.0.0.1:<port>
    QString origin() const;
    const std::string& token() const { return token_; }

    void setHealthStatus(int status);
    void setEventsStatus(int status);
    void setUnreadable(bool unreadable);
    void setResultFor(const std::string& idempotencyKey, const Json& entry);
    void hold();
    void release();

    void setAnalytics(const std::string& path, AnalyticsAnswer answer);
    void setAnalyticsStallMs(int ms);
    // Every analytics call, in order; path decoded and below "/api/v1/analytics".
    std::vector<Request> analyticsRequests() const;

    std::vector<Request> requestsTo(const std::string& path) const;
    // The events of each delivery request, in order.
    std::vector<Json> deliveredBatches() const;

private:
    LocalHttpServer server_;
    std::string token_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    bool stopping_ = false;
    int healthStatus_ = 200;
    int eventsStatus_ = 200;
    bool drop_ = false;
    std::map<std::string, Json> results_;
    std::map<std::string, AnalyticsAnswer> analytics_;
    int analyticsStallMs_ = 0;
    std::vector<Request> requests_;
};
