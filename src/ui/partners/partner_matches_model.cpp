/*
 * Keeps partners sorted by name while whole pages and single changes come in. Each change of rows
 * sits between the model's begin and end calls, so attached views follow it. The cursor of the
 * next page decides whether a single partner may be placed at the end or must wait for its page.
 */
#include "ui/partners/partner_matches_model.h"

#include "core/common/check.h"

#include <algorithm>
#include <iterator>
#include <set>

PartnerMatchesModel::PartnerMatchesModel(QObject* parent) : QAbstractListModel(parent) {}

void PartnerMatchesModel::setPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    beginResetModel();
    partners_ = std::move(partners);
    next_ = std::move(next);
    read_ = true;
    endResetModel();
}

void PartnerMatchesModel::appendPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next)
{
    // Stored before the early return below, so that a page holding nothing new still moves the
    // cursor on.
    next_ = std::move(next);
    std::set<long long> held;
    for (const Partner& p : partners_)
        if (p.id) held.insert(*p.id);
    std::erase_if(partners, [&](const Partner& p) { return p.id && held.count(*p.id) > 0; });
    if (partners.empty()) return;
    // With 50 rows held and 49 new ones, the rows inserted are 50 to 98.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(partners.size()) - 1);
    partners_.insert(partners_.end(), std::make_move_iterator(partners.begin()),
                     std::make_move_iterator(partners.end()));
    endInsertRows();
}

void PartnerMatchesModel::put(const Partner& partner)
{
    if (!partner.id) return;
    // Taking the old row out first lets a renamed partner move. `partner` must not refer to a row
    // of this model, since that row is erased here before its name is read again.
    remove(*partner.id);
    // After the last row read, a further page brings it.
    if (next_ && (partners_.empty() || !(partner.name < partners_.back().name))) return;
    // Equal names keep their order: a second "Basma" goes after the first.
    const auto after = std::upper_bound(partners_.begin(), partners_.end(), partner.name,
                                        [](const QString& name, const Partner& held) { return name < held.name; });
    const int row = static_cast<int>(after - partners_.begin());
    beginInsertRows(QModelIndex(), row, row);
    partners_.insert(after, partner);
    endInsertRows();
}

void PartnerMatchesModel::remove(long long id)
{
    const auto found = std::find_if(partners_.begin(), partners_.end(), [&](const Partner& p) { return p.id == id; });
    if (found == partners_.end()) return;
    const int row = static_cast<int>(found - partners_.begin());
    beginRemoveRows(QModelIndex(), row, row);
    partners_.erase(found);
    endRemoveRows();
}

const Partner& PartnerMatchesModel::partnerAt(int row) const
{
    VAXEL_CHECK(row >= 0 && row < rowCount());
    return partners_[static_cast<std::size_t>(row)];
}

int PartnerMatchesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(partners_.size());
}

QVariant PartnerMatchesModel::data(const QModelIndex& index, int role) const
{
    // An index past the end gets an empty value here instead of failing the check in partnerAt.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return partnerAt(index.row()).name;
    return {};
}
