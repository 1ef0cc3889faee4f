#include "ui/partners/partner_matches_model.h"

#include "core/common/check.h"

#include <algorithm>

PartnerMatchesModel::PartnerMatchesModel(QObject* parent) : QAbstractListModel(parent) {}

void PartnerMatchesModel::setPartners(std::shared_ptr<CustomerSearch> partners)
{
    beginResetModel();
    partners_ = std::move(partners);
    if (partners_) partners_->filter(text_);
    endResetModel();
}

void PartnerMatchesModel::setFilterText(const QString& text)
{
    beginResetModel();
    text_ = text;
    if (partners_) partners_->filter(text_);
    endResetModel();
}

void PartnerMatchesModel::put(const Partner& partner)
{
    if (!partners_ || !partner.id) return;
    remove(*partner.id);
    // Where it goes: among the matches, before the first one placed after it.
    CustomerSearch probe({partner});
    const bool shown = !probe.filter(text_).empty();
    if (!shown) {
        partners_->put(partner);
        return;
    }
    const auto& matches = partners_->matches();
    const auto& list = partners_->partners();
    const auto after = std::upper_bound(matches.begin(), matches.end(), partner.name,
                                        [&](const QString& name, std::size_t i) { return name < list[i].name; });
    const int row = static_cast<int>(after - matches.begin());
    beginInsertRows(QModelIndex(), row, row);
    partners_->put(partner);
    endInsertRows();
}

void PartnerMatchesModel::remove(long long id)
{
    if (!partners_) return;
    const std::optional<std::size_t> position = partners_->positionOf(id);
    if (!position) return;
    const auto& matches = partners_->matches();
    const auto match = std::lower_bound(matches.begin(), matches.end(), *position);
    if (match == matches.end() || *match != *position) {
        partners_->remove(id);
        return;
    }
    const int row = static_cast<int>(match - matches.begin());
    beginRemoveRows(QModelIndex(), row, row);
    partners_->remove(id);
    endRemoveRows();
}

const Partner& PartnerMatchesModel::partnerAt(int row) const
{
    VAXEL_CHECK(partners_ && row >= 0 && row < rowCount());
    return partners_->partners()[partners_->matches()[static_cast<std::size_t>(row)]];
}

int PartnerMatchesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !partners_) return 0;
    return static_cast<int>(partners_->matches().size());
}

QVariant PartnerMatchesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return partnerAt(index.row()).name;
    return {};
}
