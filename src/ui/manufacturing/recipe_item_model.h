#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <functional>

class RecipeItemListing;
struct RecipeItem;

// The rows of a recipe picker: one per shown item of a listing. Qt::
// DisplayRole is the item's name over its subtitle, Qt::DecorationRole a
// grid icon for a variant and a box for a product. refresh() after the
// listing changed.
class RecipeItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Subtitle = std::function<QString(const RecipeItem& item)>;

    RecipeItemModel(const RecipeItemListing& listing, Subtitle subtitle, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void refresh();

private:
    const RecipeItemListing& listing_;
    Subtitle subtitle_;
    QIcon variantIcon_;
    QIcon productIcon_;
};
