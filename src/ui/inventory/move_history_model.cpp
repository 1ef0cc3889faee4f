#include "ui/inventory/move_history_model.h"

#include "core/common/async_run.h"

MoveHistoryModel::MoveHistoryModel(ProductMoveService& moves, QObject* parent)
    : QAbstractListModel(parent),
      service_(moves)
{}

MoveHistoryModel::~MoveHistoryModel()
{
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

int MoveHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(moves_.size());
}

QVariant MoveHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ProductMove& m = move(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m.productName;
    return {};
}

bool MoveHistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && next_.has_value() && !fetching_ && !loading_;
}

void MoveHistoryModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) read(false);
}

void MoveHistoryModel::reload()
{
    loading_ = true;
    read(true);
}

void MoveHistoryModel::setType(const QString& type)
{
    if (type == type_) return;
    type_ = type;
    reload();
}

void MoveHistoryModel::setSearch(const QString& text)
{
    if (text == search_) return;
    search_ = text;
    reload();
}

void MoveHistoryModel::read(bool replace)
{
    if (replace) ++generation_;
    fetching_ = !replace;
    const int generation = generation_;
    const std::optional<QString> type = type_ == QLatin1String("all") ? std::nullopt : std::optional<QString>(type_);
    const std::optional<RecordPageCursor> after = replace ? std::nullopt : next_;
    std::erase_if(reads_, [](const QFuture<void>& read) { return read.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this, [moves = &service_, type, search = search_, after] { return moves->historyPage(type, search, after); },
        [this, generation, replace](ProductMoveService::MovePage page) {
            if (generation != generation_) return;
            if (replace) {
                beginResetModel();
                moves_ = std::move(page.moves);
                endResetModel();
                loading_ = false;
            } else {
                fetching_ = false;
                if (!page.moves.empty()) {
                    const int first = rowCount();
                    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.moves.size()) - 1);
                    moves_.insert(moves_.end(), std::make_move_iterator(page.moves.begin()),
                                  std::make_move_iterator(page.moves.end()));
                    endInsertRows();
                }
            }
            next_ = page.next;
            Q_EMIT loaded();
        },
        [this, generation, replace](const QString& message) {
            if (generation != generation_) return;
            if (replace) loading_ = false;
            fetching_ = false;
            Q_EMIT failed(message);
        }));
}
