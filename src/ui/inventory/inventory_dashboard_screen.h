#pragma once

#include "ui/inventory/inventory_dashboard_state.h"
#include "ui/shell/frame_services.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CurrencyFormat;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// The inventory application's first page: four key figures over the stocked
// products, up to ten stock alerts (products below their minimum) each with
// Create PO, and the five most sold and the five most purchased products.
// Each of the four sections reads off the UI thread (InventoryDashboardState)
// and shows its result as its read ends, on opening, from the alerts' refresh
// button and after the bill form that Create PO opened has gone; a failed read
// is logged and its section keeps what it showed. Amounts are written by the
// shared currency format. Create PO is offered once the vendor bill form is
// registered (ProductScreens::kVendorBill); it opens that form, framed, with
// the draft bill of the alert's missing quantity, or the line alone when the
// product has no vendor price row.
class InventoryDashboardScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        InventoryDashboardState& state;
        CurrencyFormat& currency;
        FrameServices frame;
        // Whatever keeps the state alive for the screen's life (a shared state).
        std::shared_ptr<const void> keepAlive = {};
    };

    explicit InventoryDashboardScreen(Services services, QWidget* parent = nullptr);
    // Waits for the reads still running: they use the state.
    ~InventoryDashboardScreen() override;

    // Whether any of the four reads is running.
    bool isLoading() const { return running_ > 0; }
    const InventoryDashboardState::KeyFigures& keyFigures() const { return figures_; }
    const std::vector<InventoryDashboardState::Alert>& alerts() const { return alerts_; }
    const std::vector<InventoryDashboardState::TopEntry>& topSelling() const { return selling_; }
    const std::vector<InventoryDashboardState::TopEntry>& topPurchased() const { return purchased_; }

    // The value shown on a key figure's card: "totalProducts", "stockValue",
    // "lowStock" or "outOfStock".
    QLabel* figureValue(const QString& name) const;
    QTableWidget* alertsTable() const { return alertTable_; }
    QToolButton* alertsRefreshButton() const { return refresh_; }
    // The Create PO button of an alert's row; null while the bill form is not registered.
    QPushButton* createButton(int row) const;
    // The rows of a top list: each a frame holding the name, the units and the amount.
    QList<QFrame*> sellingRows() const { return sellingRows_; }
    QList<QFrame*> purchasedRows() const { return purchasedRows_; }

    // The alert's status text in the screen's language.
    QString statusText(const InventoryDashboardState::Alert& alert) const;

    // Reads the four sections again.
    void reload();
    void createPurchaseOrder(const InventoryDashboardState::Alert& alert);

Q_SIGNALS:
    // The last running read of a reload ended.
    void loaded();
    // Create PO ended: refused, failed or its form opened.
    void purchaseOrderHandled();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Section {
        QFrame* card = nullptr;
        QLabel* title = nullptr;
        QStackedWidget* pages = nullptr;  // 0: loading, 1: content, 2: empty
        QLabel* emptyText = nullptr;
        QVBoxLayout* rows = nullptr;
    };
    struct FigureCard {
        QString name;
        QColor color;
        QLabel* title = nullptr;
        QLabel* value = nullptr;
    };

    void build();
    QWidget* buildFigures(QWidget* parent);
    Section buildSection(QWidget* parent, const QString& name, const QString& icon, const QColor& color);
    void retranslate();
    void showFigures();
    void showAlerts();
    void showTop(Section& section, QList<QFrame*>& rows, const std::vector<InventoryDashboardState::TopEntry>& entries,
                 bool selling);
    template <typename T>
    void load(std::function<T(InventoryDashboardState&)> read, std::function<void(T)> show, QStackedWidget* pages);
    void endRead();

    Services services_;
    InventoryDashboardState::KeyFigures figures_;
    std::vector<InventoryDashboardState::Alert> alerts_;
    std::vector<InventoryDashboardState::TopEntry> selling_;
    std::vector<InventoryDashboardState::TopEntry> purchased_;
    int running_ = 0;
    std::vector<QFuture<void>> reads_;

    QList<FigureCard> figureCards_;
    QStackedWidget* figurePages_ = nullptr;
    Section alertSection_;
    Section sellingSection_;
    Section purchasedSection_;
    QToolButton* refresh_ = nullptr;
    QTableWidget* alertTable_ = nullptr;
    QList<QFrame*> sellingRows_;
    QList<QFrame*> purchasedRows_;
};
