#pragma once

#include "core/data/record_page.h"
#include "core/sales/sale_order_service.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QFuture>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

// The back office's list of quotations and sale orders: the tabs
// Quotations, orders (confirmed and invoiced) and Cancelled, newest order
// date first, a page at a time (more as the list is scrolled to its end),
// narrowed by a search of number and customer; each page is read off the UI
// thread through the order store's page call (the last search wins). New
// opens the quotation form, a card the order's details, each as a page of
// its own in the frame; the list reads its first page again whenever one of
// them closes.
class SaleOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 150;
    static constexpr std::size_t kPageSize = 50;

    explicit SaleOrdersScreen(SaleOrderScreenServices services, QWidget* parent = nullptr);
    ~SaleOrdersScreen() override;

    bool isLoading() const { return loading_; }
    const std::vector<SaleOrder>& shownOrders() const { return shown_; }
    SaleOrderService::Tab tab() const { return tab_; }
    bool hasMore() const { return next_.has_value(); }

    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    QTabBar* tabBar() const { return tabs_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* moreButton() const { return more_; }
    // The empty state while it is shown, else null.
    QWidget* emptyState() const;
    const QList<QFrame*>& cards() const { return cards_; }

    // Reads the first page again (the tab and the search stay).
    void reload();
    void loadMore();
    void chooseTab(SaleOrderService::Tab tab);
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();
    void openOrder(std::size_t index);
    void openNewOrder();

Q_SIGNALS:
    // A page arrived (or failed) and is shown.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void load(bool more);
    void showPage(SaleOrderService::ListPage page, bool more);
    QFrame* card(const SaleOrder& order, std::size_t index);
    void push(QWidget* screen, const QString& title);

    SaleOrderScreenServices services_;
    SaleOrderService::Tab tab_ = SaleOrderService::Tab::Quotations;
    QString searchText_;
    std::vector<SaleOrder> shown_;
    std::optional<RecordPageCursor> next_;
    bool loading_ = true;
    bool everLoaded_ = false;
    int generation_ = 0;
    std::vector<QFuture<void>> work_;

    QPushButton* new_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::function<void()> stopSearchDelay_;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QPushButton* more_ = nullptr;
};
