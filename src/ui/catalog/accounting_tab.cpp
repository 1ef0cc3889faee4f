/*
 * Shows a centred heading and one line of text, and keeps both in the current language. The
 * constructor and changeEvent() share retranslate(), so the texts are set in one place.
 */
#include "ui/catalog/accounting_tab.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_form_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

AccountingTab::AccountingTab(ProductFormContext& context, QWidget* parent) : ProductFormTab(context, parent)
{
    auto* column = new QVBoxLayout(this);
    column->addSpacing(100);
    heading_ = ProductFormWidgets::label(this, "heading");
    heading_->setAlignment(Qt::AlignCenter);
    text_ = ProductFormWidgets::label(this, "secondary");
    text_->setAlignment(Qt::AlignCenter);
    column->addWidget(heading_);
    column->addWidget(text_);
    column->addStretch(1);
    // Must follow the creation of both labels, since retranslate() writes to them unconditionally.
    retranslate();
}

// Looked up anew on each call, so it follows a language change without a stored copy.
QString AccountingTab::title() const { return titleIn(this); }

QString AccountingTab::titleIn(const QObject* context) { return L::in(context).productFormAccounting(); }

void AccountingTab::retranslate()
{
    heading_->setText(L::in(this).productFormAccounting());
    text_->setText(L::in(this).productFormAccountingSettings());
}

void AccountingTab::changeEvent(QEvent* event)
{
    // The base class gets the event in either case, so its own handling of changes still runs.
    if (event->type() == QEvent::LanguageChange) retranslate();
    ProductFormTab::changeEvent(event);
}
