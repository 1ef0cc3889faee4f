/*
 * Feeds the move list from the stock move service: rows and paging come from the base class, while
 * this code adds the type filter, the text of a row and the job that reads one page.
 */
#include "ui/inventory/move_history_model.h"

MoveHistoryModel::MoveHistoryModel(ProductMoveService& moves, QObject* parent) : PagedListModel(parent), service_(moves)
{}

QVariant MoveHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ProductMove& m = move(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m.productName;
    return {};
}

void MoveHistoryModel::setType(const QString& type)
{
    if (type == type_) return;
    type_ = type;
    reload();
}

// The job carries its own copies of the type and search text, so a later setType() cannot alter a
// read under way; "all" becomes nullopt.
std::function<MoveHistoryModel::Page()> MoveHistoryModel::pageRead(const std::optional<RecordPageCursor>& after) const
{
    const std::optional<QString> type = type_ == QLatin1String("all") ? std::nullopt : std::optional<QString>(type_);
    return [moves = &service_, type, search = search(), after] {
        ProductMoveService::MovePage page = moves->historyPage(type, search, after);
        return Page{std::move(page.moves), std::move(page.next)};
    };
}
