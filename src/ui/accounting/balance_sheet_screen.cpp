/*
 * Shows the balance sheet as of one moment, at first the moment the screen was made, with a card
 * for each section. That moment is date_at_: setDay changes it, writes it on the bar button and
 * reloads. A load stores its result in report_ and showReport builds the cards from it, so a
 * language change can redraw without a new read. While the page shows that access is denied,
 * neither a reload nor the date picker starts.
 */
#include "ui/accounting/balance_sheet_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/accounting/report_date_dialog.h"
#include "ui/widgets/bidi_text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

using L = AppLocalizations;

struct BalanceSheetSection {
    // Serves twice: as the report's key for the section's rows and as the start of the card's
    // object name. The totals use another key, so "assets" has its sum under "asset".
    const char* name;
    const char* totalKey;
    QString (AppLocalizations::*title)() const;
};

// The cards appear in the order of this table.
const BalanceSheetSection kBalanceSheetSections[] = {
    {"assets", "asset", &L::assets}, {"liabilities", "liability", &L::liabilities}, {"equity", "equity", &L::equity}};

}  // namespace

BalanceSheetScreen::BalanceSheetScreen(LedgerReportServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      date_at_(Clock::now())
{
    LedgerLook::followTheme(this, QStringLiteral("balanceSheetScreen"));
    page_ = new LedgerReportPage(services_.frame.users, this);
    date_ = page_->addBarButton(QStringLiteral("calendar_today"), QStringLiteral("dateButton"));
    connect(date_, &QPushButton::clicked, this, &BalanceSheetScreen::pickDate);
    connect(page_, &LedgerReportPage::refreshClicked, this, &BalanceSheetScreen::reload);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    showDate();
    // A user who may not open the page causes no read at all.
    if (page_->mayOpen()) reload();
}

bool BalanceSheetScreen::isLoading() const { return page_->isLoading(); }

void BalanceSheetScreen::showDate() { date_->setText(BidiText::leftToRight(Time::localDay(date_at_.date()))); }

void BalanceSheetScreen::reload()
{
    if (page_->showsDenied()) return;
    // The read below takes its own copy of date_at_, so a day picked meanwhile does not alter a
    // read under way.
    page_->showLoading();
    // After a failed first load, the sheet says "No data available".
    LedgerRead::latest(
        this, loadRun_, page_, [&reports = services_.reports, at = date_at_] { return reports.getBalanceSheet(at); },
        [this](Json report) { report_ = std::move(report); }, [this] { showReport(); }, [this] { Q_EMIT loaded(); });
}

void BalanceSheetScreen::showReport()
{
    // report_ is empty until a load has succeeded; after that, a failed one leaves the previous
    // report to be shown.
    if (report_.empty()) {
        page_->showNoData();
        return;
    }
    const Json totals = report_.value("totals", Json::object());
    QList<QWidget*> cards;
    for (const BalanceSheetSection& section : kBalanceSheetSections) {
        const auto rows = report_.find(section.name);
        // A section that is missing or is not a list gets no card, and the others still appear.
        if (rows == report_.end() || !rows->is_array()) continue;
        // Without a usable totals object or the section's key in it, the total is 0.
        const double total = totals.is_object() ? totals.value(section.totalKey, 0.0) : 0.0;
        cards << LedgerReportPage::sectionCard(QString::fromLatin1(section.name) + QStringLiteral("Card"),
                                               (L::in(this).*section.title)(), total, *rows);
    }
    page_->showCards(cards);
}

// Finds a card by its object name, "assetsCard" for "assets". The result is null when the section
// is unknown or has no card at present.
QFrame* BalanceSheetScreen::sectionCard(const QString& section) const
{
    for (QWidget* card : page_->cards()) {
        if (card->objectName() == section + QStringLiteral("Card")) return qobject_cast<QFrame*>(card);
    }
    return nullptr;
}

// The date is set first, because both the button text and the read take it from date_at_.
void BalanceSheetScreen::setDay(const QDate& day)
{
    // The whole of the picked day counts, not only its first moment.
    date_at_ = QDateTime(day, QTime(23, 59, 59, 999));
    showDate();
    reload();
}

void BalanceSheetScreen::pickDate()
{
    // While picker_ still points to a dialog, another click opens no second one.
    if (picker_ || page_->showsDenied()) return;
    picker_ = ReportDateDialog::day(this, date_at_.date());
    // The signal carries two dates; for a single day only the first is used.
    connect(picker_, &ReportDateDialog::picked, this, [this](const QDate& day, const QDate&) { setDay(day); });
    picker_->open();
}

void BalanceSheetScreen::changeEvent(QEvent* event)
{
    // During a load the waiting page must stay, and the load draws the sheet itself when it ends.
    if (event->type() == QEvent::LanguageChange && !report_.empty() && !page_->isLoading()) showReport();
    QWidget::changeEvent(event);
}
