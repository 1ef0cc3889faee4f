#pragma once

#include "core/dashboard/kpi_figures.h"
#include "ui/dashboard/pos_dashboard_services.h"

#include <QFuture>
#include <QList>
#include <QWidget>
#include <optional>
#include <vector>

class KpiCard;
class QGridLayout;
class SetupCard;

// The home dashboard's first row: the cash balance, what customers owe, what
// is owed to suppliers and today's revenue, each card shown only to a holder
// of its right (or of pos.financial.all); a set-up card stands in for the
// first three while the till has no payment method, customer or supplier.
// 1 column below 600 pixels, 2 below 900, else 4.
//
// The first time it is shown it reads the set-up check and the four figures
// at once, off the UI thread; once all five have ended it writes one
// snapshot event with the figures (none when a read failed: its 0 is no
// figure). Coming back from a set-up card's page reads the check again,
// from the cash drawer the cash balance again; neither writes an event.
class KpiCardsRow : public QWidget {
    Q_OBJECT
public:
    explicit KpiCardsRow(PosDashboardServices services, QWidget* parent = nullptr);
    // Waits for the reads and the write still running.
    ~KpiCardsRow() override;

    bool isLoading() const { return loading_; }
    const KpiFigures::Snapshot& figures() const { return figures_; }
    const KpiFigures::Configuration& configuration() const { return configuration_; }
    // The cards shown, in order ("cashCard", "setupPaymentMethodsCard"…).
    QList<QWidget*> shownCards() const;
    KpiCard* card(const QString& objectName) const;
    SetupCard* setupCard(const QString& objectName) const;
    int columns() const { return columns_; }

    void checkConfiguration();
    void loadCashBalance();

Q_SIGNALS:
    // The first load has ended (its snapshot event written or left out).
    void loaded();
    // A partial reload has ended.
    void reloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void load();
    void oneDone(bool ok);
    void writeSnapshot();
    void arrange();
    void retranslate();
    void openCashDrawer();
    void track(QFuture<void> work);
    bool holds(const char* right) const;

    PosDashboardServices services_;
    bool started_ = false;
    bool loading_ = true;
    int pending_ = 0;
    bool failed_ = false;
    KpiFigures::Snapshot figures_;
    KpiFigures::Configuration configuration_;
    std::vector<QFuture<void>> work_;

    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
    QList<QWidget*> arranged_;
    KpiCard* cash_ = nullptr;
    KpiCard* debit_ = nullptr;
    KpiCard* credit_ = nullptr;
    KpiCard* revenue_ = nullptr;
    SetupCard* noMethods_ = nullptr;
    SetupCard* noCustomers_ = nullptr;
    SetupCard* noSuppliers_ = nullptr;
};
