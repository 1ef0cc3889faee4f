#pragma once

#include "ui/dashboard/pos_dashboard_services.h"

#include <QPointer>
#include <QWidget>

class BottomSection;
class ChartsSection;
class KpiCardsRow;
class QScrollArea;
class StartSellBar;

// The home dashboard of the point of sale: a scrolling page, centred and at
// most 1400 pixels wide, holding the money cards (KpiCardsRow), the stock
// alerts, best sellers and business (BottomSection) and the charts
// (ChartsSection), 16 pixels apart; under it, always shown, the start bar.
// Every part reads its own figures off the UI thread once it is shown, so the
// page shows at once and fills in. Once the page has been drawn it opens the
// first-run wizard over itself while the wizard is due; the wizard's finish
// or skip takes it away again.
class PosDashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1400;

    explicit PosDashboardScreen(PosDashboardServices services, QWidget* parent = nullptr);

    KpiCardsRow* kpiRow() const { return kpis_; }
    BottomSection* bottom() const { return bottom_; }
    ChartsSection* charts() const { return charts_; }
    StartSellBar* startBar() const { return startBar_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The wizard's page while it is open.
    QWidget* wizardPage() const { return wizard_; }

Q_SIGNALS:
    // The wizard check has run (whether it opened the wizard or not).
    void wizardChecked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkWizard();

    PosDashboardServices services_;
    bool checked_ = false;
    QPointer<QWidget> wizard_;
    QScrollArea* scroll_ = nullptr;
    KpiCardsRow* kpis_ = nullptr;
    BottomSection* bottom_ = nullptr;
    ChartsSection* charts_ = nullptr;
    StartSellBar* startBar_ = nullptr;
};
