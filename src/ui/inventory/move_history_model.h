#pragma once

#include "core/data/record_page.h"
#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"
#include "ui/widgets/paged_list_model.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The move history's rows: the stored moves newest first, of the chosen type
// ("all" for every type) and search text, read a page at a time off the UI
// thread (the next page when the view scrolls to the end; see
// PagedListModel). A new type, like a new search, reads the first page again.
class MoveHistoryModel : public PagedListModel<ProductMove, RecordPageCursor> {
    Q_OBJECT
public:
    explicit MoveHistoryModel(ProductMoveService& moves, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    const ProductMove& move(int index) const { return row(index); }
    const std::vector<ProductMove>& moves() const { return rows(); }
    const QString& type() const { return type_; }

    void setType(const QString& type);

protected:
    std::function<Page()> pageRead(const std::optional<RecordPageCursor>& after) const override;

private:
    ProductMoveService& service_;
    QString type_ = QStringLiteral("all");
};
