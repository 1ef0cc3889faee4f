#include "ui/partners/partner_list_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_store.h"
#include "core/users/signed_in_user.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/partner_details_screen.h"
#include "ui/partners/partner_look.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QToolButton* listIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The round avatar of a card: an icon or a letter on its colour.
QLabel* listAvatar(const QString& icon, const QString& letter, const QColor& color, QWidget* parent)
{
    auto* avatar = new QLabel(parent);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px; color: white; font-weight: bold;").arg(color.name()));
    if (icon.isEmpty())
        avatar->setText(letter);
    else
        avatar->setPixmap(MaterialIcons::pixmap(icon, 22, Qt::white, avatar->devicePixelRatioF()));
    return avatar;
}

QLabel* listPlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// What the worker hands back of a delete.
struct ListRemoval {
    bool allowed = true;
    PartnerStore::Removal removal = PartnerStore::Removal::Missing;
};

}  // namespace

PartnerListScreen::PartnerListScreen(Kind kind, PartnerScreenServices services, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      services_(services)
{
    setObjectName(isSuppliers() ? QStringLiteral("suppliersScreen") : QStringLiteral("customersScreen"));
    QVBoxLayout* column = nullptr;
    QHBoxLayout* barRow = PartnerLook::actionBar(this, column);
    QWidget* bar = barRow->parentWidget();
    create_ = new QPushButton(bar);
    create_->setObjectName(QStringLiteral("createButton"));
    create_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    create_->setAutoDefault(false);
    refresh_ = listIconButton(QStringLiteral("refresh"), PartnerLook::grey(), QStringLiteral("refreshButton"), bar);
    barRow->addWidget(create_);
    barRow->addStretch(1);
    barRow->addWidget(refresh_);
    connect(create_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    connect(refresh_, &QToolButton::clicked, this, &PartnerListScreen::reload);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setMinimumHeight(38);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 20, PartnerLook::grey()),
                       QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(isSuppliers());
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    connect(search_, &QLineEdit::textChanged, this, &PartnerListScreen::reload);

    body_ = new QStackedWidget(this);
    body_->addWidget(ListPages::loading(PartnerLook::blue(), body_));
    scroll_ = ListPages::scrollArea(body_);
    auto* host = new QWidget;
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(16, 4, 16, 16);
    list_->setSpacing(8);
    list_->addStretch(1);
    scroll_->setWidget(host);
    body_->addWidget(scroll_);
    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(PartnerLook::iconLabel(QStringLiteral("people"), 64, PartnerLook::grey(), empty_), 0,
                           Qt::AlignHCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setObjectName(QStringLiteral("emptyTitle"));
    QFont big = emptyTitle_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setWeight(QFont::DemiBold);
    emptyTitle_->setFont(big);
    emptyMessage_ = new QLabel(empty_);
    emptyMessage_->setObjectName(QStringLiteral("emptyMessage"));
    emptyMessage_->setProperty("role", QStringLiteral("secondary"));
    emptyColumn->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(emptyMessage_, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scroll_->verticalScrollBar()->maximum() - 40) loadMore();
    });

    retranslate();
    reload();
}

bool PartnerListScreen::showsEmpty() const { return !loading_ && body_->currentWidget() == empty_; }

void PartnerListScreen::reload() { loadPage(true); }

void PartnerListScreen::loadMore()
{
    if (loading_ || !next_) return;
    loadPage(false);
}

void PartnerListScreen::loadPage(bool fromFirst)
{
    const int generation = ++generation_;
    loading_ = true;
    if (fromFirst) body_->setCurrentIndex(0);
    const PartnerListing::Group group =
        isSuppliers() ? PartnerListing::Group::Suppliers : PartnerListing::Group::Customers;
    const QString text = search_->text().toLower();
    const std::optional<RecordPageCursor> after = fromFirst ? std::nullopt : next_;
    work_.add(AsyncRun::run(
        this, [&store = services_.store, group, text, after] { return PartnerListing(store).page(group, text, after); },
        [this, generation, fromFirst](const PartnerListing::Page& page) {
            if (generation != generation_) return;
            loading_ = false;
            if (fromFirst) {
                for (QFrame* card : cards_) {
                    card->hide();
                    list_->removeWidget(card);
                    card->deleteLater();
                }
                cards_.clear();
                shown_.clear();
            }
            for (const Partner& p : page.partners) {
                QFrame* card = buildCard(p);
                list_->insertWidget(list_->count() - 1, card);
                cards_.push_back(card);
                shown_.push_back(p);
            }
            next_ = page.next;
            showBody();
            Q_EMIT loaded();
            // A page that does not fill the view cannot be scrolled to its end.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && scroll_->verticalScrollBar()->maximum() == 0) loadMore();
            });
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            showBody();
            SnackBar::showMessage(this, isSuppliers() ? QStringLiteral("Error loading suppliers: ") + message
                                                      : QStringLiteral("Error loading customers: ") + message);
        }));
}

void PartnerListScreen::showBody()
{
    body_->setCurrentWidget(shown_.empty() ? empty_ : static_cast<QWidget*>(scroll_));
    retranslate();
}

QFrame* PartnerListScreen::buildCard(const Partner& partner)
{
    auto* card = new ClickableRow;
    card->setObjectName(QStringLiteral("partnerCard"));
    card->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    if (isSuppliers()) {
        const QString letter = partner.name.isEmpty() ? QStringLiteral("S") : partner.name.left(1).toUpper();
        row->addWidget(listAvatar(QString(), letter, PartnerLook::blue(), card));
    } else {
        row->addWidget(listAvatar(QStringLiteral("person"), QString(),
                                  partner.isActive ? PartnerLook::blue() : PartnerLook::grey(), card));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = listPlainLabel(partner.name, card);
    name->setObjectName(QStringLiteral("partnerName"));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    texts->addWidget(name);
    const auto secondary = [&](const QString& text) {
        if (text.isEmpty()) return;
        QLabel* line = listPlainLabel(text, card);
        line->setProperty("role", QStringLiteral("secondary"));
        texts->addWidget(line);
    };
    if (isSuppliers()) {
        secondary(partner.email.value_or(QString()));
        secondary(partner.phone.value_or(QString()));
    } else {
        secondary(partner.displayInfo());
    }
    row->addLayout(texts, 1);
    if (isSuppliers()) {
        QToolButton* edit =
            listIconButton(QStringLiteral("edit"), PartnerLook::blue(), QStringLiteral("editButton"), card);
        QToolButton* remove =
            listIconButton(QStringLiteral("delete"), PartnerLook::red(), QStringLiteral("deleteButton"), card);
        edit->setToolTip(L::textOr(this, &L::paymentMethodsEdit, QStringLiteral("Edit")));
        remove->setToolTip(L::textOr(this, &L::productTemplatesDelete, QStringLiteral("Delete")));
        row->addWidget(edit);
        row->addWidget(remove);
        connect(edit, &QToolButton::clicked, this, [this, partner] { openForm(partner); });
        connect(remove, &QToolButton::clicked, this, [this, partner] { askDelete(partner); });
    } else {
        if (!partner.isActive) {
            QLabel* chip =
                listPlainLabel(L::textOr(this, &L::paymentMethodsInactive, QStringLiteral("Inactive")), card);
            chip->setObjectName(QStringLiteral("inactiveChip"));
            chip->setStyleSheet(
                QStringLiteral("background: rgba(158,158,158,0.25); border-radius: 10px; padding: 2px 10px;"));
            row->addWidget(chip);
        }
        QToolButton* more =
            listIconButton(QStringLiteral("more_vert"), PartnerLook::grey(), QStringLiteral("menuButton"), card);
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("partnerMenu"));
        QAction* view = menu->addAction(L::textOr(this, &L::customersViewDetails, QStringLiteral("View Details")));
        view->setObjectName(QStringLiteral("viewAction"));
        QAction* edit = menu->addAction(L::textOr(this, &L::paymentMethodsEdit, QStringLiteral("Edit")));
        edit->setObjectName(QStringLiteral("editAction"));
        QAction* remove = menu->addAction(MaterialIcons::icon(QStringLiteral("delete"), 18, PartnerLook::red()),
                                          L::textOr(this, &L::productTemplatesDelete, QStringLiteral("Delete")));
        remove->setObjectName(QStringLiteral("deleteAction"));
        more->setMenu(menu);
        row->addWidget(more);
        connect(view, &QAction::triggered, this, [this, partner] { openDetails(partner); });
        connect(edit, &QAction::triggered, this, [this, partner] { openForm(partner); });
        connect(remove, &QAction::triggered, this, [this, partner] { askDelete(partner); });
    }
    connect(card, &ClickableRow::clicked, this, [this, partner] { openDetails(partner); });
    LeadingAlignment::apply(card);
    return card;
}

void PartnerListScreen::openDetails(const Partner& partner)
{
    const auto kind = isSuppliers() ? PartnerDetailsScreen::Kind::Supplier : PartnerDetailsScreen::Kind::Customer;
    QPointer<PartnerListScreen> self(this);
    OdooScaffold::open(
        this, [name = partner.name](const QObject*) { return name; },
        isSuppliers() ? QStringLiteral("purchases_app") : QStringLiteral("pos_app"),
        [self, kind, partner, services = services_]() -> QWidget* {
            auto* details = new PartnerDetailsScreen(kind, partner, services);
            if (!self) return details;
            // The customers reload after a saved edit, the suppliers whenever the details close.
            if (kind == PartnerDetailsScreen::Kind::Supplier)
                connect(details, &QObject::destroyed, self, [self] { self->reload(); });
            else
                connect(details, &PartnerDetailsScreen::edited, self, &PartnerListScreen::reload);
            return details;
        },
        services_.frame);
}

void PartnerListScreen::openForm(const std::optional<Partner>& partner)
{
    QPointer<PartnerListScreen> self(this);
    const bool suppliers = isSuppliers();
    const bool edit = partner.has_value();
    MenuItem::TitleBuilder title = [suppliers, edit](const QObject* context) {
        if (suppliers)
            return edit ? L::textOr(context, &L::editSupplier, QStringLiteral("Edit Supplier"))
                        : L::textOr(context, &L::addSupplier, QStringLiteral("New Supplier"));
        return edit ? L::textOr(context, &L::paymentMethodsEdit, QStringLiteral("Edit Customer"))
                    : L::textOr(context, &L::dashboardAddCustomer, QStringLiteral("New Customer"));
    };
    OdooScaffold::open(
        this, title, suppliers ? QStringLiteral("purchases_app") : QStringLiteral("pos_app"),
        [self, partner, suppliers, services = services_]() -> QWidget* {
            PartnerStore store(services.store);  // the form keeps a copy
            PartnerFormScreen* form = nullptr;
            if (suppliers)
                form = new SupplierFormScreen(partner, store, services.cloud, services.rights);
            else
                form = new CustomerFormScreen(partner, store, services.cloud);
            if (self) {
                connect(form, &PartnerFormScreen::closed, self, [self](bool saved) {
                    if (saved && self) self->reload();
                });
            }
            return form;
        },
        services_.frame);
}

void PartnerListScreen::askDelete(const Partner& partner)
{
    const QString name = partner.name;
    const QString title = isSuppliers()
                              ? L::textOr(this, &L::confirmDelete, QStringLiteral("Confirm Delete"))
                              : L::textOr(this, &L::customerDeleteConfirmTitle, QStringLiteral("Delete Customer"));
    const QString text =
        isSuppliers()
            ? L::textOr(
                  this, [&](const L& t) { return t.confirmDeleteSupplier(name); },
                  QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"))
            : L::textOr(
                  this, [&](const L& t) { return t.customerDeleteConfirmMessage(name); },
                  QStringLiteral("Are you sure you want to delete customer \"") + name + QStringLiteral("\"?"));
    auto* dialog = new ConfirmationDialog(this, title, text, L::textOr(this, &L::cancel, QStringLiteral("Cancel")),
                                          L::textOr(this, &L::productTemplatesDelete, QStringLiteral("Delete")), true);
    dialog->setObjectName(QStringLiteral("deleteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, partner] { remove(partner); });
    dialog->open();
}

void PartnerListScreen::remove(const Partner& partner)
{
    if (!partner.id) return;
    const long long id = *partner.id;
    const QString right = isSuppliers() ? QStringLiteral("partners.suppliers") : QStringLiteral("partners.customers");
    const QString name = partner.name;
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, &rights = services_.rights, right, id] {
            ListRemoval outcome;
            // Asked as the delete runs: a right taken away meanwhile counts.
            outcome.allowed = rights.hasAccess(right);
            if (outcome.allowed) outcome.removal = PartnerStore(store).remove(id);
            return outcome;
        },
        [this, name](const ListRemoval& outcome) {
            if (!outcome.allowed) {
                SnackBar::showColored(this, PartnerLook::deniedText(), PartnerLook::red());
            } else if (outcome.removal == PartnerStore::Removal::MadeInactive) {
                SnackBar::showMessage(this, QStringLiteral("\"") + name +
                                                QStringLiteral("\" is named by orders, invoices, bills or payments: "
                                                               "it was made inactive instead of deleted."));
            } else if (isSuppliers()) {
                SnackBar::showMessage(this, L::textOr(this, &L::supplierDeleted, QStringLiteral("Supplier deleted")));
            } else {
                SnackBar::showMessage(
                    this, L::textOr(this, &L::customerDeletedSuccess, QStringLiteral("Customer deleted successfully")));
            }
            reload();
            Q_EMIT deleteFinished();
        },
        [this](const QString& message) {
            if (isSuppliers())
                SnackBar::showMessage(this, QStringLiteral("Error deleting supplier: ") + message);
            else
                SnackBar::showColored(this,
                                      L::textOr(
                                          this, [&](const L& t) { return t.customerErrorDeleting(message); },
                                          QStringLiteral("Error deleting customer: ") + message),
                                      PartnerLook::red());
            Q_EMIT deleteFinished();
        }));
}

void PartnerListScreen::retranslate()
{
    const bool searching = !search_->text().isEmpty();
    if (isSuppliers()) {
        create_->setText(L::textOr(this, &L::newButton, QStringLiteral("New")));
        search_->setPlaceholderText(L::textOr(this, &L::searchSuppliers, QStringLiteral("Search suppliers...")));
        emptyTitle_->setText(searching ? L::textOr(this, &L::noSuppliersFound, QStringLiteral("No suppliers found"))
                                       : L::textOr(this, &L::noSuppliers, QStringLiteral("No suppliers yet")));
        emptyMessage_->setText(L::textOr(this, &L::addFirstSupplier, QStringLiteral("Add your first supplier")));
        emptyMessage_->setVisible(!searching);
    } else {
        create_->setText(L::textOr(this, &L::dashboardAddCustomer, QStringLiteral("Add Customer")));
        search_->setPlaceholderText(L::textOr(this, &L::customersSearchHint, QStringLiteral("Search customers...")));
        emptyTitle_->setText(L::textOr(this, &L::customersEmptyTitle, QStringLiteral("No Customers Found")));
        emptyMessage_->setText(
            L::textOr(this, &L::customersEmptyMessage, QStringLiteral("Add a new customer to get started")));
    }
    refresh_->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    LeadingAlignment::apply(this);
}

void PartnerListScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        reload();  // the cards' texts
    }
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}
