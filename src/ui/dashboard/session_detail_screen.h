#pragma once

#include "core/dashboard/session_summary.h"
#include "ui/dashboard/analytics_page.h"

#include <optional>

class AnalyticsService;

// One cashier session as the cloud service reports it: cashier, times
// (local), status, total, the split by payment kind and every sale. Read off
// the UI thread when shown and on each refresh, never from the cache.
class SessionDetailScreen : public AnalyticsPage {
    Q_OBJECT
public:
    SessionDetailScreen(AnalyticsService& analytics, QString sessionId, QWidget* parent = nullptr);

    const QString& sessionId() const { return sessionId_; }
    bool isLoading() const { return loading_; }
    const std::optional<SessionSummary>& session() const { return session_; }
    void refresh();

protected:
    void retranslate() override;
    void restyle() override;

private:
    void load();
    void showSession();

    AnalyticsService& analytics_;
    QString sessionId_;
    std::optional<SessionSummary> session_;
    bool loading_ = true;
};
