/*
 * Offers the partners as a flat list whose row 0 is the fixed "none" row. The matches are kept as
 * positions in the search's partner list, not as copies, so `shown_` is meaningful only together
 * with the `search_` it came from. Setting a search or a filter recomputes these positions inside
 * a model reset, and reading a row shifts by one to step over the fixed row.
 */
#include "ui/accounting/journal_partner_model.h"

#include <QColor>
#include <QPalette>

JournalPartnerModel::JournalPartnerModel(QObject* parent) : QAbstractListModel(parent) {}

void JournalPartnerModel::setNoneRow(const QString& text, bool muted)
{
    noneText_ = text;
    noneMuted_ = muted;
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(0));
}

// Search and positions change within one reset, because old positions would point into the wrong
// list. Without a search just the first row remains.
void JournalPartnerModel::setSearch(std::shared_ptr<CustomerSearch> search)
{
    beginResetModel();
    search_ = std::move(search);
    shown_ = search_ ? search_->filter(QString()) : std::vector<std::size_t>{};
    endResetModel();
}

int JournalPartnerModel::partnerCount() const { return search_ ? int(search_->size()) : 0; }

// An id that matches nobody falls back to the name, and there a partner with a different id counts
// too: id 7 named "Ann" finds a stored "Ann" with id 3. Without an id, only a partner that has
// none itself can match by name. The first match wins.
std::optional<Partner> JournalPartnerModel::find(std::optional<long long> id, const std::optional<QString>& name) const
{
    if (!search_) return std::nullopt;
    const std::vector<Partner>& partners = search_->partners();
    if (id) {
        for (const Partner& p : partners) {
            if (p.id == id) return p;
        }
        if (name) {
            for (const Partner& p : partners) {
                if (p.name == *name) return p;
            }
        }
        return std::nullopt;
    }
    if (name) {
        for (const Partner& p : partners) {
            if (!p.id && p.name == *name) return p;
        }
    }
    return std::nullopt;
}

void JournalPartnerModel::setFilter(const QString& text)
{
    beginResetModel();
    shown_ = search_ ? search_->filter(text) : std::vector<std::size_t>{};
    endResetModel();
}

std::optional<Partner> JournalPartnerModel::partnerAt(int row) const
{
    if (row <= 0 || row > int(shown_.size()) || !search_) return std::nullopt;
    // With `shown_` holding 4 and 9, row 1 gives partner 4, row 2 partner 9, and row 3 was turned
    // away above.
    return search_->partners()[shown_[std::size_t(row - 1)]];
}

int JournalPartnerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size()) + 1;
}

QVariant JournalPartnerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (index.row() == 0) {
        if (role == Qt::DisplayRole) return noneText_;
        if (role == Qt::ForegroundRole && noneMuted_) return QColor(0xFF9E9E9E);
        return {};
    }
    if (role == Qt::DisplayRole) return partnerAt(index.row())->name;
    return {};
}
