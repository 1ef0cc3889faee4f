#include "ui/till/partner_list_model.h"

PartnerListModel::PartnerListModel(QObject* parent) : QAbstractListModel(parent) {}

void PartnerListModel::setCustomers(std::shared_ptr<CustomerSearch> customers)
{
    beginResetModel();
    customers_ = std::move(customers);
    if (customers_) customers_->filter(QString());
    endResetModel();
}

void PartnerListModel::setFilterText(const QString& text)
{
    if (!customers_) return;
    beginResetModel();
    customers_->filter(text);
    endResetModel();
}

void PartnerListModel::setSelectedPartner(const std::optional<Partner>& partner)
{
    selected_ = partner;
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

const Partner& PartnerListModel::partnerAt(int row) const
{
    return customers_->partners()[customers_->matches().at(static_cast<std::size_t>(row))];
}

int PartnerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !customers_ ? 0 : static_cast<int>(customers_->matches().size());
}

QVariant PartnerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Partner& p = partnerAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return p.name;
        case InfoRole:
            return p.displayInfo();
        case SelectedRole:
            return selected_.has_value() && p.id == selected_->id;
        default:
            return {};
    }
}
