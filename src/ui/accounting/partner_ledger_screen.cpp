/*
 * Shows the partner ledger as a page of cards, one per partner, narrowed by a date range and a
 * partner. The constructor reads the partners first, and whether or not that works goes on to
 * reload(), which reads the totals into `groups_` and has showGroups() turn them into cards. The
 * pickers only change `from_`, `to_` or `selected_` and then call reload(), so the three values
 * always describe the next read. Each card reads its own lines later, through a function it is
 * given. The export makes a separate read, with the lines included, and passes the result to the
 * printer.
 */
#include "ui/accounting/partner_ledger_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/customer_search.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/journal_partner_picker.h"
#include "ui/accounting/ledger_group_card.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/accounting/report_date_dialog.h"
#include "ui/widgets/bidi_text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

}  // namespace

// The partner model is made before the body runs because retranslate() writes to it. For the same
// reason retranslate() is called only once the buttons and the caption exist.
PartnerLedgerScreen::PartnerLedgerScreen(LedgerReportServices services, StatementPrinter::Print print, QWidget* parent)
    : QWidget(parent),
      services_(services),
      print_(std::move(print)),
      partners_(new JournalPartnerModel(this))
{
    LedgerLook::followTheme(this, QStringLiteral("partnerLedgerScreen"));
    page_ = new LedgerReportPage(services_.frame.users, this);
    page_->setCardSpacing(8);
    export_ = page_->addBarButton(QStringLiteral("picture_as_pdf"), QStringLiteral("exportButton"));
    // Without a printer the button stays hidden. exportPdf() tests `print_` again, since it is
    // public and can be called without the button.
    export_->setVisible(bool(print_));
    connect(export_, &QPushButton::clicked, this, &PartnerLedgerScreen::exportPdf);
    range_ = page_->addBarButton(QStringLiteral("date_range"), QStringLiteral("rangeButton"));
    connect(range_, &QPushButton::clicked, this, &PartnerLedgerScreen::pickRange);
    connect(page_, &LedgerReportPage::refreshClicked, this, &PartnerLedgerScreen::reload);

    auto* filter = new QFrame;
    filter->setObjectName(QStringLiteral("formBar"));
    auto* filterColumn = new QVBoxLayout(filter);
    filterColumn->setContentsMargins(16, 8, 16, 10);
    filterColumn->setSpacing(4);
    partnerCaption_ = LedgerLook::caption(filter, QStringLiteral("partnerCaption"));
    filterColumn->addWidget(partnerCaption_);
    partner_ = new QPushButton(filter);
    partner_->setObjectName(QStringLiteral("partnerButton"));
    partner_->setProperty("picker", true);
    partner_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(partner_, &QPushButton::clicked, this, &PartnerLedgerScreen::pickPartner);
    filterColumn->addWidget(partner_);
    page_->addHeader(filter);

    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    retranslate();
    // For a user without the right, mayOpen() has already put up the refusal, so the constructor
    // ends before any read starts.
    if (!page_->mayOpen()) return;
    page_->showLoading();
    // The partners first, then the report, as when the screen opens.
    loadPartners();
}

bool PartnerLedgerScreen::isLoading() const { return page_->isLoading(); }

// showGroups() fills the page with LedgerGroupCard objects only, so the cast finds each of them.
// The list is empty while no cards are held.
QList<LedgerGroupCard*> PartnerLedgerScreen::cards() const
{
    QList<LedgerGroupCard*> cards;
    for (QWidget* card : page_->cards()) cards << qobject_cast<LedgerGroupCard*>(card);
    return cards;
}

// Sets the texts that live as long as the screen. The cards' texts are made in showGroups(), so a
// change of language needs both.
void PartnerLedgerScreen::retranslate()
{
    export_->setText(L::in(this).exportPdf());
    range_->setText(L::in(this).selectDateRange());
    partnerCaption_->setText(L::in(this).filterPartnerLabel());
    const QString all = L::in(this).filterAllPartners();
    partners_->setNoneRow(all, false);
    // A partner's name is data and is not translated. It is laid out in its own direction,
    // whatever the direction of the interface.
    partner_->setText(selected_ ? BidiText::ownDirection(selected_->name) : all);
}

void PartnerLedgerScreen::loadPartners()
{
    // The reading lambda captures the service and not `this`, because it runs off the UI thread,
    // where widgets must not be touched. The two lambdas after it do use the screen.
    AsyncRun::run(
        this,
        [&accounting = services_.accounting] {
            std::vector<Partner> partners = accounting.getPartners();
            // The stable sort keeps partners of the same name in the order the service gave them.
            std::stable_sort(partners.begin(), partners.end(),
                             [](const Partner& a, const Partner& b) { return a.name < b.name; });
            // The search's lower-case keys are made here, once.
            return std::make_shared<CustomerSearch>(std::move(partners));
        },
        [this](std::shared_ptr<CustomerSearch> search) {
            // The model gets its search before the signal goes out, so a listener to
            // partnersLoaded() already finds the filter filled.
            partners_->setSearch(std::move(search));
            Q_EMIT partnersLoaded();
            reload();
        },
        [this](const QString& message) {
            // The filter offers "All Partners" alone; the report still loads.
            Log::error(QStringLiteral("Error loading partners: ") + message);
            Q_EMIT partnersLoaded();
            reload();
        });
}

// Reads the totals for the current range and partner. The refresh button, a new range, a new
// partner and the end of loadPartners() all lead here.
void PartnerLedgerScreen::reload()
{
    if (page_->showsDenied()) return;
    page_->showLoading();
    // With no partner chosen this is empty, which asks for the ledger of all partners.
    const std::optional<long long> partnerId = selected_ ? selected_->id : std::nullopt;
    // The dates and the partner are copied into the reading lambda, so a choice made during the
    // read cannot alter it. `groups_` is stored first, as showGroups() takes its data from there.
    LedgerRead::latest(
        this, loadRun_, page_,
        [&reports = services_.reports, from = from_, to = to_, partnerId] {
            return reports.getPartnerLedgerTotals(from, to, partnerId);
        },
        [this](std::vector<Json> groups) { groups_ = std::move(groups); }, [this] { showGroups(); },
        [this] { Q_EMIT loaded(); });
}

// Builds the cards from `groups_` without reading the totals again, so it serves both a finished
// load and a change of language. The cards are new each time, and lines read by the earlier ones
// are not carried over.
void PartnerLedgerScreen::showGroups()
{
    if (groups_.empty()) {
        page_->showNoData();
        return;
    }
    // Headers and columns are matched by position: the third header, the account code, stands over
    // "account_code". A column added to one list needs its header at the same place in the other.
    const QStringList headers{L::in(this).date(),  L::in(this).name(),  L::in(this).accountCode(),
                              L::in(this).notes(), L::in(this).debit(), L::in(this).credit()};
    // The flag is true for the two amount columns, debit and credit.
    const std::vector<LedgerLinesModel::Column> columns{{"date", false},         {"entry_name", false},
                                                        {"account_code", false}, {"label", false},
                                                        {"debit", true},         {"credit", true}};
    const QString unknown = L::in(this).unknownPartner();
    QList<QWidget*> cards;
    for (const Json& group : groups_) {
        // A group without a "partner_id" key gets 0, and its lines are then asked for under 0. An
        // empty name is replaced by the text for an unknown partner.
        const long long partnerId = group.value("partner_id", 0LL);
        const QString name = LedgerLinesModel::field(group, "partner_name");
        // The function that reads lines holds its own copies of the partner's id, the dates and
        // the page size. A later setLinePageSize() therefore affects only cards built after it:
        // those made with 50 go on asking for 50.
        LedgerGroupCard::Content content{BidiText::ownDirection(name.isEmpty() ? unknown : name),
                                         group.value("balance", 0.0), columns, headers,
                                         [&reports = services_.reports, partnerId, from = from_, to = to_,
                                          size = linePage_](const std::optional<LedgerLinesModel::Cursor>& after) {
                                             return reports.partnerLines(partnerId, from, to, after, size);
                                         }};
        auto* card = new LedgerGroupCard(std::move(content), this);
        // A card whose lines cannot be read reports it through the page, which shows the message
        // in place for the whole screen.
        connect(card, &LedgerGroupCard::linesFailed, page_, &LedgerReportPage::showError);
        cards << card;
    }
    page_->showCards(cards);
}

// Stores whole days and reloads with the chosen partner kept. For 1 to 31 March the read runs from
// 1 March 00:00 to 31 March 23:59:59.999.
void PartnerLedgerScreen::setRange(const QDate& first, const QDate& last)
{
    from_ = QDateTime(first, QTime(0, 0));
    // The whole of the last day counts, not only its first moment.
    to_ = QDateTime(last, QTime(23, 59, 59, 999));
    reload();
}

void PartnerLedgerScreen::pickRange()
{
    // `rangePicker_` is a QPointer and the dialog deletes itself on closing, so the pointer turns
    // null by itself. Until then a second click does nothing.
    if (rangePicker_ || page_->showsDenied()) return;
    std::optional<ReportDateDialog::Range> current;
    // Before a range has been picked both ends are empty, and the dialog starts both its calendars
    // on today.
    if (from_ && to_) current = ReportDateDialog::Range{from_->date(), to_->date()};
    rangePicker_ = ReportDateDialog::range(this, current);
    connect(rangePicker_, &ReportDateDialog::picked, this, &PartnerLedgerScreen::setRange);
    rangePicker_->open();
}

// retranslate() is called for the button's text, which shows the chosen partner's name or "All
// Partners".
void PartnerLedgerScreen::choosePartner(const std::optional<Partner>& partner)
{
    selected_ = partner;
    retranslate();
    reload();
}

void PartnerLedgerScreen::pickPartner()
{
    if (partnerPicker_ || page_->showsDenied()) return;
    auto* picker = new JournalPartnerPicker(*partners_, this);
    // Deletion on closing is what clears `partnerPicker_`; without it the test above would keep
    // the picker from opening a second time.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowTitle(L::in(this).filterPartnerLabel());
    connect(picker, &JournalPartnerPicker::chosen, this, &PartnerLedgerScreen::choosePartner);
    partnerPicker_ = picker;
    picker->open();
}

// A chosen partner decides alone: one with no report language gets "en" even when the interface is
// Arabic. With no partner chosen, an Arabic interface gives "ar" and any other gives "en".
QString PartnerLedgerScreen::exportLanguage() const
{
    if (selected_) return selected_->reportLanguage.isEmpty() ? QStringLiteral("en") : selected_->reportLanguage;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    return texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
}

// Only one export runs at a time. `exporting_` turns away further calls, and the disabled button
// shows this to the user.
void PartnerLedgerScreen::exportPdf()
{
    if (!print_ || exporting_ || page_->showsDenied()) return;
    exporting_ = true;
    export_->setEnabled(false);
    StatementRequest request;
    request.fromDate = from_;
    request.toDate = to_;
    request.language = exportLanguage();
    request.title = L::in(this).partnerLedger();
    const std::optional<long long> partnerId = selected_ ? selected_->id : std::nullopt;
    // Both outcomes must end here, or the button stays disabled and exported() is not sent. After
    // a failed read the error handler calls it; otherwise the printer receives it and has to call
    // it when done.
    const auto ended = [this] {
        exporting_ = false;
        export_->setEnabled(true);
        Q_EMIT exported();
    };
    // The request is filled on the worker because `groups_` holds the totals without the lines.
    // Texts and language were put in beforehand, on the UI thread, since they depend on the
    // widget. `mutable` lets the lambda write to its captured request.
    AsyncRun::run(
        this,
        [&reports = services_.reports, request = std::move(request), partnerId]() mutable {
            // The groups with their lines, as the cards show them.
            request.groups = reports.getPartnerLedger(request.fromDate, request.toDate, partnerId);
            return request;
        },
        [this, ended](const StatementRequest& filled) { print_(this, filled, ended); },
        [this, ended](const QString& message) {
            // A failed export is shown, not lost.
            page_->showError(message);
            ended();
        });
}

void PartnerLedgerScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // During a load the cards are left alone, as the load's end builds them in the new
        // language. A refusal must not be replaced by cards or by "No data available".
        if (!page_->isLoading() && !page_->showsDenied()) showGroups();
    }
    QWidget::changeEvent(event);
}
