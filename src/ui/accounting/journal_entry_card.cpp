/*
 * Draws one journal entry as a card whose head is built at once and whose lines are built on the
 * first opening. The toggle button and a left click on the head both end in setExpanded, which
 * builds the details if there are none, shows or hides them and turns the arrow. Once built, the
 * details are kept and closing only hides them. The card stores nothing itself: Post emits
 * postClicked with the entry's id and leaves the rest to the listener.
 */
#include "ui/accounting/journal_entry_card.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

JournalEntryCard::JournalEntryCard(JournalEntry entry, QWidget* parent) : QFrame(parent), entry_(std::move(entry))
{
    setObjectName(QStringLiteral("journalEntryCard"));
    setProperty("surface", QStringLiteral("card"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 8, 10);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    const bool posted = entry_.state == QLatin1String(JournalEntry::kPosted);
    head->addWidget(LedgerLook::badge(this, posted ? LedgerLook::kGreen : LedgerLook::kGrey, QString(),
                                      posted ? QStringLiteral("check") : QStringLiteral("edit")));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = LedgerReportPage::cardLabel(this, BidiText::leftToRight(entry_.name), "cardTitle", 0, true);
    texts->addWidget(title_);
    // The day is held left to right while the journal's name keeps its own direction, so that a
    // name in a right-to-left script does not reorder the parts of the date.
    subtitle_ =
        LedgerReportPage::cardLabel(this,
                                    BidiText::leftToRight(Time::localDay(entry_.date.date())) + QStringLiteral(" - ") +
                                        BidiText::ownDirection(entry_.journalName.value_or(QString())),
                                    "cardSubtitle");
    subtitle_->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(subtitle_);
    head->addLayout(texts, 1);
    total_ = LedgerReportPage::cardLabel(this, BidiText::leftToRight(LedgerLook::amount(entry_.totalDebit())),
                                         "cardTotal", 0, true);
    head->addWidget(total_);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("expandButton"));
    toggle_->setAutoRaise(true);
    toggle_->setIconSize(QSize(22, 22));
    connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    head->addWidget(toggle_);
    column->addLayout(head);
    showArrow();
}

// A line with debit 250 and credit 0 thus shows its amount in the debit cell and leaves the credit
// cell blank.
QString JournalEntryCard::lineAmount(double amount) { return amount > 0 ? LedgerLook::amount(amount) : QString(); }

void JournalEntryCard::showArrow()
{
    toggle_->setIcon(MaterialIcons::icon(expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                                         LedgerLook::kGrey));
}

void JournalEntryCard::setExpanded(bool expanded)
{
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // Building comes before the visibility step and happens once; later openings show the same
    // widgets again.
    if (expanded && !details_) buildDetails();
    if (details_) details_->setVisible(expanded);
    showArrow();
}

void JournalEntryCard::buildDetails()
{
    details_ = new QWidget(this);
    details_->setObjectName(QStringLiteral("entryDetails"));
    auto* column = new QVBoxLayout(details_);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    if (entry_.memo) {
        memo_ = LedgerReportPage::cardLabel(
            details_,
            AppLocalizations::in(this).entryMemo() + QStringLiteral(": ") + BidiText::ownDirection(*entry_.memo),
            "entryMemo");
        memo_->setWordWrap(true);
        QFont italic = memo_->font();
        italic.setItalic(true);
        memo_->setFont(italic);
        column->addWidget(memo_);
    }
    auto* rule = new QFrame(details_);
    rule->setProperty("surface", QStringLiteral("divider"));
    column->addWidget(rule);
    for (const JournalLine& line : entry_.lines) {
        auto* row = new QWidget(details_);
        row->setObjectName(QStringLiteral("entryLine"));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(LedgerReportPage::cardLabel(row, LedgerLook::codeAndName(line.accountCode, line.accountName),
                                                     "lineAccount", 0, true));
        // An empty partner name counts as none, as does an empty label below, so neither leaves a
        // blank row in the line's texts.
        if (line.partnerName && !line.partnerName->isEmpty()) {
            QLabel* partner =
                LedgerReportPage::cardLabel(row, BidiText::ownDirection(*line.partnerName), "linePartner", 11);
            partner->setProperty("role", QStringLiteral("secondary"));
            texts->addWidget(partner);
        }
        if (line.label && !line.label->isEmpty())
            texts->addWidget(LedgerReportPage::cardLabel(row, BidiText::ownDirection(*line.label), "lineLabel", 11));
        cells->addLayout(texts, 3);
        // Both cells are added even when one is blank. With the same weight and minimum width in
        // every row, the amounts stay in their columns.
        for (const auto& [amount, name] : {std::pair{line.debit, "lineDebit"}, std::pair{line.credit, "lineCredit"}}) {
            QLabel* cell = LedgerReportPage::cardLabel(row, BidiText::leftToRight(lineAmount(amount)), name);
            cell->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            cell->setMinimumWidth(100);
            cells->addWidget(cell, 1);
        }
        column->addWidget(row);
    }
    // Post needs the id as well as the draft state, because the click handler reads entry_.id
    // without checking it again.
    if (entry_.state == QLatin1String(JournalEntry::kDraft) && entry_.id) {
        post_ = new QPushButton(AppLocalizations::in(this).post(), details_);
        post_->setObjectName(QStringLiteral("postButton"));
        connect(post_, &QPushButton::clicked, this, [this] { Q_EMIT postClicked(*entry_.id); });
        auto* end = new QHBoxLayout;
        end->addStretch(1);
        end->addWidget(post_);
        column->addLayout(end);
    }
    // This is the column set up in the constructor, so the details land below the head.
    layout()->addWidget(details_);
    // The order matters: this pass can realign the amount labels too, so the loop that sets them
    // back has to follow it.
    LeadingAlignment::apply(details_);
    // The amounts keep their trailing edge.
    for (QLabel* cell : details_->findChildren<QLabel*>()) {
        if (cell->objectName() == QLatin1String("lineDebit") || cell->objectName() == QLatin1String("lineCredit"))
            cell->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    }
    details_->show();
}

QList<QWidget*> JournalEntryCard::lineRows() const
{
    QList<QWidget*> rows;
    if (!details_) return rows;
    // The rows are made as direct children of details_, so the search need not go down into the
    // labels they hold. Before the first opening there is no details_ and the list is empty.
    for (QWidget* row : details_->findChildren<QWidget*>(QStringLiteral("entryLine"), Qt::FindDirectChildrenOnly))
        rows << row;
    return rows;
}

// Everything above the top of details_ counts as the head; until the details are built the whole
// card does. If they start at y = 60, a release at 59 toggles the card and one at 60 does not. A
// left click on the toggle button is taken by the button itself, so it does not toggle the card a
// second time here.
void JournalEntryCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the card's head opens or closes it.
    if (event->button() == Qt::LeftButton && (!details_ || event->position().y() < details_->geometry().top()))
        setExpanded(!expanded_);
    QFrame::mouseReleaseEvent(event);
}
