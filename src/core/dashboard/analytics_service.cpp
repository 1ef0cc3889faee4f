/*
 * Fetches analytics answers over HTTP and turns their JSON into records, with a stored copy to
 * fall back on. The list, report and dashboard reads hand a key, a path, a lifetime and a builder
 * to cachedRead, which tries a fresh row, then the service, then the last row whatever its age. A
 * session's detail and the acknowledgement go straight to send. The token is read once at the
 * start of each such call and serves it to the end, while the cache rows carry only its digest.
 */
#include "core/dashboard/analytics_service.h"

#include "core/common/json.h"
#include "core/common/log.h"
#include "core/common/safe_address.h"
#include "core/common/time.h"
#include "core/settings/settings_service.h"

#include <QCryptographicHash>
#include <QUrl>

namespace {

// These fixed keys share one table with the report keys, whose "report_" prefix keeps them apart.
constexpr const char* kDashboardKey = "dashboard_today";
constexpr const char* kSessionsKey = "sessions_list";
constexpr const char* kAlertsKey = "alerts_active";

// Encodes characters such as "/", "?" and "&", so an id stays one path segment and a parameter
// cannot add another.
QString analyticsSegment(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The record of an answer's body, or none when the body does not read as one.
template <typename R>
std::optional<R> analyticsRecordOf(const QByteArray& body, bool stale,
                                   const std::function<R(const Json&, bool stale)>& build)
{
    // Parsing and building share one try, so malformed JSON and a field of the wrong kind both end
    // as no record.
    try {
        return build(JsonText::parseLimited(body), stale);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Every trailing slash is cut because send appends a path that starts with one. The store and the
// settings are used by reference and must outlive this object.
AnalyticsService::AnalyticsService(SimpleDatabaseService& store, SettingsService& settings, QString origin,
                                   std::chrono::milliseconds timeout)
    : cache_(store),
      settings_(settings),
      origin_(std::move(origin)),
      timeout_(timeout)
{
    while (origin_.endsWith(QLatin1Char('/'))) origin_.chop(1);
}

// A new token gives a new digest, so rows stored under the old one no longer match. Changing the
// prefix has the same effect on every stored row.
QString AnalyticsService::accountOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("vaxel-analytics-account:") + token.toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

QString AnalyticsService::reportKey(const QString& period, const QString& date)
{
    return QStringLiteral("report_") + period + QLatin1Char('_') + date;
}

// Any period other than "daily" gets one hour; a daily report gets 24.
qint64 AnalyticsService::reportLifetimeMs(const QString& period)
{
    return period == QLatin1String("daily") ? kDailyReportLifetimeMs : kReportLifetimeMs;
}

bool AnalyticsService::hasAccount() const { return token().has_value(); }

std::optional<QString> AnalyticsService::token() const
{
    std::optional<QString> stored = settings_.getAuthToken();
    // An empty stored token counts as signed out, so no request goes out with a bare "Bearer ".
    if (!stored || stored->isEmpty()) return std::nullopt;
    return stored;
}

std::optional<HttpResponse> AnalyticsService::send(const QString& method, const QString& pathAndQuery,
                                                   const QString& token) const
{
    const QString url = origin_ + QStringLiteral("/api/v1/analytics") + pathAndQuery;
    // The token travels only over https, or to this computer.
    if (!SafeAddress::isTlsOrLocal(url)) return std::nullopt;
    const HttpClient::Headers headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
    try {
        // Any status comes back as an answer; callers test for 200 themselves.
        return HttpClient::send(method, url, headers, {}, timeout_, kMaxAnswerBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <typename R>
std::optional<R> AnalyticsService::cachedRead(const QString& key, const QString& pathAndQuery, qint64 lifetimeMs,
                                              const std::function<R(const Json&, bool stale)>& build)
{
    // The same copy of the token names the cache rows and authorises the request, so a change of
    // account during the request cannot file one account's answer under another.
    const std::optional<QString> current = token();
    if (!current) return std::nullopt;
    const QString account = accountOf(*current);
    try {
        const std::optional<AnalyticsCache::Entry> cached = cache_.read(key, account, Clock::nowMs());
        if (cached && !cached->expired) {
            // A fresh row that no longer reads as its record does not end the call: control falls
            // through to the request.
            if (std::optional<R> record = analyticsRecordOf(cached->payload, false, build)) return record;
        }
        const std::optional<HttpResponse> answer = send(QStringLiteral("GET"), pathAndQuery, *current);
        if (answer && answer->status == 200) {
            if (std::optional<R> record = analyticsRecordOf(answer->body, false, build)) {
                // Written only after the body was read as a record. The clock is read again, so
                // the lifetime counts from the answer's arrival and not from the start of a slow
                // request.
                cache_.write(key, account, answer->body, Clock::nowMs(), lifetimeMs);
                return record;
            }
        }
        // Read again because another thread may have replaced or removed the row during the
        // request. Expiry is ignored here, and the record is built as stale.
        const std::optional<AnalyticsCache::Entry> last = cache_.read(key, account, Clock::nowMs());
        if (!last) return std::nullopt;
        return analyticsRecordOf(last->payload, true, build);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("AnalyticsService: the cache of ") + key + QStringLiteral(" cannot be used: ") +
                  QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<DailySummary> AnalyticsService::getDashboard()
{
    return cachedRead<DailySummary>(QString::fromLatin1(kDashboardKey), QStringLiteral("/dashboard"), kShortLifetimeMs,
                                    &DailySummary::fromJson);
}

std::optional<PeriodReport> AnalyticsService::getReport(const QString& period, const QString& date)
{
    // The key holds period and date as given, while the query needs them encoded; both come from
    // the same arguments, so each pair has its own row.
    return cachedRead<PeriodReport>(reportKey(period, date),
                                    QStringLiteral("/reports?period=") + analyticsSegment(period) +
                                        QStringLiteral("&date=") + analyticsSegment(date),
                                    reportLifetimeMs(period), &PeriodReport::fromJson);
}

std::optional<SessionListResponse> AnalyticsService::listSessions()
{
    // The key does not carry the limit and offset: if they change, rows of the old query still
    // answer until they expire, up to five minutes later.
    return cachedRead<SessionListResponse>(QString::fromLatin1(kSessionsKey),
                                           QStringLiteral("/sessions?limit=20&offset=0"), kShortLifetimeMs,
                                           &SessionListResponse::fromJson);
}

std::optional<AlertListResponse> AnalyticsService::listAlerts()
{
    return cachedRead<AlertListResponse>(QString::fromLatin1(kAlertsKey),
                                         QStringLiteral("/alerts?include_acknowledged=false"), kShortLifetimeMs,
                                         &AlertListResponse::fromJson);
}

std::optional<SessionSummary> AnalyticsService::getSession(const QString& sessionId)
{
    const std::optional<QString> current = token();
    // An empty id would ask for the path of the list instead of one session.
    if (!current || sessionId.isEmpty()) return std::nullopt;
    const std::optional<HttpResponse> answer =
        send(QStringLiteral("GET"), QStringLiteral("/sessions/") + analyticsSegment(sessionId), *current);
    if (!answer || answer->status != 200) return std::nullopt;
    return analyticsRecordOf<SessionSummary>(answer->body, false,
                                             [](const Json& json, bool) { return SessionSummary::fromJson(json); });
}

bool AnalyticsService::acknowledgeAlert(const QString& alertId)
{
    const std::optional<QString> current = token();
    if (!current || alertId.isEmpty()) return false;
    const std::optional<HttpResponse> answer =
        send(QStringLiteral("POST"),
             QStringLiteral("/alerts/") + analyticsSegment(alertId) + QStringLiteral("/acknowledge"), *current);
    if (!answer || answer->status != 200) return false;
    try {
        // Once the row is gone, a listAlerts whose request fails has nothing to fall back on and
        // gives none. If the removal itself fails, the result is still true, since the service has
        // accepted the acknowledgement.
        cache_.remove(QString::fromLatin1(kAlertsKey));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("AnalyticsService: the cached alerts cannot be dropped: ") +
                  QString::fromUtf8(e.what()));
    }
    return true;
}

void AnalyticsService::forgetAccount()
{
    try {
        // Clears the rows of every account, not just the current one; the stored token is left
        // alone.
        cache_.clear();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("AnalyticsService: the cached figures cannot be dropped: ") +
                  QString::fromUtf8(e.what()));
    }
}
