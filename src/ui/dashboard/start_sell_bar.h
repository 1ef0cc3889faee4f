#pragma once

#include "ui/dashboard/pos_dashboard_services.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QScrollArea;

// The bar at the foot of the home dashboard: five shortcuts (Create Product,
// Add Customer, Cash Drawer, Add Offer, Make Adjustment), centred and
// scrolling sideways when the window is narrow, over the green START SELLING,
// which puts the shift selection in the dashboard's place. A shortcut shows
// only while its screen is registered and the signed-in user may open it
// (the product and customer forms' create rights, the menu's rights of the
// cash drawer and the stock count); each opens its screen framed on top of
// the dashboard. Add Offer only says that offers are to come.
class StartSellBar : public QWidget {
    Q_OBJECT
public:
    explicit StartSellBar(PosDashboardServices services, QWidget* parent = nullptr);

    // "createProduct", "addCustomer", "cashDrawer", "addOffer", "makeAdjustment", "startSelling".
    QPushButton* button(const QString& name) const;

    void refreshOffered();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void paint();
    void open(const QString& name);

    PosDashboardServices services_;
    QScrollArea* strip_ = nullptr;
    QList<QPushButton*> shortcuts_;
    QPushButton* start_ = nullptr;
};
