/*
 * Each operation copies what its worker needs (session, filter, arguments, a service pointer) into
 * a lambda for AsyncRun, and its answer handlers update state_ before emitting signals or calling
 * back. load and reloadOrders raise generation_, and their handlers compare it with the number
 * they started with, so a superseded answer leaves the state alone. Order actions go through act,
 * which sets acting_ until the answer arrives. track keeps the tasks for isBusy and for the
 * destructor's wait.
 */
#include "core/delivery/delivery_board_work.h"

#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_order_actions.h"

#include <algorithm>

// Starts no read: the state has no orders or delivery men from the store until load() is called.
DeliveryBoardWork::DeliveryBoardWork(DeliveryBoard& board, DeliveryOrderActions& actions,
                                     std::optional<long long> sessionId, bool selectable, QObject* parent)
    : QObject(parent),
      board_(board),
      actions_(actions),
      sessionId_(sessionId),
      state_(selectable)
{}

DeliveryBoardWork::~DeliveryBoardWork()
{
    // The work reaches only the shared services; they outlive it so.
    for (AsyncTask& task : running_) task.waitForFinished();
}

bool DeliveryBoardWork::isBusy() const
{
    // Both checks are needed: running_ covers reads and actions alike, while acting_ stays up
    // until an action's answer handler begins, whatever its task reports.
    for (const AsyncTask& task : running_) {
        if (task.isPending()) return true;
    }
    return acting_;
}

void DeliveryBoardWork::track(AsyncTask task)
{
    // A task can be finished while its answer is still pending; it must stay in the list then, or
    // isBusy() would miss it. Ended tasks are dropped only when the next one is tracked.
    std::erase_if(running_, [](const AsyncTask& t) { return t.isFinished() && !t.isPending(); });
    running_.push_back(std::move(task));
}

void DeliveryBoardWork::load()
{
    state_.orders().startLoading();
    // Numbers this read. If load takes 1 and a reloadOrders then takes 2, the answer to 1 finds 1
    // != 2 and is dropped without a signal.
    const int generation = ++generation_;
    Q_EMIT loadingChanged();
    // The worker gets copies, because state_ belongs to the UI thread and its filter may change
    // while the read runs. The copy also keeps the whole read on one filter.
    DeliveryBoard* board = &board_;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    track(AsyncRun::run(
        this, [board, session, filter] { return board->load(session, filter); },
        [this, generation](DeliveryBoard::Contents contents) {
            if (generation != generation_) return;
            // The delivery men go in and are announced before the orders, so a slot on ordersRead
            // finds both from the same read, while one on deliveryMenRead still sees the orders
            // from before.
            state_.setDeliveryMen(std::move(contents.deliveryMen), contents.enrolled);
            Q_EMIT deliveryMenRead();
            state_.orders().show(std::move(contents.orders));
            Q_EMIT ordersRead();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            state_.orders().stopLoading();
            Q_EMIT loadingChanged();
            Q_EMIT readFailed(message);
        }));
}

// Unlike load, this neither marks the lists as loading nor touches the delivery men. It still
// raises generation_, so it supersedes a load or a page in progress.
void DeliveryBoardWork::reloadOrders(std::function<void()> then)
{
    const int generation = ++generation_;
    DeliveryBoard* board = &board_;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    track(AsyncRun::run(
        this, [board, session, filter] { return board->orders(session, filter); },
        [this, generation, then = std::move(then)](DeliveryBoard::Orders orders) {
            if (generation == generation_) {
                state_.orders().show(std::move(orders));
                Q_EMIT ordersRead();
            }
            // Runs even when a later read has superseded this one: the callback reports a finished
            // save, which holds whichever read fills the lists.
            if (then) then();
        },
        [this, generation](const QString& message) {
            if (generation == generation_) Q_EMIT readFailed(message);
        }));
}

void DeliveryBoardWork::loadMoreCompleted()
{
    if (!state_.orders().canLoadMore()) return;
    // Taken without raising it: a page must not supersede a read of the lists, but a read started
    // meanwhile makes the page stale, since its cursor belongs to the old list.
    const int generation = generation_;
    DeliveryBoard* board = &board_;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    const RecordPageCursor after = *state_.orders().nextCompleted();
    // Shared by both answers and called before the generation check, so that loadingMore_ comes
    // down even when the page itself is dropped.
    const auto ended = [this] {
        loadingMore_ = false;
        Q_EMIT loadingMoreChanged();
    };
    loadingMore_ = true;
    Q_EMIT loadingMoreChanged();
    track(AsyncRun::run(
        this, [board, session, filter, after] { return board->completedAfter(session, filter, after); },
        [this, generation, ended](DeliveryBoard::Page page) {
            ended();
            if (generation != generation_) return;
            state_.orders().addCompleted(std::move(page));
            Q_EMIT pageAdded();
        },
        [this, ended](const QString& message) {
            ended();
            Q_EMIT pageFailed(message);
        }));
}

// done gets the saved order as soon as the reload has been started, not when it ends, so the lists
// may still be the old ones then. A failure of that reload goes to readFailed, not to failed.
void DeliveryBoardWork::assign(long long orderId, const DeliveryMan& man,
                               std::function<void(const PosOrder& saved)> done, Failed failed)
{
    DeliveryOrderActions* actions = &actions_;
    act([actions, orderId, man] { return actions->assignDeliveryMan(orderId, man); },
        [this, done = std::move(done)](const PosOrder& saved) {
            // The board reads its orders again while the receipt comes up.
            reloadOrders();
            done(saved);
        },
        std::move(failed));
}

void DeliveryBoardWork::assignSelected(const DeliveryMan& man, std::function<void(std::size_t count)> done,
                                       Failed failed)
{
    DeliveryOrderActions* actions = &actions_;
    // The ids are taken here, on the UI thread, as the action starts; changes to the selection
    // while it runs do not alter which orders are assigned.
    act([actions, ids = state_.selectedShownIds(), man] { return actions->assignDeliveryMen(ids, man).size(); },
        [this, done = std::move(done)](std::size_t count) {
            state_.leaveSelection();
            done(count);
        },
        [this, failed = std::move(failed)](const QString& message) {
            state_.leaveSelection();
            failed(message);
        });
}

// Chains two tasks: the reload starts from the save's answer, so it reads what was saved. A failed
// save goes to failed and reads nothing. When the save succeeds but the read fails, readFailed
// tells of it and done does not run.
void DeliveryBoardWork::saveThenReload(std::function<void()> save, std::function<void()> done, Failed failed)
{
    act(
        std::move(save), [this, done = std::move(done)] { reloadOrders(done); }, std::move(failed));
}

void DeliveryBoardWork::edit(long long orderId, const QString& address, const std::vector<QString>& quantities,
                             std::function<void()> done, Failed failed)
{
    // The lambda copies the address and quantities, as the caller's references may be gone by the
    // time the worker runs.
    DeliveryOrderActions* actions = &actions_;
    saveThenReload([actions, orderId, address, quantities] { actions->editOrder(orderId, address, quantities); },
                   std::move(done), std::move(failed));
}

void DeliveryBoardWork::cancel(long long orderId, const QString& reason, std::function<void()> done, Failed failed)
{
    DeliveryOrderActions* actions = &actions_;
    saveThenReload([actions, orderId, reason] { actions->cancelOrder(orderId, reason); }, std::move(done),
                   std::move(failed));
}

void DeliveryBoardWork::collect(long long orderId, const QString& method, double collected, bool recordShortfall,
                                std::function<void()> done, Failed failed)
{
    DeliveryOrderActions* actions = &actions_;
    saveThenReload([actions, orderId, method, collected,
                    recordShortfall] { actions->collectPayment(orderId, method, collected, recordShortfall); },
                   std::move(done), std::move(failed));
}

// Goes through act although it changes no order, so the board counts as busy until the methods
// arrive. The state is left alone and no reload follows.
void DeliveryBoardWork::readPaymentMethods(std::function<void(std::vector<PaymentMethod> methods)> done, Failed failed)
{
    DeliveryOrderActions* actions = &actions_;
    act([actions] { return actions->offeredPaymentMethods(); }, std::move(done), std::move(failed));
}
