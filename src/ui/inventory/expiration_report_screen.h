#pragma once

#include "core/inventory/stock_lot.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class StockLotService;

// The lots that have expired and those that expire within a window of days
// (7, 15, 30, 60 or 90; 30 at first), with their counts, two tabs and a search
// over the product name and the lot number. The lots are read off the UI
// thread on opening, by the refresh button and on each change of the window;
// the search filters the lists read, at once. A failed read keeps the lists
// shown and is logged.
class ExpirationReportScreen : public QWidget {
    Q_OBJECT
public:
    static const QList<int>& dayWindows();

    explicit ExpirationReportScreen(StockLotService& lots, QWidget* parent = nullptr);
    // Waits for a read still running: it uses the service.
    ~ExpirationReportScreen() override;

    bool isLoading() const { return loading_; }
    int dayWindow() const { return days_; }
    const std::vector<StockLot>& expiringLots() const { return expiring_; }
    const std::vector<StockLot>& expiredLots() const { return expired_; }
    // The lots of a list that pass the search.
    std::vector<StockLot> filteredExpiringLots() const;
    std::vector<StockLot> filteredExpiredLots() const;

    QLineEdit* searchField() const { return search_; }
    QComboBox* windowBox() const { return window_; }
    QTabBar* tabs() const { return tabs_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* expiredCount() const { return expiredCount_; }
    QLabel* expiringCount() const { return expiringCount_; }
    // The cards of the selected tab, and its empty text (shown or not).
    QList<QFrame*> cards() const { return cards_; }
    QLabel* emptyText() const { return emptyText_; }

    // "EXPIRED", "Expires Today", "Expires Tomorrow" or "<n> days left", and
    // the colour: red when expired, else orange up to 7 days, amber up to
    // 15, green beyond; as of now.
    QString statusText(const StockLot& lot, const QDateTime& now) const;
    static QColor statusColor(const StockLot& lot, const QDateTime& now);

    void loadData();
    void setDayWindow(int days);

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildContent(QWidget* parent);
    QWidget* buildList(QWidget* parent);
    void retranslate();
    void showLists();
    QFrame* lotCard(const StockLot& lot, bool expiredTab, const QDateTime& now);
    std::vector<StockLot> filtered(const std::vector<StockLot>& lots) const;

    StockLotService& lots_;
    bool loading_ = true;
    int days_ = 30;
    int generation_ = 0;
    std::vector<StockLot> expiring_;
    std::vector<StockLot> expired_;
    QFuture<void> read_;

    QLabel* title_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* windowLabel_ = nullptr;
    QComboBox* window_ = nullptr;
    QLabel* expiredCount_ = nullptr;
    QLabel* expiredCaption_ = nullptr;
    QLabel* expiringCount_ = nullptr;
    QLabel* expiringCaption_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QWidget* empty_ = nullptr;
    QLabel* emptyIcon_ = nullptr;
    QLabel* emptyText_ = nullptr;
};
