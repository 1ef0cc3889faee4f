/*
 * Frames a report: a bar, optional headers and a stack that shows a ring, an empty note, the
 * report's cards or a refusal. The holder first asks mayOpen and reads data only when it answers
 * true; then showLoading, followed by showCards or showNoData, takes the page through each read.
 * Cards are widgets the holder makes, often with sectionCard and cardLabel, and they belong to the
 * page once handed in.
 */
#include "ui/accounting/ledger_report_page.h"

#include "core/l10n/app_localizations.h"
#include "core/users/access_rights.h"
#include "core/users/user_service.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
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

QLabel* reportPageNote(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

}  // namespace

LedgerReportPage::LedgerReportPage(UserService& users, QWidget* parent) : QWidget(parent), users_(users)
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("formBar"));
    barRow_ = new QHBoxLayout(bar);
    barRow_->setContentsMargins(16, 8, 12, 8);
    barRow_->setSpacing(8);
    barRow_->addStretch(1);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, LedgerLook::kGrey));
    refresh_->setIconSize(QSize(20, 20));
    connect(refresh_, &QToolButton::clicked, this, &LedgerReportPage::refreshClicked);
    barRow_->addWidget(refresh_);

    // The ring must be added first, because showLoading selects page 0 by number; the others are
    // selected by pointer and may change places.
    body_ = new QStackedWidget(this);
    body_->addWidget(ListPages::loading(LedgerLook::kBlue, body_));
    noData_ = reportPageNote(body_, "noData");
    body_->addWidget(noData_);
    scroll_ = ListPages::scrollArea(body_);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 16, 16, 16);
    list_->setSpacing(24);
    // Keeps the cards at the top; appendCards relies on it being the last item.
    list_->addStretch(1);
    scroll_->setWidget(content);
    body_->addWidget(scroll_);
    denied_ = reportPageNote(body_, "accessDenied");
    denied_->setText(L::in(this).noPermissionViewAccountingReports());
    body_->addWidget(denied_);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(bar);
    column_->addWidget(body_, 1);
    retranslate();
}

// Refusal also disables the controls, but only those push buttons that exist by now, so call this
// after the bar and headers are built.
bool LedgerReportPage::mayOpen()
{
    const std::optional<User> user = users_.currentUser();
    // Having no current user is passed on as a null pointer. The pointer otherwise leads into the
    // local copy, which outlives the call.
    if (AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(JournalEntryFormScreen::kRight))) return true;
    loading_ = false;
    body_->setCurrentWidget(denied_);
    // A QToolButton is not a QPushButton, so the search below would miss it.
    refresh_->setEnabled(false);
    for (QPushButton* button : findChildren<QPushButton*>()) button->setEnabled(false);
    return false;
}

bool LedgerReportPage::showsDenied() const { return body_->currentWidget() == denied_; }

QPushButton* LedgerReportPage::addBarButton(const QString& icon, const QString& objectName)
{
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setProperty("outlined", true);
    button->setIcon(MaterialIcons::icon(icon, 18, LedgerLook::kBlue));
    addBarWidget(button);
    return button;
}

// barButtons_ is the next insert position and moves on by one each time, so widgets stand in the
// order they were added.
void LedgerReportPage::addBarWidget(QWidget* widget) { barRow_->insertWidget(barButtons_++, widget); }

void LedgerReportPage::addHeader(QWidget* header)
{
    header->setParent(this);
    column_->insertWidget(column_->count() - 1, header);
}

void LedgerReportPage::showLoading()
{
    // Keeps a refresh from covering the refusal. showCards and showNoData have no such check, so a
    // holder that was refused must not call them.
    if (showsDenied()) return;
    loading_ = true;
    body_->setCurrentIndex(0);
}

// Takes new widgets only: a card shown before and passed in again would be deleted with the old
// ones.
void LedgerReportPage::showCards(const QList<QWidget*>& cards)
{
    for (QWidget* card : cards_) {
        // deleteLater() waits for the event loop, so a card whose own click started the reload is
        // not destroyed under its handler. Hiding it at once keeps it from being painted until
        // then.
        card->hide();
        list_->removeWidget(card);
        card->deleteLater();
    }
    cards_.clear();
    appendCards(cards);
    loading_ = false;
    body_->setCurrentWidget(scroll_);
}

// Does not end the loading state or switch the page; showCards does both after calling this.
void LedgerReportPage::appendCards(const QList<QWidget*>& cards)
{
    for (QWidget* card : cards) {
        list_->insertWidget(list_->count() - 1, card);
        cards_ << card;
    }
    LeadingAlignment::apply(list_->parentWidget());
}

void LedgerReportPage::showNoData()
{
    // Clears the old cards and ends the loading state, but finishes on the card list, so the note
    // has to be selected afterwards.
    showCards({});
    body_->setCurrentWidget(noData_);
}

bool LedgerReportPage::showsNoData() const { return !loading_ && body_->currentWidget() == noData_; }

void LedgerReportPage::setCardSpacing(int spacing) { list_->setSpacing(spacing); }

void LedgerReportPage::showError(const QString& message)
{
    SnackBar::showColored(this, L::in(this).errorPrefix() + message, LedgerLook::kRed);
}

QLabel* LedgerReportPage::cardLabel(QWidget* parent, const QString& text, const char* objectName, int pixelSize,
                                    bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    // With size 0 and no bold the label keeps its inherited font untouched. Size 0 with bold
    // changes the weight alone, and a given size without bold also sets the normal weight.
    if (pixelSize > 0 || bold) {
        QFont font = label->font();
        if (pixelSize > 0) font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
    }
    return label;
}

// The total is shown as given and not added up from rows, so the caller must pass figures that
// agree. The card has no parent until it is handed to showCards or appendCards.
QFrame* LedgerReportPage::sectionCard(const QString& objectName, const QString& title, double total, const Json& rows)
{
    auto* card = new QFrame;
    card->setObjectName(objectName);
    card->setProperty("surface", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(cardLabel(card, title.toUpper(), "sectionTitle", 18, true), 1);
    // Marked as left to right so that the minus sign stays in front of the digits in a
    // right-to-left language.
    QLabel* totalLabel = cardLabel(card, BidiText::leftToRight(LedgerLook::amount(total)), "sectionTotal", 18, true);
    header->addWidget(totalLabel);
    column->addLayout(header);
    auto* rule = new QFrame(card);
    rule->setProperty("surface", QStringLiteral("divider"));
    column->addWidget(rule);
    // Anything but an array, such as null, leaves a card with just its title and total. In a row,
    // a missing code or name becomes an empty text and a missing balance 0.
    if (rows.is_array()) {
        for (const Json& row : rows) {
            auto* line = new QHBoxLayout;
            const QString code = QString::fromStdString(row.value("code", std::string()));
            const QString name = QString::fromStdString(row.value("name", std::string()));
            QLabel* account = cardLabel(card, LedgerLook::codeAndName(code, name), "sectionAccount");
            account->setWordWrap(true);
            line->addWidget(account, 1);
            const double balance = row.value("balance", 0.0);
            line->addWidget(cardLabel(card, BidiText::leftToRight(LedgerLook::amount(balance)), "sectionBalance"));
            column->addLayout(line);
        }
    }
    return card;
}

// Only the texts set in retranslate() follow the language; cards already built keep theirs until
// the holder replaces them.
void LedgerReportPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void LedgerReportPage::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    noData_->setText(L::in(this).noData());
}
