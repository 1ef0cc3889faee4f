/*
 * Shows the ledger's account totals as cards and gives each card a function that reads that
 * account's lines a page at a time. The range lives in from_ and to_, both empty until setRange
 * fills them and calls reload. Totals go from the reports service into accounts_ and from there
 * through showAccounts to the page, so a language change can redraw the cards without a new read.
 */
#include "ui/accounting/general_ledger_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_group_card.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/accounting/report_date_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

using L = AppLocalizations;

}  // namespace

GeneralLedgerScreen::GeneralLedgerScreen(LedgerReportServices services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    LedgerLook::followTheme(this, QStringLiteral("generalLedgerScreen"));
    page_ = new LedgerReportPage(services_.frame.users, this);
    page_->setCardSpacing(8);
    range_ = page_->addBarButton(QStringLiteral("date_range"), QStringLiteral("rangeButton"));
    range_->setText(L::in(this).selectDateRange());
    connect(range_, &QPushButton::clicked, this, &GeneralLedgerScreen::pickRange);
    connect(page_, &LedgerReportPage::refreshClicked, this, &GeneralLedgerScreen::reload);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    if (page_->mayOpen()) reload();
}

bool GeneralLedgerScreen::isLoading() const { return page_->isLoading(); }

QList<LedgerGroupCard*> GeneralLedgerScreen::cards() const
{
    QList<LedgerGroupCard*> cards;
    // The cast gives null for a widget of another class; showAccounts hands the page only
    // LedgerGroupCard objects.
    for (QWidget* card : page_->cards()) cards << qobject_cast<LedgerGroupCard*>(card);
    return cards;
}

void GeneralLedgerScreen::reload()
{
    if (page_->showsDenied()) return;
    page_->showLoading();
    // The two dates are copied into the read, so a range picked while it runs does not change what
    // it asks for. The reports service is held by reference and must outlive the read.
    LedgerRead::latest(
        this, loadRun_, page_,
        [&reports = services_.reports, from = from_, to = to_] { return reports.getGeneralLedgerTotals(from, to); },
        [this](std::vector<Json> accounts) { accounts_ = std::move(accounts); }, [this] { showAccounts(); },
        [this] { Q_EMIT loaded(); });
}

void GeneralLedgerScreen::showAccounts()
{
    if (accounts_.empty()) {
        page_->showNoData();
        return;
    }
    const QStringList headers{L::in(this).date(),  L::in(this).name(),   L::in(this).partner(), L::in(this).notes(),
                              L::in(this).debit(), L::in(this).credit(), L::in(this).balance()};
    // Columns and headers are matched by position, seven of each, so a column added here needs its
    // header at the same place above.
    const std::vector<LedgerLinesModel::Column> columns{{"date", false},      {"entry_name", false}, {"partner", false},
                                                        {"label", false},     {"debit", true},       {"credit", true},
                                                        {"cum_balance", true}};
    QList<QWidget*> cards;
    for (const Json& account : accounts_) {
        const QString code = LedgerLinesModel::field(account, "account_code");
        // The reading function keeps the code, range and page size as they are when the card is
        // made; setLinePageSize therefore reaches only cards made after it.
        LedgerGroupCard::Content content{
            LedgerLook::codeAndName(code, LedgerLinesModel::field(account, "account_name")),
            account.value("balance", 0.0), columns, headers,
            [&reports = services_.reports, code, from = from_, to = to_,
             size = linePage_](const std::optional<LedgerLinesModel::Cursor>& after) {
                return reports.accountLines(code, from, to, after, size);
            }};
        auto* card = new LedgerGroupCard(std::move(content), this);
        connect(card, &LedgerGroupCard::linesFailed, page_, &LedgerReportPage::showError);
        cards << card;
    }
    page_->showCards(cards);
}

void GeneralLedgerScreen::setRange(const QDate& first, const QDate& last)
{
    // Picking 1 to 31 March gives 1 March 00:00:00.000 to 31 March 23:59:59.999.
    from_ = QDateTime(first, QTime(0, 0));
    // The whole of the last day counts, not only its first moment.
    to_ = QDateTime(last, QTime(23, 59, 59, 999));
    reload();
}

void GeneralLedgerScreen::pickRange()
{
    // A picker that is still alive blocks a second one. The QPointer turns null when the dialog is
    // destroyed, and the button works again.
    if (picker_ || page_->showsDenied()) return;
    std::optional<ReportDateDialog::Range> current;
    if (from_ && to_) current = ReportDateDialog::Range{from_->date(), to_->date()};
    picker_ = ReportDateDialog::range(this, current);
    connect(picker_, &ReportDateDialog::picked, this, &GeneralLedgerScreen::setRange);
    picker_->open();
}

void GeneralLedgerScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        range_->setText(L::in(this).selectDateRange());
        // The cards hold translated headers, so they are built anew. During a load this is
        // skipped, since it would replace the loading view with the old accounts, and the load's
        // end draws the new ones anyway.
        if (!page_->isLoading() && !page_->showsDenied()) showAccounts();
    }
    QWidget::changeEvent(event);
}
