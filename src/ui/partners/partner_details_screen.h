#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_order_figures.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/partner_screen_services.h"
#include "ui/partners/pending_work.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>
#include <functional>

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One partner, read-only: its name, contact data and badge, and two figures
// of the point-of-sale orders that carry it (their count in every state and
// the sum of the completed ones), read off the UI thread through the orders'
// partner index. Edit opens the partner's form and closes this screen after
// a save (edited()); the Orders tile opens the partner's orders once the
// order history has registered its screen (registerOrdersScreen).
class PartnerDetailsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Customer, Supplier };
    // Builds the order history of one partner (its id and name).
    using OrdersScreenBuilder = std::function<QWidget*(long long partnerId, const QString& partnerName)>;

    // The order history registers itself; an empty builder removes it.
    static void registerOrdersScreen(OrdersScreenBuilder builder);
    static bool hasOrdersScreen();

    PartnerDetailsScreen(Kind kind, Partner partner, PartnerScreenServices services, QWidget* parent = nullptr);

    const Partner& partner() const { return partner_; }
    bool isLoading() const { return loading_; }
    const PartnerOrderFigures& figures() const { return figures_; }
    QPushButton* editButton() const { return edit_; }
    QToolButton* refreshButton() const { return refresh_; }
    QFrame* ordersTile() const { return ordersTile_; }
    // The Orders tile opens the partner's orders: it has some and the order
    // history is registered.
    bool canOpenOrders() const { return figures_.count > 0 && hasOrdersScreen(); }
    QLabel* ordersValue() const { return ordersValue_; }
    QLabel* salesValue() const { return salesValue_; }
    QLabel* inactiveBadge() const { return inactive_; }
    // The caption and value of every info row shown, section by section.
    QList<QPair<QString, QString>> infoRows() const;
    QStringList sectionTitles() const;

    void loadOrders();
    void openEdit();
    void openOrders();

Q_SIGNALS:
    void ordersLoaded();
    // The partner was saved through Edit; the screen closes.
    void edited();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildFigures(QWidget* content);
    ClickableRow* figureTile(QWidget* tiles, const QString& icon, const QColor& color, QLabel*& caption,
                             QLabel*& value);
    void showFigures();
    void rebuildSections();
    void retranslate();
    void closePage();
    bool isSupplier() const { return kind_ == Kind::Supplier; }

    Kind kind_;
    Partner partner_;
    PartnerScreenServices services_;
    PendingWork work_;  // reads of the store still running
    PartnerOrderFigures figures_;
    bool loading_ = true;
    int generation_ = 0;

    QPushButton* edit_;
    QToolButton* refresh_;
    QLabel* name_;
    QLabel* info_;
    QLabel* inactive_;
    QStackedWidget* figuresStack_;
    ClickableRow* ordersTile_;
    QLabel* ordersCaption_;
    QLabel* ordersValue_;
    QLabel* salesCaption_;
    QLabel* salesValue_;
    QWidget* sections_;
};
