/*
 * Supplies the top and bottom of the journal entry form as two widgets that hold no entry data.
 * The header builds and lays out its fields and leaves filling them, and reacting to the date
 * button, to its owner. The totals widget adds up nothing: draw() turns a finished Totals value
 * into text and colour, so it has to be called again after each change of the amounts.
 */
#include "ui/accounting/journal_entry_parts.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

}  // namespace

// The captions stay without text until retranslate() runs, so the owner has to call it once after
// construction as well as on a language change.
JournalEntryHeader::JournalEntryHeader(QWidget* parent) : QWidget(parent)
{
    journalCaption_ = LedgerLook::caption(this, QStringLiteral("journalCaption"));
    journal_ = new QComboBox(this);
    journal_->setObjectName(QStringLiteral("journalBox"));
    // Ignored keeps a long journal name from widening its column; together with the equal column
    // stretches this holds both halves of the header at the same width.
    journal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    journalError_ = LedgerLook::errorLine(this, QStringLiteral("journalError"));
    connect(journal_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A cleared box reports -1 and leaves the error standing; only a real choice takes it
        // away.
        if (index >= 0) LedgerLook::setError(journalError_, QString());
    });
    dateCaption_ = LedgerLook::caption(this, QStringLiteral("dateCaption"));
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("entryDateButton"));
    date_->setProperty("picker", true);
    date_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, LedgerLook::kGrey));
    date_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    referenceCaption_ = LedgerLook::caption(this, QStringLiteral("referenceCaption"));
    reference_ = new QLineEdit(this);
    reference_->setObjectName(QStringLiteral("referenceField"));
    memoCaption_ = LedgerLook::caption(this, QStringLiteral("memoCaption"));
    memo_ = new QLineEdit(this);
    memo_->setObjectName(QStringLiteral("memoField"));
    // The error line has a grid row of its own under the journal; the null entry leaves the place
    // under the date empty.
    QGridLayout* grid =
        Grid{
            {journalCaption_, dateCaption_},   {journal_, date_},   {journalError_, nullptr},
            {referenceCaption_, memoCaption_}, {reference_, memo_},
        }
            .columnStretch(0, 1)
            .columnStretch(1, 1)
            .noMargins()
            .attachTo(this);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
}

void JournalEntryHeader::retranslate()
{
    // The form's own words read the same in both languages.
    journalCaption_->setText(L::in(this).entryJournal());
    dateCaption_->setText(L::in(this).date());
    referenceCaption_->setText(L::in(this).entryReference());
    memoCaption_->setText(L::in(this).entryMemo());
}

JournalEntryTotals::JournalEntryTotals(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* caption = new QLabel(text, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    debit_ = new QLabel(this);
    debit_->setObjectName(QStringLiteral("debitTotal"));
    // Plain text stops QLabel from guessing a format and reading markup into the words.
    debit_->setTextFormat(Qt::PlainText);
    credit_ = new QLabel(this);
    credit_->setObjectName(QStringLiteral("creditTotal"));
    credit_->setTextFormat(Qt::PlainText);
    balance_ = new QLabel(this);
    balance_->setObjectName(QStringLiteral("balanceIndicator"));
    balance_->setTextFormat(Qt::PlainText);
    balance_->setFont(bold);
    // "Debit: 10.00" reads left to right in both languages.
    for (QLabel* label : {caption, debit_, credit_, balance_}) label->setLayoutDirection(Qt::LeftToRight);
    // The stretch comes first and takes the spare width, which pushes the caption and totals
    // together to the far end of the row.
    Row{Stretch{}, caption, debit_, credit_, balance_}.spacing(16).noMargins().attachTo(this);
}

// Both the wording and the colour follow totals.balanced; the difference is not compared with zero
// here, so what counts as balanced is decided where the totals are made.
void JournalEntryTotals::draw(const JournalEntryFormState::Totals& totals)
{
    const AppLocalizations& t = L::in(this);
    debit_->setText(t.entryDebitPrefix() + CurrencyFormat::amountText(totals.debit));
    credit_->setText(t.entryCreditPrefix() + CurrencyFormat::amountText(totals.credit));
    balance_->setText(totals.balanced
                          ? t.entryBalanced()
                          : t.entryUnbalancedPrefix() + CurrencyFormat::amountText(std::abs(totals.difference)));
    // Replaces the whole style sheet on each draw, so no colour from the previous state remains.
    balance_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg((totals.balanced ? LedgerLook::kGreen : LedgerLook::kRed).name()));
}
