/*
 * Holds the orders read so far and extends or replaces them as pages arrive through AsyncRun.
 * readFirst() raises generation_, and a callback carrying an older number returns without touching
 * anything, so late answers cannot mix with the new rows. fetchMore() continues from next_, the
 * cursor left by the last page applied, and is refused while loading_ or fetching_ is set or when
 * no cursor is left.
 */
#include "ui/shifts/order_history_model.h"

#include "core/common/async_run.h"

OrderHistoryModel::OrderHistoryModel(OrderHistory history, QObject* parent)
    : QAbstractListModel(parent),
      history_(history)
{}

// Outdated reads are waited for too: a raised generation_ discards their answer but does not stop
// their work.
OrderHistoryModel::~OrderHistoryModel()
{
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

int OrderHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(orders_.size());
}

QVariant OrderHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PosOrder& o = order(index.row());
    if (role == Qt::DisplayRole) return o.name;
    if (role == Qt::AccessibleTextRole) return o.name + QStringLiteral(", ") + o.partnerName.value_or(QString());
    return {};
}

bool OrderHistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && next_.has_value() && !fetching_ && !loading_;
}

void OrderHistoryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    fetching_ = true;
    const int generation = generation_;
    OrderHistory history = history_;
    const OrderHistoryFilter filter = filter_;
    const RecordPageCursor after = *next_;
    std::erase_if(reads_, [](const QFuture<void>& read) { return read.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this, [history, filter, after]() mutable { return history.page(filter, after); },
        [this, generation](const OrderHistory::Page& page) {
            // Returns before touching fetching_, which by now belongs to the newer generation and
            // may be guarding a read of its own.
            if (generation != generation_) return;
            fetching_ = false;
            if (!page.orders.empty()) {
                // The range includes its last row: 20 orders after 50 rows are 50 to 69. An empty
                // page would put the last before the first, hence the check above.
                const int first = rowCount();
                beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.orders.size()) - 1);
                orders_.insert(orders_.end(), page.orders.begin(), page.orders.end());
                endInsertRows();
            }
            next_ = page.next;
            Q_EMIT loaded();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            fetching_ = false;
            Q_EMIT failed(message);
        }));
}

void OrderHistoryModel::reload(const OrderHistoryFilter& filter)
{
    filter_ = filter;
    readFirst(true);
}

void OrderHistoryModel::setFilter(const OrderHistoryFilter& filter)
{
    filter_ = filter;
    readFirst(false);
}

void OrderHistoryModel::readFirst(bool withSummary)
{
    const int generation = ++generation_;
    loading_ = true;
    // A further page still under way is now outdated, and its callback will not clear the flag.
    fetching_ = false;
    OrderHistory history = history_;
    const OrderHistoryFilter filter = filter_;
    std::erase_if(reads_, [](const QFuture<void>& read) { return read.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this,
        [history, filter, withSummary]() mutable {
            FirstPage first;
            first.page = history.page(filter);
            if (withSummary) {
                first.hasOrders = history.hasOrders();
                // Only the customer narrows the counts; the filter's other parts leave them alone.
                first.counts = history.stateCounts(filter.partnerId);
                first.categories = history.usedCategories();
            }
            return first;
        },
        [this, generation](FirstPage first) {
            if (generation != generation_) return;
            beginResetModel();
            orders_ = std::move(first.page.orders);
            endResetModel();
            next_ = first.page.next;
            if (first.hasOrders) hasStoredOrders_ = *first.hasOrders;
            if (first.counts) counts_ = *first.counts;
            if (first.categories) categories_ = std::move(*first.categories);
            // Cleared only after next_ is replaced, so a view asking for more during the reset is
            // refused instead of reading on from the old cursor.
            loading_ = false;
            Q_EMIT loaded();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            Q_EMIT failed(message);
        }));
}
