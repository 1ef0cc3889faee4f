#pragma once

#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QString>
#include <optional>
#include <vector>

// The move history's rows: the stored moves newest first, of the chosen type
// ("all" for every type) and search text, read a page at a time off the UI
// thread (the next page when the view scrolls to the end). A reload, a new
// type or a new search keeps the rows shown until its first page arrives,
// which replaces them; a page that arrives after a newer reload started is
// dropped.
class MoveHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MoveHistoryModel(ProductMoveService& moves, QObject* parent = nullptr);
    // Waits for the reads still running: they use the service the model was given.
    ~MoveHistoryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const ProductMove& move(int row) const { return moves_.at(static_cast<std::size_t>(row)); }
    const std::vector<ProductMove>& moves() const { return moves_; }
    bool isLoading() const { return loading_; }
    bool morePages() const { return next_.has_value(); }
    const QString& type() const { return type_; }
    const QString& search() const { return search_; }

    // Reads the first page again with the type and search text.
    void reload();
    void setType(const QString& type);
    void setSearch(const QString& text);

Q_SIGNALS:
    // A first page or a further page arrived.
    void loaded();
    // A read failed; the rows stay as they were.
    void failed(const QString& message);

private:
    void read(bool replace);

    ProductMoveService& service_;
    std::vector<QFuture<void>> reads_;
    std::vector<ProductMove> moves_;
    std::optional<RecordPageCursor> next_;
    QString type_ = QStringLiteral("all");
    QString search_;
    bool loading_ = false;
    bool fetching_ = false;
    int generation_ = 0;
};
