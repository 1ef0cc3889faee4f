#include "ui/shifts/session_list_model.h"

#include "core/common/async_run.h"

SessionListModel::SessionListModel(SessionPages pages, QObject* parent) : QAbstractListModel(parent), pages_(pages) {}

SessionListModel::~SessionListModel()
{
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

int SessionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(sessions_.size());
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PosSession& s = session(index.row());
    if (role == Qt::DisplayRole) return s.name;
    if (role == Qt::AccessibleTextRole) return s.name + QStringLiteral(", ") + s.userName;
    return {};
}

bool SessionListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && nextBelowId_.has_value() && !fetching_ && !loading_;
}

void SessionListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    read(nextBelowId_, false);
}

void SessionListModel::reload()
{
    loading_ = true;
    read(std::nullopt, true);
}

void SessionListModel::setSearch(const QString& text)
{
    if (text == search_) return;
    search_ = text;
    reload();
}

void SessionListModel::read(std::optional<long long> belowId, bool replace)
{
    if (replace) ++generation_;
    fetching_ = !replace;
    const int generation = generation_;
    SessionPages pages = pages_;
    const QString search = search_;
    std::erase_if(reads_, [](const QFuture<void>& read) { return read.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this, [pages, belowId, search]() mutable { return pages.page(belowId, SessionPages::kPageSize, search); },
        [this, generation, replace](const SessionPages::Page& page) {
            if (generation != generation_) return;
            if (replace) {
                beginResetModel();
                sessions_ = page.sessions;
                endResetModel();
                loading_ = false;
            } else {
                fetching_ = false;
                if (!page.sessions.empty()) {
                    const int first = rowCount();
                    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.sessions.size()) - 1);
                    sessions_.insert(sessions_.end(), page.sessions.begin(), page.sessions.end());
                    endInsertRows();
                }
            }
            nextBelowId_ = page.nextBelowId;
            Q_EMIT loaded();
        },
        [this, generation, replace](const QString& message) {
            if (generation != generation_) return;
            if (replace) loading_ = false;
            fetching_ = false;
            Q_EMIT failed(message);
        }));
}
