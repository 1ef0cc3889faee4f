/*
 * Lets a sales form choose one customer from a list it is handed, or make a new one on a page
 * pushed over it. Typing and each new set of customers rebuild the list, whose rows remember where
 * their customer stands in the full set. Saving a new customer only raises a flag and emits
 * customerCreated(); the choice itself is made when the form answers with setCustomers().
 */
#include "ui/sales/customer_chooser.h"

#include "core/l10n/app_localizations.h"
#include "ui/documents/document_look.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;

}  // namespace

CustomerChooser::CustomerChooser(PartnerStore& partners, CloudOperations& cloud, FrameServices frame, QWidget* parent)
    : QWidget(parent),
      partners_(partners),
      cloud_(cloud),
      frame_(std::move(frame))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    caption_ = text(this, {}, "secondary");
    column->addWidget(caption_);
    auto* chosenRow = new QHBoxLayout;
    chosen_ = text(this, {});
    chosen_->setObjectName(QStringLiteral("chosenCustomer"));
    chosen_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    chosenRow->addWidget(chosen_, 1);
    newCustomer_ = new QToolButton(this);
    newCustomer_->setObjectName(QStringLiteral("newCustomer"));
    newCustomer_->setAutoRaise(true);
    newCustomer_->setIcon(MaterialIcons::icon(QStringLiteral("person_add"), 20, kPurple));
    connect(newCustomer_, &QToolButton::clicked, this, &CustomerChooser::createCustomer);
    chosenRow->addWidget(newCustomer_);
    column->addLayout(chosenRow);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("customerSearch"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, kGrey), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &CustomerChooser::filter);
    column->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("customerList"));
    list_->setMaximumHeight(130);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    column->addWidget(list_);
    error_ = text(this, {}, "error");
    error_->hide();
    column->addWidget(error_);
    retranslate();
}

void CustomerChooser::retranslate()
{
    caption_->setText(L::in(this).customer());
    search_->setPlaceholderText(L::in(this).customer());
    error_->setText(L::in(this).required());
}

void CustomerChooser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// Takes over the customers read and fills the list under the search text already typed. The newest
// id is looked at only when a customer was just saved from here; otherwise the current choice
// stays.
void CustomerChooser::setCustomers(Customers customers)
{
    customers_ = std::move(customers.search);
    if (selectNewest_ && customers.newest > 0) {
        for (const Partner& p : customers_->partners()) {
            if (p.id == customers.newest) setChosen(p.id, p.name);
        }
    }
    // Dropped even when no partner had the newest id, so that a later ordinary reading cannot
    // change the choice.
    selectNewest_ = false;
    filter();
}

void CustomerChooser::filter()
{
    list_->clear();
    if (!customers_) return;
    const auto& matches = customers_->filter(search_->text().trimmed());
    for (std::size_t i = 0; i < matches.size() && i < kShownCustomers; ++i) {
        const Partner& p = customers_->partners()[matches[i]];
        auto* item = new QListWidgetItem(p.name, list_);
        // The place in partners() is kept, not the row: if the matches are 4 and 9, row 1 holds 9
        // and choose(1) reads partners()[9].
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(matches[i])));
    }
}

void CustomerChooser::choose(int row)
{
    QListWidgetItem* item = list_->item(row);
    // QListWidget gives null for a row outside the list, so such a row changes nothing.
    if (!item || !customers_) return;
    const Partner& p = customers_->partners()[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())];
    if (!p.id) return;
    setChosen(p.id, p.name);
}

// A click, the newest customer and the form's own preset all end here. The id and name are set
// before chosen() goes out, so a listener reads the new values; it goes out even when the same
// customer is chosen again.
void CustomerChooser::setChosen(std::optional<long long> id, const QString& name)
{
    customerId_ = id;
    customerName_ = name;
    chosen_->setText(name);
    if (id) error_->hide();
    Q_EMIT chosen();
}

void CustomerChooser::showRequired(bool shown) { error_->setVisible(shown); }

void CustomerChooser::createCustomer()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new CustomerFormScreen(std::nullopt, partners_, cloud_);
    // With this as the context, Qt drops the connection if the chooser goes before the customer
    // form closes.
    connect(form, &CustomerFormScreen::closed, this, [this](bool saved) {
        if (!saved) return;
        selectNewest_ = true;
        Q_EMIT customerCreated();
    });
    navigator->push(new OdooScaffold(
        L::in(this).customer(), OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")), form, frame_));
}
