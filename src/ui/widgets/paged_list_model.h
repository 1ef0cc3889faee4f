#pragma once

#include "core/common/async_run.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QString>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// What the models of the paged lists share: the rows of a growing table read
// a page at a time off the UI thread (the next page when the view scrolls to
// the end), filtered by a search text as they are read. A reload or a new
// search keeps the rows shown until its first page arrives, which replaces
// them; a page that arrives after a newer reload started is dropped.
class PagedListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PagedListModelBase(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    // Waits for the reads still running: they use the services the model was given.
    ~PagedListModelBase() override;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    bool isLoading() const { return loading_; }
    const QString& search() const { return search_; }

    // Reads the first page again, with the search text.
    void reload();
    void setSearch(const QString& text);

Q_SIGNALS:
    // A first page or a further page arrived.
    void loaded();
    // A read failed; the rows stay as they were.
    void failed(const QString& message);

protected:
    virtual bool morePagesFollow() const = 0;
    // Starts the read of the first page (replace) or of the next one.
    virtual void read(bool replace) = 0;

    // Marks a read as begun; the number names its reload.
    int readBegins(bool replace);
    // Whether no reload started after the one of this number.
    bool isCurrent(int generation) const { return generation == generation_; }
    // Keeps the read's future, so that the model waits for it when it goes.
    void keep(QFuture<void> read);
    // Marks the read as ended and tells the view.
    void readArrived();
    void readFailed(bool replace, const QString& message);

private:
    std::vector<QFuture<void>> reads_;
    QString search_;
    bool loading_ = false;
    bool fetching_ = false;
    int generation_ = 0;
};

// The rows of one paged list; Cursor is where a page ended (the next page
// starts after it).
template <typename Row, typename Cursor>
class PagedListModel : public PagedListModelBase {
public:
    struct Page {
        std::vector<Row> rows;
        std::optional<Cursor> next;  // none: the list ends here
    };

    using PagedListModelBase::PagedListModelBase;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    const Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<Row>& rows() const { return rows_; }
    bool morePages() const { return next_.has_value(); }

protected:
    // The read of the page after `after` (none: the first). It runs off the
    // UI thread: it takes copies of what it needs and never reaches the model.
    virtual std::function<Page()> pageRead(const std::optional<Cursor>& after) const = 0;

private:
    bool morePagesFollow() const override { return next_.has_value(); }

    void read(bool replace) override
    {
        const int generation = readBegins(replace);
        keep(AsyncRun::run(
            this, pageRead(replace ? std::nullopt : next_),
            [this, generation, replace](Page page) {
                if (!isCurrent(generation)) return;
                if (replace) {
                    beginResetModel();
                    rows_ = std::move(page.rows);
                    endResetModel();
                } else if (!page.rows.empty()) {
                    const int first = rowCount();
                    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.rows.size()) - 1);
                    rows_.insert(rows_.end(), std::make_move_iterator(page.rows.begin()),
                                 std::make_move_iterator(page.rows.end()));
                    endInsertRows();
                }
                next_ = std::move(page.next);
                readArrived();
            },
            [this, generation, replace](const QString& message) {
                if (isCurrent(generation)) readFailed(replace, message);
            }));
    }

    std::vector<Row> rows_;
    std::optional<Cursor> next_;
};
