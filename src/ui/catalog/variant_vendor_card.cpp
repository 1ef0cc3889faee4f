/*
 * Shows a list of vendor price rows as a table and keeps the edits to that list in memory. The
 * state is vendors_, edited_ and loadError_, and whatever changes it ends in showRows, which
 * rebuilds the table from that state instead of patching cells. Loading rows resets the edited
 * mark and the error; adding through the dialog or deleting through a row's button sets the mark,
 * redraws and then emits vendorsEdited. The table is never read back, so vendors_ is the list that
 * counts.
 */
#include "ui/catalog/variant_vendor_card.h"

#include "core/catalog/product_variant_edit.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_form_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

constexpr int kVendorHeadingHeight = 40;
// Used both as the section size of the table and in the height sum of showRows, so the two stay in
// step.
constexpr int kVendorRowHeight = 40;
// Four text cells and, in the last column, the delete button.
constexpr int kVendorColumns = 5;

}  // namespace

VariantVendorCard::VariantVendorCard(Suppliers suppliers, CurrencyFormat& currency, QWidget* parent)
    : QFrame(parent),
      suppliers_(std::move(suppliers)),
      currency_(currency)
{
    setObjectName(QStringLiteral("variantVendorCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    title_ = ProductFormWidgets::label(this, "title");
    column->addWidget(title_);
    const ProductFormWidgets::Vendors vendors = ProductFormWidgets::vendors(this, column, kVendorColumns, "title");
    vendorsTitle_ = vendors.title;
    addLine_ = vendors.addLine;
    noVendors_ = vendors.none;
    table_ = vendors.table;
    table_->verticalHeader()->setDefaultSectionSize(kVendorRowHeight);
    table_->horizontalHeader()->setFixedHeight(kVendorHeadingHeight);
    connect(addLine_, &QPushButton::clicked, this, &VariantVendorCard::showAddVendorDialog);
    // Has to come last: it sets texts on the widgets made above and runs showRows, which touches
    // the table and the empty text.
    retranslate();
}

void VariantVendorCard::setVendors(std::vector<Json> rows)
{
    vendors_ = std::move(rows);
    edited_ = false;
    loadError_.clear();
    showRows();
}

// Keeps vendors_ and edited_ as they are; only the display changes. An empty text counts as no
// error and brings the rows back.
void VariantVendorCard::setLoadError(const QString& error)
{
    loadError_ = error;
    showRows();
}

void VariantVendorCard::retranslate()
{
    title_->setText(L::in(this).purchase());
    vendorsTitle_->setText(L::in(this).vendors());
    addLine_->setText(L::in(this).addLine());
    // The order of these labels must match the order of the cells filled in showRows.
    table_->setHorizontalHeaderLabels({L::in(this).vendor(), L::in(this).dashboardMinQty(), L::in(this).price(),
                                       L::in(this).leadTime(), L::in(this).action()});
    showRows();
}

void VariantVendorCard::showRows()
{
    addLine_->setEnabled(loadError_.isEmpty());
    noVendors_->setProperty("role", loadError_.isEmpty() ? QStringLiteral("secondary") : QStringLiteral("error"));
    noVendors_->setText(loadError_.isEmpty() ? L::in(this).noVendorsDefinedForThisVariant()
                                             : QStringLiteral("Error loading vendors: ") + loadError_);
    // A style sheet rule that selects on a dynamic property is not applied again by itself;
    // unpolish and polish make the new role show.
    noVendors_->style()->unpolish(noVendors_);
    noVendors_->style()->polish(noVendors_);
    const bool empty = vendors_.empty() || !loadError_.isEmpty();
    noVendors_->setVisible(empty);
    table_->setVisible(!empty);
    table_->setRowCount(empty ? 0 : static_cast<int>(vendors_.size()));
    const QString days = L::in(this).days();
    for (int r = 0; r < table_->rowCount(); ++r) {
        const Json& v = vendors_[static_cast<std::size_t>(r)];
        // A price or delay that is missing or not a number is shown as zero, so the delay cell
        // then reads 0 followed by the word for days.
        const Json& price = JsonFields::valueOf(v, "price");
        const Json& delay = JsonFields::valueOf(v, "delay");
        const QStringList cells{
            JsonFields::textOr(v, "partner_name", L::in(this).unknown()),
            ProductVariantEdit::storedNumberText(JsonFields::valueOf(v, "min_qty")),
            currency_.format(price.is_number() ? price.get<double>() : 0.0),
            ProductVariantEdit::storedNumberText(delay.is_number() ? delay : Json(0)) + QLatin1Char(' ') + days};
        for (int c = 0; c < cells.size(); ++c) table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        QToolButton* remove = ProductFormWidgets::vendorDeleteButton(table_, CatalogLook::kRed);
        // The captured index stays right because each deletion rebuilds the rows and with them the
        // handlers: after row 1 of three goes, the old row 2 gets a new button holding 1.
        connect(remove, &QToolButton::clicked, this, [this, r] {
            if (r < static_cast<int>(vendors_.size())) vendors_.erase(vendors_.begin() + r);
            edited_ = true;
            showRows();
            Q_EMIT vendorsEdited();
        });
        table_->setCellWidget(r, kVendorColumns - 1, remove);
    }
    // As tall as its rows: the page scrolls, not the table.
    int height = kVendorHeadingHeight + 2 * table_->frameWidth() + table_->rowCount() * kVendorRowHeight;
    // Three rows give 40 + 3 * 40 = 160 pixels plus the two frame edges. A visible horizontal
    // scroll bar takes its room from the rows, so its height is added.
    if (table_->horizontalScrollBar()->isVisible()) height += table_->horizontalScrollBar()->height();
    table_->setFixedHeight(height);
}

void VariantVendorCard::showAddVendorDialog()
{
    // Reading and showing are guarded apart, since dialog_ is still null while the suppliers are
    // read. As a QPointer it turns null once the dialog is destroyed, and then the next click
    // works again.
    if (reading_ || dialog_ || !loadError_.isEmpty()) return;
    reading_ = true;
    AddVendorDialog::readAndOffer(
        this, suppliers_,
        [this](const Json& row) {
            vendors_.push_back(row);
            edited_ = true;
            showRows();
            Q_EMIT vendorsEdited();
        },
        [this](AddVendorDialog* dialog) {
            reading_ = false;
            dialog_ = dialog;
        });
}

void VariantVendorCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QFrame::changeEvent(event);
}
