#pragma once

#include "core/inventory/product_move_service.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class MoveCardDelegate;
class MoveHistoryModel;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// Every stock move, newest first, with the totals of what came into and went
// out of stock, a chip per move type and a search over the product name, the
// reference name and the notes. It only reads: the moves a page at a time
// through the store's indexed columns (see MoveHistoryModel), the totals as
// SQL sums over every move whatever the chips and search, both off the UI
// thread. The search applies a moment after the last keystroke.
class ProductMoveHistoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 250;
    // The chips, in their order: the move type each shows ("all": every type).
    static const QStringList& chipTypes();

    explicit ProductMoveHistoryScreen(ProductMoveService& moves, QWidget* parent = nullptr);
    // Waits for a statistics read still running: it uses the service.
    ~ProductMoveHistoryScreen() override;

    MoveHistoryModel* model() const { return model_; }
    QListView* list() const { return list_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* chip(const QString& type) const;
    QFrame* statisticsCard() const { return statistics_; }
    // The figure shown for "totalIn", "totalOut" or "netChange".
    QLabel* figureLabel(const QString& name) const;
    const std::optional<ProductMoveService::MoveStatistics>& statistics() const { return stats_; }
    bool isLoading() const;
    bool statisticsLoading() const { return statsLoading_; }
    bool showsEmptyState() const;

    // Reads the moves and the statistics again; the chip and the search stay.
    void refresh();
    // Applies the search text at once (the field waits for a pause in typing).
    void applySearch();
    void selectType(const QString& type);

Q_SIGNALS:
    // The moves' read or the statistics' read ended.
    void movesLoaded();
    void statisticsLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildChips();
    QWidget* buildPages();
    QWidget* buildStatistics(QWidget* parent);
    void retranslate();
    void showBody();
    void loadStatistics();
    void showStatistics();

    ProductMoveService& moves_;
    MoveHistoryModel* model_;
    MoveCardDelegate* delegate_;
    std::optional<ProductMoveService::MoveStatistics> stats_;
    bool statsLoading_ = false;
    QFuture<void> statsRead_;

    QToolButton* refresh_ = nullptr;
    QFrame* statistics_ = nullptr;
    QLabel* statisticsHeading_ = nullptr;
    struct Figure {
        QString name;
        QLabel* value = nullptr;
        QLabel* caption = nullptr;
    };
    QList<Figure> figures_;
    QLineEdit* search_ = nullptr;
    QTimer* searchPause_ = nullptr;
    QButtonGroup* chips_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* emptyText_ = nullptr;
};
