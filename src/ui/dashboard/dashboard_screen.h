#pragma once

#include "core/dashboard/daily_summary.h"
#include "ui/dashboard/analytics_page.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AlertBadge;
class AnalyticsService;
class KpiTile;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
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
//
// The analytics come through the older cloud account: until it is signed
// in, the screen offers its sign-in (e-mail and password, signed in off the
// UI thread; the password is not kept once the attempt is over) and loads
// the figures once it has succeeded.
class DashboardScreen : public AnalyticsPage {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 700;
    static constexpr int kTopRows = 5;

    struct Services {
        AnalyticsService& analytics;
        SignedInUser& signedIn;
        // The older cloud account's sign-in (blocking): true when it took the
        // e-mail and password. Empty: no sign-in is offered.
        std::function<bool(const QString& email, const QString& password)> signInAccount = {};
    };

    explicit DashboardScreen(Services services, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isAuthorized() const { return authorized_; }
    // The account's sign-in is shown (no account is signed in yet).
    bool needsAccount() const { return needsAccount_; }
    bool isSigningIn() const { return signingIn_; }
    // The form's parts, null while it is not shown.
    QLineEdit* accountEmail() const;
    QLineEdit* accountPassword() const;
    QPushButton* accountSignInButton() const;
    // The failed sign-in's line (hidden until one failed).
    QLabel* accountError() const;
    void signInAccount();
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
    QWidget* buildTiles(const DailySummary& summary, QWidget* host);
    QLayout* buildButtons(QWidget* host);
    void showAccountSignIn();
    void arrangeTiles();
    void push(QWidget* page);

    Services services_;
    bool loading_ = true;
    bool authorized_ = true;
    bool needsAccount_ = false;
    bool signingIn_ = false;
    bool accountFailed_ = false;
    // The sign-in form's parts, while it is shown.
    QPointer<QLineEdit> accountEmail_;
    QPointer<QLineEdit> accountPassword_;
    QPointer<QPushButton> accountSignIn_;
    QPointer<QLabel> accountError_;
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
