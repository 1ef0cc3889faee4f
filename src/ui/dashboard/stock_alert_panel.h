#pragma once

#include "core/common/json.h"
#include "ui/dashboard/home_look.h"
#include "ui/dashboard/pos_dashboard_services.h"

#include <QFuture>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

// The home dashboard's stock alerts (LowStockItems): each product or variant
// at or below its minimum with its quantities, "Below Min" (red) or "Low
// Stock" (orange, at the minimum), and Create PO, which opens a new vendor
// bill with the one line that brings it back up (ProductScreens::kVendorBill;
// the column is left out while that form is not registered). Loads when
// first shown and from its refresh button (which keeps the table in place
// meanwhile), and again after the bill form it opened has gone; a failed
// load is logged and keeps the rows shown.
class StockAlertPanel : public QWidget {
    Q_OBJECT
public:
    explicit StockAlertPanel(PosDashboardServices services, QWidget* parent = nullptr);
    ~StockAlertPanel() override;

    bool isLoading() const { return loading_; }
    const std::vector<Json>& rows() const { return rows_; }
    QTableWidget* table() const { return panel_.table; }
    QToolButton* refreshButton() const { return panel_.refresh; }
    QLabel* emptyLabel() const { return panel_.empty; }
    // The Create PO button of a row; null while the bill form is not registered.
    QPushButton* createButton(int row) const;

    void reload();
    void createPurchaseOrder(const Json& row);

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showRows();
    void retranslate();

    PosDashboardServices services_;
    bool started_ = false;
    bool loading_ = true;
    bool reading_ = false;
    std::vector<Json> rows_;
    std::vector<QFuture<void>> reads_;

    HomeLook::Panel panel_;
};
