#pragma once

#include "core/payments/payment_list.h"

#include <QAbstractListModel>
#include <vector>

// The payments the list has read so far, one row each, in list order; pages
// read later are appended row by row.
class PaymentListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const PaymentList::Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<PaymentList::Row>& rows() const { return rows_; }

    void reset(std::vector<PaymentList::Row> rows);
    void append(std::vector<PaymentList::Row> rows);

private:
    std::vector<PaymentList::Row> rows_;
};
