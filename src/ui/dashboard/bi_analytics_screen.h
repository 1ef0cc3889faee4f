#pragma once

#include "core/dashboard/bi_charts.h"
#include "core/dashboard/bi_filter.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <vector>

class BiFigures;
class CurrencyFormat;

class QButtonGroup;
class QBoxLayout;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// The local sales report over the till's own orders: the paid and completed
// orders of a date range, a cashier and a payment method, shown as a bar
// chart of one measure per day, a pie of the tendered amounts per method, or
// a table with one row per day. The figures are summed by the database off
// the UI thread when the screen opens and after each change of a filter;
// the measure and the chart type only redraw what was read. Nothing is read
// again while the screen lives: new sales appear when it is opened anew.
class BiAnalyticsScreen : public QWidget {
    Q_OBJECT
public:
    enum class ChartType { bar, pie, pivot };

    BiAnalyticsScreen(BiFigures& figures, CurrencyFormat& currency, QWidget* parent = nullptr);
    // Waits for the newest read if it still runs.
    ~BiAnalyticsScreen() override;

    bool isLoading() const { return loading_; }
    const BiFilter& filter() const { return filter_; }
    const BiView& shown() const { return view_; }
    BiCharts::Measure measure() const { return measure_; }
    ChartType chartType() const { return chartType_; }

    // The date range as the picker gives it: from midnight of first to the
    // end of last; the filters are applied again.
    void setDateRange(const QDate& first, const QDate& last);

    QPushButton* dateButton() const { return filters_.dateButton; }
    QComboBox* userList() const { return filters_.users; }
    QComboBox* methodList() const { return filters_.methods; }
    QComboBox* measureList() const { return filters_.measures; }
    QToolButton* chartButton(ChartType type) const;
    QStackedWidget* visualisation() const { return visual_.page; }
    QLabel* noDataText() const { return visual_.noData; }
    QChartView* barChart() const { return visual_.bars; }
    QChartView* pieChart() const { return visual_.pie; }
    QWidget* pieLegend() const { return visual_.legend; }
    QTableWidget* pivotTable() const { return visual_.pivot; }
    // The date picker open now (the first day's, then the last day's), if any.
    DatePickDialog* dateDialog() const { return dateDialog_; }

Q_SIGNALS:
    // A read of the figures has ended and is shown.
    void shownChanged();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildFilterBar(QWidget* parent);
    QWidget* buildToolbar(QWidget* parent);
    void retranslate();
    void restyle();
    void load();
    void applyFilters();
    void pickDates();
    void showVisualisation();
    void drawBars();
    void drawPie();
    void fillPivot();
    void fillLists();
    void arrangeFilters();

    BiFigures& figures_;
    CurrencyFormat& currency_;
    BiFilter filter_;
    BiChoices choices_;
    BiView view_;
    BiCharts::Measure measure_ = BiCharts::Measure::totalAmount;
    ChartType chartType_ = ChartType::bar;
    bool loading_ = true;
    int reads_ = 0;  // the number of the newest read: an older one's result is dropped
    QFuture<void> running_;

    QFrame* titleBar_ = nullptr;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    // The filter bar and the toolbar: the dates, the cashier, the method,
    // the measure, the chart types and the dividers between them.
    struct Filters {
        QBoxLayout* row = nullptr;
        QPushButton* dateButton = nullptr;
        QComboBox* users = nullptr;
        QComboBox* methods = nullptr;
        QLabel* measureLabel = nullptr;
        QComboBox* measures = nullptr;
        QButtonGroup* types = nullptr;
        std::vector<QFrame*> dividers;
    };
    Filters filters_;
    // What the figures are shown as: no data, the bars, the pie with its legend, or the table.
    struct Visual {
        QStackedWidget* page = nullptr;
        QLabel* noData = nullptr;
        QChartView* bars = nullptr;
        QChartView* pie = nullptr;
        QWidget* legend = nullptr;
        QVBoxLayout* legendRows = nullptr;
        QTableWidget* pivot = nullptr;
    };
    Visual visual_;
    QPointer<DatePickDialog> dateDialog_;
};
