/*
 * Offers the listing's shown items as a flat Qt list, storing no rows itself, so refresh() must
 * follow each change of the listing.
 */
#include "ui/catalog/product_picker_model.h"

#include "core/catalog/product_picker_listing.h"

ProductPickerModel::ProductPickerModel(const ProductPickerListing& listing, bool multiSelect, QObject* parent)
    : QAbstractListModel(parent),
      listing_(listing),
      multiSelect_(multiSelect)
{}

int ProductPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(listing_.shown().size());
}

QVariant ProductPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ProductItem& item = listing_.shownItem(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole) return item.name;
    // In single choice this role falls through to an empty value, so no check state is reported.
    if (role == Qt::CheckStateRole && multiSelect_) return listing_.isTicked(item) ? Qt::Checked : Qt::Unchecked;
    return {};
}

void ProductPickerModel::refresh()
{
    // A full reset also clears the view's selection and current row; the ticks are kept by the
    // listing.
    beginResetModel();
    endResetModel();
}
