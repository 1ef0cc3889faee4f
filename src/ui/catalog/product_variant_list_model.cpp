/*
 * Flattens the listing's groups and shown variants into one row vector, so that a plain list view
 * can show both layouts. Rows hold indexes, not data, and data() looks names up in the listing;
 * after the listing changes they are stale until refresh().
 */
#include "ui/catalog/product_variant_list_model.h"

#include "core/catalog/product_variant_listing.h"

ProductVariantListModel::ProductVariantListModel(const ProductVariantListing& listing, QObject* parent)
    : QAbstractListModel(parent),
      listing_(listing)
{}

int ProductVariantListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ProductVariantListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
    const Row& row = rowAt(index.row());
    if (row.header) {
        const ProductTemplate* product = listing_.templateById(templateAt(index.row()));
        return product ? product->name : QString();
    }
    return variantAt(index.row()).name;
}

// Not for header rows: their shown index is a mere 0.
const ProductVariant& ProductVariantListModel::variantAt(int row) const
{
    return listing_.shownVariant(rowAt(row).shown);
}

long long ProductVariantListModel::templateAt(int row) const { return listing_.groups()[rowAt(row).group].templateId; }

void ProductVariantListModel::setGrouped(bool grouped)
{
    grouped_ = grouped;
    refresh();
}

void ProductVariantListModel::toggleGroup(long long templateId)
{
    // Holds the exceptions to the default: with groups collapsed by default, the first toggle
    // inserts the id and opens the group, the second removes it.
    if (!toggled_.remove(templateId)) toggled_.insert(templateId);
    refresh();
}

void ProductVariantListModel::refresh()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void ProductVariantListModel::rebuild()
{
    rows_.clear();
    if (!grouped_) {
        rows_.reserve(listing_.shown().size());
        for (std::size_t i = 0; i < listing_.shown().size(); ++i) rows_.push_back(Row{false, 0, i});
        return;
    }
    const std::vector<ProductVariantListing::Group>& groups = listing_.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Skips the header and its variants alike.
        if (!listing_.templates().contains(groups[g].templateId)) continue;
        rows_.push_back(Row{true, g, 0});
        if (!expanded(groups[g].templateId)) continue;
        // Groups {0, 2} expanded and {1} collapsed give header, 0, 2, header.
        for (std::size_t shown : groups[g].rows) rows_.push_back(Row{false, g, shown});
    }
}
