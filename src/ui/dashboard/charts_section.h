#pragma once

#include <QDate>
#include <QPointF>
#include <QWidget>
#include <vector>

class DashboardFigures;
class QBoxLayout;
class QChartView;
class QFrame;
class QLabel;
class QStackedWidget;

// The home dashboard's lowest section: the sales of the last seven days
// against the vendor bills received on those days as pairs of bars, and the
// revenue of the last thirty days by week as a line over a tinted area. It
// loads once, off the UI thread, the first time it is shown, and does not
// refresh by itself; a failed read leaves its chart empty without a message.
// Side by side from 800 pixels of width, one above the other below that.
class ChartsSection : public QWidget {
    Q_OBJECT
public:
    explicit ChartsSection(DashboardFigures& figures, QWidget* parent = nullptr);

    bool isLoading() const { return pending_ > 0 || !started_; }
    const std::vector<double>& dailySales() const { return sales_; }
    const std::vector<double>& dailyPurchases() const { return purchases_; }
    const std::vector<QPointF>& revenuePoints() const { return points_; }
    // The days of the bar groups, as of the load.
    const std::vector<QDate>& barDays() const { return days_; }
    QChartView* barChart() const { return bars_; }
    QChartView* trendChart() const { return trend_; }
    QFrame* salesCard() const { return salesCard_; }
    QFrame* trendCard() const { return trendCard_; }

Q_SIGNALS:
    // Both loaders have ended.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void load();
    void oneDone();
    void retranslate();
    void drawBars();
    void drawTrend();
    void arrange();
    void paintCards();

    DashboardFigures& figures_;
    bool started_ = false;
    int pending_ = 0;
    std::vector<double> sales_;
    std::vector<double> purchases_;
    std::vector<QPointF> points_;
    std::vector<QDate> days_;

    QStackedWidget* pages_ = nullptr;
    QBoxLayout* cards_ = nullptr;
    QFrame* salesCard_ = nullptr;
    QFrame* trendCard_ = nullptr;
    QLabel* salesTitle_ = nullptr;
    QLabel* weekCaption_ = nullptr;
    QLabel* weekArrow_ = nullptr;
    QLabel* trendTitle_ = nullptr;
    QChartView* bars_ = nullptr;
    QChartView* trend_ = nullptr;
};
