/*
 * Makes the shared parts of a sales form and keeps pointers to them, leaving it to the subclass to
 * lay them out, fill the rows and act on pickProducts() and reload(). Labels start empty and get
 * their words from retranslateSaleFrame(), so the make functions have to run before it and before
 * showTotal(). User actions leave through signals: a chosen customer goes to the form's state, a
 * newly created one triggers reload().
 */
#include "ui/sales/sale_form_page.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/sales/customer_chooser.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

QLabel* boldText(QWidget* parent, const QString& style)
{
    QLabel* label = DocumentLook::text(parent, {});
    label->setStyleSheet(style);
    return label;
}

}  // namespace

SaleFormPage::SaleFormPage(const char* name, Look look, QWidget* parent) : DocumentFormPage(name, look, parent) {}

QLayout* SaleFormPage::makeSaleHeader(QWidget* body, const Customers& customers)
{
    // The lambda holds customers by reference, so makeHeader() has to run it before returning and
    // must not keep it for later.
    return makeHeader(body, [this, body, &customers] {
        chooser_ = new CustomerChooser(customers.partners, customers.cloud, customers.frame, body);
        // The signal's own arguments are not used; id and name are read back from the chooser, so
        // they must be set there before it emits.
        connect(chooser_, &CustomerChooser::chosen, this,
                [this] { form().setPartner(chooser_->customerId(), chooser_->customerName()); });
        connect(chooser_, &CustomerChooser::customerCreated, this, [this] { reload(); });
        return Column{chooser_};
    });
}

QLayout* SaleFormPage::makeProductsHeading(QWidget* body)
{
    productsHeading_ = boldText(body, QStringLiteral("font-size: 15px; font-weight: 600;"));
    addProducts_ = new QPushButton(body);
    addProducts_->setObjectName(QStringLiteral("addProducts"));
    addProducts_->setIcon(MaterialIcons::icon(QStringLiteral("add_shopping_cart"), 18, Qt::white));
    connect(addProducts_, &QPushButton::clicked, this, [this] { pickProducts(); });
    return Row{productsHeading_, Stretch{}, addProducts_}.make();
}

QLabel* SaleFormPage::makeNoLines(QWidget* body)
{
    noLines_ = DocumentLook::text(body, {}, "secondary");
    noLines_->setObjectName(QStringLiteral("noProductsAdded"));
    return noLines_;
}

QWidget* SaleFormPage::makeRows(QWidget* body)
{
    rowsHost_ = new QWidget(body);
    // The cast relies on a Column attaching a QVBoxLayout; static_cast does not check it.
    rows_ = static_cast<QVBoxLayout*>(Column{}.noMargins().spacing(6).attachTo(rowsHost_));
    return rowsHost_;
}

QWidget* SaleFormPage::makeTotalCard(QWidget* body, const char* amountName)
{
    auto* card = new QFrame(body);
    card->setProperty("surface", QStringLiteral("card"));
    totalCaption_ = boldText(card, QStringLiteral("font-weight: 600;"));
    total_ = boldText(card, QStringLiteral("font-size: 16px; font-weight: 700;"));
    total_->setObjectName(QString::fromLatin1(amountName));
    Row{totalCaption_, Stretch{}, total_}.margins(16, 10, 16, 10).attachTo(card);
    return card;
}

// Writes through the pointers set by makeProductsHeading(), makeNoLines() and makeTotalCard();
// they are null until those have run.
void SaleFormPage::retranslateSaleFrame()
{
    productsHeading_->setText(L::in(this).menuProducts());
    addProducts_->setText(L::in(this).addProducts());
    noLines_->setText(L::in(this).noProductsAdded());
    totalCaption_->setText(L::in(this).total());
    retranslateFrame();
}

void SaleFormPage::showTotal(const CurrencyFormat& currency, double total)
{
    total_->setText(BidiText::leftToRightIn(this, currency.format(total)));
}

void SaleFormPage::showSkipped(const QStringList& skipped)
{
    // Nothing skipped means no message. Otherwise the heading comes first and the notes follow, so
    // two skipped products give three lines.
    if (skipped.isEmpty()) return;
    SnackBar::showColored(
        this, L::in(this).skippedItemsInsufficientStock() + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
        DocumentLook::kOrange);
}
