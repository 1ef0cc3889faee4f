#include "ui/catalog/purchase_tab.h"

#include "core/catalog/form_numbers.h"
#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_form_widgets.h"
#include "ui/widgets/material_icons.h"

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

QString numberText(const Json& row, const char* key, int decimals, double fallback)
{
    const Json& value = JsonFields::valueOf(row, key);
    return QString::number(value.is_number() ? value.get<double>() : fallback, 'f', decimals);
}

}  // namespace

PurchaseTab::PurchaseTab(ProductFormContext& context, QWidget* parent) : ProductFormTab(context, parent)
{
    build();
    retranslate();
}

PurchaseTab::~PurchaseTab() { suppliers_.waitForFinished(); }

QString PurchaseTab::title() const { return titleIn(this); }

QString PurchaseTab::titleIn(const QObject* context) { return L::in(context).productFormPurchase(); }

void PurchaseTab::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    ProductFormWidgets::Card card = ProductFormWidgets::card(this);
    cardTitle_ = card.title;
    auto* header = new QHBoxLayout;
    vendorsTitle_ = ProductFormWidgets::label(card.frame);
    addLine_ = new QPushButton(card.frame);
    addLine_->setObjectName(QStringLiteral("addVendorLineButton"));
    addLine_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, CatalogLook::kBlue));
    CatalogLook::tintTextButton(addLine_, CatalogLook::kBlue);
    header->addWidget(vendorsTitle_, 1);
    header->addWidget(addLine_);
    card.body->addLayout(header);
    noVendors_ = ProductFormWidgets::label(card.frame, "secondary");
    noVendors_->setObjectName(QStringLiteral("noVendorsText"));
    noVendors_->setAlignment(Qt::AlignCenter);
    card.body->addWidget(noVendors_);
    table_ = new QTableWidget(0, 6, card.frame);
    table_->setObjectName(QStringLiteral("vendorTable"));
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    card.body->addWidget(table_);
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
    showState();
}

void PurchaseTab::showState()
{
    const std::vector<Json>& vendors = context_.state.vendors();
    noVendors_->setVisible(vendors.empty());
    table_->setVisible(!vendors.empty());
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
        auto* remove = new QToolButton(table_);
        remove->setObjectName(QStringLiteral("deleteVendorButton"));
        remove->setProperty("plain", true);
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, CatalogLook::kGrey));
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
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    if (table_->horizontalScrollBar()->isVisible()) height += table_->horizontalScrollBar()->height();
    table_->setFixedHeight(height);
}

void PurchaseTab::showAddVendorDialog()
{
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
