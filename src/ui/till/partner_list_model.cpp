#include "ui/till/partner_list_model.h"

#include <iterator>

PartnerListModel::PartnerListModel(QObject* parent) : QAbstractListModel(parent) {}

void PartnerListModel::setPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    beginResetModel();
    partners_ = std::move(partners);
    next_ = std::move(next);
    fetching_ = false;
    endResetModel();
}

void PartnerListModel::appendPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    fetching_ = false;
    next_ = std::move(next);
    if (partners.empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(partners.size()) - 1);
    partners_.insert(partners_.end(), std::make_move_iterator(partners.begin()),
                     std::make_move_iterator(partners.end()));
    endInsertRows();
}

void PartnerListModel::setSelectedPartner(const std::optional<Partner>& partner)
{
    selected_ = partner;
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

const Partner& PartnerListModel::partnerAt(int row) const { return partners_.at(static_cast<std::size_t>(row)); }

int PartnerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(partners_.size());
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

bool PartnerListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && next_.has_value() && !fetching_;
}

void PartnerListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    fetching_ = true;
    Q_EMIT moreWanted();
}
