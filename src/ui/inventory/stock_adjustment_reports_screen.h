#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class CurrencyFormat;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StockAdjustmentReportCard;
class StockAdjustmentService;

// The stored stock counts, newest first, a page at a time (the next page
// loads when the list is scrolled to its end), each a card that opens to its
// lines. It only reads. The title bar's refresh loads the list again from
// the newest.
class StockAdjustmentReportsScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        StockAdjustmentService& counts;
        CurrencyFormat& currency;
    };

    explicit StockAdjustmentReportsScreen(Services services, QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    bool morePages() const { return nextBelowId_.has_value(); }
    const QList<StockAdjustmentReportCard*>& cards() const { return cards_; }
    QLabel* titleLabel() const { return title_; }
    QToolButton* refreshButton() const { return refresh_; }
    QWidget* emptyState() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // From the newest again.
    void loadReports();
    // The page after the cards shown; nothing while a load runs or after the last page.
    void loadMore();

Q_SIGNALS:
    void reportsLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void loadPage(bool fromNewest);
    void showBody();

    Services services_;
    bool loading_ = false;
    int generation_ = 0;
    std::optional<long long> nextBelowId_;
    QList<StockAdjustmentReportCard*> cards_;

    QLabel* title_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
};
