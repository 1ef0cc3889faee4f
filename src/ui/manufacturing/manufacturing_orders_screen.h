#pragma once

#include "core/data/record_page.h"
#include "core/manufacturing/manufacturing_order.h"
#include "ui/manufacturing/manufacturing_screen_services.h"

#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class ManufacturingOrderCard;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The manufacturing orders as cards, newest first, with the counts of each
// status, a search by reference or product and the status chips; a card
// opens the order form, Create opens it empty, and a draft's card deletes
// it after a question. Orders are read a page at a time off the UI thread
// (the next page when the list is scrolled to its end); of the reads started
// by typing or by a chip, the newest wins. Needs the manufacturing right.
//
// Threads: the UI thread.
class ManufacturingOrdersScreen : public QWidget {
    Q_OBJECT
public:
    using Services = ManufacturingScreenServices;

    explicit ManufacturingOrdersScreen(Services services, QWidget* parent = nullptr);
    ~ManufacturingOrdersScreen() override;

    bool isLoading() const { return loading_; }
    const std::vector<ManufacturingOrder>& shownOrders() const { return shown_; }
    const std::map<QString, long long>& statistics() const { return statistics_; }
    const std::optional<QString>& selectedStatus() const { return status_; }
    bool morePages() const { return next_.has_value(); }
    std::vector<ManufacturingOrderCard*> cards() const;

    QLineEdit* searchField() const { return search_; }
    // The chip of a status; none for "All".
    QPushButton* chip(const std::optional<QString>& status) const;
    QPushButton* createButton() const { return create_; }
    QToolButton* refreshButton() const { return refresh_; }
    QWidget* countsRow() const { return counts_; }
    // The count card's figure of a statistics key ("draft"… "total").
    QLabel* countText(const QString& key) const;
    QWidget* emptyState() const { return empty_; }
    QLabel* emptyTitle() const { return emptyTitle_; }
    QWidget* deniedPanel() const { return denied_; }
    QScrollArea* listArea() const { return scroll_; }

    // Reads the first page and the counts again.
    void load();
    // Reads the page after the last one shown.
    void loadMore();
    // A chip's tap: selects the status, or none when it was selected.
    void tapChip(const std::optional<QString>& status);
    void deleteOrder(const ManufacturingOrder& order);
    // Opens the form on an order, or empty to create one.
    void openForm(const std::optional<ManufacturingOrder>& order);

Q_SIGNALS:
    // A first page or a further one is shown (or its read failed).
    void loaded();
    // A delete ended (its message is shown), or was not confirmed.
    void actionFinished();

private:
    struct Loaded;

    void build();
    QWidget* buildToolbar();
    QWidget* buildCounts();
    QWidget* buildFilters();
    void showCounts();
    void showOrders();
    void showChips();

    Services services_;
    std::vector<ManufacturingOrder> shown_;
    std::optional<RecordPageCursor> next_;
    std::map<QString, long long> statistics_;
    std::optional<QString> status_;
    bool loading_ = true;
    bool fetching_ = false;
    int loadSerial_ = 0;

    QStackedWidget* pages_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyLine_ = nullptr;
    QWidget* denied_ = nullptr;
    QWidget* counts_ = nullptr;
    QPushButton* create_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
};
