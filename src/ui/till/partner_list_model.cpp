/*
 * Adds paging state and the current-choice mark to the base model's rows. fetchMore() raises
 * fetching_ and emits moreWanted(); the flag blocks further requests until a page arrives or
 * setFetching(false) is called after a failed read.
 */
#include "ui/till/partner_list_model.h"

PartnerListModel::PartnerListModel(QObject* parent) : PartnerMatchesModel(parent) {}

void PartnerListModel::setPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    fetching_ = false;
    PartnerMatchesModel::setPage(std::move(partners), std::move(next));
}

void PartnerListModel::appendPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    fetching_ = false;
    PartnerMatchesModel::appendPage(std::move(partners), std::move(next));
}

void PartnerListModel::setSelectedPartner(const std::optional<Partner>& partner)
{
    selected_ = partner;
    // The old and the new choice may be on any row, so the role is announced for all of them; an
    // empty model has no valid index to announce.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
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
    return !parent.isValid() && nextPage().has_value() && !fetching_;
}

void PartnerListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // Raised before the signal, so a request made while it is handled is refused.
    fetching_ = true;
    Q_EMIT moreWanted();
}
