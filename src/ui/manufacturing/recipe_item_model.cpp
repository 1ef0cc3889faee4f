/*
 * Presents the shown items of a listing to a view, reading them from the listing at each call; the
 * listing is only referenced and must outlive the model.
 */
#include "ui/manufacturing/recipe_item_model.h"

#include "core/manufacturing/recipe_item_listing.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/material_icons.h"

#include <QIcon>

RecipeItemModel::RecipeItemModel(const RecipeItemListing& listing, Subtitle subtitle, QObject* parent)
    : QAbstractListModel(parent),
      listing_(listing),
      subtitle_(std::move(subtitle)),
      variantIcon_(MaterialIcons::icon(QStringLiteral("grid_view"), 24, CatalogLook::kBlue)),
      productIcon_(MaterialIcons::icon(QStringLiteral("inventory_2"), 24, CatalogLook::kBlue))
{}

int RecipeItemModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a row has no children, so a valid parent counts none.
    return parent.isValid() ? 0 : static_cast<int>(listing_.shownCount());
}

QVariant RecipeItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RecipeItem& item = listing_.shownItem(static_cast<std::size_t>(index.row()));
    switch (role) {
        case Qt::DisplayRole:
            return item.displayName + QLatin1Char('\n') + subtitle_(item);
        case Qt::DecorationRole:
            return item.variant ? variantIcon_ : productIcon_;
        default:
            return {};
    }
}

void RecipeItemModel::refresh()
{
    // The listing has already changed, so the empty reset just makes attached views forget their
    // indexes and read the rows again.
    beginResetModel();
    endResetModel();
}
