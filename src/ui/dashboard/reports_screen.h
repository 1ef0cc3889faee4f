#pragma once

#include "core/dashboard/period_report.h"
#include "ui/dashboard/analytics_page.h"

#include <QDate>
#include <QString>
#include <optional>

class AnalyticsService;
class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The cloud sales report of one day, week or month: the choice of period,
// the steps to the period before and after, the total with its change, the
// split by payment kind and every product. The report is read off the UI
// thread at each change; the one held stays until the next arrives, and an
// answer that is no longer the newest asked for is dropped. Share copies a
// short summary or puts it into an e-mail.
class ReportsScreen : public AnalyticsPage {
    Q_OBJECT
public:
    explicit ReportsScreen(AnalyticsService& analytics, QWidget* parent = nullptr);

    const QString& period() const { return period_; }
    const QDate& date() const { return date_; }
    const std::optional<PeriodReport>& report() const { return report_; }
    bool isLoading() const { return loading_; }

    void setPeriod(const QString& period);
    void previousPeriod();
    void nextPeriod();
    void refresh();

    QString periodTitle() const;
    // The shared text and its subject; empty without a report.
    QString shareText() const;
    QString shareSubject() const;

    QToolButton* shareButton() const { return share_; }
    QMenu* shareMenu() const { return shareMenu_; }
    QButtonGroup* periodButtons() const { return periods_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QLabel* titleOfPeriod() const { return periodTitle_; }
    QWidget* reportArea() const { return area_; }

protected:
    void retranslate() override;
    void restyle() override;

private:
    void build();
    void load();
    void showReport();
    void fillReport(QVBoxLayout* column);

    AnalyticsService& analytics_;
    QString period_ = QStringLiteral("weekly");
    QDate date_;
    std::optional<PeriodReport> report_;
    bool loading_ = true;
    int reads_ = 0;

    QToolButton* share_ = nullptr;
    QMenu* shareMenu_ = nullptr;
    QButtonGroup* periods_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* periodTitle_ = nullptr;
    QWidget* area_ = nullptr;
};
