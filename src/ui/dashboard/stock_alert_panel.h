#pragma once

#include "core/common/json.h"
#include "ui/dashboard/home_list_panel.h"
#include "ui/dashboard/pos_dashboard_services.h"

class QPushButton;

// The home dashboard's stock alerts (LowStockItems): each product or variant
// at or below its minimum with its quantities, "Below Min" (red) or "Low
// Stock" (orange, at the minimum), and Create PO, which opens a new vendor
// bill with the one line that brings it back up (ProductScreens::kVendorBill;
// the column is left out while that form is not registered). Loads when
// first shown and from its refresh button (which keeps the table in place
// meanwhile), and again after the bill form it opened has gone; a failed
// load is logged and keeps the rows shown.
class StockAlertPanel : public HomeListPanel {
    Q_OBJECT
public:
    explicit StockAlertPanel(PosDashboardServices services, QWidget* parent = nullptr);

    // The Create PO button of a row; null while the bill form is not registered.
    QPushButton* createButton(int row) const;

    void createPurchaseOrder(const Json& row);

protected:
    void showRows() override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PosDashboardServices services_;
};
