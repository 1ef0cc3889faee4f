#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/async_run.h"
#include "core/common/async_task.h"
#include "core/delivery/delivery_board_state.h"
#include "core/delivery/delivery_man.h"
#include "core/payments/payment_method.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DeliveryBoard;
class DeliveryOrderActions;

// The delivery board's reads and actions, run off the UI thread over its
// state: the whole read (delivery men and orders), the orders again for the
// filters, the next page of completed orders, and each order action. A read
// started later drops what an earlier one brings. An action holds the board
// busy until its answer is back; the edit, the cancel and the collection
// read the orders again before they say they are done, an assignment
// while its receipt comes up. Every answer runs on the UI thread, in the
// state first, then through the signals or the callback given.
//
// Threads: the UI thread; the work reaches the board and the actions only.
class DeliveryBoardWork : public QObject {
    Q_OBJECT
public:
    using Failed = std::function<void(const QString& message)>;

    // The shift's board is not selectable: its state never selects.
    DeliveryBoardWork(DeliveryBoard& board, DeliveryOrderActions& actions, std::optional<long long> sessionId,
                      bool selectable, QObject* parent = nullptr);
    // Waits for the work still running.
    ~DeliveryBoardWork() override;

    DeliveryBoardState& state() { return state_; }
    const DeliveryBoardState& state() const { return state_; }
    std::optional<long long> sessionId() const { return sessionId_; }
    // Whether a read or an action is still running.
    bool isBusy() const;

    // Reads the delivery men and the orders again: the lists show loading
    // meanwhile (loadingChanged), then deliveryMenRead and ordersRead, or
    // loadingChanged and readFailed.
    void load();
    // Reads the orders again for the filters: ordersRead or readFailed, then
    // `then` once the answer is back (unless the read failed).
    void reloadOrders(std::function<void()> then = {});
    // Reads the next page of completed orders, if there is one: loadingMore
    // goes up and down around it, then pageAdded or pageFailed.
    void loadMoreCompleted();
    bool isLoadingMore() const { return loadingMore_; }

    // Gives the order to the delivery man; then the orders are read again and
    // done has the order as it was saved.
    void assign(long long orderId, const DeliveryMan& man, std::function<void(const PosOrder& saved)> done,
                Failed failed);
    // Gives the selected orders shown, in the order shown, to the delivery
    // man; the selection mode ends either way; done has how many he took.
    void assignSelected(const DeliveryMan& man, std::function<void(std::size_t count)> done, Failed failed);
    void edit(long long orderId, const QString& address, const std::vector<QString>& quantities,
              std::function<void()> done, Failed failed);
    void cancel(long long orderId, const QString& reason, std::function<void()> done, Failed failed);
    void collect(long long orderId, const QString& method, double collected, bool recordShortfall,
                 std::function<void()> done, Failed failed);
    // The payment methods a collection offers.
    void readPaymentMethods(std::function<void(std::vector<PaymentMethod> methods)> done, Failed failed);

Q_SIGNALS:
    void loadingChanged();
    void deliveryMenRead();
    // A read's orders are in the state.
    void ordersRead();
    void readFailed(const QString& message);
    void loadingMoreChanged();
    void pageAdded();
    void pageFailed(const QString& message);

private:
    // Runs an action's work; done or failed follow with the board no longer busy.
    template <typename Work, typename Done>
    void act(Work&& work, Done&& done, Failed failed)
    {
        acting_ = true;
        track(AsyncRun::run(
            this, std::forward<Work>(work),
            [this, done = std::forward<Done>(done)](auto&&... value) {
                acting_ = false;
                done(std::forward<decltype(value)>(value)...);
            },
            [this, failed = std::move(failed)](const QString& message) {
                acting_ = false;
                failed(message);
            }));
    }
    // Runs a save, then reads the orders again, then done.
    void saveThenReload(std::function<void()> save, std::function<void()> done, Failed failed);
    // Keeps the future of work started now, dropping those that ended.
    void track(AsyncTask task);

    DeliveryBoard& board_;
    DeliveryOrderActions& actions_;
    std::optional<long long> sessionId_;
    DeliveryBoardState state_;
    bool acting_ = false;
    bool loadingMore_ = false;
    int generation_ = 0;
    std::vector<AsyncTask> running_;
};
