/*
 * Fills the table of products that are short of stock and turns a row of it into a purchase. The
 * inherited part holds the rows and the table and gets its loader from the constructor, while
 * showRows rebuilds every cell from those rows. Texts that depend on the language are set in
 * retranslate, which ends by filling the table again. The way out is createPurchaseOrder, which
 * pushes a form page whose destruction triggers a reload, so the figures follow what was done
 * there.
 */
#include "ui/dashboard/stock_alert_panel.h"

#include "core/common/json_fields.h"
#include "core/dashboard/low_stock_items.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_screens.h"
#include "ui/dashboard/chart_look.h"
#include "ui/dashboard/home_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

using L = AppLocalizations;

// Column indexes, in the same order as the header labels set in retranslate. The last entry is no
// column but their count, 6, which the constructor hands to the base, so a new column goes before
// it.
enum AlertColumn { kAlertName, kAlertOnHand, kAlertMin, kAlertMax, kAlertStatus, kAlertCreate, kAlertColumns };

// Asked at each fill instead of being remembered, so a form registered later shows up at the next
// fill.
bool alertBillFormRegistered() { return ProductScreens::registered(QString::fromLatin1(ProductScreens::kVendorBill)); }

}  // namespace

// The loader takes the low stock service from the parameter because services_ is not yet
// constructed while the base is being built. It holds a reference, so the service must outlive the
// panel.
StockAlertPanel::StockAlertPanel(PosDashboardServices services, QWidget* parent)
    : HomeListPanel(
          QStringLiteral("stockAlert"), kAlertColumns, true, [&low = services.lowStock] { return low.items(); },
          QStringLiteral("Error loading low stock products: "), parent),
      services_(services)
{
    setObjectName(QStringLiteral("stockAlertPanel"));
    // Has to run here and not in a base constructor, where the call to showRows could not yet
    // reach this class's override.
    retranslate();
}

// Finds the button through the table itself, so it reflects the latest fill. A cell without a
// widget gives null as well, since qobject_cast passes null through.
QPushButton* StockAlertPanel::createButton(int row) const
{
    if (row < 0 || row >= panel_.table->rowCount()) return nullptr;
    return qobject_cast<QPushButton*>(panel_.table->cellWidget(row, kAlertCreate));
}

void StockAlertPanel::showRows()
{
    showPage();
    const bool offered = alertBillFormRegistered();
    // The column is hidden, not removed, so the indexes of AlertColumn hold in both cases.
    panel_.table->setColumnHidden(kAlertCreate, !offered);
    // Shrinking drops the surplus rows with their items and widgets; the rows that stay are
    // overwritten below.
    panel_.table->setRowCount(static_cast<int>(rows_.size()));
    const auto cell = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // The table takes ownership of the item and deletes the one it replaces, so repeated fills
        // do not pile up.
        panel_.table->setItem(row, column, item);
    };
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const Json& row = rows_[static_cast<std::size_t>(r)];
        // A name may be something other than a string, and get<std::string> would throw on it,
        // hence the check before the conversion.
        const Json& name = JsonFields::valueOf(row, "name");
        const QString shownName =
            name.is_string() ? QString::fromStdString(name.get<std::string>()) : L::in(this).unknown();
        // A long name is cut (its whole text in the tooltip), so that the figures stay in sight.
        cell(r, kAlertName, QFontMetrics(panel_.table->font()).elidedText(shownName, Qt::ElideRight, 160));
        panel_.table->item(r, kAlertName)->setToolTip(shownName);
        // A figure that cannot be read falls back to 0, so a row lacking both figures compares 0
        // with 0 and is shown as low, not as below its minimum.
        const double onHand = JsonFields::lenientRealOr(row, "qty_available", 0.0);
        const double minimum = JsonFields::lenientRealOr(row, "min_qty", 0.0);
        cell(r, kAlertOnHand, BidiText::leftToRightIn(this, QString::number(onHand, 'f', 1)));
        cell(r, kAlertMin, BidiText::leftToRightIn(this, QString::number(minimum, 'f', 1)));
        cell(r, kAlertMax,
             BidiText::leftToRightIn(this, QString::number(JsonFields::lenientRealOr(row, "max_qty", 0.0), 'f', 1)));
        // Compares the unrounded figures, strictly. With a minimum of 5, a stock of 5 is orange
        // and a stock of 3 is red; 4.96 is red too, although its cell reads 5.0.
        const bool below = onHand < minimum;
        panel_.table->setCellWidget(
            r, kAlertStatus,
            HomeLook::chip(panel_.table, QStringLiteral("alertStatus"),
                           below ? L::in(this).dashboardBelowMin() : L::in(this).dashboardLowStock(),
                           below ? ChartLook::kRed : ChartLook::kOrange));
        // A button left from an earlier fill, made while the form was registered, has to go, or
        // createButton would still find it in the hidden column.
        if (!offered) {
            panel_.table->removeCellWidget(r, kAlertCreate);
            continue;
        }
        auto* button = new QPushButton(L::in(this).dashboardCreatePO(), panel_.table);
        button->setObjectName(QStringLiteral("createPoButton"));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 6px; padding: 4px 8px; margin: 3px; }")
                                  .arg(ChartLook::kBlue.name()));
        // The lambda keeps its own copy of the row, so a click does not depend on rows_, which a
        // later load may replace.
        connect(button, &QPushButton::clicked, this, [this, row] { createPurchaseOrder(row); });
        panel_.table->setCellWidget(r, kAlertCreate, button);
    }
    HomeLook::fitRows(panel_.table);
}

// Opens nothing when the form is not registered, when no navigator is found for this panel, or
// when the builder yields no form. The checks come before the page is made, so nothing is left
// half built.
void StockAlertPanel::createPurchaseOrder(const Json& row)
{
    const ProductScreens::Builder builder =
        ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kVendorBill));
    Navigator* navigator = Navigator::of(this);
    if (!builder || !navigator) return;
    ProductScreens::Request request;
    // The form starts with a line worked out from the row by LowStockItems::billLine.
    request.initialLine = LowStockItems::billLine(row);
    QWidget* form = builder(request);
    if (!form) return;
    // The title is handed over as a function of the asking object, not as finished text, so it can
    // be looked up in the language of the moment.
    auto* page = new OdooScaffold([](const QObject* at) { return L::in(at).createPurchaseOrder(); },
                                  QStringLiteral("purchases_app"), form, services_.frame);
    // However the page closes, the list is read again.
    connect(page, &QObject::destroyed, this, &StockAlertPanel::reload);
    // The panel is the receiver of the connection above, so Qt drops that connection if the panel
    // is destroyed before the page.
    navigator->push(page);
}

void StockAlertPanel::retranslate()
{
    panel_.title->setText(L::in(this).dashboardStockAlerts() + QStringLiteral(" – ") +
                          L::in(this).dashboardNeedToPurchase());
    panel_.refresh->setToolTip(L::in(this).refresh());
    panel_.empty->setText(L::in(this).noLowStockItems());
    // The labels must stay in the order of AlertColumn, because cells are placed by those indexes.
    panel_.table->setHorizontalHeaderLabels({L::in(this).productTemplatesTitle(), L::in(this).dashboardCurrentQty(),
                                             L::in(this).dashboardMinQty(), L::in(this).dashboardMaxQty(),
                                             L::in(this).status(), L::in(this).action()});
    showRows();
}

void StockAlertPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
