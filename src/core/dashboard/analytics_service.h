#pragma once

#include "core/common/http_client.h"
#include "core/dashboard/alert_list_response.h"
#include "core/dashboard/analytics_cache.h"
#include "core/dashboard/daily_summary.h"
#include "core/dashboard/period_report.h"
#include "core/dashboard/session_list_response.h"
#include "core/dashboard/session_summary.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class SettingsService;
class SimpleDatabaseService;

// The client of the cloud service's analytics: today's figures, the sales
// report of a day, week or month, the latest cashier sessions with the
// detail of one, and the active business alerts with their acknowledgement.
//
// Every call is authorised by the older cloud account's token (read anew from
// the settings each time, sent only in the Authorization header, never
// logged); without one a read gives nothing and touches neither the cache
// nor the network. Every answer but a session's detail is cached for the
// account that fetched it (see AnalyticsCache): a fresh row answers without a
// request; after a failed request (a status other than 200, a time-out, a
// transport error, an answer that cannot be read as its record) the last
// row of the account answers, whatever its age, marked stale. Only an answer
// that reads as its record is cached. No failure is logged or reported: the
// result is just nothing.
//
// Threads: every call blocks for its request: run it off the UI thread.
class AnalyticsService {
public:
    static constexpr std::chrono::milliseconds kTimeout{10000};
    static constexpr qint64 kMaxAnswerBytes = 16LL * 1024 * 1024;
    static constexpr qint64 kShortLifetimeMs = 300000;
    static constexpr qint64 kDailyReportLifetimeMs = 86400000;
    static constexpr qint64 kReportLifetimeMs = 3600000;

    // origin: the cloud service's origin (the API lies below "/api/v1");
    // only https, or plain http to this computer, is ever called.
    AnalyticsService(SimpleDatabaseService& store, SettingsService& settings, QString origin,
                     std::chrono::milliseconds timeout = kTimeout);

    std::optional<DailySummary> getDashboard();
    // period "daily", "weekly" or "monthly"; date "yyyy-MM-dd".
    std::optional<PeriodReport> getReport(const QString& period, const QString& date);
    // The first 20 sessions.
    std::optional<SessionListResponse> listSessions();
    // Never cached.
    std::optional<SessionSummary> getSession(const QString& sessionId);
    std::optional<AlertListResponse> listAlerts();
    // True only for an answer of status 200, which drops the cached alerts so
    // that the next listAlerts asks the service.
    bool acknowledgeAlert(const QString& alertId);

    // Whether the older cloud account is signed in (a token is stored): until
    // it is, no call has anything to ask with.
    bool hasAccount() const;
    // Drops every cached answer (the account signed out).
    void forgetAccount();

    // What the cache rows carry for the account of a token: a one-way digest,
    // never the token itself.
    static QString accountOf(const QString& token);
    static QString reportKey(const QString& period, const QString& date);
    static qint64 reportLifetimeMs(const QString& period);

    const QString& origin() const { return origin_; }

private:
    template <typename R>
    std::optional<R> cachedRead(const QString& key, const QString& pathAndQuery, qint64 lifetimeMs,
                                const std::function<R(const Json&, bool stale)>& build);
    std::optional<QString> token() const;
    // The answer, or none after a transport failure or a refused address.
    std::optional<HttpResponse> send(const QString& method, const QString& pathAndQuery, const QString& token) const;

    AnalyticsCache cache_;
    SettingsService& settings_;
    QString origin_;
    std::chrono::milliseconds timeout_;
};
