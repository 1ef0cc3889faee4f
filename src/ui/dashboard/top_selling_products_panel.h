#pragma once

#include "core/common/json.h"
#include "ui/dashboard/home_look.h"
#include "ui/dashboard/pos_dashboard_services.h"

#include <QFuture>
#include <QWidget>
#include <vector>

class QLabel;
class QTableWidget;
class QToolButton;

// The five products sold most over every paid and done order
// (PosOrderService::getTopSellingProducts): the name, the quantity as a whole
// number (halves away from zero) and the revenue with two decimals. Loads
// when first shown and from its refresh button (which keeps the table in
// place meanwhile); a failed load is logged and keeps the rows shown.
class TopSellingProductsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t kShown = 5;

    explicit TopSellingProductsPanel(PosDashboardServices services, QWidget* parent = nullptr);
    ~TopSellingProductsPanel() override;

    bool isLoading() const { return loading_; }
    const std::vector<Json>& rows() const { return rows_; }
    QTableWidget* table() const { return panel_.table; }
    QToolButton* refreshButton() const { return panel_.refresh; }
    QLabel* emptyLabel() const { return panel_.empty; }

    void reload();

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
