#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/payments/payment_method.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class CurrencyFormat;
class DeliveryBoard;
class DeliveryOrderActions;
class DeliveryOrderCard;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

// The board of the orders that left the till for delivery, of one shift or
// of the whole store: the pending ones with their actions (edit, cancel,
// collect the payment) and the completed ones (paid or cancelled) a page at
// a time, filtered by delivery man and by day, with their counts in the tab
// titles. Every read and every action runs off the UI thread; after each
// action the board reads its orders again. Whoever opens the board may look;
// each action checks the user's rights as it runs.
class DeliveryOrdersScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        DeliveryBoard& board;
        DeliveryOrderActions& actions;
        const CurrencyFormat& currency;
    };

    DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, QWidget* parent = nullptr);
    ~DeliveryOrdersScreen() override;

    std::optional<long long> sessionId() const { return sessionId_; }
    bool isLoading() const { return loading_; }
    // Whether a read or an action is still running.
    bool isBusy() const;
    const std::vector<DeliveryMan>& deliveryMen() const { return deliveryMen_; }
    const std::vector<PosOrder>& pendingOrders() const { return pending_; }
    const std::vector<PosOrder>& completedOrders() const { return completed_; }
    const DeliveryOrderRules::Filter& filter() const { return filter_; }

    // Reads delivery men and orders again.
    void loadData();
    void setDeliveryManFilter(std::optional<long long> id);
    void setDayFilter(std::optional<QDate> day);
    void clearFilters();
    void loadMoreCompleted();

    // The order actions, as the card buttons run them.
    void editOrder(const PosOrder& order);
    void cancelOrder(const PosOrder& order);
    void markOrderAsPaid(const PosOrder& order);

    QTabBar* tabBar() const { return tabs_; }
    QComboBox* deliveryManBox() const { return menBox_; }
    QPushButton* dateButton() const { return dateButton_; }
    QPushButton* clearFiltersButton() const { return clearFilters_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* summaryLine() const { return summary_; }
    QPushButton* loadMoreButton() const { return loadMore_; }
    QList<DeliveryOrderCard*> pendingCards() const;
    QList<DeliveryOrderCard*> completedCards() const;
    // The dialog of the action running now, if any.
    QDialog* openDialog() const { return dialog_; }

Q_SIGNALS:
    // A read ended (well or not) and the board shows what it has.
    void loaded();
    // An action ended: saved, refused or failed.
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Reads the orders again for the filters; then runs after they are shown.
    void reloadOrders(std::function<void()> then = {});
    void applyOrders(DeliveryBoard::Orders orders);
    void rebuild();
    void rebuildCards();
    void fillDeliveryMen();
    void updateTitles();
    void showError(const QString& text, int ms = 4000);
    void showColored(const QString& text, const QColor& color, int ms = 4000);
    void openDatePicker();
    void goBack();
    // Runs an action's save off the UI thread, then reloads and says so.
    void runAction(std::function<void()> save, std::function<void()> saved,
                   std::function<void(const QString& message)> failed);
    void askAmount(const PosOrder& order, const PaymentMethod& method);
    void askPaymentConfirmation(const PosOrder& order, const PaymentMethod& method, double collected);
    void showDialog(QDialog* dialog);
    // Keeps the future of work started now, dropping those that ended.
    void track(QFuture<void> future);

    Services services_;
    std::optional<long long> sessionId_;
    DeliveryOrderRules::Filter filter_;
    std::vector<DeliveryMan> deliveryMen_;
    std::vector<PosOrder> pending_;
    std::vector<PosOrder> completed_;
    std::size_t pendingCount_ = 0;
    std::size_t completedCount_ = 0;
    std::optional<RecordPageCursor> nextCompleted_;
    bool loading_ = false;
    bool acting_ = false;
    int generation_ = 0;
    std::vector<QFuture<void>> running_;

    QToolButton* back_;
    QPushButton* clearFilters_;
    QToolButton* refresh_;
    QTabBar* tabs_;
    QStackedWidget* body_;
    QWidget* content_;
    QLabel* menLabel_;
    QLabel* dayLabel_;
    QComboBox* menBox_;
    QPushButton* dateButton_;
    QLabel* summary_;
    QStackedWidget* lists_;
    QVBoxLayout* pendingList_;
    QVBoxLayout* completedList_;
    QWidget* pendingEmpty_;
    QWidget* completedEmpty_;
    QPushButton* loadMore_;
    QList<QFrame*> pendingCards_;
    QList<QFrame*> completedCards_;
    QPointer<QDialog> dialog_;
};
