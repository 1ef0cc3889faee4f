/*
 * Puts the dashboard together from its sections inside a scroll area, with the start bar below it,
 * outside the scrolling part. The sections are only constructed here and get the shared services;
 * the screen does not fetch figures for them. The first show schedules one wizard check, which may
 * push the wizard's page onto the navigator and ends with wizardChecked().
 */
#include "ui/dashboard/pos_dashboard_screen.h"

#include "ui/dashboard/bottom_section.h"
#include "ui/dashboard/charts_section.h"
#include "ui/dashboard/kpi_cards_row.h"
#include "ui/dashboard/start_sell_bar.h"
#include "ui/shell/navigator.h"
#include "ui/shell/navigator_pages.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

PosDashboardScreen::PosDashboardScreen(PosDashboardServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("posDashboardScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setProperty("plain", true);
    // The page is resized to the width of the view, so only vertical scrolling is wanted.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll_);
    page->setObjectName(QStringLiteral("dashboardPage"));
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 16);
    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    kpis_ = new KpiCardsRow(services_, content);
    bottom_ = new BottomSection(services_, content);
    charts_ = new ChartsSection(services_.charts, content);
    column->addWidget(kpis_);
    column->addWidget(bottom_);
    column->addWidget(charts_);
    column->addStretch(1);
    // Centred once it is as wide as it may be.
    centre->addStretch(0);
    // The content has the only stretch, so it takes the full width first. Beyond 1432 pixels of
    // page (1400 plus two margins of 16) it can grow no further, and the empty space on both sides
    // takes the rest.
    centre->addWidget(content, 1);
    centre->addStretch(0);
    scroll_->setWidget(page);
    outer->addWidget(scroll_, 1);
    startBar_ = new StartSellBar(services_, this);
    outer->addWidget(startBar_);
}

void PosDashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (checked_) return;
    // Set before the timer starts, so showing the screen again does not schedule a second check.
    checked_ = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, &PosDashboardScreen::checkWizard);
}

void PosDashboardScreen::checkWizard()
{
    Navigator* navigator = Navigator::of(this);
    // The screen may have been hidden between the show and this call, hence isVisible(). Both
    // functions are tested before use because calling an empty std::function throws.
    if (navigator && isVisible() && services_.wizard && services_.wizardDue && services_.wizardDue()) {
        // The closing function must exist before the page it closes. Both share this holder, which
        // is filled in once the page has been made; as a QPointer it turns null when the page is
        // deleted, so a late call does nothing.
        auto holder = std::make_shared<QPointer<QWidget>>();
        QWidget* page = services_.wizard([holder] {
            if (*holder) NavigatorPages::popPageOf(*holder);
        });
        if (page) {
            *holder = page;
            wizard_ = page;
            navigator->push(page);
        }
    }
    // Sent on every path, with or without a wizard, so a listener can rely on it.
    Q_EMIT wizardChecked();
}
