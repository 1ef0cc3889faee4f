#pragma once

#include "core/inventory/stock_count_listing.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>

// The shown goods of a stock count as a table: the good (its name, and its
// code under it), On Hand, Count (the one editable column), Difference,
// Unit Cost and Total Cost. A count typed into a row changes that good's
// count at once; text that is not a number leaves the count as it was.
//
// Threads: the UI thread.
class StockCountModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kGood, kOnHand, kCount, kDifference, kUnitCost, kTotalCost, kColumns };
    enum Role {
        CodeRole = Qt::UserRole + 1,  // the good's code (the name is the display)
        ValueRole,                    // the column's number as a double
        ResetRole,                    // the stamp of the good's last reset after a save
    };

    explicit StockCountModel(StockCountListing& listing, QObject* parent = nullptr);

    void setHeaders(const std::array<QString, kColumns>& headers);
    // After the listing changed its shown items or their numbers.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The Count column takes the text of a number.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The number as the screen writes it: two decimals, no "-0.00".
    static QString twoDecimals(double value);

Q_SIGNALS:
    // A good's count changed.
    void countChanged(int row);

private:
    StockCountListing& listing_;
    std::array<QString, kColumns> headers_;
};
