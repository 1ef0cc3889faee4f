#pragma once

#include <QAbstractListModel>

class ProductTemplateListing;
struct ProductTemplate;

// The templates a ProductTemplateListing shows, one row each, for a view
// that paints them as cards; refresh() after the listing changed.
class ProductTemplateListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ProductTemplateListModel(const ProductTemplateListing& listing, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole: the template's name; the card delegate reads the template itself.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ProductTemplate& templateAt(int row) const;
    // The rows changed (a filter, a load).
    void refresh();
    // Only what the rows show changed (the selection, a picture).
    void repaint();

private:
    const ProductTemplateListing& listing_;
};
