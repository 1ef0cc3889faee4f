/*
 * Registers the handlers on the local server in the constructor and starts it last; from then on
 * the server's threads and the test share the switches and the request log under one mutex. A call
 * is logged before its token, a hold or a stall is looked at, so refused and waiting calls show in
 * the log too. A setter takes effect on calls that read the value afterwards, and the destructor
 * wakes waiting handlers before it stops the server.
 */
#include "support/older_cloud_double.h"

#include <chrono>

OlderCloudDouble::OlderCloudDouble(std::string token) : token_(std::move(token))
{
    httplib::Server& http = server_.http();
    // Takes the mutex itself, so a handler calls it before locking; one thread must not lock this
    // mutex twice.
    const auto record = [this](const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        requests_.push_back(
            Request{req.method, req.path, req.get_header_value("Authorization"), req.body, {}, req.target});
    };
    const auto authorized = [this](const httplib::Request& req) {
        return req.get_header_value("Authorization") == "Bearer " + token_;
    };
    http.Get("/health", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        std::lock_guard lock(mutex_);
        res.status = healthStatus_;
        res.set_content("{\"status\":\"ok\"}", "application/json");
    });
    http.Post("/api/v1/auth/login", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        // Parsing without exceptions turns a malformed body into a value that is no object, which
        // ends in 401.
        const Json body = Json::parse(req.body, nullptr, false);
        if (body.is_object() && body.value("password", std::string()) == "account-password") {
            res.status = 200;
            res.set_content(Json{{"token", token_}}.dump(), "application/json");
        } else {
            res.status = 401;
        }
    });
    http.Post("/api/v1/auth/heartbeat", [record, authorized](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = authorized(req) ? 200 : 401;
    });
    http.Post("/api/v1/sync/events", [this, record, authorized](const httplib::Request& req, httplib::Response& res) {
        record(req);
        std::unique_lock lock(mutex_);
        // Waiting gives the mutex up, so the test can still change settings or call release().
        // After ten seconds the delivery goes on as if released.
        released_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_ || stopping_; });
        // Comes before the token check, so the unreadable answer goes out with 200 even to a call
        // without the token.
        if (drop_) {
            res.status = 200;
            res.set_content("<html>busy</html>", "text/html");
            return;
        }
        if (!authorized(req)) {
            res.status = 401;
            return;
        }
        res.status = eventsStatus_;
        if (eventsStatus_ != 200 && eventsStatus_ != 207) return;
        const Json body = Json::parse(req.body, nullptr, false);
        Json results = Json::array();
        if (body.is_object() && body["events"].is_array()) {
            for (const Json& event : body["events"]) {
                const std::string key = event.value("idempotency_key", std::string());
                // With k2 set to {} and k3 to an entry of its own, the events k1, k2, k3 give two
                // results: k1 as processed and k3 as set.
                const auto found = results_.find(key);
                if (found == results_.end()) {
                    results.push_back(Json{{"idempotency_key", key}, {"status", "processed"}});
                } else if (!found->second.empty()) {
                    Json entry = found->second;
                    // The event's key replaces whatever key the set entry carries, so the result
                    // matches its event.
                    entry["idempotency_key"] = key;
                    results.push_back(std::move(entry));
                }
            }
        }
        res.set_content(Json{{"results", results}}.dump(), "application/json");
    });
    const auto analytics = [this, authorized](const httplib::Request& req, httplib::Response& res) {
        std::string path("/");
        if (req.matches.size() > 1) path += req.matches[1].str();
        std::string query;
        // The parameters are ordered by name, so ?period=weekly&date=2025-03-07 is logged as
        // date=2025-03-07&period=weekly.
        for (const auto& [name, value] : req.params) {
            if (!query.empty()) query += '&';
            query.append(name).append("=").append(value);
        }
        std::unique_lock lock(mutex_);
        // Appended directly, because record would lock the mutex that is already held here.
        requests_.push_back(Request{req.method, "/api/v1/analytics" + path, req.get_header_value("Authorization"),
                                    req.body, query, req.target});
        // Only the destructor ends this wait early; release() wakes it, but the condition stays
        // false.
        if (analyticsStallMs_ > 0)
            released_.wait_for(lock, std::chrono::milliseconds(analyticsStallMs_), [this] { return stopping_; });
        if (!authorized(req)) {
            res.status = 401;
            return;
        }
        const auto found = analytics_.find(path);
        if (found == analytics_.end()) {
            res.status = 404;
            return;
        }
        res.status = found->second.status;
        if (!found->second.body.empty()) res.set_content(found->second.body, "application/json");
    };
    http.Get(R"(/api/v1/analytics/(.+))", analytics);
    http.Post(R"(/api/v1/analytics/(.+))", analytics);
    server_.start();
}

OlderCloudDouble::~OlderCloudDouble()
{
    {
        // Set under the mutex, so a handler between testing the condition and going to sleep
        // cannot miss it. Without the wake-up, stopping would have to wait for held deliveries to
        // time out.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
}

QString OlderCloudDouble::origin() const { return server_.baseUrl(); }

void OlderCloudDouble::setHealthStatus(int status)
{
    std::lock_guard lock(mutex_);
    healthStatus_ = status;
}

void OlderCloudDouble::setEventsStatus(int status)
{
    std::lock_guard lock(mutex_);
    eventsStatus_ = status;
}

void OlderCloudDouble::setUnreadable(bool unreadable)
{
    std::lock_guard lock(mutex_);
    drop_ = unreadable;
}

void OlderCloudDouble::setResultFor(const std::string& idempotencyKey, const Json& entry)
{
    std::lock_guard lock(mutex_);
    // Stays in force for every later delivery of the key, until it is set again.
    results_[idempotencyKey] = entry;
}

void OlderCloudDouble::hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void OlderCloudDouble::release()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

void OlderCloudDouble::setAnalytics(const std::string& path, AnalyticsAnswer answer)
{
    std::lock_guard lock(mutex_);
    analytics_[path] = std::move(answer);
}

void OlderCloudDouble::setAnalyticsStallMs(int ms)
{
    std::lock_guard lock(mutex_);
    analyticsStallMs_ = ms;
}

std::vector<OlderCloudDouble::Request> OlderCloudDouble::analyticsRequests() const
{
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.path.rfind("/api/v1/analytics/", 0) == 0) out.push_back(r);
    return out;
}

std::vector<OlderCloudDouble::Request> OlderCloudDouble::requestsTo(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

std::vector<Json> OlderCloudDouble::deliveredBatches() const
{
    std::vector<Json> batches;
    for (const Request& r : requestsTo("/api/v1/sync/events")) {
        const Json body = Json::parse(r.body, nullptr, false);
        // A body that is no object still adds an empty batch, so batch n belongs to request n.
        batches.push_back(body.is_object() ? body["events"] : Json::array());
    }
    return batches;
}
