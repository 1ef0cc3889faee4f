#pragma once

#include "ui/dashboard/pos_dashboard_services.h"

#include <QWidget>

class CompanyInfoPanel;
class QBoxLayout;
class StockAlertPanel;
class TopSellingProductsPanel;

// The home dashboard's middle: the stock alerts, the best sellers and the
// business, side by side (3 : 3 : 2, top-aligned) from 800 pixels of width,
// one under the other below that, 12 pixels apart.
class BottomSection : public QWidget {
    Q_OBJECT
public:
    explicit BottomSection(PosDashboardServices services, QWidget* parent = nullptr);

    StockAlertPanel* stockAlerts() const { return alerts_; }
    TopSellingProductsPanel* topSellers() const { return sellers_; }
    CompanyInfoPanel* company() const { return company_; }
    bool isWide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    bool arranged_ = false;
    QBoxLayout* row_ = nullptr;
    StockAlertPanel* alerts_ = nullptr;
    TopSellingProductsPanel* sellers_ = nullptr;
    CompanyInfoPanel* company_ = nullptr;
};
