#pragma once

#include <QAbstractListModel>

class ProductPickerListing;

// The rows of the product picker: one per shown item of a
// ProductPickerListing. Qt::DisplayRole is the item's name,
// Qt::CheckStateRole whether it is ticked (in multiple choice).
// refresh() after the listing changed.
class ProductPickerModel : public QAbstractListModel {
    Q_OBJECT
public:
    ProductPickerModel(const ProductPickerListing& listing, bool multiSelect, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void refresh();

private:
    const ProductPickerListing& listing_;
    bool multiSelect_;
};
