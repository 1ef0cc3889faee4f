/*
 * Builds a list screen from an action bar above a three-page stack, and switches between ring,
 * empty note and cards as its holder reports progress. The holder calls showLoading, reads its
 * rows, turns each into a frame with card() and hands the frames to showCards; appendCards later
 * adds further ones. What is on show is told by loading_ and the stack's current page together, so
 * the two are changed side by side. A deletion goes through a dialog, the ring and a background
 * task before the holder's callbacks redraw the list.
 */
#include "ui/accounting/ledger_list_page.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// The plain text format shows a title that holds markup characters as typed; a QLabel left at its
// default would guess and might render it as rich text.
QLabel* ledgerCardText(QWidget* parent, const QString& text, const char* objectName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QToolButton* ledgerCardButton(QWidget* parent, const char* objectName, const char* icon, const QColor& color)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 20, color));
    button->setIconSize(QSize(20, 20));
    return button;
}

}  // namespace

LedgerListPage::LedgerListPage(QWidget* parent) : QWidget(parent)
{
    add_ = new QPushButton(this);
    add_->setObjectName(QStringLiteral("addButton"));
    connect(add_, &QPushButton::clicked, this, &LedgerListPage::addClicked);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, LedgerLook::kGrey));
    refresh_->setIconSize(QSize(20, 20));
    connect(refresh_, &QToolButton::clicked, this, &LedgerListPage::refreshClicked);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(add_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    // The order of adding fixes the page numbers: 0 the ring, 1 the empty note, 2 the cards.
    // showLoading and showCards select by number, so a page added in between would make them show
    // the wrong one.
    body_ = new QStackedWidget(this);
    body_->addWidget(ListPages::loading(LedgerLook::kBlue, body_));
    noData_ = new QLabel(body_);
    noData_->setObjectName(QStringLiteral("noData"));
    noData_->setTextFormat(Qt::PlainText);
    noData_->setAlignment(Qt::AlignCenter);
    noData_->setProperty("role", QStringLiteral("secondary"));
    body_->addWidget(noData_);
    scroll_ = ListPages::scrollArea(body_);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 4, 16, 16);
    list_->setSpacing(8);
    // Stays the last item of the list: it pushes a short list to the top, and appendCards inserts
    // just before it.
    list_->addStretch(1);
    scroll_->setWidget(content);
    body_->addWidget(scroll_);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addLayout(bar);
    column_->addWidget(body_, 1);
    // No LanguageChange event comes for the language already in use, so the first texts are set
    // here.
    retranslate();
}

// retranslate() does not touch this button, so the holder calls this again when the language
// changes.
void LedgerListPage::setAddButton(const QString& text, const QString& icon)
{
    add_->setText(LiteralText::of(text));
    add_->setIcon(MaterialIcons::icon(icon, 18, Qt::white));
}

void LedgerListPage::addHeader(QWidget* header)
{
    header->setParent(this);
    // The body is the last item, so the header takes its place and moves it down. With only bar
    // and body count() is 2 and the header lands at 1; a second header lands at 2, under the
    // first.
    column_->insertWidget(column_->count() - 1, header);
}

// Only the visible page changes: cards() still answers with the old cards while the ring turns.
void LedgerListPage::showLoading()
{
    loading_ = true;
    body_->setCurrentIndex(0);
}

void LedgerListPage::showCards(const QList<QFrame*>& cards)
{
    loading_ = false;
    ListPages::replaceCards(list_, cards_, cards);
    if (cards.isEmpty()) {
        body_->setCurrentWidget(noData_);
        return;
    }
    LeadingAlignment::apply(list_->parentWidget());
    body_->setCurrentIndex(2);
}

// Leaves loading_ and the visible page alone, so a non-empty showCards must have come first for
// the new cards to be seen.
void LedgerListPage::appendCards(const QList<QFrame*>& cards)
{
    if (cards.isEmpty()) return;
    for (QFrame* card : cards) {
        list_->insertWidget(list_->count() - 1, card);
        cards_ << card;
        LeadingAlignment::apply(card);
    }
}

bool LedgerListPage::showsNoData() const { return !loading_ && body_->currentWidget() == noData_; }

// The frame has no parent until showCards or appendCards puts it into the list; until then the
// caller owns it. Both callbacks must be set, since calling an empty std::function throws.
QFrame* LedgerListPage::card(const Card& content, std::function<void()> edit, std::function<void()> remove)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("ledgerCard"));
    card->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(LedgerLook::badge(card, content.badgeColor, content.badgeText, content.badgeIcon));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = ledgerCardText(card, content.title, "cardTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    QLabel* subtitle = ledgerCardText(card, content.subtitle, "cardSubtitle");
    subtitle->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    QToolButton* editButton = ledgerCardButton(card, "editButton", "edit", LedgerLook::kBlue);
    // The texts are looked up from the page, as the card is not yet below any parent.
    // retranslate() leaves them alone, so a card keeps the language it was built in.
    editButton->setToolTip(L::in(this).paymentMethodsEdit());
    connect(editButton, &QToolButton::clicked, this, std::move(edit));
    row->addWidget(editButton);
    QToolButton* deleteButton = ledgerCardButton(card, "deleteButton", "delete", LedgerLook::kRed);
    deleteButton->setToolTip(L::in(this).productTemplatesDelete());
    connect(deleteButton, &QToolButton::clicked, this, std::move(remove));
    row->addWidget(deleteButton);
    return card;
}

void LedgerListPage::openForm(QWidget* form, MenuItem::TitleBuilder title, FrameServices frame)
{
    OdooScaffold::push(this, form, std::move(title), QString::fromLatin1(kApplicationId), frame);
}

void LedgerListPage::confirmDelete(const QString& name, std::function<void()> yes)
{
    // One question at a time; a closed one may still wait for its deletion.
    if (deleteDialog_ && deleteDialog_->isVisible()) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* dialog = new ConfirmationDialog(this, L::in(this).confirmDelete(), texts->deliveryMenDeleteConfirm(name),
                                          L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setObjectName(QStringLiteral("confirmDeleteDialog"));
    // The dialog deletes itself once closed and the QPointer then turns null, so the check above
    // never reads a dead dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, std::move(yes));
    // Returns at once; the answer comes later through accepted, so yes must own whatever it
    // captures. Cancelling runs nothing.
    dialog->open();
}

void LedgerListPage::deleteAfterAsking(const QString& name, std::function<void()> remove, std::function<void()> reload,
                                       std::function<void()> showAgain)
{
    confirmDelete(name, [this, remove = std::move(remove), reload = std::move(reload),
                         showAgain = std::move(showAgain)]() mutable {
        // The ring replaces the cards before the work starts, so on success it is up to reload to
        // bring the list back.
        showLoading();
        AsyncRun::run(this, remove, reload, [this, showAgain](const QString& message) {
            // The ring is still showing after a failure, so the list is restored first and the
            // message then appears over it.
            showAgain();
            showError(message);
        });
    });
}

void LedgerListPage::showError(const QString& message)
{
    SnackBar::showColored(this, L::in(this).errorMessage(message), LedgerLook::kRed);
}

void LedgerListPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void LedgerListPage::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    noData_->setText(L::in(this).noData());
}
