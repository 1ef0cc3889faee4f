#pragma once

#include "core/dashboard/alert_list_response.h"
#include "ui/dashboard/analytics_page.h"

#include <QString>
#include <optional>
#include <vector>

class AnalyticsService;
class QLabel;
class QPushButton;

// The active business alerts, as the cloud service lists them: a card each
// with its severity's icon, message, kind and time (local), and Dismiss,
// which acknowledges the alert at the service and, once it has, reads the
// list again from the service. The title carries the service's count of
// active alerts. Read off the UI thread when shown and on each refresh.
class AlertsPanel : public AnalyticsPage {
    Q_OBJECT
public:
    explicit AlertsPanel(AnalyticsService& analytics, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::optional<AlertListResponse>& alerts() const { return alerts_; }
    // The Dismiss buttons of the shown alerts, in order.
    std::vector<QPushButton*> dismissButtons() const { return dismiss_; }
    QLabel* countChip() const { return countChip_; }
    void refresh();
    void dismissAlert(const QString& alertId);

Q_SIGNALS:
    // An acknowledgement ended: whether the service took it.
    void dismissed(bool acknowledged);

protected:
    void retranslate() override;
    void restyle() override;

private:
    void load();
    void showAlerts();

    AnalyticsService& analytics_;
    std::optional<AlertListResponse> alerts_;
    bool loading_ = true;
    QLabel* countChip_ = nullptr;
    std::vector<QPushButton*> dismiss_;
};
