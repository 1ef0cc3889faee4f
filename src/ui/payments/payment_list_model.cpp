/*
 * Serves payment rows to Qt views from one vector: reset swaps the whole list inside a model
 * reset, and append adds to its end inside a row insertion.
 */
#include "ui/payments/payment_list_model.h"

int PaymentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PaymentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Payment& p = row(index.row()).payment;
    if (role == Qt::DisplayRole) return p.name;
    if (role == Qt::UserRole) return QVariant::fromValue<qlonglong>(p.id.value_or(0));
    return {};
}

void PaymentListModel::reset(std::vector<PaymentList::Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void PaymentListModel::append(std::vector<PaymentList::Row> rows)
{
    if (rows.empty()) return;
    const int first = rowCount();
    // The last row is inclusive: 20 held and 5 new give 20 to 24, while an empty batch would give
    // 20 to 19.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& r : rows) rows_.push_back(std::move(r));
    endInsertRows();
}
