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
// Threads: the server answers on its own threads; every call of the test is
// guarded.
class OlderCloudDouble {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string authorization;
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
    std::vector<Request> requests_;
};
