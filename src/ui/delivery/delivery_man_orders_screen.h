#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_man_orders.h"
#include "core/delivery/delivery_order_lists.h"
#include "ui/partners/pending_work.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class CurrencyFormat;
class DeliveryOrderActions;
class DeliveryOrderCard;
class DeliveryTabLists;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

// The orders of one delivery man: those out for delivery, which he can
// settle ("Mark as Paid": the amount he brought back, in cash, after a
// plain question; less than the amount due, only with the shortfall
// recorded as his to owe), and the paid ones a page at a time, each tab with its
// count. The tender is the first active payment method of type cash; a till
// without one is told so before anything is asked. Reads and the collection
// run off the UI thread; after a collection the lists are read again before
// the success is shown.
class DeliveryManOrdersScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        DeliveryManOrders& orders;
        DeliveryOrderActions& actions;
        const CurrencyFormat& currency;
    };

    DeliveryManOrdersScreen(Services services, const DeliveryMan& man, QWidget* parent = nullptr);
    ~DeliveryManOrdersScreen() override;

    const DeliveryMan& deliveryMan() const { return man_; }
    bool isLoading() const { return orders_.isLoading(); }
    bool isBusy() const { return orders_.isLoading() || acting_; }
    const std::vector<PosOrder>& pendingOrders() const { return orders_.pending(); }
    const std::vector<PosOrder>& completedOrders() const { return orders_.completed(); }

    void loadOrders();
    void loadMoreCompleted();
    void markAsPaid(const PosOrder& order);

    QTabBar* tabBar() const { return tabs_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* loadMoreButton() const;
    QList<DeliveryOrderCard*> pendingCards() const;
    QList<DeliveryOrderCard*> completedCards() const;
    QDialog* openDialog() const { return dialog_; }

Q_SIGNALS:
    // A read ended (well or not).
    void loaded();
    // A collection ended: saved, refused or failed.
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyOrders(DeliveryManOrders::Orders orders);
    void retranslate();
    void rebuildCards();
    void askConfirmation(const PosOrder& order, const QString& method, double collected);
    void collect(const PosOrder& order, const QString& method, double collected, bool recordShortfall = false);
    void showDialog(QDialog* dialog);
    void finishAction();

    Services services_;
    DeliveryMan man_;
    DeliveryOrderLists orders_;
    bool acting_ = false;
    int generation_ = 0;

    QLabel* name_;
    QLabel* motorcycle_;
    QToolButton* refresh_;
    QTabBar* tabs_;
    QStackedWidget* body_;
    DeliveryTabLists* lists_;
    QPointer<QDialog> dialog_;
    // Declared last: its destructor waits for the work, which reaches only
    // the shared services.
    PendingWork work_;
};
