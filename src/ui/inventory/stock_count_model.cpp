/*
 * Presents the listing's shown goods as table rows without copying them. Each read works out its
 * number from the listing's line, so nothing here can go stale, but views learn of a change only
 * through this class's signals. An edited count is written through to the listing and then
 * announced for its row; a change made directly to the listing has to be followed by refresh.
 */
#include "ui/inventory/stock_count_model.h"

#include <QLocale>
#include <cmath>

// Keeps a reference to the listing, which therefore has to outlive the model.
StockCountModel::StockCountModel(StockCountListing& listing, QObject* parent)
    : QAbstractTableModel(parent),
      listing_(listing)
{}

// Rounding can leave a sign on nothing: -0.004 formats as "-0.00" and is returned as "0.00".
// QString::number writes a point and western digits whatever the locale.
QString StockCountModel::twoDecimals(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

void StockCountModel::setHeaders(const std::array<QString, kColumns>& headers)
{
    headers_ = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

// A full reset, because the number of rows may have changed as well as their content. Views drop
// their selection and close open editors on it, so it does not suit a change made while typing.
void StockCountModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int StockCountModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(listing_.shown().size());
}

int StockCountModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant StockCountModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the listing as it is now, since an index may have been made
    // before the listing shrank.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const StockCountListing::Item& item = listing_.shownItem(static_cast<std::size_t>(index.row()));
    const StockCountLine& line = item.line;
    const double onHand = line.onhandQty.value_or(0.0);
    // A good without a count reads as counted at its quantity on hand, so its difference is 0.
    // With 12 on hand, no count gives "+0.00" and a count of 9 gives "-3.00".
    const double count = line.count.value_or(onHand);
    const double cost = line.cost.value_or(0.0);
    double value = 0.0;
    switch (index.column()) {
        case kOnHand:
            value = onHand;
            break;
        case kCount:
            value = count;
            break;
        case kDifference:
            value = count - onHand;
            break;
        case kUnitCost:
            value = cost;
            break;
        case kTotalCost:
            // Values the quantity on hand, not the count: 12 on hand at 2.50 stays 30.00 while 9
            // is typed as the count.
            value = onHand * cost;
            break;
        default:
            break;
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (index.column() == kGood) return line.name.value_or(QString());
            // Whatever is written as zero gets a plus, so -0.004 shows "+0.00", not a bare "0.00";
            // 2.5 shows "+2.50", and -3 brings its own minus.
            if (index.column() == kDifference)
                return (value >= 0 || twoDecimals(value) == QLatin1String("0.00") ? QStringLiteral("+") : QString()) +
                       twoDecimals(value);
            return twoDecimals(value);
        case CodeRole:
            return line.code.value_or(QString());
        case ValueRole:
            return value;
        case ResetRole:
            return item.resetStamp;
        case Qt::TextAlignmentRole:
            return index.column() == kGood ? QVariant(Qt::AlignLeading | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant StockCountModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return headers_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return section == kGood ? QVariant(Qt::AlignLeading | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags StockCountModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == kCount) flags |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return flags;
}

// Text counts as a number by the C locale, with a point for decimals, after trimming. Text that
// does not parse, infinity, NaN and a count the listing refuses all return false before any signal
// is sent.
bool StockCountModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != kCount) return false;
    bool ok = false;
    const double count = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(count)) return false;
    // The listing changes before the signals go out, because their receivers read the new
    // difference back through data().
    if (!listing_.setCount(static_cast<std::size_t>(index.row()), count)) return false;
    // The count's own cell is not told: its field shows what is being typed.
    Q_EMIT dataChanged(this->index(index.row(), kDifference), this->index(index.row(), kTotalCost));
    Q_EMIT countChanged(index.row());
    return true;
}
