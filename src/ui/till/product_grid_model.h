#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class VaxelPOSScreenState;
struct TillProduct;

// The product grid as rows of four cards: cell (row, column) holds the
// visible product at row × 4 + column. Only the cells on screen are ever
// asked for, so the grid costs the same at 100,000 products as at ten.
//
// Threads: the UI thread.
class ProductGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 4;

    explicit ProductGridModel(VaxelPOSScreenState& state, QObject* parent = nullptr);

    // Takes the visible list of the state again when it changed: the state's
    // own list, shared, never copied or compared entry by entry, so that a
    // change costs the same whatever the size of the catalogue.
    void refresh();
    // The product of a cell; null for an empty cell.
    const TillProduct* productAt(const QModelIndex& index) const;
    int productCount() const { return static_cast<int>(visible_->size()); }
    // The list the cells show.
    const std::vector<std::size_t>& shownProducts() const { return *visible_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    VaxelPOSScreenState& state_;
    std::shared_ptr<const std::vector<std::size_t>> visible_;
    int version_ = -1;
};
