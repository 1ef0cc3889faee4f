#pragma once

#include "core/dashboard/daily_summary.h"
#include "ui/dashboard/analytics_page.h"

#include <QPointer>
#include <optional>
#include <vector>

class AlertBadge;
class AnalyticsService;
class KpiTile;
class QGridLayout;
class QPushButton;
class SignedInUser;
class SyncWarningIndicator;

// The entry to the cloud analytics: today's figures of the cloud service as
// four tiles, the day's best sellers, and the ways to the period reports and
// the session history; the title bar holds the alert bell (which opens the
// alerts) and the sync indicator. Only a holder of "analytics.view" sees
// anything, and nothing is asked of the cloud before that check. The
// figures are read off the UI thread when the screen opens and on each
// refresh; figures that come from the cache after a failure carry the
// offline chip.
class DashboardScreen : public AnalyticsPage {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 700;
    static constexpr int kTopRows = 5;

    struct Services {
        AnalyticsService& analytics;
        SignedInUser& signedIn;
    };

    explicit DashboardScreen(Services services, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isAuthorized() const { return authorized_; }
    const std::optional<DailySummary>& summary() const { return summary_; }
    void refresh();

    AlertBadge* alertBadge() const { return badge_; }
    SyncWarningIndicator* syncIndicator() const { return sync_; }
    std::vector<KpiTile*> tiles() const { return tiles_; }
    QPushButton* reportsButton() const { return reports_; }
    QPushButton* sessionsButton() const { return sessions_; }
    // Whether the tiles stand in one row.
    bool tilesInOneRow() const { return oneRow_; }

    void openReports();
    void openSessions();
    void openAlerts();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void retranslate() override;
    void restyle() override;

private:
    void load();
    void showSummary();
    void arrangeTiles();
    void push(QWidget* page);

    Services services_;
    bool loading_ = true;
    bool authorized_ = true;
    std::optional<DailySummary> summary_;
    AlertBadge* badge_ = nullptr;
    SyncWarningIndicator* sync_ = nullptr;
    std::vector<KpiTile*> tiles_;
    QWidget* tileHost_ = nullptr;
    QGridLayout* tileGrid_ = nullptr;
    bool oneRow_ = false;
    QPushButton* reports_ = nullptr;
    QPushButton* sessions_ = nullptr;
};
