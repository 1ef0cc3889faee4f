/*
 * Presents the entries a listing shows as flat rows for a view, keeping no copy: every call reads
 * the listing afresh. The view therefore learns of a change only when the listing's owner calls
 * refresh() or repaint().
 */
#include "ui/catalog/product_template_list_model.h"

#include "core/catalog/product_template_listing.h"

ProductTemplateListModel::ProductTemplateListModel(const ProductTemplateListing& listing, QObject* parent)
    : QAbstractListModel(parent),
      listing_(listing)
{}

int ProductTemplateListModel::rowCount(const QModelIndex& parent) const
{
    // Rows of a flat list have no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(listing_.shown().size());
}

QVariant ProductTemplateListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return templateAt(index.row()).name;
    return {};
}

const ProductTemplate& ProductTemplateListModel::templateAt(int row) const
{
    return listing_.shownEntry(static_cast<std::size_t>(row)).product;
}

void ProductTemplateListModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void ProductTemplateListModel::repaint()
{
    // With no rows there is no index(0) to report.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}
