#pragma once

#include <QAbstractListModel>
#include <QSet>

class ProductVariantListing;
struct ProductVariant;

// The rows of the variant list over a ProductVariantListing: in the flat
// view one row per shown variant; grouped, a header row per template with
// its variants under it while the group is expanded. A group whose template
// is not loaded shows nothing. refresh() after the listing changed.
class ProductVariantListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        bool header = false;
        std::size_t group = 0;  // into listing.groups()
        std::size_t shown = 0;  // into listing.shown(), for a variant row
    };

    explicit ProductVariantListModel(const ProductVariantListing& listing, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole: the variant's or the template's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Row& rowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    const ProductVariant& variantAt(int row) const;
    // A grouped header row's template id.
    long long templateAt(int row) const;

    bool grouped() const { return grouped_; }
    void setGrouped(bool grouped);
    // Whether a group starts expanded (with a template id: yes).
    void setExpandedByDefault(bool expanded) { expandedByDefault_ = expanded; }
    bool expanded(long long templateId) const { return expandedByDefault_ != toggled_.contains(templateId); }
    void toggleGroup(long long templateId);

    void refresh();

private:
    void rebuild();

    const ProductVariantListing& listing_;
    std::vector<Row> rows_;
    bool grouped_ = true;
    bool expandedByDefault_ = false;
    QSet<long long> toggled_;
};
