/*
 * Shows a ledger group as a head that opens into a table of its lines. The constructor builds only
 * the head; the first `setExpanded(true)` makes the model and the table, sizes the table and
 * starts the read. Each page that arrives runs `fitTable()` again, so the table grows up to its
 * limit. Closing just hides the table, and opening it again shows the lines already read. The
 * arrow button and a click on the head both go through `setExpanded()`.
 */
#include "ui/accounting/ledger_group_card.h"

#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The open table grows with its lines up to about a dozen, then it scrolls (and fetches).
constexpr int kGroupTableHeight = 360;
// Sets the height of the table's rows and is also what `fitTable()` reckons with, so both must use
// this one value.
constexpr int kGroupRowHeight = 30;

}  // namespace

// The content is moved into `content_`, so the body reads the member; the parameter is empty by
// then. Columns, headers and fetch stay there until the card first opens.
LedgerGroupCard::LedgerGroupCard(Content content, QWidget* parent) : QFrame(parent), content_(std::move(content))
{
    setObjectName(QStringLiteral("ledgerGroupCard"));
    setProperty("surface", QStringLiteral("card"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 8, 12);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = LedgerReportPage::cardLabel(this, content_.title, "cardTitle", 0, true);
    title_->setWordWrap(true);
    texts->addWidget(title_);
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(LedgerReportPage::cardLabel(this, AppLocalizations::in(parent).balance(), "balanceCaption"));
    balanceRow->addStretch(1);
    balance_ = LedgerReportPage::cardLabel(this, BidiText::leftToRight(LedgerLook::amount(content_.balance)),
                                           "cardBalance", 0, true);
    const bool negative = LedgerLook::isNegative(content_.balance);
    // Black at 0 or more: the theme's text colour; red below.
    if (negative) balance_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(LedgerLook::kRed.name()));
    balanceRow->addWidget(balance_);
    texts->addLayout(balanceRow);
    head->addLayout(texts, 1);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("expandButton"));
    toggle_->setAutoRaise(true);
    toggle_->setIconSize(QSize(22, 22));
    // The button takes its own clicks, so they do not reach the card's `mouseReleaseEvent()` and
    // toggle it a second time.
    connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    head->addWidget(toggle_, 0, Qt::AlignTop);
    column->addLayout(head);
    showArrow();
}

void LedgerGroupCard::showArrow()
{
    toggle_->setIcon(MaterialIcons::icon(isExpanded() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                         22, LedgerLook::kGrey));
}

// Asking for the state the card already has does nothing. The table is created at most once, so
// what was read and how far it was scrolled outlast closing. A new card told to close has no table
// and stops at the check above.
void LedgerGroupCard::setExpanded(bool expanded)
{
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // Only the first opening gets here; later ones take the other branch and read nothing.
    if (expanded && !table_) {
        model_ = new LedgerLinesModel(content_.columns, content_.fetch, this);
        model_->setHeaders(content_.headers);
        // Connected before `start()`, so that a failure of the very first page is reported too.
        connect(model_, &LedgerLinesModel::failed, this, &LedgerGroupCard::linesFailed);
        table_ = new QTableView(this);
        table_->setObjectName(QStringLiteral("linesTable"));
        table_->setModel(model_);
        // Connected after `setModel()`, and it runs for empty pages as well, since the model emits
        // `pageLoaded` for those too.
        connect(model_, &LedgerLinesModel::pageLoaded, this, &LedgerGroupCard::fitTable);
        table_->setSelectionMode(QAbstractItemView::NoSelection);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setWordWrap(false);
        table_->verticalHeader()->hide();
        table_->verticalHeader()->setDefaultSectionSize(kGroupRowHeight);
        table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        QHeaderView* heads = table_->horizontalHeader();
        heads->setSectionResizeMode(QHeaderView::Interactive);
        heads->setDefaultSectionSize(130);
        heads->setMinimumSectionSize(90);
        heads->setStretchLastSection(false);
        // The notes take what room is left; the table scrolls sideways on a narrow screen.
        for (int i = 0; i < int(content_.columns.size()); ++i) {
            if (std::string_view(content_.columns[std::size_t(i)].key) == "label")
                heads->setSectionResizeMode(i, QHeaderView::Stretch);
        }
        // `layout()` is the column made in the constructor, so the table goes below the head.
        layout()->addWidget(table_);
        // No line is there yet, so this gives the table room for one row until the first page
        // arrives.
        fitTable();
        table_->show();
        model_->start();
    } else if (table_) {
        table_->setVisible(expanded);
    }
    showArrow();
}

// Adds up frame, header, rows and the sideways scroll bar, and stops at the limit. Five lines take
// 5 × 30 = 150 pixels plus the rest; twelve take 360 by themselves, so the limit is reached
// slightly earlier. Past it the table scrolls, and scrolling to the end is what makes the view ask
// the model for more.
void LedgerGroupCard::fitTable()
{
    // An empty group keeps the height of one row.
    const int rows = std::max(1, model_->rowCount());
    const int frame = 2 * table_->frameWidth();
    const int header = table_->horizontalHeader()->sizeHint().height();
    // Room for the sideways scroll bar is reserved even while it is hidden, so it does not cover
    // the last line when it appears.
    const int sideways = table_->horizontalScrollBar()->sizeHint().height();
    table_->setFixedHeight(std::min(kGroupTableHeight, frame + header + rows * kGroupRowHeight + sideways));
}

// Before the first opening the whole card counts as the head. Afterwards only the part above the
// table's top does, so a click beside or below the lines does not close the card. Both positions
// are in the card's coordinates, as the table is its direct child.
void LedgerGroupCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the card's head opens or closes it.
    if (event->button() == Qt::LeftButton && (!table_ || event->position().y() < table_->geometry().top()))
        setExpanded(!isExpanded());
    QFrame::mouseReleaseEvent(event);
}
