/*
 * Tracks which reads are running and which reload they belong to, while the derived model reads
 * and stores the rows.
 */
#include "ui/widgets/paged_list_model.h"

PagedListModelBase::~PagedListModelBase()
{
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

bool PagedListModelBase::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && morePagesFollow() && !fetching_ && !loading_;
}

void PagedListModelBase::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) read(false);
}

void PagedListModelBase::reload()
{
    loading_ = true;
    read(true);
}

void PagedListModelBase::setSearch(const QString& text)
{
    if (text == search_) return;
    search_ = text;
    reload();
}

int PagedListModelBase::readBegins(bool replace)
{
    if (replace) ++generation_;
    // A reload also clears the mark of a further page being fetched: that page is now outdated and
    // will be dropped on arrival, so it would never clear the mark itself.
    fetching_ = !replace;
    // Forgets finished reads, so that the list does not grow with every page.
    std::erase_if(reads_, [](const QFuture<void>& read) { return read.isFinished(); });
    return generation_;
}

void PagedListModelBase::keep(QFuture<void> read) { reads_.push_back(std::move(read)); }

void PagedListModelBase::readArrived()
{
    loading_ = false;
    fetching_ = false;
    Q_EMIT loaded();
}

void PagedListModelBase::readFailed(bool replace, const QString& message)
{
    if (replace) loading_ = false;
    fetching_ = false;
    Q_EMIT failed(message);
}
