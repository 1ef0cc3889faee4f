#pragma once

#include "ui/dashboard/home_list_panel.h"
#include "ui/dashboard/pos_dashboard_services.h"

#include <cstddef>

// The five products sold most over every paid and done order
// (PosOrderService::getTopSellingProducts): the name, the quantity as a whole
// number (halves away from zero) and the revenue with two decimals. Loads
// when first shown and from its refresh button (which keeps the table in
// place meanwhile); a failed load is logged and keeps the rows shown.
class TopSellingProductsPanel : public HomeListPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kShown = 5;

    explicit TopSellingProductsPanel(PosDashboardServices services, QWidget* parent = nullptr);

protected:
    void showRows() override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
