/*
 * Lays a flat list of visible products out as a table, filled row by row. The list holds positions
 * in the state's catalog, and productAt() is where a cell becomes a product, for data() and
 * flags() alike. The list is kept from one refresh() to the next, but the catalog is read live.
 */
#include "ui/till/product_grid_model.h"

#include "core/till/vaxel_pos_screen_state.h"

ProductGridModel::ProductGridModel(VaxelPOSScreenState& state, QObject* parent)
    : QAbstractTableModel(parent),
      state_(state),
      visible_(std::make_shared<const std::vector<std::size_t>>())
{}

void ProductGridModel::refresh()
{
    std::shared_ptr<const std::vector<std::size_t>> visible = state_.sharedVisibleProducts();
    if (visible == visible_ && version_ == state_.catalogVersion()) return;
    // With an equal count the same cells stay filled, so a data change is enough and the view
    // isn't reset.
    const bool sameShape = visible->size() == visible_->size();
    if (sameShape) {
        visible_ = std::move(visible);
        version_ = state_.catalogVersion();
        if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
        return;
    }
    // Announced before the swap, since rowCount() reads the list.
    beginResetModel();
    visible_ = std::move(visible);
    version_ = state_.catalogVersion();
    endResetModel();
}

const TillProduct* ProductGridModel::productAt(const QModelIndex& index) const
{
    if (!index.isValid()) return nullptr;
    const std::size_t position =
        static_cast<std::size_t>(index.row()) * kColumns + static_cast<std::size_t>(index.column());
    if (position >= visible_->size()) return nullptr;
    const std::size_t product = (*visible_)[position];
    // The catalog may have shrunk since the last refresh().
    if (product >= state_.catalog().size()) return nullptr;
    return &state_.catalog().at(product);
}

int ProductGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // Rounds up: with 4 columns, 9 products take 3 rows.
    return static_cast<int>((visible_->size() + kColumns - 1) / kColumns);
}

int ProductGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ProductGridModel::data(const QModelIndex& index, int role) const
{
    const TillProduct* product = productAt(index);
    if (!product) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return product->name;
    return {};
}

Qt::ItemFlags ProductGridModel::flags(const QModelIndex& index) const
{
    return productAt(index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
