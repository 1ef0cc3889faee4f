/*
 * Fills a scrolling list with stored stock counts, reading one page at a time through AsyncRun.
 * The first load, a refresh and a scroll near the end all go through loadPage, whose callbacks add
 * the cards, move the cursor nextBelowId_ and let showBody choose between ring, list and empty
 * page. generation_ numbers the loads so that just the newest one may change the screen, and
 * loading_ keeps scrolling from starting a second load. The widgets must exist before the first
 * load, because loadPage calls showBody at once.
 */
#include "ui/inventory/stock_adjustment_reports_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/stock_adjustment_report_card.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// How close to the end of the list the next page starts loading, in pixels.
constexpr int kReportsNearEnd = 120;

}  // namespace

StockAdjustmentReportsScreen::StockAdjustmentReportsScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    CatalogLook::followTheme(this, QStringLiteral("stockAdjustmentReports"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reportsTitleBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 8);
    title_ = PlainLabel::make(QString(), bar);
    title_->setProperty("role", QStringLiteral("title"));
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    connect(refresh_, &QToolButton::clicked, this, &StockAdjustmentReportsScreen::loadReports);
    barRow->addWidget(title_);
    barRow->addStretch(1);
    barRow->addWidget(refresh_);
    column->addWidget(bar);

    body_ = new QStackedWidget(this);
    auto* waiting = new QWidget(body_);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, waiting), 0, Qt::AlignCenter);

    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("reportsList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget(scroll_);
    host->setObjectName(QStringLiteral("reportsHost"));
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(10);
    // This stretch stays the last item of the layout and pushes a short list of cards to the top.
    // loadPage relies on it when it works out where to insert.
    list_->addStretch(1);
    scroll_->setWidget(host);
    // With a maximum of 1000 the next page is asked for from 880 on. The signal fires for each
    // scroll step in that range, and loadMore's own checks drop the repeats.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scroll_->verticalScrollBar()->maximum() - kReportsNearEnd) loadMore();
    });

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(MaterialIcons::label(empty_, QStringLiteral("receipt_long"), 80, CatalogLook::kGrey), 0,
                           Qt::AlignCenter);
    emptyText_ = PlainLabel::make(QString(), empty_);
    emptyText_->setProperty("role", QStringLiteral("heading"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addStretch(1);

    // showBody picks these pages by index, so the order must stay: 0 ring, 1 list, 2 empty state.
    body_->addWidget(waiting);
    body_->addWidget(scroll_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
    retranslate();
    loadReports();
}

void StockAdjustmentReportsScreen::retranslate()
{
    title_->setText(L::in(this).stockAdjustmentReports());
    refresh_->setToolTip(L::in(this).refresh());
    emptyText_->setText(L::in(this).noAdjustmentReportsYet());
}

void StockAdjustmentReportsScreen::showBody()
{
    // The ring shows just while there are no cards. Loading a further page leaves the list in
    // view, so the reader keeps their place.
    if (loading_ && cards_.isEmpty())
        body_->setCurrentIndex(0);
    else
        body_->setCurrentIndex(cards_.isEmpty() ? 2 : 1);
}

void StockAdjustmentReportsScreen::loadReports() { loadPage(true); }

void StockAdjustmentReportsScreen::loadMore()
{
    // An empty nextBelowId_ means there is no page after the cards shown, or that none has been
    // read yet.
    if (loading_ || !nextBelowId_) return;
    loadPage(false);
}

void StockAdjustmentReportsScreen::loadPage(bool fromNewest)
{
    loading_ = true;
    const int generation = ++generation_;
    if (fromNewest) {
        // deleteLater leaves the cards alive until control is back in the event loop, while cards_
        // is emptied now so that showBody switches to the ring.
        for (StockAdjustmentReportCard* card : cards_) card->deleteLater();
        cards_.clear();
        nextBelowId_.reset();
    }
    showBody();
    StockAdjustmentService* counts = &services_.counts;
    // Copied before the work starts, so the work function needs neither this nor its members.
    const std::optional<long long> below = fromNewest ? std::nullopt : nextBelowId_;
    AsyncRun::run(
        this, [counts, below] { return counts->page(below); },
        [this, generation](StockAdjustmentService::Page page) {
            // If load 3 is still running when a refresh starts load 4, page 3 is dropped here.
            // loading_ stays true, since load 4 is the one that will clear it.
            if (generation != generation_) return;
            Log::info(QStringLiteral("📊 Loaded %1 adjustment reports").arg(page.reports.size()));
            CurrencyFormat* currency = &services_.currency;
            for (StockAdjustmentService::Listed& listed : page.reports) {
                auto* card = new StockAdjustmentReportCard(
                    std::move(listed), [currency](double amount) { return currency->format(amount); },
                    list_->parentWidget());
                // The index before the trailing stretch: with two cards and the stretch the count
                // is 3, so the new card goes in at 2 and the order of the page is kept.
                list_->insertWidget(list_->count() - 1, card);
                cards_ << card;
            }
            nextBelowId_ = page.nextBelowId;
            // Cleared before showBody, or an empty first page would leave the ring on screen
            // instead of the empty state.
            loading_ = false;
            showBody();
            Q_EMIT reportsLoaded();
        },
        [this, generation](const QString& error) {
            if (generation != generation_) return;
            Log::fail(QStringLiteral("Error loading reports: ") + error);
            // nextBelowId_ is left as it was, so after a failed further page the next scroll near
            // the end asks for the same page again.
            loading_ = false;
            showBody();
            SnackBar::showColored(this, L::in(this).errorLoadingReports(error), CatalogLook::kRed, 5000);
            Q_EMIT reportsLoaded();
        });
}

void StockAdjustmentReportsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
