/*
 * Reads another till's branch server over HTTP. Each request builds its URL from the kept base
 * address, and list reads add the kept token; the first use loads each from the settings under the
 * mutex, which is released before the request goes out, so a slow server does not hold up other
 * callers. Failed requests come back as values, not exceptions. saveAndTest chains the steps
 * (save, forget, health, products) and turns the first failed check into one line for the screen.
 */
#include "core/branch_server/store_server_service.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/settings/settings_service.h"

#include <utility>

namespace {

// Far beyond a health object; a product list may be a whole catalogue.
constexpr qint64 kStoreHealthMaxBytes = 1024 * 1024;
constexpr qint64 kStoreListMaxBytes = 256LL * 1024 * 1024;

// Has the same "status" key as a health object, so saveAndTest can test both kinds of answer
// alike.
Json storeServerError(const QString& message) { return Json{{"status", "error"}, {"message", message}}; }

}  // namespace

StoreServerService::StoreServerService(SettingsService& settings) : StoreServerService(settings, Options{}) {}

StoreServerService::StoreServerService(SettingsService& settings, Options options)
    : settings_(settings),
      options_(std::move(options))
{}

StoreServerService& StoreServerService::instance() { return SharedInstance<StoreServerService>::get(); }

QString StoreServerService::baseUrl()
{
    std::lock_guard lock(mutex_);
    if (!baseUrl_) {
        QString url = settings_.getStoreServerUrl().value_or(QString()).trimmed();
        while (url.endsWith(QLatin1Char('/'))) url.chop(1);
        baseUrl_ = url.isEmpty() ? options_.defaultBaseUrl : url;
    }
    return *baseUrl_;
}

HttpClient::Headers StoreServerService::headers()
{
    QString token;
    {
        std::lock_guard lock(mutex_);
        // A missing token is kept as an empty text, so the setting is not read again on each
        // request.
        if (!token_) token_ = settings_.getStoreServerDeviceToken().value_or(QString());
        token = *token_;
    }
    HttpClient::Headers headers{{QStringLiteral("content-type"), QStringLiteral("application/json")}};
    // Without a token the header is left out rather than sent empty.
    if (!token.isEmpty()) headers.emplace_back(QStringLiteral("X-Device-Token"), token);
    return headers;
}

Json StoreServerService::checkHealth()
{
    try {
        const HttpResponse answer =
            HttpClient::send(QStringLiteral("GET"), baseUrl() + QStringLiteral("/api/v1/health"), {}, {},
                             options_.healthTimeout, kStoreHealthMaxBytes);
        if (answer.status != 200) return storeServerError(QStringLiteral("Server returned %1").arg(answer.status));
        Json health = JsonText::parseLimited(answer.body);
        // Thrown inside the try, so the caller gets it as a "Connection failed: " message. The
        // result is therefore an object in every case, which saveAndTest relies on when it calls
        // value and find.
        if (!health.is_object()) throw PosError(QStringLiteral("the answer is not a JSON object"));
        return health;
    } catch (const std::exception& e) {
        return storeServerError(QStringLiteral("Connection failed: ") + PosError::messageOf(e));
    }
}

StoreServerService::ListAnswer StoreServerService::fetchList(const QString& resource)
{
    ListAnswer list;
    try {
        const HttpResponse answer =
            HttpClient::send(QStringLiteral("GET"), baseUrl() + QStringLiteral("/api/v1/") + resource, headers(), {},
                             options_.listTimeout, kStoreListMaxBytes);
        // Set before the body is parsed: a status of 0 means that the read failed before an answer
        // came.
        list.status = answer.status;
        if (answer.status != 200) {
            Log::warn(QStringLiteral("Error fetching %1: %2").arg(resource).arg(answer.status));
            return list;
        }
        const Json body = JsonText::parseLimited(answer.body);
        // Any other JSON shape leaves the list empty with no failure text.
        if (body.is_object() && body.contains("data") && body["data"].is_array()) {
            list.items = body["data"];
        } else if (body.is_array()) {
            list.items = body;
        }
    } catch (const std::exception& e) {
        list.items = Json::array();
        list.failure = PosError::messageOf(e);
        Log::warn(QStringLiteral("Exception fetching %1: %2").arg(resource, list.failure));
    }
    return list;
}

void StoreServerService::resetCache()
{
    std::lock_guard lock(mutex_);
    baseUrl_.reset();
    token_.reset();
}

QString StoreServerService::saveAndTest(const QString& url, const QString& token)
{
    settings_.setStoreServerUrl(url.trimmed());
    settings_.setStoreServerDeviceToken(token.trimmed());
    // Comes after both writes: forgotten earlier, the old values could be read and kept again by a
    // call on another thread.
    resetCache();
    const Json health = checkHealth();
    // A health object without "status" compares as null and so fails too.
    if (health.value("status", Json()) != Json("ok")) {
        const auto message = health.find("message");
        return QStringLiteral("Failed: ") +
               JsonText::toText(message != health.end() ? *message : health.value("status", Json()));
    }
    const ListAnswer products = fetchList(QStringLiteral("products"));
    // Unlike the health check the list needs the token: a refusal is no connection.
    if (products.status == 401 || products.status == 403) return QStringLiteral("Failed: token rejected");
    // Tested before the general case below, which would report "Server returned 0" and lose the
    // reason.
    if (products.status == 0) return QStringLiteral("Failed: Connection failed: ") + products.failure;
    if (products.status != 200) return QStringLiteral("Failed: Server returned %1").arg(products.status);
    return QStringLiteral("Connected — branch %1, %2 products visible")
        .arg(JsonText::toText(health.value("branch_id", Json())))
        .arg(products.items.size());
}
