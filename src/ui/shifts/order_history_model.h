#pragma once

#include "core/checkout/order_history.h"
#include "core/checkout/pos_order.h"

#include <QAbstractListModel>
#include <QFuture>
#include <optional>
#include <vector>

// The order history's rows: the orders that pass the filter, newest first,
// read a page at a time off the UI thread (the next page when the view
// scrolls to the end). A reload or a new filter replaces the rows once its
// first page arrives; a page of an older reload or filter is dropped. With
// every reload come the state chips' counts, whether any order is stored at
// all and the categories the lines use.
class OrderHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OrderHistoryModel(OrderHistory history, QObject* parent = nullptr);
    // Waits for the reads still running: they use the store the model was given.
    ~OrderHistoryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const PosOrder& order(int row) const { return orders_.at(static_cast<std::size_t>(row)); }
    const std::vector<PosOrder>& orders() const { return orders_; }
    const OrderHistoryFilter& filter() const { return filter_; }
    bool isLoading() const { return loading_; }
    // What the last reload found.
    bool hasStoredOrders() const { return hasStoredOrders_; }
    const OrderHistory::StateCounts& stateCounts() const { return counts_; }
    const std::vector<OrderHistory::Category>& categories() const { return categories_; }

    // Reads the first page of the filter, with the counts and the categories.
    void reload(const OrderHistoryFilter& filter);
    // Reads the first page of the new filter (the counts and categories stay).
    void setFilter(const OrderHistoryFilter& filter);

Q_SIGNALS:
    // A first page (after a reload or a new filter) or a further page arrived.
    void loaded();
    // A read failed; the rows stay as they were.
    void failed(const QString& message);

private:
    struct FirstPage {
        OrderHistory::Page page;
        std::optional<bool> hasOrders;
        std::optional<OrderHistory::StateCounts> counts;
        std::optional<std::vector<OrderHistory::Category>> categories;
    };
    void readFirst(bool withSummary);

    std::vector<QFuture<void>> reads_;
    OrderHistory history_;
    OrderHistoryFilter filter_;
    std::vector<PosOrder> orders_;
    std::optional<RecordPageCursor> next_;
    OrderHistory::StateCounts counts_;
    std::vector<OrderHistory::Category> categories_;
    bool hasStoredOrders_ = false;
    bool loading_ = false;
    bool fetching_ = false;
    int generation_ = 0;
};
