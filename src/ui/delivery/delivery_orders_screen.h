#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_board_work.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/payments/payment_method.h"

#include <QDialog>
#include <QList>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CurrencyFormat;
class DeliveryBoard;
class DeliveryMenEditor;
class DeliveryOrderActions;
class DeliveryOrderCard;
class DeliveryOrderDialogs;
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

    // The delivery board, or the board of every order of one shift
    // (SessionOrdersScreen): no selection mode and texts of its own; which
    // orders it lists and what it offers come from its services.
    enum class Kind { delivery, shiftOrders };

    DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, Kind kind = Kind::delivery,
                         QWidget* parent = nullptr);
    ~DeliveryOrdersScreen() override;

    Kind kind() const { return kind_; }

    std::optional<long long> sessionId() const { return work_.sessionId(); }
    bool isLoading() const { return work_.state().orders().isLoading(); }
    // Whether a read or an action is still running.
    bool isBusy() const { return work_.isBusy(); }
    const std::vector<DeliveryMan>& deliveryMen() const { return work_.state().deliveryMen(); }
    const std::vector<PosOrder>& pendingOrders() const { return work_.state().orders().pending(); }
    const DeliveryOrderRules::Filter& filter() const { return work_.state().filter(); }

    // Reads delivery men and orders again.
    void loadData() { work_.load(); }
    void setDeliveryManFilter(std::optional<long long> id);
    void setDayFilter(std::optional<QDate> day);
    void clearFilters();
    void loadMoreCompleted() { work_.loadMoreCompleted(); }

    // The order actions, as the card buttons run them.
    void assignDeliveryMan(const PosOrder& order);
    void batchAssignDeliveryMan();
    void editOrder(const PosOrder& order);
    void cancelOrder(const PosOrder& order);
    void markOrderAsPaid(const PosOrder& order);

    // Selection mode, which empties the selection each time it changes.
    bool isSelecting() const { return work_.state().isSelecting(); }
    void setSelecting(bool selecting);
    const std::set<long long>& selection() const { return work_.state().selection(); }
    void toggleSelected(long long id);
    // Selects every pending order shown, or none when all are.
    void toggleSelectAll();
    // The wait between an assignment and its receipt (tests shorten it).
    void setReceiptDelay(int ms);
    // Whether the last read found the till enrolled.
    bool isEnrolled() const { return work_.state().isEnrolled(); }

    QTabBar* tabBar() const { return pages_.tabs; }
    QPushButton* selectButton() const { return bar_.select; }
    QCheckBox* selectAllBox() const { return selection_.all; }
    QLabel* selectAllCount() const { return selection_.count; }
    QPushButton* batchButton() const { return selection_.batch; }
    QList<DeliverySelectRow*> selectRows() const;
    QComboBox* deliveryManBox() const { return filters_.menBox; }
    QPushButton* dateButton() const { return filters_.dateButton; }
    QPushButton* clearFiltersButton() const { return bar_.clearFilters; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLabel* summaryLine() const { return filters_.summary; }
    QPushButton* loadMoreButton() const;
    QList<DeliveryOrderCard*> pendingCards() const;
    QList<DeliveryOrderCard*> completedCards() const;
    // The dialog of the action running now, if any.
    QDialog* openDialog() const;

Q_SIGNALS:
    // A read ended (well or not) and the board shows what it has.
    void loaded();
    // An action ended: saved, refused or failed.
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The bar above the tabs: back, the selection's count, clear filters,
    // refresh and select.
    struct ActionBar {
        QToolButton* back;
        QPushButton* clearFilters;
        QToolButton* refresh;
        QLabel* selectedLabel;
        QPushButton* select;
    };
    // The tabs over the body, which shows loading or the content.
    struct Pages {
        QTabBar* tabs;
        QStackedWidget* body;
        QWidget* content;
        // The tab titles with their counts.
        void showCounts(const QString& pendingWord, std::size_t pending, const QString& completedWord,
                        std::size_t completed) const;
    };
    // The delivery man and day filters in their box, and the summary below.
    struct Filters {
        QLabel* menLabel;
        QLabel* dayLabel;
        QComboBox* menBox;
        QPushButton* dateButton;
        QLabel* summary;
        // The box of the two filters.
        QFrame* box(QWidget* parent) const;
        void fillDeliveryMen(const std::vector<DeliveryMan>& men, const QString& all) const;
        // The delivery man and the day chosen.
        void show(const DeliveryOrderRules::Filter& filter, const QString& allMen, const QString& allDates) const;
    };
    // "Select All" above the list and the batch button below it.
    struct Selection {
        QWidget* row;
        QCheckBox* all;
        QLabel* count;
        QPushButton* batch;
        static Selection make(QWidget* screen);
    };

    void setUpActionBar();
    void setUpFilters();
    void setUpSelection();
    void rebuild();
    // The filter panel with the delivery man and the day chosen, the summary and the lists' texts.
    void rebuildFilters();
    void rebuildCards();

    Services services_;
    Kind kind_;
    DeliveryBoardWork work_;
    std::unique_ptr<DeliveryOrderDialogs> dialogs_;

    ActionBar bar_;
    Pages pages_;
    Filters filters_;
    DeliveryTabLists* lists_;
    Selection selection_;
};
