#pragma once

#include "core/dashboard/session_list_response.h"
#include "ui/dashboard/analytics_page.h"

#include <optional>
#include <vector>

class AnalyticsService;
class ClickableCard;

// The cashier sessions the cloud service reports, newest as it gives them:
// a card per session with its cashier, its times (local), its total and
// status; a click opens the session's detail. Read off the UI thread when
// shown and on each refresh (the cached list for five minutes).
class SessionHistoryScreen : public AnalyticsPage {
    Q_OBJECT
public:
    explicit SessionHistoryScreen(AnalyticsService& analytics, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::optional<SessionListResponse>& sessions() const { return sessions_; }
    std::vector<ClickableCard*> cards() const { return cards_; }
    void refresh();
    void openSession(const QString& sessionId);

    // The line under a session's title: "opened → closed", or "In Progress".
    static QString timesLine(const SessionSummary& session, const QString& inProgress);

protected:
    void retranslate() override;
    void restyle() override;

private:
    void load();
    void showSessions();

    AnalyticsService& analytics_;
    std::optional<SessionListResponse> sessions_;
    bool loading_ = true;
    std::vector<ClickableCard*> cards_;
};
