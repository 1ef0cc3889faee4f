#pragma once

#include "core/data/record_page.h"
#include "core/sales/sale_order_service.h"
#include "ui/sales/sale_order_screen_services.h"
#include "ui/widgets/document_list_page.h"

#include <optional>
#include <vector>

class QTabBar;

// The back office's list of quotations and sale orders: the tabs
// Quotations, orders (confirmed and invoiced) and Cancelled, newest order
// date first, a page at a time,
// narrowed by a search of number and customer; each page is read off the UI
// thread through the order store's page call (the last search wins). New
// opens the quotation form, a card the order's details, each as a page of
// its own in the frame; the list reads its first page again whenever one of
// them closes.
class SaleOrdersScreen : public DocumentListPage {
    Q_OBJECT
public:
    explicit SaleOrdersScreen(SaleOrderScreenServices services, QWidget* parent = nullptr);

    const std::vector<SaleOrder>& shownOrders() const { return shown_; }
    SaleOrderService::Tab tab() const { return tab_; }
    QTabBar* tabBar() const { return tabs_; }

    void chooseTab(SaleOrderService::Tab tab);
    void openOrder(std::size_t index);
    void openNewOrder();

protected:
    void retranslateTexts() override;
    QString loadErrorText(const QString& message) const override;
    std::size_t shownCount() const override { return shown_.size(); }
    QFrame* card(std::size_t index) override;
    void load(bool more) override;

private:
    SaleOrderScreenServices services_;
    SaleOrderService::Tab tab_ = SaleOrderService::Tab::Quotations;
    std::vector<SaleOrder> shown_;
    std::optional<RecordPageCursor> next_;
    QTabBar* tabs_ = nullptr;
};
