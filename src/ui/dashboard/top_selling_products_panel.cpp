/*
 * Shows the best sellers as a short table of name, quantity and revenue. The constructor gives the
 * inherited list a loader that asks the order service and cuts the answer to kShown rows; showRows
 * then writes the loaded rows into the table. A language change goes through retranslate, which
 * renews the fixed texts and fills the table again from the rows already held.
 */
#include "ui/dashboard/top_selling_products_panel.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/widgets/bidi_text.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>

namespace {

using L = AppLocalizations;

// Matches the order of the header labels in retranslate; the last entry is the column count given
// to the base.
enum SellerColumn { kSellerName, kSellerQty, kSellerRevenue, kSellerColumns };

}  // namespace

// The loader refers to the order service and does not copy it, so the service must outlive the
// panel.
TopSellingProductsPanel::TopSellingProductsPanel(PosDashboardServices services, QWidget* parent)
    : HomeListPanel(
          QStringLiteral("topSelling"), kSellerColumns, false,
          [&orders = services.orders] {
              std::vector<Json> rows = orders.getTopSellingProducts();
              // Keeps the front of the list in the order the service gave: eight rows become the
              // first five, while three stay three.
              if (rows.size() > kShown) rows.resize(kShown);
              return rows;
          },
          QStringLiteral("Error loading top products: "), parent)
{
    setObjectName(QStringLiteral("topSellingProductsPanel"));
    retranslate();
}

void TopSellingProductsPanel::showRows()
{
    showPage();
    panel_.table->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const Json& row = rows_[static_cast<std::size_t>(r)];
        const Json& name = JsonFields::valueOf(row, "name");
        panel_.table->setItem(r, kSellerName,
                              new QTableWidgetItem(name.is_string() ? QString::fromStdString(name.get<std::string>())
                                                                    : L::in(this).unknown()));
        const double qty = std::round(JsonFields::lenientRealOr(row, "qty", 0.0));
        panel_.table->setItem(r, kSellerQty,
                              new QTableWidgetItem(BidiText::leftToRightIn(this, QString::number(qty, 'f', 0))));
        panel_.table->setItem(r, kSellerRevenue,
                              new QTableWidgetItem(BidiText::leftToRightIn(
                                  this, CurrencyFormat::amountText(JsonFields::lenientRealOr(row, "revenue", 0.0)))));
    }
    HomeLook::fitRows(panel_.table);
}

void TopSellingProductsPanel::retranslate()
{
    panel_.title->setText(L::in(this).dashboardTopSellingProducts());
    panel_.refresh->setToolTip(L::in(this).refresh());
    panel_.empty->setText(L::in(this).noSalesDataYet());
    panel_.table->setHorizontalHeaderLabels(
        {L::in(this).productTemplatesTitle(), L::in(this).dashboardSoldQty(), L::in(this).dashboardRevenue()});
    // Needed because the text for a missing name and the direction of the figures are settled when
    // cells are filled.
    showRows();
}

void TopSellingProductsPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
