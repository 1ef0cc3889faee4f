#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_board_state.h"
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
#include <set>
#include <vector>

class CurrencyFormat;
class DeliveryBoard;
class DeliveryMenEditor;
class DeliveryOrderActions;
class DeliveryOrderCard;
class DeliveryReceipts;
class DeliverySelectRow;
class DeliveryTabLists;
class PrintDialogs;
class PrintQueue;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

// The board of the orders that left the till for delivery, of one shift or
// of the whole store: the pending ones with their actions (assign a delivery
// man, edit, cancel, collect the payment) and the completed ones (paid or
// cancelled) a page at a time, filtered by delivery man and by day, with
// their counts in the tab titles. In selection mode several pending orders
// go to one delivery man at once. A delivery man can be added in the middle
// of an assignment: through the cloud's dialog on an enrolled till, else
// through the delivery man form. After a single assignment the delivery
// receipt opens (half a second later). Every read and every action runs off
// the UI thread; after each action the board reads its orders again. Whoever
// opens the board may look; each action checks the user's rights as it runs.
class DeliveryOrdersScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        DeliveryBoard& board;
        DeliveryOrderActions& actions;
        const CurrencyFormat& currency;
        DeliveryMenEditor& editor;
        DeliveryReceipts& receipts;
        PrintDialogs& printDialogs;
        PrintQueue& printQueue;
    };

    static constexpr int kReceiptDelayMs = 500;

    // The delivery board, or the board of every order of one shift
    // (SessionOrdersScreen): no selection mode and texts of its own; which
    // orders it lists and what it offers come from its services.
    enum class Kind { delivery, shiftOrders };

    DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, QWidget* parent = nullptr);
    DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, Kind kind, QWidget* parent);
    ~DeliveryOrdersScreen() override;

    Kind kind() const { return kind_; }

    std::optional<long long> sessionId() const { return sessionId_; }
    bool isLoading() const { return state_.orders().isLoading(); }
    // Whether a read or an action is still running.
    bool isBusy() const;
    const std::vector<DeliveryMan>& deliveryMen() const { return state_.deliveryMen(); }
    const std::vector<PosOrder>& pendingOrders() const { return state_.orders().pending(); }
    const std::vector<PosOrder>& completedOrders() const { return state_.orders().completed(); }
    const DeliveryOrderRules::Filter& filter() const { return state_.filter(); }

    // Reads delivery men and orders again.
    void loadData();
    void setDeliveryManFilter(std::optional<long long> id);
    void setDayFilter(std::optional<QDate> day);
    void clearFilters();
    void loadMoreCompleted();

    // The order actions, as the card buttons run them.
    void assignDeliveryMan(const PosOrder& order);
    void batchAssignDeliveryMan();
    void editOrder(const PosOrder& order);
    void cancelOrder(const PosOrder& order);
    void markOrderAsPaid(const PosOrder& order);

    // Selection mode, which empties the selection each time it changes.
    bool isSelecting() const { return state_.isSelecting(); }
    void setSelecting(bool selecting);
    const std::set<long long>& selection() const { return state_.selection(); }
    void toggleSelected(long long id);
    // Selects every pending order shown, or none when all are.
    void toggleSelectAll();
    // The wait between an assignment and its receipt (tests shorten it).
    void setReceiptDelay(int ms) { receiptDelayMs_ = ms; }
    // Whether the last read found the till enrolled.
    bool isEnrolled() const { return state_.isEnrolled(); }

    QTabBar* tabBar() const { return tabs_; }
    QPushButton* selectButton() const { return select_; }
    QLabel* selectedLabel() const { return selectedLabel_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    QLabel* selectAllCount() const { return selectAllCount_; }
    QPushButton* batchButton() const { return batch_; }
    QList<DeliverySelectRow*> selectRows() const;
    QComboBox* deliveryManBox() const { return menBox_; }
    QPushButton* dateButton() const { return dateButton_; }
    QPushButton* clearFiltersButton() const { return clearFilters_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* summaryLine() const { return summary_; }
    QPushButton* loadMoreButton() const;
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
    void setUpActionBar();
    // The box of the delivery man and day filters.
    QFrame* buildFilters();
    // "Select All" above the list and the batch button below it.
    void setUpSelection();
    // Reads the orders again for the filters; then runs after they are shown.
    void reloadOrders(std::function<void()> then = {});
    void applyOrders(DeliveryBoard::Orders orders);
    void rebuild();
    // The filter panel with the delivery man and the day chosen, the summary and the lists' texts.
    void rebuildFilters();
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
    void applyAssignment(const PosOrder& order, const DeliveryMan& man);
    void applyBatchAssignment(const DeliveryMan& man);
    void openReceipt(const PosOrder& order, const DeliveryMan& man);
    // Lets the user add a delivery man: the cloud's dialog on an enrolled
    // till, which gives him straight to onCreated; else the form, whose
    // save reloads the board and then runs onChanged.
    void addServiceManThen(std::function<void(const DeliveryMan&)> onCreated, std::function<void()> onChanged);
    // Reads everything again, then runs then.
    void loadDataThen(std::function<void()> then);
    void askAmount(const PosOrder& order, const PaymentMethod& method);
    void askPaymentConfirmation(const PosOrder& order, const PaymentMethod& method, double collected);
    void showDialog(QDialog* dialog);
    // Keeps the future of work started now, dropping those that ended.
    void track(QFuture<void> future);

    Services services_;
    std::optional<long long> sessionId_;
    Kind kind_;
    DeliveryBoardState state_;
    bool acting_ = false;
    int receiptDelayMs_ = kReceiptDelayMs;
    int generation_ = 0;
    std::vector<QFuture<void>> running_;

    QToolButton* back_;
    QPushButton* clearFilters_;
    QToolButton* refresh_;
    QLabel* selectedLabel_;
    QPushButton* select_;
    QTabBar* tabs_;
    QStackedWidget* body_;
    QWidget* content_;
    QLabel* menLabel_;
    QLabel* dayLabel_;
    QComboBox* menBox_;
    QPushButton* dateButton_;
    QLabel* summary_;
    DeliveryTabLists* lists_;
    QWidget* selectAllRow_;
    QCheckBox* selectAll_;
    QLabel* selectAllCount_;
    QPushButton* batch_;
    QPointer<QDialog> dialog_;
};
