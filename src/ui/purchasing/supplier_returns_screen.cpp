/*
 * Lists supplier returns as cards, filtered by state and search text and fetched page by page, and
 * lets the user open, create or delete them. load() fills shown_, and card() draws one entry of it
 * by index, keeping deletes_ in step with the same indices. A form that closes with a change and a
 * successful delete both lead to reload(). Deletes run as futures held in deleting_, which the
 * destructor waits for.
 */
#include "ui/purchasing/supplier_returns_screen.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/purchasing/supplier_return_form_screen.h"
#include "ui/purchasing/supplier_return_look.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/clickable_card.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;

constexpr const char* kReturnsApp = "purchases_app";

}  // namespace

// These keys serve both as the chips' identities and, through load(), as the query's state, "all"
// included. A key added here also needs a branch in chipText(), which words every key it does not
// know as "all". The static local is built once, so the returned reference stays valid.
const std::vector<QString>& SupplierReturnsScreen::filterKeys()
{
    static const std::vector<QString> keys{QStringLiteral("all"), QStringLiteral("draft"), QStringLiteral("confirmed")};
    return keys;
}

// filterKeys() is evaluated before the base and services_ exist, so it must not depend on the
// object. The new button is wired after build() and before start(), which comes last because
// loading uses services_.
SupplierReturnsScreen::SupplierReturnsScreen(SupplierReturnScreenServices services, QWidget* parent)
    : DocumentListPage({QStringLiteral("newReturnButton"), QStringLiteral("returnSearchField"),
                        QStringLiteral("moreReturns"), QStringLiteral("noReturns"), QStringLiteral("assignment_return"),
                        kBlue, kGrey, kRed, QStringLiteral("returnsActionBar"), filterKeys()},
                       parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("supplierReturnsScreen"));
    build();
    connect(newButton(), &QPushButton::clicked, this, &SupplierReturnsScreen::openNewReturn);
    start();
}

// Waits for deletes still running, because their work holds a bare pointer to a service this
// screen does not own. Nothing is cancelled, so closing the screen can block until a delete has
// ended; finished futures return at once.
SupplierReturnsScreen::~SupplierReturnsScreen()
{
    for (auto& f : deleting_) f.waitForFinished();
}

void SupplierReturnsScreen::retranslateTexts()
{
    newButton()->setText(L::in(this).newButton());
    refreshButton()->setToolTip(L::in(this).refresh());
    searchField()->setPlaceholderText(L::in(this).searchReturns());
    emptyText()->setText(L::in(this).noSupplierReturnsFound());
}

QString SupplierReturnsScreen::chipText(const QString& key) const
{
    if (key == QLatin1String("draft")) return L::in(this).posOrdersFilterDraft();
    if (key == QLatin1String("confirmed")) return L::in(this).confirmed();
    return L::in(this).all();
}

QString SupplierReturnsScreen::loadErrorText(const QString& message) const
{
    return L::in(this).errorLoadingReturns(message);
}

// Fetches the first page, or with more set the one after the cursor next_. The fetching lambda
// captures the service pointer and a copy of the query rather than this, so later changes to the
// filter or search do not alter a request under way.
void SupplierReturnsScreen::load(bool more)
{
    SupplierReturnService::ListQuery query;
    query.state = filterKey();
    query.search = searchText();
    query.limit = kPageSize;
    if (more) query.after = next_;
    SupplierReturnService* returns = &services_.returns;
    fetch<SupplierReturnService::ListPage>(
        more, [returns, query] { return returns->listPage(query); },
        [this](SupplierReturnService::ListPage&& page, bool appended) {
            // A first page replaces the list. Both containers are emptied together, since an index
            // must mean the same return in each.
            if (!appended) {
                shown_.clear();
                deletes_.clear();
            }
            for (auto& r : page.returns) shown_.push_back(std::move(r));
            // The cursor is kept for the next call; an empty one makes the callback return false,
            // meaning there is nothing more to fetch.
            next_ = page.next;
            return next_.has_value();
        });
}

// Builds the card for shown_[index], which must exist. The click handlers capture the index rather
// than the return, so they rely on entries keeping their place: appending a page does, and a first
// page starts the list anew.
QFrame* SupplierReturnsScreen::card(std::size_t index)
{
    const SupplierReturn& r = shown_[index];
    auto* card = new ClickableCard(QStringLiteral("returnCard"), [this, index] { openReturn(index); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const QColor color = SupplierReturnLook::stateColor(r.state);
    auto* round = new QLabel(card);
    round->setObjectName(QStringLiteral("returnRound"));
    round->setFixedSize(40, 40);
    round->setAlignment(Qt::AlignCenter);
    round->setPixmap(MaterialIcons::pixmap(QStringLiteral("assignment_return"), 22, Qt::white, devicePixelRatioF()));
    // A radius of 20 on the 40 by 40 label makes a full circle. The selector names the label, so
    // the style stays on it.
    round->setStyleSheet(
        QStringLiteral("QLabel#returnRound { background: %1; border-radius: 20px; }").arg(color.name()));
    row->addWidget(round, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* name = text(card, BidiText::leftToRightIn(this, r.name));
    name->setObjectName(QStringLiteral("returnName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    title->addWidget(name);
    auto* state = badge(card, SupplierReturnLook::stateText(this, r.state), color);
    state->setObjectName(QStringLiteral("returnState"));
    title->addWidget(state);
    auto* paid = badge(card, SupplierReturnLook::paymentText(this, r.paymentState),
                       SupplierReturnLook::paymentColor(r.paymentState));
    paid->setObjectName(QStringLiteral("paymentBadge"));
    title->addWidget(paid);
    title->addStretch(1);
    texts->addLayout(title);
    auto* partner = text(card, L::in(this).supplierLabel() + QLatin1Char(' ') + r.partnerName);
    partner->setObjectName(QStringLiteral("returnPartner"));
    texts->addWidget(partner, 0, Qt::AlignLeading);
    // The bill line is left out both when there is no bill name and when the name is empty.
    if (r.originalInvoiceName && !r.originalInvoiceName->isEmpty()) {
        auto* bill = text(
            card,
            L::in(this).originalInvoice() + QLatin1Char(' ') + BidiText::leftToRightIn(this, *r.originalInvoiceName),
            "secondary");
        bill->setObjectName(QStringLiteral("returnBill"));
        texts->addWidget(bill);
    }
    auto* date = text(
        card,
        L::in(this).dateLabel() + QLatin1Char(' ') + BidiText::leftToRightIn(this, Time::localDay(r.returnDate.date())),
        "secondary");
    date->setObjectName(QStringLiteral("returnDate"));
    texts->addWidget(date);
    row->addLayout(texts, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(4);
    auto* total = text(card, BidiText::leftToRightIn(this, services_.currency.format(r.amountTotal)));
    total->setObjectName(QStringLiteral("returnAmount"));
    total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    end->addWidget(total);
    // Stays null unless the return is a draft, and the null is stored too, so that deletes_ keeps
    // one slot per card.
    QToolButton* remove = nullptr;
    if (r.isDraft()) {
        remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("deleteReturnButton"));
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 20, kRed));
        remove->setAutoRaise(true);
        remove->setToolTip(L::in(this).deleteReturn());
        connect(remove, &QToolButton::clicked, this, [this, index] { deleteReturn(index); });
        end->addWidget(remove, 0, Qt::AlignTrailing);
    }
    end->addStretch(1);
    row->addLayout(end);
    // A card drawn again overwrites its slot; a new one is appended, which is right only if cards
    // are first built in index order. With three slots, card 1 replaces slot 1 and card 3 becomes
    // the fourth.
    if (index < static_cast<std::size_t>(deletes_.size()))
        deletes_[static_cast<qsizetype>(index)] = remove;
    else
        deletes_ << remove;
    return card;
}

// An index past the end is ignored. The form works on its own copy of the return, so a reload of
// shown_ does not touch it. Closing with false leaves the loaded pages as they are.
void SupplierReturnsScreen::openReturn(std::size_t index)
{
    if (index >= shown_.size()) return;
    const SupplierReturn r = shown_[index];
    auto* form = new SupplierReturnFormScreen(r, services_);
    connect(form, &SupplierReturnFormScreen::closed, this, [this](bool changed) {
        if (changed) reload();
    });
    OdooScaffold::push(this, form, r.name, QString::fromLatin1(kReturnsApp), services_.frame);
}

void SupplierReturnsScreen::openNewReturn()
{
    auto* form = new SupplierReturnFormScreen(std::nullopt, services_);
    connect(form, &SupplierReturnFormScreen::closed, this, [this](bool changed) {
        if (changed) reload();
    });
    OdooScaffold::push(this, form, L::in(this).newReturn(), QString::fromLatin1(kReturnsApp), services_.frame);
}

// Asks first, and does nothing for an unknown index or a return without an id. The id is captured
// instead of the index because open() returns at once: the list may be reloaded while the dialog
// is up, and the index could then mean another return.
void SupplierReturnsScreen::deleteReturn(std::size_t index)
{
    if (index >= shown_.size() || !shown_[index].id) return;
    const SupplierReturn& r = shown_[index];
    const long long id = *r.id;
    auto* ask = new ConfirmationDialog(this, L::in(this).deleteReturn(), L::in(this).confirmDeleteReturn(r.name),
                                       L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    ask->setObjectName(QStringLiteral("deleteReturnDialog"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, [this, id] { deleteConfirmed(id); });
    ask->open();
}

void SupplierReturnsScreen::deleteConfirmed(long long id)
{
    SupplierReturnService* returns = &services_.returns;
    // Drops the finished futures first, so deleting_ does not grow with every delete.
    deleting_.erase(
        std::remove_if(deleting_.begin(), deleting_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
        deleting_.end());
    // The future is kept for the destructor to wait on. A false result and the failure callback
    // end alike: the same red message, no reload, and deleted(false). Only true reloads the list.
    deleting_.push_back(AsyncRun::run(
        this, [returns, id] { return returns->deleteReturn(id); },
        [this](bool done) {
            if (done) {
                reload();
                SnackBar::showColored(this, L::in(this).returnDeletedSuccess(), kGreen);
            } else {
                SnackBar::showColored(this, L::in(this).failedToDeleteReturn(), kRed);
            }
            Q_EMIT deleted(done);
        },
        [this](const QString&) {
            SnackBar::showColored(this, L::in(this).failedToDeleteReturn(), kRed);
            Q_EMIT deleted(false);
        }));
}
