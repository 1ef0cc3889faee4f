/*
 * Shows the vendors of a product template in a table and lets the user add or delete them. The
 * vendor list in the shared form state is the single source: adding and deleting change that list,
 * rebuild the table from it and then signal an edit. The table is never read back. The add dialog
 * comes after a supplier read that runs as a future, and the tab keeps that future so that it can
 * wait for it when destroyed.
 */
#include "ui/catalog/purchase_tab.h"

#include "core/catalog/form_numbers.h"
#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_form_widgets.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Formats a JSON number with fixed decimals, so 12.5 with two gives "12.50". A value of another
// type, even a number kept as text, gives the fallback.
QString numberText(const Json& row, const char* key, int decimals, double fallback)
{
    const Json& value = JsonFields::valueOf(row, key);
    return QString::number(value.is_number() ? value.get<double>() : fallback, 'f', decimals);
}

}  // namespace

// The widgets must exist before retranslate, which sets their texts and then fills the table.
PurchaseTab::PurchaseTab(ProductFormContext& context, QWidget* parent) : ProductFormTab(context, parent)
{
    build();
    retranslate();
}

// Blocks until a running supplier read has ended, so the tab is not destroyed in the middle of it.
PurchaseTab::~PurchaseTab() { suppliers_.waitForFinished(); }

QString PurchaseTab::title() const { return titleIn(this); }

QString PurchaseTab::titleIn(const QObject* context) { return L::in(context).productFormPurchase(); }

void PurchaseTab::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    ProductFormWidgets::Card card = ProductFormWidgets::card(this);
    cardTitle_ = card.title;
    // Six columns: the five text cells showState fills and the delete button in column 5. The
    // header labels follow the same order.
    const ProductFormWidgets::Vendors vendors = ProductFormWidgets::vendors(card.frame, card.body, 6, "fieldLabel");
    vendorsTitle_ = vendors.title;
    addLine_ = vendors.addLine;
    noVendors_ = vendors.none;
    table_ = vendors.table;
    column->addWidget(card.frame);
    column->addStretch(1);
    connect(addLine_, &QPushButton::clicked, this, &PurchaseTab::showAddVendorDialog);
}

void PurchaseTab::retranslate()
{
    cardTitle_->setText(L::in(this).productFormPurchase());
    vendorsTitle_->setText(L::in(this).vendors());
    addLine_->setText(L::in(this).addLine());
    noVendors_->setText(L::in(this).noVendorsDefinedForThisProduct());
    table_->setHorizontalHeaderLabels({L::in(this).vendor(), L::in(this).quantity(), L::in(this).unit(),
                                       L::in(this).unitPrice(), L::in(this).leadTime(), L::in(this).action()});
    // The cells hold translated words too, such as the units and days, so the rows are filled
    // again.
    showState();
}

void PurchaseTab::showState()
{
    const std::vector<Json>& vendors = context_.state.vendors();
    noVendors_->setVisible(vendors.empty());
    table_->setVisible(!vendors.empty());
    // Surplus rows go away with this call; for the rows that stay, setItem replaces and deletes
    // the old cell.
    table_->setRowCount(static_cast<int>(vendors.size()));
    const QString units = L::in(this).units();
    const QString days = L::in(this).days();
    for (int r = 0; r < static_cast<int>(vendors.size()); ++r) {
        const Json& v = vendors[static_cast<std::size_t>(r)];
        const Json& delay = JsonFields::valueOf(v, "delay");
        const QStringList cells{JsonFields::textOr(v, "partner_name", L::in(this).unknown()),
                                numberText(v, "min_qty", 1, 0.0), units, numberText(v, "price", 2, 0.0),
                                (delay.is_number() ? QString::number(delay.get<long long>()) : QStringLiteral("1")) +
                                    QLatin1Char(' ') + days};
        for (int c = 0; c < cells.size(); ++c) table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        QToolButton* remove = ProductFormWidgets::vendorDeleteButton(table_, CatalogLook::kGrey);
        // The button remembers its row by number. After a deletion showState makes new buttons, so
        // with the first of three rows gone the others answer to 0 and 1. The bounds check covers
        // a number that no longer exists.
        connect(remove, &QToolButton::clicked, this, [this, r] {
            std::vector<Json>& rows = context_.state.vendors();
            if (r < static_cast<int>(rows.size())) rows.erase(rows.begin() + r);
            showState();
            Q_EMIT edited();
        });
        table_->setCellWidget(r, 5, remove);
    }
    // As tall as its rows: the page scrolls, not the table.
    table_->resizeRowsToContents();
    // Header, both frame edges and rows add up: 30 + 2 * 1 + 3 * 40 gives 152. Row heights must be
    // settled by the resize above first.
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    if (table_->horizontalScrollBar()->isVisible()) height += table_->horizontalScrollBar()->height();
    table_->setFixedHeight(height);
}

void PurchaseTab::showAddVendorDialog()
{
    // One read or dialog at a time. The QPointer turns null when the dialog is destroyed, which
    // allows the next one.
    if (reading_ || dialog_) return;
    reading_ = true;
    suppliers_ = AddVendorDialog::readAndOffer(
        this, context_.suppliers,
        [this](const Json& row) {
            context_.state.vendors().push_back(row);
            showState();
            Q_EMIT edited();
        },
        [this](AddVendorDialog* dialog) {
            reading_ = false;
            dialog_ = dialog;
        });
}

void PurchaseTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    ProductFormTab::changeEvent(event);
}
