/*
 * Shows profit and loss for a date range as three cards: income, expenses and net profit. The
 * constructor sets the first range and, if the user may open the page, calls reload(), which
 * stores the answer in `report_` and has showReport() build the cards from it. Picking a range
 * changes `from_` and `to_` and reloads, while a change of language or layout direction rebuilds
 * the cards from the stored report without a new read.
 */
#include "ui/accounting/profit_loss_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/accounting/report_date_dialog.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using L = AppLocalizations;

// The net profit card's tints: very light green and red, or their dark
// counterparts in the dark theme.
QString profitCardSheet(bool profit, bool dark)
{
    // The colours are written as alpha, red, green, blue, and name() gives them without the alpha:
    // 0xFFE8F5E9 becomes "#e8f5e9" in the sheet. The selector names the card, so the tint does not
    // spread to the labels in it.
    const QColor light = profit ? QColor(0xFFE8F5E9) : QColor(0xFFFFEBEE);
    const QColor deep = profit ? QColor(0xFF1B3A1F) : QColor(0xFF3E1C1F);
    return QStringLiteral("QFrame#netProfitCard { background: %1; border-radius: 12px; }")
        .arg((dark ? deep : light).name());
}

}  // namespace

// Both ends of the range are set here and change only in setRange(), so a refresh reads the same
// range again.
ProfitLossScreen::ProfitLossScreen(LedgerReportServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      from_(QDate(Clock::now().date().year(), 1, 1), QTime(0, 0)),
      to_(Clock::now())
{
    LedgerLook::followTheme(this, QStringLiteral("profitLossScreen"));
    page_ = new LedgerReportPage(services_.frame.users, this);
    back_ = new QToolButton(page_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    back_->setIconSize(QSize(20, 20));
    connect(back_, &QToolButton::clicked, this, [this] { LedgerLook::closePage(this); });
    page_->addBarWidget(back_);
    range_ = page_->addBarButton(QStringLiteral("date_range"), QStringLiteral("rangeButton"));
    connect(range_, &QPushButton::clicked, this, &ProfitLossScreen::pickRange);
    connect(page_, &LedgerReportPage::refreshClicked, this, &ProfitLossScreen::reload);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    // The button's text and the arrow are set once both buttons exist. The first read comes last,
    // and only for a user with the right.
    retranslate();
    if (page_->mayOpen()) reload();
}

bool ProfitLossScreen::isLoading() const { return page_->isLoading(); }

void ProfitLossScreen::retranslate()
{
    range_->setText(L::in(this).selectDateRange());
    // Back points to where the line starts: left normally, right in a right-to-left layout. This
    // is why changeEvent() also listens for a change of direction.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(MaterialIcons::icon(rightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20,
                                       LedgerLook::kGrey));
    back_->setToolTip(L::in(this).back());
}

void ProfitLossScreen::reload()
{
    if (page_->showsDenied()) return;
    page_->showLoading();
    // The range is copied for the worker, and the report is stored before showReport() reads it.
    LedgerRead::latest(
        this, loadRun_, page_,
        [&reports = services_.reports, from = from_, to = to_] { return reports.getProfitAndLoss(from, to); },
        [this](Json report) { report_ = std::move(report); }, [this] { showReport(); }, [this] { Q_EMIT loaded(); });
}

QFrame* ProfitLossScreen::netProfitCard(double netProfit)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("netProfitCard"));
    // One test decides both the card's tint and the amount's colour, so the two cannot disagree. A
    // net profit of 0 counts as profit and is green.
    const bool profit = !LedgerLook::isNegative(netProfit);
    card->setStyleSheet(profitCardSheet(profit, ThemeNotifier::instance().mode() == ThemeMode::dark));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 18, 16, 18);
    // The title's stretch of 1 takes the spare width and pushes the amount to the far end.
    row->addWidget(LedgerReportPage::cardLabel(card, L::in(this).netProfit().toUpper(), "netProfitTitle", 20, true), 1);
    // The amount is kept left to right so that its sign and digits hold their order in a
    // right-to-left interface.
    netAmount_ = LedgerReportPage::cardLabel(card, BidiText::leftToRight(LedgerLook::amount(netProfit)),
                                             "netProfitAmount", 20, true);
    netAmount_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg((profit ? LedgerLook::kGreen : LedgerLook::kRed).name()));
    row->addWidget(netAmount_);
    return card;
}

void ProfitLossScreen::showReport()
{
    // The label belongs to a card that is about to be replaced, so the pointer is cleared first.
    // It stays null when there is no data, and netProfitCard() sets it again otherwise.
    netAmount_ = nullptr;
    if (report_.empty()) {
        page_->showNoData();
        return;
    }
    QList<QWidget*> cards;
    // A missing total counts as 0 and a missing list as empty, so each section still gets its
    // card.
    cards << LedgerReportPage::sectionCard(QStringLiteral("incomeCard"), L::in(this).income(),
                                           report_.value("total_income", 0.0), report_.value("income", Json::array()));
    cards << LedgerReportPage::sectionCard(QStringLiteral("expensesCard"), L::in(this).expense(),
                                           report_.value("total_expense", 0.0),
                                           report_.value("expenses", Json::array()));
    cards << netProfitCard(report_.value("net_profit", 0.0));
    page_->showCards(cards);
}

// Finds a card by its object name: "income" looks for "incomeCard". The result is null when no
// such card is shown, as before the first report.
QFrame* ProfitLossScreen::sectionCard(const QString& section) const
{
    for (QWidget* card : page_->cards()) {
        if (card->objectName() == section + QStringLiteral("Card")) return qobject_cast<QFrame*>(card);
    }
    return nullptr;
}

void ProfitLossScreen::setRange(const QDate& first, const QDate& last)
{
    from_ = QDateTime(first, QTime(0, 0));
    // The whole of the last day counts, not only its first moment.
    to_ = QDateTime(last, QTime(23, 59, 59, 999));
    reload();
}

void ProfitLossScreen::pickRange()
{
    if (picker_ || page_->showsDenied()) return;
    // The range always has both ends here, so the dialog opens on the one in use. `picker_` turns
    // null when the dialog deletes itself, which allows the next one.
    picker_ = ReportDateDialog::range(this, ReportDateDialog::Range{from_.date(), to_.date()});
    connect(picker_, &ReportDateDialog::picked, this, &ProfitLossScreen::setRange);
    picker_->open();
}

void ProfitLossScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        // `report_` is empty until a first report arrives, and stays so for a refused user, whose
        // refusal is thus left in place.
        if (!report_.empty() && !page_->isLoading()) showReport();
    }
    QWidget::changeEvent(event);
}
