#pragma once

#include "core/shifts/pos_session.h"
#include "core/shifts/session_pages.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QString>
#include <optional>
#include <vector>

// The shift list's rows: the stored shifts newest first, read a page at a
// time off the UI thread (the next page when the view scrolls to the end),
// filtered by the search text as they are read. A reload or a new search
// drops the pages read so far once its first page arrives; a page that
// arrives after a newer reload started is dropped.
class SessionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { SessionRole = Qt::UserRole + 1 };

    explicit SessionListModel(SessionPages pages, QObject* parent = nullptr);
    // Waits for the reads still running: they use the store the model was given.
    ~SessionListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const PosSession& session(int row) const { return sessions_.at(static_cast<std::size_t>(row)); }
    const std::vector<PosSession>& sessions() const { return sessions_; }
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

private:
    std::vector<QFuture<void>> reads_;
    void read(std::optional<long long> belowId, bool replace);

    SessionPages pages_;
    std::vector<PosSession> sessions_;
    std::optional<long long> nextBelowId_;
    QString search_;
    bool loading_ = false;
    bool fetching_ = false;
    int generation_ = 0;
};
